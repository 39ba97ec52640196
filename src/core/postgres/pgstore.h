#pragma once
// The store of an office whose areas live on a PostgreSQL server, each a table of one database.

#include "store.h"

#include <QString>
#include <memory>

namespace votrana {

// The store on the server that conninfo (a libpq connection string or "service=…") names;
// StoreError Io naming the server and the reason when it cannot be reached.
std::unique_ptr<Store> OpenServerStore(const QString &conninfo, const StoreOptions &options = {});

} // namespace votrana
