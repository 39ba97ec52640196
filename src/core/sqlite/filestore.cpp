// The data directory as one SQLite file per area, under the historical file names.
#include "connection.h"
#include "fields.h"
#include "hostroot.h"
#include "logging.h"
#include "replaceareas.h"
#include "schema.h"
#include "sqlitetable.h"
#include "store_internal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace votrana {
namespace {

QStringList createStatements(const TableDef &def, const QString &tableName) {
    using T = FieldDef::Type;
    QStringList cols{Quoted(QLatin1String(kRowidColumn)) +
                     QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (const auto &f : def.fields) {
        QString type;
        switch (f.type) {
        // A declared type without TEXT in it gives the field numeric affinity, which stores
        // "0800" as 800; every field that holds typed text therefore says TEXT.
        case T::Text:
        case T::Memo:
            type = QStringLiteral("TEXT COLLATE ") + QLatin1String(kCollation);
            break;
        case T::Integer:
            type = QStringLiteral("INTEGER");
            break;
        case T::Real:
            type = QStringLiteral("REAL");
            break;
        case T::Date:
            type = QStringLiteral("DATE TEXT");
            break;
        }
        cols << Quoted(f.name) + u' ' + type;
    }
    return {QStringLiteral("CREATE TABLE %1 (%2)")
                .arg(Quoted(tableName), cols.join(QStringLiteral(", ")))};
}

QStringList indexStatements(const TableDef &def) {
    QStringList out;
    for (const auto &ix : def.indexes) {
        QStringList c;
        for (const auto &col : ix.columns)
            c << Quoted(col);
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(Quoted(QLatin1String(kIndexPrefix) + ix.name), Quoted(def.table),
                        c.join(QStringLiteral(", ")));
    }
    return out;
}

QStringList dropIndexStatements(const TableDef &def) {
    QStringList out;
    for (const auto &ix : def.indexes)
        out << QStringLiteral("DROP INDEX IF EXISTS %1")
                   .arg(Quoted(QLatin1String(kIndexPrefix) + ix.name));
    return out;
}

// The history table a recorded area's file keeps beside the area's own table.
QStringList historyStatements() {
    const TableDef &h = AreaDef(Area::History);
    return createStatements(h, h.table) + indexStatements(h);
}

int userVersion(Database &db) {
    Stmt s(db.handle(), QStringLiteral("PRAGMA user_version"));
    s.step();
    return sqlite3_column_int(s.get(), 0);
}

bool hasColumn(Database &db, const QString &table, const QString &column) {
    Stmt s(db.handle(), QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)));
    while (s.step())
        if (s.text(1).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isSqliteFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Files of an earlier layout are rebuilt once from the current definition, keeping every
// record's adding-order number and the highest number ever given: the first layout reused the
// number of a deleted last record, the second gave memo and date fields numeric affinity.
void rebuild(Database &db, const TableDef &def) {
    if (userVersion(db) >= kSchemaVersion || !db.hasTable(def.table) ||
        !hasColumn(db, def.table, QLatin1String(kRowidColumn)))
        return;
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if (userVersion(db) < kSchemaVersion) {
            const QString old = def.table + QStringLiteral("_anterior");
            db.exec(
                QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Quoted(def.table), Quoted(old)));
            for (const QString &sql : dropIndexStatements(def))
                db.exec(sql);
            for (const QString &sql : createStatements(def, def.table))
                db.exec(sql);
            QStringList cols{Quoted(QLatin1String(kRowidColumn))};
            for (const auto &f : def.fields)
                if (hasColumn(db, old, f.name))
                    cols << Quoted(f.name);
            const QString list = cols.join(QStringLiteral(", "));
            db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY %4")
                        .arg(Quoted(def.table), list, Quoted(old),
                             Quoted(QLatin1String(kRowidColumn))));
            // The copy raises the new table's counter only to the highest number still present;
            // the number of a deleted last record must stay given.
            qint64 highest = -1;
            {
                Stmt seq(db.handle(), QStringLiteral("SELECT max(seq) FROM sqlite_sequence "
                                                     "WHERE name IN (?1, ?2)"));
                seq.bind(1, def.table);
                seq.bind(2, old);
                if (seq.step() && sqlite3_column_type(seq.get(), 0) != SQLITE_NULL)
                    highest = sqlite3_column_int64(seq.get(), 0);
            }
            {
                Stmt drop(db.handle(),
                          QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"));
                drop.bind(1, def.table);
                drop.step();
            }
            if (highest >= 0) {
                Stmt set(db.handle(),
                         QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
                set.bind(1, def.table);
                set.bind(2, highest);
                set.step();
            }
            db.exec(QStringLiteral("DROP TABLE %1").arg(Quoted(old)));
            for (const QString &sql : indexStatements(def))
                db.exec(sql);
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        }
        db.exec(QStringLiteral("COMMIT"));
    } catch (const StoreError &) {
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Adds records to the table def names, in one commit.
void bulkInsert(Database &db, const TableDef &def, const QStringList &fields,
                const std::function<bool(QVariantList &)> &next) {
    QStringList cols, marks;
    for (const QString &f : fields) {
        cols << Quoted(f);
        marks << QStringLiteral("?");
    }
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Loading an empty table is far quicker with the indexes built once at the end; a
        // table that already holds rows keeps them, or every further batch (a report pass
        // writes a million rows in batches) would rebuild them over all the rows again.
        bool empty = false;
        {
            Stmt any(db.handle(),
                     QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(Quoted(def.table)));
            empty = !any.step();
        }
        if (empty)
            for (const QString &sql : dropIndexStatements(def))
                db.exec(sql);
        Stmt ins(db.handle(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(Quoted(def.table), cols.join(QStringLiteral(", ")),
                                       marks.join(QStringLiteral(", "))));
        QVariantList values;
        while (next(values)) {
            for (int i = 0; i < values.size(); ++i)
                ins.bind(i + 1, values[i]);
            ins.step();
            ins.reset();
            values.clear();
        }
        if (empty)
            for (const QString &sql : indexStatements(def))
                db.exec(sql);
        db.exec(QStringLiteral("COMMIT"));
    } catch (const StoreError &) {
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// A folder of this program's own, outside the data directory, for what no other workstation may
// see or change: made on first use and removed with the store. A lock held on a file inside it
// for the program's life tells a later program whether the folder's owner still runs; the
// system lets the lock go however the program ends, so folders left by a crash or a power cut
// are removed by the next program, and never one in use.
class WorkFolder {
  public:
    WorkFolder() = default;
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    ~WorkFolder() {
        if (m_path.isEmpty())
            return;
        if (!QDir(m_path).removeRecursively())
            qCWarning(lcFiles) << "working folder left behind:" << m_path;
        ::close(m_lock);
    }

    QString path() {
        if (m_path.isEmpty())
            make();
        return m_path;
    }

  private:
    static constexpr const char *kLockName = "/dono.lock";

    // The lock on folder's lock file, as an open descriptor; -1 when another program holds it.
    static int lockIn(const QString &folder, bool create) {
        const QByteArray file = QFile::encodeName(folder + QLatin1String(kLockName));
        const int fd = ::open(file.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    static QString base() {
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        for (const QString &place : {cache, QDir::tempPath()}) {
            if (place.isEmpty())
                continue;
            const QString dir = place + QStringLiteral("/votrana-impressao");
            if (QDir().mkpath(dir)) {
                // The rows printed are voters' personal data.
                QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
                return dir;
            }
        }
        throw StoreError(QStringLiteral("Não foi possível criar a pasta de trabalho da impressão"),
                         StoreError::Io);
    }

    // Folders come into view only under their final name, lock already held (see make).
    static void sweep(const QString &base) {
        const QStringList folders = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &name : folders) {
            const QString folder = base + u'/' + name;
            const int fd = lockIn(folder, false);
            if (fd < 0)
                continue; // its program still runs (or it is no folder of ours)
            QDir(folder).removeRecursively();
            ::close(fd);
        }
    }

    void make() {
        const QString dir = base();
        sweep(dir);
        const QString name =
            QStringLiteral("%1-%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        const QString making = dir + QStringLiteral("/.") + name;
        const QString path = dir + u'/' + name;
        int fd = -1;
        if (QDir().mkdir(making)) {
            fd = lockIn(making, true);
            if (fd >= 0 && !QDir().rename(making, path)) {
                ::close(fd);
                fd = -1;
            }
        }
        if (fd < 0) {
            QDir(making).removeRecursively();
            throw StoreError(
                QStringLiteral("Não foi possível criar a pasta de trabalho em %1").arg(dir),
                StoreError::Io);
        }
        m_lock = fd;
        m_path = path;
    }

    QString m_path;
    int m_lock = -1;
};

class FileStore final : public Store {
  public:
    FileStore(const HostRoot &root, const StoreOptions &options)
        : m_root(root), m_dataDir(root.dataDir()), m_secondDir(root.secondDir()),
          m_options(options) {}

    // Where the installation lays the area out.
    QString path(Area area) const {
        const TableDef &def = AreaDef(area);
        return (def.inSecondDir ? m_secondDir : m_dataDir) + u'/' + def.file;
    }

    // Where the area is read and written. The report working table is this program's own: a
    // printout re-reads it while its preview is open, and another workstation's pass or reset
    // must not change what this one shows, prints or saves.
    QString workPath(Area area) {
        if (area != Area::Report)
            return path(area);
        const QString file = m_work->path() + u'/' + AreaDef(area).file;
        if (!QFileInfo::exists(file))
            layOutWorkingTable(file);
        return file;
    }

    // A connection to the area's file; the working table's is tuned to be read front to back.
    std::shared_ptr<Database> connect(Area area) {
        refuseHistoryArea(area);
        auto db = Database::open(workPath(area), m_options);
        if (area == Area::Report) {
            // A cursor may outlive the store that opened it; the folder goes with the last one.
            db->keepWhileOpen(m_work);
            // A printout reads the working table once per painting, front to back, while its
            // preview stays open: mapped or cached, the pages read would stay in the program's
            // memory for nothing (a million voters' listing is some 700 MB).
            db->exec(QStringLiteral("PRAGMA mmap_size=0; PRAGMA cache_size=-2048"));
        }
        return db;
    }

    std::shared_ptr<Table> open(Area area) override {
        const TableDef &def = AreaDef(area);
        if (area == Area::History) {
            // Only an older layout's history file, still to be moved into the areas' files.
            if (!exists(area))
                refuseHistoryArea(area);
            return std::make_shared<SqliteTable>(Database::open(path(area), m_options), def.table);
        }
        auto db = connect(area);
        upgrade(*db, area);
        return std::make_shared<SqliteTable>(db, def.table);
    }

    std::shared_ptr<Table> openHistory(Area area) override {
        auto db = connect(recordedArea(area));
        upgrade(*db, area);
        return std::make_shared<SqliteTable>(db, AreaDef(Area::History).table);
    }

    std::vector<std::shared_ptr<Table>> openRecorded(const std::vector<Area> &areas) override {
        recordedArea(areas.at(0));
        return together(areas, true);
    }

    void bulkAddHistory(Area area, const QStringList &fields,
                        const std::function<bool(QVariantList &)> &next) override {
        auto db = connect(recordedArea(area));
        upgrade(*db, area);
        bulkInsert(*db, AreaDef(Area::History), fields, next);
    }

    std::vector<std::shared_ptr<Table>> openTogether(const std::vector<Area> &areas) override {
        return together(areas, false);
    }

    // The areas on one connection, with the first area's history table last when asked.
    std::vector<std::shared_ptr<Table>> together(const std::vector<Area> &areas, bool withHistory) {
        std::vector<std::shared_ptr<Table>> out;
        if (areas.empty())
            return out;
        // Each file is brought to the current layout on its own first, as a lone opening does.
        for (Area a : areas)
            upgrade(*connect(a), a);
        auto db = Database::open(path(areas[0]), m_options);
        out.push_back(std::make_shared<SqliteTable>(db, AreaDef(areas[0]).table));
        for (size_t i = 1; i < areas.size(); ++i) {
            const QString schema = QStringLiteral("area%1").arg(i);
            db->attach(path(areas[i]), schema);
            out.push_back(std::make_shared<SqliteTable>(db, AreaDef(areas[i]).table, schema));
        }
        if (withHistory)
            out.push_back(std::make_shared<SqliteTable>(db, AreaDef(Area::History).table));
        return out;
    }

    // The history area is a file of an older layout only, there until its rows are moved.
    bool exists(Area area) const override { return QFileInfo(path(area)).isFile(); }

    bool create(Area area, const std::function<void(Table &)> &fill) override {
        const QString target = path(area);
        if (area == Area::History || QFileInfo::exists(target))
            return false;
        const TableDef &def = AreaDef(area);
        // Built under a temporary name and renamed, so a failed creation leaves no half file.
        const QString tmp = target + QStringLiteral(".novo");
        QFile::remove(tmp);
        try {
            auto db = Database::create(tmp, m_options);
            db->exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const auto &sql : createStatements(def, def.table) + indexStatements(def))
                db->exec(sql);
            if (IsRecorded(area))
                for (const auto &sql : historyStatements())
                    db->exec(sql);
            db->exec(QStringLiteral("PRAGMA user_version = %1").arg(kFileSchemaVersion));
            if (fill) {
                SqliteTable t(db, def.table);
                fill(t);
            }
            db->exec(QStringLiteral("COMMIT"));
        } catch (const StoreError &) {
            QFile::remove(tmp);
            throw;
        }
        if (!QFile::rename(tmp, target)) {
            QFile::remove(tmp);
            throw StoreError(QStringLiteral("Não foi possível criar %1").arg(target),
                             StoreError::Io);
        }
        return true;
    }

    void backup(Area area, const QString &targetFile) override {
        Database::open(path(area), m_options)->backupTo(targetFile);
    }

    QStringList snapshotAll(const QString &folder) override {
        QStringList written;
        for (const QString &file : DatabaseFiles(m_root)) {
            const QFileInfo fi(file);
            const QString target = folder + u'/' + fi.fileName();
            QFile::remove(target);
            if (isSqliteFile(fi.filePath())) {
                Database::open(fi.filePath(), m_options)->backupTo(target);
            } else if (!QFile::copy(fi.filePath(), target)) {
                // Small switch files share the extension; nobody writes them while we copy.
                throw StoreError(QStringLiteral("Não foi possível copiar %1").arg(fi.fileName()),
                                 StoreError::Io);
            }
            written << fi.fileName();
        }
        return written;
    }

    void resetReport() override {
        QString target;
        RunStep(lcStore, "report working folder", [&] { target = workPath(Area::Report); });
        if (target.isEmpty())
            return;
        const QString table = AreaDef(Area::Report).table;
        std::shared_ptr<Database> db;
        RunStep(lcStore, "open report table", [&] {
            db = Database::open(target, m_options);
            if (!db->hasTable(table))
                db.reset();
        });
        if (!db) {
            // A working table that is gone or broken comes back from its template copy.
            RunStep(lcStore, "restore report table from its copy", [&] {
                const QString tmp = target + QStringLiteral(".novo");
                QFile::remove(tmp);
                Database::open(path(Area::ReportTemplate), m_options)->backupTo(tmp);
                QFile::remove(target);
                if (!QFile::rename(tmp, target))
                    throw StoreError(QStringLiteral("renomear %1").arg(tmp), StoreError::Io);
                db = Database::open(target, m_options);
            });
        }
        if (db)
            RunStep(lcStore, "empty report table",
                    [&] { db->exec(QStringLiteral("DELETE FROM %1").arg(Quoted(table))); });
    }

    PostalImport takeInPostalCodes(const QString &file) override {
        const TableDef &def = AreaDef(Area::PostalCodes);
        std::shared_ptr<Database> src;
        try {
            if (!isSqliteFile(file))
                return PostalImport::NotPostalCodes;
            src = Database::open(file, m_options);
            if (!src->hasTable(def.table))
                return PostalImport::NotPostalCodes;
            for (const auto &f : def.fields)
                if (!hasColumn(*src, def.table, f.name))
                    return PostalImport::NotPostalCodes;
        } catch (const StoreError &e) {
            LogFailure(lcStore, "read incoming postal-code base", e);
            return PostalImport::NotPostalCodes;
        }
        src.reset();
        // Whatever its layout, the records are copied into a table of ours, so its walks and
        // indexes behave like the installed one.
        const QString target = path(Area::PostalCodes);
        const QString tmp = target + QStringLiteral(".novo");
        QFile::remove(tmp);
        try {
            auto db = Database::create(tmp, m_options);
            Stmt attach(db->handle(), QStringLiteral("ATTACH DATABASE ? AS incoming"));
            attach.bind(1, QFileInfo(file).absoluteFilePath());
            attach.step();
            db->exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const auto &sql : createStatements(def, def.table))
                db->exec(sql);
            QStringList cols;
            for (const auto &f : def.fields)
                cols << Quoted(f.name);
            const QString list = cols.join(QStringLiteral(", "));
            db->exec(
                QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM incoming.%1 ORDER BY rowid")
                    .arg(Quoted(def.table), list));
            for (const auto &sql : indexStatements(def))
                db->exec(sql);
            db->exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
            db->exec(QStringLiteral("COMMIT"));
            db->exec(QStringLiteral("DETACH DATABASE incoming"));
        } catch (const StoreError &) {
            QFile::remove(tmp);
            throw;
        }
        QFile::remove(target);
        if (!QFile::rename(tmp, target))
            throw StoreError(QStringLiteral("Não foi possível instalar %1").arg(target),
                             StoreError::Io);
        return PostalImport::Taken;
    }

    void bulkAdd(Area area, const QStringList &fields,
                 const std::function<bool(QVariantList &)> &next) override {
        auto db = connect(area);
        upgrade(*db, area);
        bulkInsert(*db, AreaDef(area), fields, next);
    }

    QString where() const override { return QStringLiteral("arquivos em %1").arg(m_dataDir); }

    // Who else has the files open is told by the presence folder, not by the files: the answer
    // is never a refusal here.
    QStringList replaceAreas(Store &from, const std::vector<Area> &areas,
                             const std::function<void(qint64 copied)> &progress) override {
        if (areas.empty())
            return {};
        if (std::find(areas.begin(), areas.end(), Area::Report) != areas.end())
            throw StoreError(QStringLiteral("A tabela de trabalho da impressão não é substituída"));
        for (Area a : areas)
            upgrade(*connect(a), a);
        auto db = Database::open(path(areas[0]), m_options);
        for (size_t i = 1; i < areas.size(); ++i)
            db->attach(path(areas[i]), QStringLiteral("area%1").arg(i));
        ReplaceFileAreas(*db, from, areas, progress);
        return {};
    }

  private:
    static void refuseHistoryArea(Area area) {
        if (area == Area::History)
            throw StoreError(QStringLiteral("O histórico fica no arquivo de cada área"),
                             StoreError::Missing);
    }

    static Area recordedArea(Area area) {
        if (!IsRecorded(area))
            throw StoreError(
                QStringLiteral("A área %1 não guarda histórico").arg(AreaDef(area).table),
                StoreError::Missing);
        return area;
    }

    // Brings the area's file to the current layout: the shared layout first, then the history
    // rows an older layout kept in a file of their own (historico.MDB) move into the recorded
    // area's own history table, in the same commit that raises the file's version, so a kill
    // at any moment leaves the rows either still to move or moved, never copied twice. The
    // older history file goes once every recorded area's rows are in.
    void upgrade(Database &db, Area area) {
        const TableDef &def = AreaDef(area);
        rebuild(db, def);
        if (IsRecorded(area) && userVersion(db) < kFileSchemaVersion && db.hasTable(def.table))
            moveHistoryIn(db, area);
        if (IsRecorded(area) && exists(Area::History))
            retireOldHistory();
    }

    void moveHistoryIn(Database &db, Area area) {
        const TableDef &h = AreaDef(Area::History);
        const QString oldFile = path(Area::History);
        const QString oldSchema = QStringLiteral("historico_anterior");
        const bool fromOld = isSqliteFile(oldFile);
        if (fromOld)
            db.attach(oldFile, oldSchema);
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            if (userVersion(db) < kFileSchemaVersion) {
                if (!db.hasTable(h.table))
                    for (const QString &sql : historyStatements())
                        db.exec(sql);
                bool oldTable = false;
                if (fromOld) {
                    Stmt has(db.handle(), QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE "
                                                         "type = 'table' AND name = ?")
                                              .arg(Quoted(oldSchema)));
                    has.bind(1, h.table);
                    oldTable = has.step();
                }
                if (oldTable) {
                    QStringList cols;
                    for (const FieldDef &f : h.fields)
                        cols << Quoted(f.name);
                    const QString list = cols.join(QStringLiteral(", "));
                    Stmt move(db.handle(),
                              QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1 "
                                             "WHERE %4 = ? COLLATE BINARY ORDER BY %5")
                                  .arg(Quoted(h.table), list, Quoted(oldSchema),
                                       Quoted(HistoryField::Area),
                                       Quoted(QLatin1String(kRowidColumn))));
                    move.bind(1, AreaDef(area).table);
                    move.step();
                }
                db.exec(QStringLiteral("PRAGMA main.user_version = %1").arg(kFileSchemaVersion));
            }
            db.exec(QStringLiteral("COMMIT"));
        } catch (const StoreError &) {
            db.exec(QStringLiteral("ROLLBACK"));
            if (fromOld)
                db.exec(QStringLiteral("DETACH DATABASE %1").arg(Quoted(oldSchema)));
            throw;
        }
        if (fromOld)
            db.exec(QStringLiteral("DETACH DATABASE %1").arg(Quoted(oldSchema)));
    }

    // The older history file is put aside only when every recorded area's file holds its rows;
    // an area whose file is missing keeps it (and its rows) there. Aside, not removed, under a
    // name no file list takes for a database: a program of the older build may still have
    // written to it since.
    void retireOldHistory() {
        for (Area a : RecordedAreas()) {
            if (!exists(a))
                return;
            if (userVersion(*Database::open(path(a), m_options)) < kFileSchemaVersion)
                return;
        }
        const QString oldFile = path(Area::History);
        const QString aside =
            oldFile + QStringLiteral(".movido-") +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        // A journal goes with its file, so that the file aside still opens whole.
        const QString journal = QStringLiteral("-journal");
        if (QFileInfo::exists(oldFile + journal) &&
            !QFile::rename(oldFile + journal, aside + journal))
            return;
        if (!QFile::rename(oldFile, aside))
            qCWarning(lcFiles) << "older history file left in place:" << oldFile;
    }

    // From the empty copy of the data directory, as the installation keeps it; laid out afresh
    // from the schema when that copy is gone or broken.
    void layOutWorkingTable(const QString &file) {
        const TableDef &def = AreaDef(Area::Report);
        const QString tmp = file + QStringLiteral(".novo");
        QFile::remove(tmp);
        const bool copied = RunStep(lcStore, "copy of the empty report table", [&] {
            Database::open(path(Area::ReportTemplate), m_options)->backupTo(tmp);
            if (!Database::open(tmp, m_options)->hasTable(def.table))
                throw StoreError(QStringLiteral("printer ausente da cópia"), StoreError::Missing);
        });
        if (!copied) {
            QFile::remove(tmp);
            auto db = Database::create(tmp, m_options);
            db->exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const auto &sql : createStatements(def, def.table) + indexStatements(def))
                db->exec(sql);
            db->exec(QStringLiteral("PRAGMA user_version = %1").arg(kFileSchemaVersion));
            db->exec(QStringLiteral("COMMIT"));
        }
        if (!QFile::rename(tmp, file)) {
            QFile::remove(tmp);
            throw StoreError(QStringLiteral("Não foi possível criar %1").arg(file), StoreError::Io);
        }
    }

    HostRoot m_root;
    QString m_dataDir;
    QString m_secondDir;
    StoreOptions m_options;
    std::shared_ptr<WorkFolder> m_work = std::make_shared<WorkFolder>();
};

} // namespace

std::unique_ptr<Store> OpenFileStore(const HostRoot &root, const StoreOptions &options) {
    return std::make_unique<FileStore>(root, options);
}

} // namespace votrana
