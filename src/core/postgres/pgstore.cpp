// The areas of an office as tables of one server database, written from the same definitions
// as the embedded files.
#include "pgstore.h"
#include "logging.h"
#include "pgconnection.h"
#include "pgtable.h"
#include "schema.h"

#include <algorithm>

namespace votrana {
namespace {

QStringList createStatements(const TableDef &def) {
    using T = FieldDef::Type;
    const QString table = PgQuoted(PgTableName(def));
    QStringList cols{QLatin1String(kPgRowidColumn) +
                     QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")};
    for (const auto &f : def.fields) {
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
        cols << PgQuoted(f.name) + u' ' + type;
        // Indexes order a text by a key the store writes beside it (see PgKeyText): no server
        // collation orders blanks, digits and signs exactly as the embedded files do.
        if (PgHasKeyColumn(def, f))
            cols << PgQuoted(PgKeyColumn(f.name)) + QStringLiteral(" text COLLATE \"C\"");
    }
    QStringList out{
        QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(QStringLiteral(", ")))};
    for (const auto &ix : def.indexes) {
        // A server index entry holds at most a third of a page, and a memo holds any length:
        // an index over a memo is left to the query's own sort, which its key column still
        // orders exactly (those tables are small).
        const bool overMemo =
            std::any_of(ix.columns.begin(), ix.columns.end(), [&](const QString &col) {
                return std::any_of(def.fields.begin(), def.fields.end(), [&](const FieldDef &d) {
                    return d.type == T::Memo && d.name.compare(col, Qt::CaseInsensitive) == 0;
                });
            });
        if (overMemo)
            continue;
        QStringList c;
        for (const auto &col : ix.columns) {
            const auto f =
                std::find_if(def.fields.begin(), def.fields.end(), [&](const FieldDef &d) {
                    return d.name.compare(col, Qt::CaseInsensitive) == 0;
                });
            const bool keyed = f != def.fields.end() && PgHasKeyColumn(def, *f);
            c << PgQuoted(keyed ? PgKeyColumn(col) : col) + QStringLiteral(" NULLS FIRST");
        }
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3, %4)")
                   .arg(PgQuoted(PgIndexName(def, ix)), table, c.join(QStringLiteral(", ")),
                        QLatin1String(kPgRowidColumn));
    }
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

StoreError notYet(const char *what) {
    return StoreError(
        QStringLiteral("Ainda não disponível com o servidor: %1").arg(QLatin1String(what)));
}

class ServerStore final : public Store {
  public:
    ServerStore(QString conninfo, const StoreOptions &options)
        : m_conninfo(std::move(conninfo)), m_options(options) {
        // Reached once here, so that an office whose server is down fails at once and whole.
        m_admin = PgConnection::connect(m_conninfo, m_options);
        qCInfo(lcStore) << "store on the server" << m_admin->describe();
        // A schema laid out by a newer program may hold what this one would spoil.
        const PgResult has =
            m_admin->exec(QStringLiteral("SELECT to_regclass('votrana_esquema') IS NOT NULL"));
        if (has.rows() == 1 && has.text(0, 0) == QStringLiteral("t")) {
            const PgResult v =
                m_admin->exec(QStringLiteral("SELECT max(versao) FROM votrana_esquema"));
            if (v.rows() == 1 && !v.isNull(0, 0) && v.integer(0, 0) > kSchemaVersion)
                throw StoreError(QStringLiteral("O banco do servidor está na versão %1 e este "
                                                "programa conhece até a %2: atualize o programa")
                                     .arg(v.integer(0, 0))
                                     .arg(kSchemaVersion),
                                 StoreError::Other);
        }
    }

    std::shared_ptr<Table> open(Area area) override {
        guardWorkTable(area);
        return std::make_shared<PgTable>(PgConnection::connect(m_conninfo, m_options),
                                         AreaDef(area));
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
        const PgResult r = m_admin->exec(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"),
                                         {PgQuoted(PgTableName(AreaDef(area)))});
        return r.rows() == 1 && r.text(0, 0) == QStringLiteral("t");
    }

    bool create(Area area, const std::function<void(Table &)> &fill) override {
        guardWorkTable(area);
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

    void backup(Area, const QString &) override { throw notYet("cópia de uma área"); }
    QStringList snapshotAll(const QString &) override { throw notYet("cópia de todas as áreas"); }
    void resetReport() override { throw notYet("tabela de trabalho da impressão"); }
    PostalImport takeInPostalCodes(const QString &) override {
        throw notYet("importação da base de CEP");
    }

    void bulkAdd(Area area, const QStringList &fields,
                 const std::function<bool(QVariantList &)> &next) override {
        guardWorkTable(area);
        const TableDef &def = AreaDef(area);
        auto conn = PgConnection::connect(m_conninfo, m_options);
        // Brought to the store's own form by a cursor, so values are kept as setValue keeps them.
        PgTable t(conn, def);
        std::vector<ColumnHandle> handles;
        for (const QString &f : fields)
            handles.push_back(t.column(f));
        Transaction tx(t);
        QVariantList values;
        while (next(values)) {
            t.addNew();
            for (qsizetype i = 0; i < values.size() && size_t(i) < handles.size(); ++i)
                t.setValue(handles[size_t(i)], values[i]);
            t.update();
            values.clear();
        }
        tx.commit();
    }

  private:
    // The report working table is each workstation's own; until it has a place of its own on
    // the server it is refused rather than shared.
    static void guardWorkTable(Area area) {
        if (area == Area::Report)
            throw notYet("tabela de trabalho da impressão");
    }

    QString m_conninfo;
    StoreOptions m_options;
    std::shared_ptr<PgConnection> m_admin;
};

} // namespace

std::unique_ptr<Store> OpenServerStore(const QString &conninfo, const StoreOptions &options) {
    return std::make_unique<ServerStore>(conninfo, options);
}

} // namespace votrana
