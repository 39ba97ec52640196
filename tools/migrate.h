#pragma once
// Moving an office between its data directory's files and a server database, both ways.

#include "hostroot.h"

#include <QString>
#include <functional>
#include <vector>

namespace votrana {

// How many records an area held on each side once copied.
struct AreaCount {
    QString file; // the area's file name, as the office knows it
    qint64 from = 0;
    qint64 to = 0;
};

// Told the area's file name and the records copied so far, now and then.
using MigrateProgress = std::function<void(const QString &file, qint64 copied)>;

// Copies every shared area of the data directory under root into the server conninfo names,
// whose schema must be laid out (InitServerSchema) and whose areas must all be empty; each area
// in one commit. StoreError when it cannot, before anything is copied where it can tell.
std::vector<AreaCount> MigrateToServer(const HostRoot &root, const QString &conninfo,
                                       const MigrateProgress &progress = {});

// Lays out a new data directory under root (which must not have one yet) and fills its areas
// from the server, all read in one snapshot of it.
std::vector<AreaCount> MigrateFromServer(const QString &conninfo, const HostRoot &root);

} // namespace votrana
