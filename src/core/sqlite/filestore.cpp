// The data directory as one SQLite file per area, under the historical file names.
#include "connection.h"
#include "fields.h"
#include "hostroot.h"
#include "logging.h"
#include "schema.h"
#include "sqlitetable.h"
#include "store_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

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
    return {QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(tableName), cols.join(QStringLiteral(", ")))};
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
        out << QStringLiteral("DROP INDEX IF EXISTS %1").arg(Quoted(QLatin1String(kIndexPrefix) + ix.name));
    return out;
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
void upgrade(Database &db, const TableDef &def) {
    if (userVersion(db) >= kSchemaVersion || !db.hasTable(def.table) ||
        !hasColumn(db, def.table, QLatin1String(kRowidColumn)))
        return;
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if (userVersion(db) < kSchemaVersion) {
            const QString old = def.table + QStringLiteral("_anterior");
            db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Quoted(def.table), Quoted(old)));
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
                Stmt drop(db.handle(), QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"));
                drop.bind(1, def.table);
                drop.step();
            }
            if (highest >= 0) {
                Stmt set(db.handle(), QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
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

class FileStore final : public Store {
public:
    explicit FileStore(const HostRoot &root)
        : m_root(root), m_dataDir(root.dataDir()), m_secondDir(root.secondDir()) {}

    QString path(Area area) const {
        const TableDef &def = AreaDef(area);
        return (def.inSecondDir ? m_secondDir : m_dataDir) + u'/' + def.file;
    }

    std::shared_ptr<Table> open(Area area) override {
        const TableDef &def = AreaDef(area);
        auto db = Database::open(path(area));
        upgrade(*db, def);
        return std::make_shared<SqliteTable>(db, def.table);
    }

    std::vector<std::shared_ptr<Table>> openTogether(const std::vector<Area> &areas) override {
        std::vector<std::shared_ptr<Table>> out;
        if (areas.empty())
            return out;
        // Each file is brought to the current layout on its own first, as a lone opening does.
        for (Area a : areas)
            upgrade(*Database::open(path(a)), AreaDef(a));
        auto db = Database::open(path(areas[0]));
        out.push_back(std::make_shared<SqliteTable>(db, AreaDef(areas[0]).table));
        for (size_t i = 1; i < areas.size(); ++i) {
            const QString schema = QStringLiteral("area%1").arg(i);
            db->attach(path(areas[i]), schema);
            out.push_back(std::make_shared<SqliteTable>(db, AreaDef(areas[i]).table, schema));
        }
        return out;
    }

    bool exists(Area area) const override { return QFileInfo(path(area)).isFile(); }

    bool create(Area area, const std::function<void(Table &)> &fill) override {
        const QString target = path(area);
        if (QFileInfo::exists(target))
            return false;
        const TableDef &def = AreaDef(area);
        // Built under a temporary name and renamed, so a failed creation leaves no half file.
        const QString tmp = target + QStringLiteral(".novo");
        QFile::remove(tmp);
        try {
            auto db = Database::create(tmp);
            db->exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const auto &sql : createStatements(def, def.table) + indexStatements(def))
                db->exec(sql);
            db->exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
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
            throw StoreError(QStringLiteral("Não foi possível criar %1").arg(target), StoreError::Io);
        }
        return true;
    }

    void backup(Area area, const QString &targetFile) override {
        Database::open(path(area))->backupTo(targetFile);
    }

    QStringList snapshotAll(const QString &folder) override {
        QStringList written;
        for (const QString &file : DatabaseFiles(m_root)) {
            const QFileInfo fi(file);
            const QString target = folder + u'/' + fi.fileName();
            QFile::remove(target);
            if (isSqliteFile(fi.filePath())) {
                Database::open(fi.filePath())->backupTo(target);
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
        const QString target = path(Area::Report);
        const QString table = AreaDef(Area::Report).table;
        std::shared_ptr<Database> db;
        RunStep(lcStore, "open report table", [&] {
            db = Database::open(target);
            if (!db->hasTable(table))
                db.reset();
        });
        if (!db) {
            // A working table that is gone or broken comes back from its template copy.
            RunStep(lcStore, "restore report table from its copy", [&] {
                const QString tmp = target + QStringLiteral(".novo");
                QFile::remove(tmp);
                Database::open(path(Area::ReportTemplate))->backupTo(tmp);
                QFile::remove(target);
                if (!QFile::rename(tmp, target))
                    throw StoreError(QStringLiteral("renomear %1").arg(tmp), StoreError::Io);
                db = Database::open(target);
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
            src = Database::open(file);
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
            auto db = Database::create(tmp);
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
            db->exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM incoming.%1 ORDER BY rowid")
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
            throw StoreError(QStringLiteral("Não foi possível instalar %1").arg(target), StoreError::Io);
        return PostalImport::Taken;
    }

    void bulkAdd(Area area, const QStringList &fields,
                 const std::function<bool(QVariantList &)> &next) override {
        const TableDef &def = AreaDef(area);
        auto db = Database::open(path(area));
        upgrade(*db, def);
        QStringList cols, marks;
        for (const QString &f : fields) {
            cols << Quoted(f);
            marks << QStringLiteral("?");
        }
        db->exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            // Loading an empty table is far quicker with the indexes built once at the end; a
            // table that already holds rows keeps them, or every further batch (a report pass
            // writes a million rows in batches) would rebuild them over all the rows again.
            bool empty = false;
            {
                Stmt any(db->handle(), QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(Quoted(def.table)));
                empty = !any.step();
            }
            if (empty)
                for (const QString &sql : dropIndexStatements(def))
                    db->exec(sql);
            Stmt ins(db->handle(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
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
                    db->exec(sql);
            db->exec(QStringLiteral("COMMIT"));
        } catch (const StoreError &) {
            db->exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }

private:
    HostRoot m_root;
    QString m_dataDir;
    QString m_secondDir;
};

} // namespace

std::unique_ptr<Store> OpenFileStore(const HostRoot &root) { return std::make_unique<FileStore>(root); }

} // namespace votrana
