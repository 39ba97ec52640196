// The areas of an office as tables of one server database, written from the same definitions
// as the embedded files.
#include "pgstore.h"
#include "fields.h"
#include "logging.h"
#include "pgconnection.h"
#include "pgreplace.h"
#include "pgtable.h"
#include "schema.h"
#include "storecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <mutex>

namespace votrana {
namespace {

// The columns that keep one field: the field, and the key column that orders it in indexes.
QStringList columnDefinitions(const TableDef &def, const FieldDef &f) {
    using T = FieldDef::Type;
    QString type;
    switch (f.type) {
    case T::Text:
    case T::Memo:
        type = QStringLiteral("text COLLATE \"C\"");
        break;
    case T::Integer:
        type = QStringLiteral("bigint");
        break;
    case T::Real:
        type = QStringLiteral("double precision");
        break;
    case T::Date:
        // Kept as the text "yyyy-MM-dd", as the embedded files keep it.
        type = QStringLiteral("text COLLATE \"C\"");
        break;
    }
    QStringList cols{PgQuoted(f.name) + u' ' + type};
    // Indexes order a text by a key the store writes beside it (see PgKeyText): no server
    // collation orders blanks, digits and signs exactly as the embedded files do.
    if (PgHasKeyColumn(def, f))
        cols << PgQuoted(PgKeyColumn(f.name)) + QStringLiteral(" text COLLATE \"C\"");
    return cols;
}

// The statement that makes one of the table's indexes; none for an index over a memo: a server
// index entry holds at most a third of a page, and a memo holds any length, so the query's own
// sort orders it by its key column (those tables are small).
std::optional<QString> indexStatement(const TableDef &def, const IndexDef &ix) {
    QStringList c;
    for (const auto &col : ix.columns) {
        const auto f = std::find_if(def.fields.begin(), def.fields.end(), [&](const FieldDef &d) {
            return d.name.compare(col, Qt::CaseInsensitive) == 0;
        });
        if (f != def.fields.end() && f->type == FieldDef::Memo)
            return std::nullopt;
        const bool keyed = f != def.fields.end() && PgHasKeyColumn(def, *f);
        c << PgQuoted(keyed ? PgKeyColumn(col) : col) + QStringLiteral(" NULLS FIRST");
    }
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3, %4)")
        .arg(PgQuoted(PgIndexName(def, ix)), PgQuoted(PgTableName(def)),
             c.join(QStringLiteral(", ")), QLatin1String(kPgRowidColumn));
}

// temporary: the table is the session's own (the report working table).
QStringList createStatements(const TableDef &def, bool temporary = false) {
    const QString table = PgQuoted(PgTableName(def));
    QStringList cols{QLatin1String(kPgRowidColumn) +
                     QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")};
    for (const auto &f : def.fields)
        cols << columnDefinitions(def, f);
    QStringList out{QStringLiteral("CREATE %1TABLE %2 (%3)")
                        .arg(temporary ? QStringLiteral("TEMPORARY ") : QString(), table,
                             cols.join(QStringLiteral(", ")))};
    for (const auto &ix : def.indexes)
        if (const std::optional<QString> sql = indexStatement(def, ix))
            out << *sql;
    out << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE ON %2 "
                          "FOR EACH STATEMENT EXECUTE FUNCTION votrana_conta_mudanca()")
               .arg(PgQuoted(PgTableName(def) + QStringLiteral("_mudanca")), table);
    return out;
}

// What every area's table relies on, made once per database.
QStringList groundStatements() {
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tabela text PRIMARY KEY, v bigint NOT NULL "
                       "DEFAULT 0)")
            .arg(QLatin1String(kPgVersionTable)),
        QStringLiteral("CREATE TABLE IF NOT EXISTS votrana_esquema (versao integer NOT NULL)"),
        // A statement-level count of each table's writes, committed with them, tells a walk
        // that its batch may be out of date.
        QStringLiteral("CREATE OR REPLACE FUNCTION votrana_conta_mudanca() RETURNS trigger "
                       "LANGUAGE plpgsql AS $f$ BEGIN UPDATE %1 SET v = v + 1 WHERE tabela = "
                       "TG_TABLE_NAME; RETURN NULL; END $f$")
            .arg(QLatin1String(kPgVersionTable)),
    };
}

// The session's own report working table, and the count of its writes that its walks read
// (a table of the session's own under the shared one's name: this connection opens nothing else).
void makeWorkTable(PgConnection &c) {
    const TableDef &def = AreaDef(Area::Report);
    c.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 (tabela text PRIMARY KEY, v bigint NOT NULL "
                          "DEFAULT 0)")
               .arg(QLatin1String(kPgVersionTable)));
    c.exec(QStringLiteral("INSERT INTO %1 (tabela) VALUES (?)").arg(QLatin1String(kPgVersionTable)),
           {PgTableName(def)});
    for (const QString &sql : createStatements(def, true))
        c.exec(sql);
}

// Areas written from the server into files of the embedded store, all read in one snapshot of
// the server, so that a copy of several areas holds them as they were at one moment while
// other workstations go on writing.
class AreaFiles {
  public:
    AreaFiles(const QString &conninfo, const StoreOptions &options, const QString &folder)
        : m_staging(folder + QStringLiteral("/.votrana-copia-XXXXXX")), m_root(m_staging.path()) {
        if (!m_staging.isValid() || !QDir().mkpath(m_root.dataDir()) ||
            !QDir().mkpath(m_root.secondDir()))
            throw StoreError(QStringLiteral("Não foi possível criar uma pasta em %1").arg(folder),
                             StoreError::Io);
        m_files = OpenFileStore(m_root, options);
        m_conn = PgConnection::connect(conninfo, options);
        m_conn->exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    }
    ~AreaFiles() {
        if (m_reading)
            RunStep(lcStore, "end the server snapshot",
                    [&] { m_conn->exec(QStringLiteral("ROLLBACK")); });
    }
    AreaFiles(const AreaFiles &) = delete;
    AreaFiles &operator=(const AreaFiles &) = delete;

    // The area's file, laid out as the installation lays it out and holding the server's
    // records in adding order; the caller moves it to its place before finish(). The report
    // working table is each workstation's own: its file is written empty, as installed.
    // A recorded area's file also holds the area's history rows, as the files keep them.
    QString write(Area area) {
        const TableDef &def = AreaDef(area);
        m_files->create(area);
        if (area != Area::Report)
            copy(def, QString(),
                 [&](const auto &next) { m_files->bulkAdd(area, AreaFieldNames(area), next); });
        if (IsRecorded(area))
            copy(AreaDef(Area::History),
                 // The area's name is one of the schema's table names, never a typed text.
                 QStringLiteral(" WHERE %1 = '%2'").arg(PgQuoted(HistoryField::Area), def.table),
                 [&](const auto &next) {
                     m_files->bulkAddHistory(area, AreaFieldNames(Area::History), next);
                 });
        return (def.inSecondDir ? m_root.secondDir() : m_root.dataDir()) + u'/' + def.file;
    }

    void finish() {
        m_reading = false;
        m_conn->exec(QStringLiteral("COMMIT"));
    }

  private:
    // Reads the table's records (those where names) in adding order into add's next.
    template <typename Add> void copy(const TableDef &def, const QString &where, Add add) {
        {
            QStringList cols;
            for (const FieldDef &f : def.fields)
                cols << PgQuoted(f.name);
            m_conn->exec(QStringLiteral("DECLARE copia NO SCROLL CURSOR FOR SELECT %1 FROM %2%4 "
                                        "ORDER BY %3")
                             .arg(cols.join(QStringLiteral(", ")), PgQuoted(PgTableName(def)),
                                  QLatin1String(kPgRowidColumn), where));
            PgResult batch;
            int row = 0;
            bool over = false;
            add(std::function<bool(QVariantList &)>([&](QVariantList &values) {
                if (row >= batch.rows()) {
                    if (over)
                        return false;
                    batch = m_conn->exec(QStringLiteral("FETCH 4096 FROM copia"));
                    row = 0;
                    over = batch.rows() == 0;
                    if (over)
                        return false;
                }
                values.clear();
                for (int c = 0; c < batch.columns(); ++c)
                    values << batch.value(row, c);
                ++row;
                return true;
            }));
            m_conn->exec(QStringLiteral("CLOSE copia"));
        }
    }

    QTemporaryDir m_staging;
    HostRoot m_root;
    std::unique_ptr<Store> m_files;
    std::shared_ptr<PgConnection> m_conn;
    bool m_reading = true;
};

// Connections of closed cursors, lent to the next cursors: a new session costs the server a
// process and, at its first statements, loading the table's catalogue (some 100 ms of planning
// on the registry's sixty columns), which a report pass or a window opening its cursor again
// and again should not pay each time. A few are kept; one the server ended is left out.
class ConnectionPool : public std::enable_shared_from_this<ConnectionPool> {
  public:
    ConnectionPool(QString conninfo, StoreOptions options)
        : m_conninfo(std::move(conninfo)), m_options(options) {}

    std::shared_ptr<PgConnection> take() {
        std::shared_ptr<PgConnection> conn;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            while (!m_idle.empty() && !conn) {
                conn = std::move(m_idle.back());
                m_idle.pop_back();
                if (!conn->idleAndSound())
                    conn.reset();
            }
        }
        if (!conn)
            conn = PgConnection::connect(m_conninfo, m_options);
        // Handed out under a handle of its own, whose end brings the connection back here.
        PgConnection *raw = conn.get();
        return std::shared_ptr<PgConnection>(
            raw, [kept = std::move(conn), pool = weak_from_this()](PgConnection *) mutable {
                if (const auto p = pool.lock())
                    p->giveBack(std::move(kept));
            });
    }

  private:
    static constexpr size_t kKept = 4;

    void giveBack(std::shared_ptr<PgConnection> conn) {
        if (!conn->idleAndSound())
            return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_idle.size() < kKept)
            m_idle.push_back(std::move(conn));
    }

    QString m_conninfo;
    StoreOptions m_options;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<PgConnection>> m_idle;
};

class ServerStore final : public Store {
  public:
    ServerStore(QString conninfo, const StoreOptions &options, std::optional<HostRoot> root)
        : m_conninfo(WithConnectTimeout(conninfo)), m_options(options), m_root(std::move(root)),
          m_pool(std::make_shared<ConnectionPool>(m_conninfo, m_options)) {
        // Reached once here, so that an office whose server is down fails at once and whole.
        m_admin = PgConnection::connect(m_conninfo, m_options);
        qCInfo(lcStore) << "store on the server" << m_admin->describe();
        // The store's lasting session tells the server, and through it a restore on another
        // workstation, that this program is in.
        m_admin->keepInSession(NameSession);
        // The program may not change the schema (its role has no right to): a database that
        // its administrator has not prepared, or prepared for another version, is refused
        // whole here rather than failing area by area later.
        const PgResult has =
            m_admin->exec(QStringLiteral("SELECT to_regclass('votrana_esquema') IS NOT NULL"));
        const PgResult v = has.rows() == 1 && has.text(0, 0) == QStringLiteral("t")
                               ? m_admin->exec(QStringLiteral("SELECT max(versao) FROM "
                                                              "votrana_esquema"))
                               : PgResult();
        if (v.rows() != 1 || v.isNull(0, 0))
            throw StoreError(QStringLiteral("O banco %1 do servidor não foi preparado para o "
                                            "programa: o administrador deve prepará-lo com "
                                            "votrana-migrate --init")
                                 .arg(m_admin->describe()),
                             StoreError::Missing);
        // A schema laid out by a newer program may hold what this one would spoil.
        if (v.integer(0, 0) > kSchemaVersion)
            throw StoreError(QStringLiteral("O banco do servidor está na versão %1 e este "
                                            "programa conhece até a %2: atualize o programa")
                                 .arg(v.integer(0, 0))
                                 .arg(kSchemaVersion),
                             StoreError::Other);
        if (v.integer(0, 0) < kSchemaVersion)
            throw StoreError(QStringLiteral("O banco do servidor está na versão %1 e este "
                                            "programa usa a %2: o administrador deve "
                                            "atualizá-lo com votrana-migrate --init")
                                 .arg(v.integer(0, 0))
                                 .arg(kSchemaVersion),
                             StoreError::Other);
    }

    std::shared_ptr<Table> open(Area area) override {
        return std::make_shared<PgTable>(connectionFor(area), AreaDef(area));
    }

    std::vector<std::shared_ptr<Table>> openTogether(const std::vector<Area> &areas) override {
        std::vector<std::shared_ptr<Table>> out;
        if (areas.empty())
            return out;
        auto conn = PgConnection::connect(m_conninfo, m_options);
        std::vector<QString> others;
        for (size_t i = 1; i < areas.size(); ++i) {
            guardWorkTable(areas[i]);
            others.push_back(PgTableName(AreaDef(areas[i])));
        }
        guardWorkTable(areas[0]);
        // One connection: a Transaction on the first cursor holds every table's write lock and
        // its commit stores what was written through all of them.
        out.push_back(std::make_shared<PgTable>(conn, AreaDef(areas[0]), others));
        for (size_t i = 1; i < areas.size(); ++i)
            out.push_back(std::make_shared<PgTable>(conn, AreaDef(areas[i])));
        return out;
    }

    bool exists(Area area) const override {
        if (area == Area::Report)
            return true; // made for the session on first use
        const PgResult r = m_admin->exec(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"),
                                         {PgQuoted(PgTableName(AreaDef(area)))});
        return r.rows() == 1 && r.text(0, 0) == QStringLiteral("t");
    }

    bool create(Area area, const std::function<void(Table &)> &fill) override {
        if (exists(area))
            return false;
        const TableDef &def = AreaDef(area);
        auto conn = PgConnection::connect(m_conninfo, m_options);
        conn->exec(QStringLiteral("BEGIN"));
        try {
            for (const QString &sql : groundStatements())
                conn->exec(sql);
            conn->exec(QStringLiteral("INSERT INTO votrana_esquema (versao) SELECT ? WHERE NOT "
                                      "EXISTS (SELECT 1 FROM votrana_esquema)"),
                       {kSchemaVersion});
            for (const QString &sql : createStatements(def))
                conn->exec(sql);
            conn->exec(QStringLiteral("INSERT INTO %1 (tabela) VALUES (?)")
                           .arg(QLatin1String(kPgVersionTable)),
                       {PgTableName(def)});
            if (fill) {
                PgTable t(conn, def);
                conn->inTransaction = true;
                fill(t);
            }
            conn->inTransaction = false;
            if (conn->exec(QStringLiteral("COMMIT")).commandStatus() != QStringLiteral("COMMIT"))
                throw StoreError(
                    QStringLiteral("O servidor desfez a criação de %1").arg(def.table));
        } catch (const StoreError &) {
            conn->inTransaction = false;
            conn->exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        return true;
    }

    void backup(Area area, const QString &targetFile) override {
        const QFileInfo target(targetFile);
        AreaFiles files(m_conninfo, m_options, target.absolutePath());
        const QString made = files.write(area);
        QFile::remove(target.absoluteFilePath());
        if (!QFile::rename(made, target.absoluteFilePath()))
            throw StoreError(QStringLiteral("Não foi possível gravar %1").arg(targetFile),
                             StoreError::Io);
        files.finish();
    }

    QStringList snapshotAll(const QString &folder) override {
        QStringList written;
        AreaFiles files(m_conninfo, m_options, folder);
        // The history rows go into each recorded area's file, as the files keep them.
        for (const TableDef &def : AllTables()) {
            const QString made = files.write(def.area);
            const QString target = folder + u'/' + def.file;
            QFile::remove(target);
            if (!QFile::rename(made, target))
                throw StoreError(QStringLiteral("Não foi possível gravar %1").arg(target),
                                 StoreError::Io);
            written << def.file;
        }
        files.finish();
        // The workstation's small files of the same extension go as the embedded office's go;
        // its own copies of the areas' files are out of date and stay out.
        if (m_root) {
            for (const QString &path : DatabaseFiles(*m_root)) {
                const QString name = QFileInfo(path).fileName();
                if (written.contains(name, Qt::CaseInsensitive))
                    continue;
                const QString target = folder + u'/' + name;
                QFile::remove(target);
                if (!QFile::copy(path, target))
                    throw StoreError(QStringLiteral("Não foi possível copiar %1").arg(name),
                                     StoreError::Io);
                written << name;
            }
        }
        std::sort(written.begin(), written.end());
        return written;
    }

    void resetReport() override {
        RunStep(lcStore, "empty report table", [&] {
            auto conn = connectionFor(Area::Report);
            const QString table = PgTableName(AreaDef(Area::Report));
            conn->exec(QStringLiteral("TRUNCATE %1").arg(PgQuoted(table)));
            // Emptying fires no trigger; the session's walks must still notice it.
            conn->exec(QStringLiteral("UPDATE %1 SET v = v + 1 WHERE tabela = ?")
                           .arg(QLatin1String(kPgVersionTable)),
                       {table});
        });
    }

    PostalImport takeInPostalCodes(const QString &file) override {
        // The embedded store checks the base and brings it to the store's own layout; the
        // server's table then takes its records in one commit.
        QTemporaryDir staging;
        if (!staging.isValid())
            throw StoreError(QStringLiteral("Não foi possível criar uma pasta temporária"),
                             StoreError::Io);
        const HostRoot root(staging.path());
        QDir().mkpath(root.dataDir());
        auto files = OpenFileStore(root, m_options);
        if (files->takeInPostalCodes(file) == PostalImport::NotPostalCodes)
            return PostalImport::NotPostalCodes;
        const QStringList fields = AreaFieldNames(Area::PostalCodes);
        const auto next = RecordsInAddingOrder(files->open(Area::PostalCodes), fields);
        auto conn = PgConnection::connect(m_conninfo, m_options);
        PgTable t(conn, AreaDef(Area::PostalCodes));
        Transaction tx(t);
        conn->exec(QStringLiteral("DELETE FROM %1")
                       .arg(PgQuoted(PgTableName(AreaDef(Area::PostalCodes)))));
        t.copyIn(fields, [&](QVariantList &values) { return next(values); });
        tx.commit();
        return PostalImport::Taken;
    }

    void bulkAdd(Area area, const QStringList &fields,
                 const std::function<bool(QVariantList &)> &next) override {
        PgTable t(connectionFor(area), AreaDef(area));
        Transaction tx(t);
        t.copyIn(fields, next);
        tx.commit();
    }

    QString where() const override {
        return QStringLiteral("servidor %1").arg(m_admin->describe());
    }

    QStringList replaceAreas(Store &from, const std::vector<Area> &areas,
                             const std::function<void(qint64 copied)> &progress) override {
        auto conn = PgConnection::connect(m_conninfo, m_options);
        NameSession(*conn);
        return PgReplaceAreas(conn, from, areas, progress);
    }

  private:
    // Writes through several cursors go together only on the shared tables; the report working
    // table lives on a connection of its own.
    static void guardWorkTable(Area area) {
        if (area == Area::Report)
            throw StoreError(QStringLiteral("A tabela de trabalho da impressão não se grava junto "
                                            "com outras áreas"));
    }

    // Each cursor gets a connection of its own, as on the files; the report working table is a
    // temporary table of one connection kept for the store's life, so that no other
    // workstation sees or changes it and the program needs no right to change the schema.
    std::shared_ptr<PgConnection> connectionFor(Area area) {
        if (area != Area::Report)
            return m_pool->take();
        if (!m_work) {
            auto conn = PgConnection::connect(m_conninfo, m_options);
            conn->keepInSession(makeWorkTable);
            m_work = std::move(conn);
        }
        return m_work;
    }

    QString m_conninfo;
    StoreOptions m_options;
    std::optional<HostRoot> m_root;
    std::shared_ptr<ConnectionPool> m_pool;
    std::shared_ptr<PgConnection> m_admin;
    std::shared_ptr<PgConnection> m_work;
};

// The first layout of an office on the server; none older was ever written.
constexpr int kFirstServerVersion = 3;

// Brings an area's table of an older layout up to its definition, as the embedded files are
// rebuilt from theirs: the fields it lacks are added (empty in every record), with their key
// columns, and the indexes it lacks are made. A key column added beside a field that already
// holds texts is filled by the store's own key rule, which the server cannot compute.
QStringList upgradeTable(PgConnection &conn, const TableDef &def) {
    QStringList done;
    const QString table = PgTableName(def);
    QStringList have;
    const PgResult cols =
        conn.exec(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                 "WHERE table_schema = current_schema() AND "
                                 "table_name = ?"),
                  {table});
    for (int r = 0; r < cols.rows(); ++r)
        have << cols.text(r, 0);
    for (const FieldDef &f : def.fields) {
        const bool field = have.contains(f.name, Qt::CaseSensitive);
        const bool key = !PgHasKeyColumn(def, f) || have.contains(PgKeyColumn(f.name));
        if (field && key)
            continue;
        QStringList add;
        const QStringList made = columnDefinitions(def, f);
        if (!field)
            add << QStringLiteral("ADD COLUMN ") + made.first();
        if (!key)
            add << QStringLiteral("ADD COLUMN ") + made.last();
        conn.exec(QStringLiteral("ALTER TABLE %1 %2")
                      .arg(PgQuoted(table), add.join(QStringLiteral(", "))));
        done << (field ? QStringLiteral("acrescentada a chave do campo %1 em %2")
                       : QStringLiteral("acrescentado o campo %1 em %2"))
                    .arg(f.name, table);
        if (field && !key) {
            const PgResult texts =
                conn.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL")
                              .arg(PgQuoted(f.name), PgQuoted(table)));
            for (int r = 0; r < texts.rows(); ++r)
                conn.execPrepared(
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                        .arg(PgQuoted(table), PgQuoted(PgKeyColumn(f.name)), PgQuoted(f.name)),
                    {PgKeyText(texts.text(r, 0)), texts.text(r, 0)});
        }
    }
    for (const IndexDef &ix : def.indexes) {
        const std::optional<QString> sql = indexStatement(def, ix);
        if (!sql)
            continue;
        const PgResult has = conn.exec(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"),
                                       {PgQuoted(PgIndexName(def, ix))});
        if (has.rows() == 1 && has.text(0, 0) == QStringLiteral("t"))
            continue;
        conn.exec(*sql);
        done << QStringLiteral("criado o índice %1 de %2").arg(ix.name, table);
    }
    return done;
}

// The roles the program connects with: those given the right to read the schema version, which
// only the preparation gives.
QStringList programRoles(PgConnection &conn) {
    const PgResult r = conn.exec(
        QStringLiteral("SELECT DISTINCT a.grantee::regrole::text FROM pg_class c, "
                       "aclexplode(c.relacl) a WHERE c.oid = 'votrana_esquema'::regclass AND "
                       "a.privilege_type = 'SELECT' AND a.grantee <> 0 AND a.grantee <> "
                       "c.relowner ORDER BY 1"));
    QStringList out;
    for (int i = 0; i < r.rows(); ++i)
        out << r.text(i, 0);
    return out;
}

// What the program's role needs on the area tables given, and no more.
void grantRows(PgConnection &conn, const QStringList &tables, const QString &role) {
    QStringList quoted;
    for (const QString &t : tables)
        quoted << PgQuoted(t);
    // regrole's text of a role is already quoted where its name needs it.
    conn.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2")
                  .arg(quoted.join(QStringLiteral(", ")), role));
}

} // namespace

QStringList InitServerSchema(const QString &conninfo, const QString &role) {
    QStringList done;
    auto conn = PgConnection::connect(WithConnectTimeout(conninfo));
    conn->exec(QStringLiteral("BEGIN"));
    try {
        // Two administrators preparing the same database at once wait for each other.
        conn->exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"),
                   {QStringLiteral("votrana_esquema")});
        for (const QString &sql : groundStatements())
            conn->exec(sql);
        const PgResult v = conn->exec(QStringLiteral("SELECT max(versao) FROM votrana_esquema"));
        const bool stamped = v.rows() == 1 && !v.isNull(0, 0);
        int version = stamped ? int(v.integer(0, 0)) : kSchemaVersion;
        if (version > kSchemaVersion)
            throw StoreError(QStringLiteral("O banco do servidor está na versão %1 e este programa "
                                            "conhece até a %2: use o votrana-migrate novo")
                                 .arg(version)
                                 .arg(kSchemaVersion));
        if (version < kFirstServerVersion)
            throw StoreError(
                QStringLiteral("Não há como atualizar o banco do servidor da versão %1")
                    .arg(version));
        QStringList made;
        for (const TableDef &def : ServerTables()) {
            if (def.area == Area::Report)
                continue; // each workstation's own, made by its session
            const QString table = PgTableName(def);
            const PgResult has =
                conn->exec(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {PgQuoted(table)});
            if (has.rows() == 1 && has.text(0, 0) == QStringLiteral("t")) {
                // An older layout's table keeps its records and gains what this version adds.
                if (version < kSchemaVersion)
                    done << upgradeTable(*conn, def);
                continue;
            }
            for (const QString &sql : createStatements(def))
                conn->exec(sql);
            // A table dropped by hand leaves its count of writes behind.
            conn->exec(QStringLiteral("INSERT INTO %1 (tabela) VALUES (?) ON CONFLICT DO NOTHING")
                           .arg(QLatin1String(kPgVersionTable)),
                       {table});
            made << table;
            done << QStringLiteral("criada a tabela %1 (%2)").arg(table, def.file);
        }
        if (version < kSchemaVersion)
            done << QStringLiteral("atualizado da versão %1 para a %2")
                        .arg(version)
                        .arg(kSchemaVersion);
        if (stamped)
            conn->exec(QStringLiteral("UPDATE votrana_esquema SET versao = ?"), {kSchemaVersion});
        else
            conn->exec(QStringLiteral("INSERT INTO votrana_esquema (versao) VALUES (?)"),
                       {kSchemaVersion});
        // A table made now (new in this version, or dropped by hand) is the program's roles'
        // to write as the others are.
        if (!made.isEmpty())
            for (const QString &r : programRoles(*conn))
                grantRows(*conn, made, r);
        if (!role.isEmpty()) {
            // Rows, never the schema: the program's role reads and writes records, keeps its
            // working table in its own session, and changes no table.
            const QString r = PgQuoted(role);
            const QString database =
                conn->exec(QStringLiteral("SELECT current_database()")).text(0, 0);
            conn->exec(QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2")
                           .arg(PgQuoted(database), r));
            conn->exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(r));
            QStringList tables;
            for (const TableDef &def : ServerTables())
                if (def.area != Area::Report)
                    tables << PgTableName(def);
            grantRows(*conn, tables, r);
            conn->exec(QStringLiteral("GRANT SELECT, UPDATE ON %1 TO %2")
                           .arg(QLatin1String(kPgVersionTable), r));
            conn->exec(QStringLiteral("GRANT SELECT ON votrana_esquema TO %1").arg(r));
            done << QStringLiteral("direitos de leitura e gravação de registros dados a %1")
                        .arg(role);
        }
        if (conn->exec(QStringLiteral("COMMIT")).commandStatus() != QStringLiteral("COMMIT"))
            throw StoreError(QStringLiteral("O servidor desfez a preparação do banco"));
    } catch (const StoreError &) {
        RunStep(lcStore, "undo the schema", [&] { conn->exec(QStringLiteral("ROLLBACK")); });
        throw;
    }
    return done;
}

std::unique_ptr<Store> OpenServerStore(const QString &conninfo, const StoreOptions &options,
                                       const std::optional<HostRoot> &root) {
    return std::make_unique<ServerStore>(conninfo, options, root);
}

} // namespace votrana
