/*
 * Copies an office's shared areas between the file store under a HostRoot and a server store, in
 * either direction, and returns each area's record count on both sides. MigrateToServer checks
 * every area on the server before copying any, then copies the areas one at a time.
 * MigrateFromServer lays out a new data directory, snapshots the server into a staging folder
 * inside it and moves each file into place. Both end with counts, and history is counted with
 * HistoryRowCount instead of through an opened table.
 */
#include "migrate.h"
#include "install.h"
#include "officestore.h"
#include "postgres/pgstore.h"
#include "schema.h"
#include "storecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace votrana {
namespace {

// The areas an office shares; the report working table is each workstation's own.
std::vector<Area> sharedAreas() {
    // The order follows ServerTables, which fixes both the copying order and the order of the
    // reported rows.
    std::vector<Area> out;
    for (const TableDef &def : ServerTables())
        if (def.area != Area::Report)
            out.push_back(def.area);
    return out;
}

// The history is counted as one area, wherever each side keeps its rows.
std::vector<AreaCount> counts(Store &from, Store &to) {
    std::vector<AreaCount> out;
    for (Area area : sharedAreas()) {
        // An area missing on the source side counts as 0; the destination side is always opened,
        // as it is expected to exist by then.
        if (area == Area::History)
            out.push_back({AreaDef(area).file, HistoryRowCount(from), HistoryRowCount(to)});
        else
            out.push_back({AreaDef(area).file,
                           from.exists(area) ? from.open(area)->recordCount() : 0,
                           to.open(area)->recordCount()});
    }
    return out;
}

} // namespace

std::vector<AreaCount> MigrateToServer(const HostRoot &root, const QString &conninfo,
                                       const MigrateProgress &progress) {
    // These checks run before either store is opened, so a wrong folder leaves the server
    // untouched.
    if (!QFileInfo(root.dataDir()).isDir())
        throw StoreError(QStringLiteral("A pasta de dados %1 não existe").arg(root.dataDir()),
                         StoreError::Missing);
    // The files of a folder that already points at a server are not the office's records.
    if (QFileInfo::exists(root.data(QLatin1String(kServerFile))))
        throw StoreError(QStringLiteral("A pasta %1 já usa um servidor (%2): seus arquivos não "
                                        "são os dados do escritório")
                             .arg(root.dataDir(), QLatin1String(kServerFile)));
    auto files = OpenFileStore(root);
    auto server = OpenServerStore(conninfo);
    // Every area is checked before any copying: a missing table or an area that already has
    // records throws before the first row is written.
    for (Area area : sharedAreas()) {
        const TableDef &def = AreaDef(area);
        if (!server->exists(area))
            throw StoreError(QStringLiteral("O banco do servidor não tem a tabela de %1: prepare-o "
                                            "antes com votrana-migrate --init")
                                 .arg(def.file),
                             StoreError::Missing);
        if (server->open(area)->recordCount() > 0)
            throw StoreError(QStringLiteral("O banco do servidor já tem registros de %1: a cópia "
                                            "vai só para um banco vazio")
                                 .arg(def.file));
    }
    for (Area area : sharedAreas()) {
        const QString file = AreaDef(area).file;
        // Wraps progress so that an empty std::function is never called.
        const auto told = [&](qint64 copied) {
            if (progress)
                progress(file, copied);
        };
        // The files keep each area's history rows inside the area's own file (an older
        // layout's history file is moved in as the areas are opened above).
        if (area == Area::History)
            CopyHistory(*files, *server, told);
        else if (files->exists(area))
            CopyArea(*files, *server, area, told);
    }
    return counts(*files, *server);
}

std::vector<AreaCount> MigrateFromServer(const QString &conninfo, const HostRoot &root) {
    // Any existing path is refused, even an empty folder.
    if (QFileInfo::exists(root.dataDir()))
        throw StoreError(QStringLiteral("A pasta de dados %1 já existe: a cópia do servidor vai "
                                        "só para uma pasta nova")
                             .arg(root.dataDir()));
    auto server = OpenServerStore(conninfo);
    InstallDataDirectory(root);
    // Staging inside the data directory keeps each rename within the same tree.
    const QString staging = root.data(QStringLiteral(".copia-do-servidor"));
    if (!QDir().mkpath(staging))
        throw StoreError(QStringLiteral("Não foi possível criar %1").arg(staging), StoreError::Io);
    for (const QString &name : server->snapshotAll(staging)) {
        const QString target = root.data(name);
        // QFile::rename does not overwrite, so the laid-out file is removed first.
        QFile::remove(target);
        if (!QFile::rename(staging + u'/' + name, target))
            throw StoreError(QStringLiteral("Não foi possível gravar %1").arg(target),
                             StoreError::Io);
    }
    // Reached only when every file was moved; a throw leaves the staging folder in place.
    QDir(staging).removeRecursively();
    auto files = OpenFileStore(root);
    return counts(*server, *files);
}

} // namespace votrana
