#pragma once
// The store of an office whose areas live on a PostgreSQL server, each a table of one database.

#include "hostroot.h"
#include "store.h"

#include <QString>
#include <memory>
#include <optional>

namespace votrana {

// The store on the server that conninfo (a libpq connection string or "service=…") names;
// StoreError Io naming the server and the reason when it cannot be reached. root, when given,
// is the workstation's data directory, whose small files a snapshot copies beside the areas.
std::unique_ptr<Store> OpenServerStore(const QString &conninfo, const StoreOptions &options = {},
                                       const std::optional<HostRoot> &root = std::nullopt);

// Lays out, or brings up to date, an office's schema on the server conninfo names (run by its
// administrator, never by the program): every shared area's table, left as it is when there,
// and the schema version. role, when given, is granted what the program needs and no more: to
// read and write records and keep its working table in its own session, not to change the
// schema. Returns what it did, one line each; StoreError when it cannot (nothing is changed).
QStringList InitServerSchema(const QString &conninfo, const QString &role = QString());

// The connection string that the text of an office's servidor.txt names, ready to connect: a
// bare word is a service of pg_service.conf; a text holding a password is refused (it belongs
// in ~/.pgpass or pg_service.conf); a server reached over TCP on another machine is asked for
// sslmode=verify-full unless the text or its service sets the mode. StoreError with a message
// for the user when the text is no connection.
QString ServerConnectionString(const QString &text);

} // namespace votrana
