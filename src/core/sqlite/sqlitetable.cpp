// Cursor over SQLite: the batched cursor's reads and writes as SQLite statements.
#include "sqlitetable.h"
#include "store_internal.h"

#include <QDate>

#include <sqlite3.h>

namespace votrana {

// ---------------------------------------------------------------- Table

SqliteTable::SqliteTable(std::shared_ptr<Database> db, const QString &table, const QString &schema)
    : m_db(std::move(db)), m_schema(schema.isEmpty() ? QString() : Quoted(schema) + u'.'),
      m_schemaName(schema) {
    // Looks the table up case-insensitively in the schema's own catalog, so the stored spelling of
    // the name is used from here on.
    Stmt find(m_db->handle(), QStringLiteral("SELECT name FROM %1sqlite_master WHERE type='table' "
                                             "AND lower(name)=lower(?)")
                                  .arg(m_schema));
    find.bind(1, table);
    if (!find.step())
        throw StoreError(QStringLiteral("Tabela não encontrada: %1").arg(table),
                         StoreError::Missing);
    m_table = find.text(0);
    m_from = m_schema + Quoted(m_table);
    // This is the default row key. A column named kRowidColumn replaces it below and is left out
    // of the cursor's columns.
    m_rid = QStringLiteral("rowid");

    std::vector<Column> columns;
    Stmt info(m_db->handle(),
              QStringLiteral("PRAGMA %1table_info(%2)").arg(m_schema, Quoted(m_table)));
    while (info.step()) {
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1)));
        if (name == QLatin1String(kRowidColumn)) {
            m_rid = Quoted(name);
            continue;
        }
        const QString type =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 2)))
                .toUpper();
        // Classifies the declared type by substring, tested in this order. "BIGINT" becomes
        // Integer, "NUMERIC(10,2)" becomes Real, "DATE" becomes Date, and "VARCHAR" or an empty
        // type stays Text. Because INT is tested first, a type such as "POINT" counts as Integer.
        ColumnType t = ColumnType::Text;
        if (type.contains(QStringLiteral("INT")))
            t = ColumnType::Integer;
        else if (type.contains(QStringLiteral("REAL")) || type.contains(QStringLiteral("DOUB")) ||
                 type.contains(QStringLiteral("CURR")) || type.contains(QStringLiteral("NUM")))
            t = ColumnType::Real;
        else if (type.contains(QStringLiteral("DATE")))
            t = ColumnType::Date;
        columns.push_back({name, t});
    }
    // The column list is handed over only after the row-key column has been removed. Column
    // indexes used elsewhere therefore count only the remaining columns.
    setUp(m_table, std::move(columns));
}

SqliteTable::~SqliteTable() = default;

Database &SqliteTable::database() const {
    requireOpen();
    return *m_db;
}

QString SqliteTable::quotedColumn(int col) const {
    return Quoted(columns()[size_t(col)].name);
}

// Resolves a logical index name to the positions of its key columns. The physical index is found
// by prefixing kIndexPrefix, and each column reported by index_info, in key order, is mapped
// through columnIndex.
std::vector<int> SqliteTable::indexKeyColumns(const QString &index) const {
    Stmt find(m_db->handle(),
              QStringLiteral("SELECT name FROM %1sqlite_master WHERE type='index' AND "
                             "lower(tbl_name)=lower(?) AND lower(name)=lower(?)")
                  .arg(m_schema));
    find.bind(1, m_table);
    find.bind(2, QLatin1String(kIndexPrefix) + index);
    if (!find.step())
        throw StoreError(QStringLiteral("Índice %1 não existe em %2").arg(index, m_table),
                         StoreError::Missing);
    const QString physical =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(find.get(), 0)));
    Stmt info(m_db->handle(),
              QStringLiteral("PRAGMA %1index_info(%2)").arg(m_schema, Quoted(physical)));
    std::vector<int> cols;
    while (info.step()) {
        const QString col =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 2)));
        cols.push_back(columnIndex(col));
    }
    return cols;
}

// A key that the column's type cannot hold is looked for as text, which SQLite compares apart.
std::optional<QVariant> SqliteTable::foreignSeekKey(int, const QVariant &key) const {
    // Every key is converted to text, whatever the column index.
    return QVariant(key.toString());
}

// The SQL test of a filter; its one parameter is the pattern.
QString SqliteTable::filterCondition(const FieldFilter &filter) const {
    const QString f = quotedColumn(columnIndex(filter.field));
    switch (filter.kind) {
    case FieldFilter::Contains:
        return QStringLiteral("vt_contains(%1, ?)").arg(f);
    case FieldFilter::StartsWith:
        return QStringLiteral("vt_starts(%1, ?)").arg(f);
    case FieldFilter::EqualsExact:
        break;
    }
    // EqualsExact, and any kind not listed above, compares bytes with BINARY collation, ignoring
    // the column's declared collation.
    return QStringLiteral("%1 = ? COLLATE BINARY").arg(f);
}

// Runs one ordered query and appends its rows to out; returns the rows added.
int SqliteTable::runQuery(Batch &out, const QString &where, const QVariantList &binds,
                          int firstOrderCol, bool forward, int limit, const FieldFilter *filter,
                          const std::vector<bool> *columns) const {
    // Selects the row key first, then the requested columns, and orders by the key columns from
    // firstOrderCol onward with the row key as the final tiebreak. For example, with keys {2,5}
    // and firstOrderCol 1 going backward, the order is column 5 DESC, then rowid DESC.
    const size_t ncol = this->columns().size();
    const std::vector<int> &keys = keyColumns();
    QString sql = QStringLiteral("SELECT ") + m_rid;
    for (size_t c = 0; c < ncol; ++c)
        if (!columns || (*columns)[c])
            sql += QStringLiteral(", ") + quotedColumn(int(c));
    sql += QStringLiteral(" FROM ") + m_from + QStringLiteral(" WHERE ") + where;
    if (filter)
        sql += QStringLiteral(" AND ") + filterCondition(*filter);
    const QString dir = forward ? QString() : QStringLiteral(" DESC");
    sql += QStringLiteral(" ORDER BY ");
    for (size_t k = size_t(firstOrderCol); k < keys.size(); ++k)
        sql += quotedColumn(keys[k]) + dir + QStringLiteral(", ");
    sql += m_rid + dir + QStringLiteral(" LIMIT ?");

    // Placeholders are bound in the order they appear in the SQL: the where binds, then the filter
    // pattern, then LIMIT.
    Stmt s(*m_db, sql);
    int i = 1;
    for (const auto &b : binds)
        s.bind(i++, b);
    if (filter)
        s.bind(i++, filter->pattern);
    s.bind(i, limit);
    // The reservation is capped at 4096 rows, so a huge limit does not preallocate a huge batch.
    out.reserve(std::min(limit, 4096), ncol);
    int added = 0;
    while (s.step()) {
        out.rowids.push_back(sqlite3_column_int64(s.get(), 0));
        // sc counts only the selected columns, starting after the row key at result column 0. It
        // therefore falls behind c whenever a column is skipped.
        int sc = 0;
        for (size_t c = 0; c < ncol; ++c) {
            if (columns && !(*columns)[c]) {
                // Unrequested columns still take a slot marked missing, so every row in the batch
                // keeps all ncol positions.
                out.addMissing();
                continue;
            }
            ++sc;
            switch (sqlite3_column_type(s.get(), sc)) {
            case SQLITE_NULL:
                out.addNull();
                break;
            case SQLITE_INTEGER:
                out.addInt(sqlite3_column_int64(s.get(), sc));
                break;
            case SQLITE_FLOAT:
                out.addReal(sqlite3_column_double(s.get(), sc));
                break;
            // Text, and any other storage class such as a blob, is taken as its raw bytes with an
            // explicit length.
            default: {
                const char *t = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), sc));
                out.addText(t, sqlite3_column_bytes(s.get(), sc));
            }
            }
        }
        ++added;
    }
    return added;
}

int SqliteTable::readPiece(Batch &out, const Piece &piece, bool forward, int limit,
                           const FieldFilter *filter, const std::vector<bool> *columns) const {
    QVariantList binds;
    // pieceCondition builds the range test for the piece, quoting columns through this table and
    // passing seek values through unchanged.
    const QString where = pieceCondition(
        piece, forward, m_rid, [this](int col) { return quotedColumn(col); },
        [](int, const QVariant &v) { return v; }, binds);
    // An empty condition becomes the always-true 1, so the WHERE clause stays valid.
    return runQuery(out, where.isEmpty() ? QStringLiteral("1") : where, binds, piece.firstOrder(),
                    forward, limit, filter, columns);
}

void SqliteTable::readRows(Batch &out, const std::vector<qint64> &rowids,
                           const std::vector<bool> *columns) const {
    // A single row is read through a bound parameter with a limit of 1.
    if (rowids.size() == 1) {
        runQuery(out, m_rid + QStringLiteral(" = ?"), {rowids.front()}, 0, true, 1, nullptr,
                 columns);
        return;
    }
    // The ids are numbers the store made itself, written into the statement.
    QStringList ids;
    for (const qint64 id : rowids)
        ids << QString::number(id);
    // Starting the order at the last key position drops every key column from ORDER BY, so rows
    // come back in rowid order. The limit equals the number of ids.
    runQuery(out, m_rid + QStringLiteral(" IN (") + ids.join(u',') + u')', {},
             int(keyColumns().size()), true, int(rowids.size()), nullptr, columns);
}

// Counts through a full SELECT count(*), which can cost as much as a scan on large tables.
qint64 SqliteTable::recordCount() const {
    requireOpen();
    Stmt s(m_db->handle(), QStringLiteral("SELECT count(*) FROM ") + m_from);
    s.step();
    return sqlite3_column_int64(s.get(), 0);
}

void SqliteTable::insertRow(const std::vector<int> &cols, const QVariantList &values) {
    QString sql = QStringLiteral("INSERT INTO ") + m_from;
    // With no columns, every field takes its default.
    if (cols.empty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList names, marks;
        for (const int c : cols) {
            names << quotedColumn(c);
            marks << QStringLiteral("?");
        }
        sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    }
    Stmt s(*m_db, sql);
    // The values must line up with cols, one value per placeholder in the same order.
    for (int i = 0; i < values.size(); ++i)
        s.bind(i + 1, values[i]);
    s.step();
}

void SqliteTable::updateRow(qint64 rowid, const std::vector<int> &cols,
                            const QVariantList &values) {
    QString sql = QStringLiteral("UPDATE ") + m_from + QStringLiteral(" SET ");
    for (size_t i = 0; i < cols.size(); ++i)
        sql +=
            (i ? QStringLiteral(", ") : QString()) + quotedColumn(cols[i]) + QStringLiteral(" = ?");
    // The row key is bound last, after all the SET values.
    sql += QStringLiteral(" WHERE ") + m_rid + QStringLiteral(" = ?");
    Stmt s(*m_db, sql);
    int i = 1;
    for (const auto &v : values)
        s.bind(i++, v);
    s.bind(i, rowid);
    s.step();
}

void SqliteTable::deleteRow(qint64 rowid) {
    Stmt s(m_db->handle(), QStringLiteral("DELETE FROM ") + m_from + QStringLiteral(" WHERE ") +
                               m_rid + QStringLiteral(" = ?"));
    s.bind(1, rowid);
    s.step();
}

// Sorts by the key columns and then the row key, which breaks ties between equal keys
// deterministically.
QString SqliteTable::keyOrder() const {
    QString order = QStringLiteral(" ORDER BY ");
    for (int k : keyColumns())
        order += quotedColumn(k) + QStringLiteral(", ");
    return order + m_rid;
}

QStringList SqliteTable::fieldTexts(const QString &field, const FieldFilter *filter) const {
    requireOpen();
    const QString f = quotedColumn(columnIndex(field));
    QString sql = QStringLiteral("SELECT ") + f + QStringLiteral(" FROM ") + m_from;
    if (filter)
        sql += QStringLiteral(" WHERE ") + filterCondition(*filter);
    sql += keyOrder();
    Stmt s(m_db->handle(), sql);
    // The filter condition holds the only placeholder in this query.
    if (filter)
        s.bind(1, filter->pattern);
    QStringList out;
    while (s.step())
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)),
                                 sqlite3_column_bytes(s.get(), 0));
    return out;
}

// Appends to cols without clearing it, so callers must pass an empty vector. Each name passes
// through columnIndex, so the same lookup rules apply as in the other readers.
QString SqliteTable::scanQuery(const QStringList &fields, std::vector<int> &cols) const {
    requireOpen();
    QStringList names;
    for (const QString &f : fields) {
        cols.push_back(columnIndex(f));
        names << quotedColumn(cols.back());
    }
    QString sql = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + m_from;
    return sql + keyOrder();
}

namespace {

// Hands every row of the statement's first columns to visit as the file keeps their text.
void visitUtf8Rows(Stmt &s, size_t columns,
                   const std::function<void(const QByteArrayView *values)> &visit) {
    // One view slot per column is reused for every row.
    std::vector<QByteArrayView> values(columns);
    while (s.step()) {
        for (size_t i = 0; i < columns; ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), int(i)));
            // A NULL value yields a default view. Each view points into SQLite's own buffer and
            // stays valid only until the next step, so visit must copy anything it keeps.
            values[i] = text ? QByteArrayView(text, sqlite3_column_bytes(s.get(), int(i)))
                             : QByteArrayView();
        }
        visit(values.data());
    }
}

} // namespace

void SqliteTable::scanUtf8(const QStringList &fields,
                           const std::function<void(const QByteArrayView *values)> &visit) const {
    std::vector<int> cols;
    Stmt s(m_db->handle(), scanQuery(fields, cols));
    visitUtf8Rows(s, cols.size(), visit);
}

void SqliteTable::scanEqualUtf8(const QVariantList &keys, const QStringList &fields,
                                const std::function<void(const QByteArrayView *values)> &visit) {
    requireOpen();
    const qsizetype keyCount = qsizetype(keyColumns().size());
    // Needs at least one key and no more keys than the index has columns. For example, a
    // three-column index accepts one to three keys.
    if (keyCount == 0 || keys.isEmpty() || keys.size() > keyCount)
        throw StoreError(QStringLiteral("Chave inválida para o índice de %1").arg(name()));
    EqualScan &e = m_equalScan;
    // The generated SQL is cached and rebuilt only when the index, the number of keys or the field
    // list changes. Repeated lookups of the same shape therefore skip the string building.
    if (e.sql.isEmpty() || e.index != index() || e.keys != keys.size() || e.fields != fields) {
        const QStringList keyFields = indexColumns();
        QStringList names, equal;
        for (const QString &f : fields)
            names << quotedColumn(columnIndex(f));
        // The leading key columns of the current index are matched in order, as many as keys were
        // given.
        for (qsizetype k = 0; k < keys.size(); ++k)
            equal << quotedColumn(columnIndex(keyFields[k])) + QStringLiteral(" = ?");
        // The key columns' own collation compares them, as a seek does.
        e = {index(), keys.size(), fields,
             QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                 QStringLiteral(" FROM ") + m_from + QStringLiteral(" WHERE ") +
                 equal.join(QStringLiteral(" AND ")) + keyOrder()};
    }
    Stmt s(*m_db, e.sql);
    for (qsizetype k = 0; k < keys.size(); ++k)
        s.bind(int(k) + 1, keys[k]);
    visitUtf8Rows(s, size_t(fields.size()), visit);
}

void SqliteTable::visitOrdered(const QStringList &fields, const FieldFilter *filter,
                               const std::function<bool(const QVariantList &values)> &visit,
                               const std::function<bool()> &tick) const {
    requireOpen();
    std::vector<int> cols;
    QStringList names;
    for (const QString &f : fields) {
        cols.push_back(columnIndex(f));
        names << quotedColumn(cols.back());
    }
    // NOT INDEXED: the index would hand the records over in order, each one a random read.
    QString sql = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + m_from + QStringLiteral(" NOT INDEXED");
    if (filter)
        sql += QStringLiteral(" WHERE ") + filterCondition(*filter);
    sql += keyOrder();
    Stmt s(m_db->handle(), sql);
    if (filter)
        s.bind(1, filter->pattern);
    // Lets the progress callback reach the caller's tick and record whether tick asked to stop.
    struct Ticker {
        sqlite3 *db;
        const std::function<bool()> *tick;
        bool stopped = false;
    } ticker{m_db->handle(), &tick};
    // Every 200000 virtual machine steps SQLite calls the handler. A nonzero return interrupts the
    // statement, which surfaces as a failed step.
    if (tick)
        sqlite3_progress_handler(
            ticker.db, 200000,
            [](void *p) {
                auto *t = static_cast<Ticker *>(p);
                t->stopped = !(*t->tick)();
                return t->stopped ? 1 : 0;
            },
            &ticker);
    QVariantList values;
    values.reserve(qsizetype(cols.size()));
    try {
        while (s.step()) {
            // The list is cleared but its reserved capacity is kept for the next row.
            values.clear();
            for (size_t i = 0; i < cols.size(); ++i) {
                const int c = int(i);
                switch (sqlite3_column_type(s.get(), c)) {
                case SQLITE_NULL:
                    values << QVariant();
                    break;
                case SQLITE_INTEGER:
                    values << QVariant(qint64(sqlite3_column_int64(s.get(), c)));
                    break;
                case SQLITE_FLOAT:
                    values << QVariant(sqlite3_column_double(s.get(), c));
                    break;
                default: {
                    const char *t = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), c));
                    const int n = sqlite3_column_bytes(s.get(), c);
                    // Text in a Date column goes through dateOrText. Integer and real values in a
                    // Date column are returned as numbers.
                    values << (columns()[size_t(cols[i])].type == ColumnType::Date
                                   ? dateOrText(t, n)
                                   : QVariant(QString::fromUtf8(t, n)));
                }
                }
            }
            // A false return from visit ends the walk early with no error.
            if (!visit(values))
                break;
        }
    } catch (const StoreError &) {
        // The handler is removed before deciding, so it never outlives the stack-held ticker.
        sqlite3_progress_handler(ticker.db, 0, nullptr, nullptr);
        if (ticker.stopped)
            return; // stopped by the caller, not a failure
        throw;
    }
    // Also runs on normal completion or when visit stops early. The handler refers to ticker on
    // this stack frame.
    sqlite3_progress_handler(ticker.db, 0, nullptr, nullptr);
}

void SqliteTable::close() {
    // Dropping the shared database closes this table's use of it, and the cached batch is
    // discarded with it.
    m_db.reset();
    forgetBatch();
}

// ---------------------------------------------------------------- freshness and writes

std::optional<qint64> SqliteTable::writeCount() const {
    // While this table's own transaction is open there is no count to compare, so the freshness
    // check is skipped.
    if (!m_db || m_inTransaction)
        return std::nullopt;
    // The write counter is read for this table's schema, so writes to other attached files are not
    // counted.
    return m_db->dataVersion(m_schema);
}

// The check costs a file lock, so a fast walk makes it at most every kFreshnessInterval.
std::chrono::microseconds SqliteTable::freshnessInterval() const {
    return kFreshnessInterval;
}

void SqliteTable::beginWrite() {
    requireOpen();
    // The write lock is taken at once, so a conflict with another writer shows up here rather than
    // at the first write.
    m_db->exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void SqliteTable::endWrite(bool commit) {
    requireOpen();
    if (commit) {
        m_db->exec(QStringLiteral("COMMIT"));
    } else {
        m_db->exec(QStringLiteral("ROLLBACK"));
        // What the cursor read inside the transaction may be gone.
        reloadCurrent();
    }
    m_inTransaction = false;
    // Records the version as of the end of the write, so this table's own commit is not later seen
    // as an outside change.
    noteVersion();
}

} // namespace votrana
