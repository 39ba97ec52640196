// Cursor over SQLite: each walk reads keyset batches (index key + rowid), so a walk over a
// million records costs about one SQL scan while the cursor still feels like a positioned one.
#include "sqlitetable.h"
#include "store_internal.h"

#include <QDate>
#include <algorithm>
#include <cctype>

#include <sqlite3.h>

namespace votrana {

namespace {

// The date at the start of a stored text "yyyy-MM-dd..."; invalid when it is not one. Read from
// the bytes, as a walk over many records reads every date.
QDate IsoDate(const char *s, int len) {
    const auto punct = [](char ch) { return std::ispunct(static_cast<unsigned char>(ch)) != 0; };
    if (len < 10 || !punct(s[4]) || !punct(s[7]))
        return {};
    int digits[8];
    const int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int k = 0; k < 8; ++k) {
        const char ch = s[at[k]];
        if (ch < '0' || ch > '9')
            return {};
        digits[k] = ch - '0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const QDate d(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
    return d.isValid() ? d : QDate();
}

} // namespace

// ---------------------------------------------------------------- Table

SqliteTable::SqliteTable(std::shared_ptr<Database> db, const QString &table, const QString &schema)
    : m_db(std::move(db)), m_schema(schema.isEmpty() ? QString() : Quoted(schema) + u'.'),
      m_schemaName(schema) {
    Stmt find(m_db->handle(), QStringLiteral("SELECT name FROM %1sqlite_master WHERE type='table' "
                                             "AND lower(name)=lower(?)")
                                  .arg(m_schema));
    find.bind(1, table);
    if (!find.step())
        throw StoreError(QStringLiteral("Tabela não encontrada: %1").arg(table),
                         StoreError::Missing);
    m_table = find.text(0);
    m_from = m_schema + Quoted(m_table);
    m_rid = QStringLiteral("rowid");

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
        Column::Type t = Column::Text;
        if (type.contains(QStringLiteral("INT")))
            t = Column::Integer;
        else if (type.contains(QStringLiteral("REAL")) || type.contains(QStringLiteral("DOUB")) ||
                 type.contains(QStringLiteral("CURR")) || type.contains(QStringLiteral("NUM")))
            t = Column::Real;
        else if (type.contains(QStringLiteral("DATE")))
            t = Column::Date;
        m_columnByName.insert(name.toLower(), int(m_columns.size()));
        m_columns.push_back({name, t});
    }
    m_readCols.assign(m_columns.size(), false);
    m_walkCols.assign(m_columns.size(), true);
    try {
        moveFirst();
    } catch (const StoreError &e) {
        // An empty table opens with no current record; any other failure is real.
        if (e.kind() != StoreError::NoCurrent)
            throw;
    }
}

SqliteTable::~SqliteTable() = default;

Database &SqliteTable::database() const {
    requireOpen();
    return *m_db;
}

void SqliteTable::requireOpen() const {
    if (!m_db)
        throw StoreError(QStringLiteral("Tabela %1 está fechada").arg(m_table),
                         StoreError::NoCurrent);
}

void SqliteTable::requireCurrent() const {
    requireOpen();
    if (m_state != OnRecord)
        throw StoreError(QStringLiteral("Nenhum registro atual em %1").arg(m_table),
                         StoreError::NoCurrent);
}

QStringList SqliteTable::fieldNames() const {
    QStringList out;
    for (const auto &c : m_columns)
        out << c.name;
    return out;
}

bool SqliteTable::hasField(const QString &field) const {
    return m_columnByName.contains(field.toLower());
}

int SqliteTable::columnIndex(const QString &field) const {
    const auto it = m_columnByName.constFind(field.toLower());
    if (it == m_columnByName.cend())
        throw StoreError(QStringLiteral("Campo %1 não existe em %2").arg(field, m_table),
                         StoreError::Missing);
    return *it;
}

int SqliteTable::checkedIndex(ColumnHandle column) const {
    if (column.at < 0 || size_t(column.at) >= m_columns.size())
        throw StoreError(QStringLiteral("Campo sem nome em %1").arg(m_table), StoreError::Missing);
    return column.at;
}

void SqliteTable::setIndex(const QString &name) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    std::vector<int> cols;
    if (!name.isEmpty()) {
        Stmt find(m_db->handle(),
                  QStringLiteral("SELECT name FROM %1sqlite_master WHERE type='index' AND "
                                 "lower(tbl_name)=lower(?) AND lower(name)=lower(?)")
                      .arg(m_schema));
        find.bind(1, m_table);
        find.bind(2, QLatin1String(kIndexPrefix) + name);
        if (!find.step())
            throw StoreError(QStringLiteral("Índice %1 não existe em %2").arg(name, m_table),
                             StoreError::Missing);
        const QString physical =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(find.get(), 0)));
        Stmt info(m_db->handle(),
                  QStringLiteral("PRAGMA %1index_info(%2)").arg(m_schema, Quoted(physical)));
        while (info.step()) {
            const QString col = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 2)));
            cols.push_back(columnIndex(col));
        }
    }
    // The cursor keeps its record; only the order of the following moves changes.
    const bool on = m_state == OnRecord;
    qint64 rowid = on ? m_batch.rowids[size_t(m_pos)] : 0;
    m_indexName = name;
    m_keyColumns = std::move(cols);
    m_batchFilter.reset();
    if (on) {
        reloadRow(rowid);
    } else {
        m_haveAnchor = false;
        if (m_state == Deleted)
            m_state = BeforeStart;
    }
}

QStringList SqliteTable::indexColumns() const {
    QStringList out;
    for (int c : m_keyColumns)
        out << m_columns[size_t(c)].name;
    return out;
}

QVariant SqliteTable::cellValue(const Batch &b, int row, int col) const {
    if (b.cells[size_t(row) * m_columns.size() + size_t(col)].kind == Cell::Missing)
        loadColumn(col);
    const Cell &c = b.cells[size_t(row) * m_columns.size() + size_t(col)];
    switch (c.kind) {
    case Cell::Missing:
        return {};
    case Cell::Null:
        return {};
    case Cell::Int:
        return QVariant(c.i);
    case Cell::Real:
        return QVariant(c.d);
    case Cell::Text:
        break;
    }
    const char *bytes = b.text.constData() + c.off;
    if (m_columns[size_t(col)].type == Column::Date) {
        const QDate d = IsoDate(bytes, c.len);
        if (d.isValid())
            return d;
    }
    return QString::fromUtf8(bytes, c.len);
}

std::optional<QVariant> SqliteTable::storable(int col, const QVariant &v) const {
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (m_columns[size_t(col)].type) {
    case Column::Text:
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toString();
    case Column::Integer: {
        bool ok = false;
        const qlonglong n = v.typeId() == QMetaType::QString
                                ? v.toString().trimmed().toLongLong(&ok)
                                : v.toLongLong(&ok);
        if (!ok) {
            const double d = v.toString().trimmed().toDouble(&ok);
            if (ok)
                return qlonglong(d);
            return std::nullopt;
        }
        return n;
    }
    case Column::Real: {
        bool ok = false;
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok)
                                                          : v.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return d;
    }
    case Column::Date: {
        QDate d;
        if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else {
            const QString s = v.toString().trimmed();
            d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid())
                d = QDate::fromString(s, Qt::ISODate);
        }
        if (!d.isValid())
            return std::nullopt;
        return d.toString(Qt::ISODate);
    }
    }
    return v;
}

QVariant SqliteTable::toStore(int col, const QVariant &v) const {
    if (std::optional<QVariant> stored = storable(col, v))
        return *stored;
    const Column &c = m_columns[size_t(col)];
    throw StoreError((c.type == Column::Date ? QStringLiteral("Data inválida para %1")
                                             : QStringLiteral("Tipo incompatível para %1"))
                         .arg(c.name),
                     StoreError::Constraint);
}

std::vector<QVariant> SqliteTable::anchorKey() const {
    if (m_state == OnRecord) {
        std::vector<QVariant> key;
        for (int c : m_keyColumns) {
            QVariant v = cellValue(m_batch, m_pos, c);
            if (v.typeId() == QMetaType::QDate)
                v = v.toDate().toString(Qt::ISODate);
            key.push_back(v);
        }
        return key;
    }
    return m_anchorValues;
}

// The SQL test of a filter; its one parameter is the pattern.
QString SqliteTable::filterCondition(const FieldFilter &filter) const {
    const QString f = Quoted(m_columns[size_t(columnIndex(filter.field))].name);
    switch (filter.kind) {
    case FieldFilter::Contains:
        return QStringLiteral("vt_contains(%1, ?)").arg(f);
    case FieldFilter::StartsWith:
        return QStringLiteral("vt_starts(%1, ?)").arg(f);
    case FieldFilter::EqualsExact:
        break;
    }
    return QStringLiteral("%1 = ? COLLATE BINARY").arg(f);
}

// Equality on the first upto key columns, a null key matching null.
void SqliteTable::equalKeys(const std::vector<QVariant> &key, size_t upto, QString &where,
                            QVariantList &binds) const {
    for (size_t k = 0; k < upto; ++k) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        const QString c = Quoted(m_columns[size_t(m_keyColumns[k])].name);
        if (key[k].isValid()) {
            where += c + QStringLiteral(" = ?");
            binds << key[k];
        } else {
            where += c + QStringLiteral(" IS NULL");
        }
    }
}

// Runs one ordered query and appends its rows to out; returns the rows added.
int SqliteTable::runQuery(Batch &out, const QString &where, const QVariantList &binds,
                          int firstOrderCol, bool forward, int limit, const FieldFilter *filter,
                          const std::vector<bool> *columns) const {
    QString sql = QStringLiteral("SELECT ") + m_rid;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (!columns || (*columns)[c])
            sql += QStringLiteral(", ") + Quoted(m_columns[c].name);
    sql += QStringLiteral(" FROM ") + m_from + QStringLiteral(" WHERE ") + where;
    if (filter)
        sql += QStringLiteral(" AND ") + filterCondition(*filter);
    const QString dir = forward ? QString() : QStringLiteral(" DESC");
    sql += QStringLiteral(" ORDER BY ");
    for (size_t k = size_t(firstOrderCol); k < m_keyColumns.size(); ++k)
        sql += Quoted(m_columns[size_t(m_keyColumns[k])].name) + dir + QStringLiteral(", ");
    sql += m_rid + dir + QStringLiteral(" LIMIT ?");

    Stmt s(*m_db, sql);
    int i = 1;
    for (const auto &b : binds)
        s.bind(i++, b);
    if (filter)
        s.bind(i++, filter->pattern);
    s.bind(i, limit);
    const size_t ncol = m_columns.size();
    // Room for a typical batch up front, so appending rows does not keep moving the buffer.
    const int expected = std::min(limit, 4096);
    out.rowids.reserve(out.rowids.size() + size_t(expected));
    out.cells.reserve(out.cells.size() + size_t(expected) * ncol);
    out.text.reserve(out.text.size() + qsizetype(expected) * 384);
    int added = 0;
    while (s.step()) {
        out.rowids.push_back(sqlite3_column_int64(s.get(), 0));
        int sc = 0;
        for (size_t c = 0; c < ncol; ++c) {
            Cell cell;
            if (columns && !(*columns)[c]) {
                cell.kind = Cell::Missing;
                cell.i = 0;
                out.cells.push_back(cell);
                continue;
            }
            ++sc;
            switch (sqlite3_column_type(s.get(), sc)) {
            case SQLITE_NULL:
                cell.kind = Cell::Null;
                cell.i = 0;
                break;
            case SQLITE_INTEGER:
                cell.kind = Cell::Int;
                cell.i = sqlite3_column_int64(s.get(), sc);
                break;
            case SQLITE_FLOAT:
                cell.kind = Cell::Real;
                cell.d = sqlite3_column_double(s.get(), sc);
                break;
            default: {
                cell.kind = Cell::Text;
                const char *t = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), sc));
                cell.len = sqlite3_column_bytes(s.get(), sc);
                cell.off = out.text.size();
                out.text.append(t, cell.len);
            }
            }
            out.cells.push_back(cell);
        }
        ++added;
    }
    return added;
}

// Reads up to limit records next to a key in index order. The lexicographic "after" is split
// into pieces that each use the index (equal leading columns, a range on the next one), which
// also handles null keys, where SQL row values would not.
int SqliteTable::fetchRange(Batch &out, const std::vector<QVariant> &key,
                            std::optional<qint64> rowid, bool forward, bool inclusive, int limit,
                            const FieldFilter *filter, const std::vector<bool> *columns) const {
    const size_t m = key.size();
    auto col = [&](size_t k) { return Quoted(m_columns[size_t(m_keyColumns[k])].name); };
    const QString rid = m_rid;
    int got = 0;
    auto run = [&](QString where, const QVariantList &binds, int firstOrder) {
        if (got >= limit)
            return;
        if (where.isEmpty())
            where = QStringLiteral("1");
        got += runQuery(out, where, binds, firstOrder, forward, limit - got, filter, columns);
    };

    if (m == 0 && !rowid) { // from one end of the table
        run(QString(), {}, 0);
        return got;
    }
    // Records with the same key, then by rowid (or all of them for a seek).
    {
        QString where;
        QVariantList binds;
        equalKeys(key, m, where, binds);
        if (rowid) {
            if (!where.isEmpty())
                where += QStringLiteral(" AND ");
            where +=
                rid + (forward ? (inclusive ? QStringLiteral(" >= ?") : QStringLiteral(" > ?"))
                               : (inclusive ? QStringLiteral(" <= ?") : QStringLiteral(" < ?")));
            binds << *rowid;
        }
        run(where, binds, int(m));
    }
    // Then records whose key differs first at column j, nearest first.
    for (size_t j = m; j-- > 0;) {
        QString where;
        QVariantList binds;
        equalKeys(key, j, where, binds);
        const QString c = col(j);
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        if (forward) {
            if (key[j].isValid()) {
                where += c + QStringLiteral(" > ?");
                binds << key[j];
            } else {
                where += c + QStringLiteral(" IS NOT NULL");
            }
            run(where, binds, int(j));
        } else {
            if (!key[j].isValid())
                continue; // nothing sorts before null
            run(where + c + QStringLiteral(" < ?"), binds + QVariantList{key[j]}, int(j));
            run(where + c + QStringLiteral(" IS NULL"), binds, int(j) + 1);
        }
    }
    return got;
}

void SqliteTable::positionAt(Batch &&b, int pos) {
    m_version = m_fetchVersion;
    m_batch = std::move(b);
    m_pos = pos;
    m_state = OnRecord;
    m_empty = false;
    m_haveAnchor = true;
}

void SqliteTable::setNoCurrent(State s) {
    if (m_state == OnRecord) {
        m_anchorValues = anchorKey();
        m_anchorRowid = m_batch.rowids[size_t(m_pos)];
        m_haveAnchor = true;
    }
    m_state = s;
    m_batch = Batch{};
    m_batchFilter.reset();
}

void SqliteTable::stepFrom(bool forward, bool inclusive, const FieldFilter *filter) {
    const std::vector<QVariant> key = anchorKey();
    const qint64 rowid = m_state == OnRecord ? m_batch.rowids[size_t(m_pos)] : m_anchorRowid;
    if (m_state == OnRecord) {
        m_anchorValues = key;
        m_anchorRowid = rowid;
    }
    // A walk in progress: fetch the fields it read from the previous batch, and the keys.
    const bool narrow = std::find(m_readCols.begin(), m_readCols.end(), true) != m_readCols.end();
    if (narrow) {
        m_walkCols = m_readCols;
        for (int k : m_keyColumns)
            m_walkCols[size_t(k)] = true;
        std::fill(m_readCols.begin(), m_readCols.end(), false);
    }
    beginFetch();
    Batch b;
    const int limit = m_nextBatch;
    m_nextBatch = std::min(m_nextBatch * 2, m_maxBatch);
    const int got = fetchRange(b, key, rowid, forward, inclusive, limit, filter,
                               narrow ? &m_walkCols : nullptr);
    if (got == 0) {
        setNoCurrent(forward ? AfterEnd : BeforeStart);
        return;
    }
    if (!forward) { // keep the batch in index order so MoveNext can use it too
        std::reverse(b.rowids.begin(), b.rowids.end());
        const size_t nc = m_columns.size();
        std::vector<Cell> cells;
        cells.reserve(b.cells.size());
        for (size_t r = b.rowids.size(); r-- > 0;)
            cells.insert(cells.end(), b.cells.begin() + long(r * nc),
                         b.cells.begin() + long((r + 1) * nc));
        b.cells = std::move(cells);
        positionAt(std::move(b), got - 1);
    } else {
        positionAt(std::move(b), 0);
    }
    if (filter)
        m_batchFilter = *filter;
    else
        m_batchFilter.reset();
}

void SqliteTable::reloadRow(qint64 rowid) {
    beginFetch();
    Batch b;
    const QString where = m_rid + QStringLiteral(" = ?");
    if (runQuery(b, where, {rowid}, 0, true, 1, nullptr) == 0) {
        m_anchorRowid = rowid;
        setNoCurrent(Deleted);
        return;
    }
    positionAt(std::move(b), 0);
    m_batchFilter.reset();
}

void SqliteTable::moveToEnd(bool first) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    beginFetch();
    Batch b;
    m_nextBatch = 32;
    // From the front a walk usually follows, so read a batch; from the back one record will do.
    const int got = fetchRange(b, {}, std::nullopt, first, true, first ? m_nextBatch : 1, nullptr);
    m_nextBatch = std::min(m_nextBatch * 2, m_maxBatch);
    m_batchFilter.reset();
    if (got == 0) {
        setNoCurrent(AfterEnd);
        m_empty = true;
        throw StoreError(QStringLiteral("Nenhum registro atual em %1").arg(m_table),
                         StoreError::NoCurrent);
    }
    positionAt(std::move(b), 0);
}

void SqliteTable::moveFirst() {
    moveToEnd(true);
}

void SqliteTable::moveLast() {
    moveToEnd(false);
}

void SqliteTable::moveNext() {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    switch (m_state) {
    case AfterEnd:
        throw StoreError(QStringLiteral("Nenhum registro atual em %1").arg(m_table),
                         StoreError::NoCurrent);
    case BeforeStart:
        if (!m_haveAnchor) {
            moveFirst();
            return;
        }
        stepFrom(true, true, nullptr);
        return;
    case Deleted:
        stepFrom(true, false, nullptr);
        return;
    case OnRecord:
        refreshIfStale();
        if (m_state != OnRecord) { // the record was deleted elsewhere
            stepFrom(true, false, nullptr);
            return;
        }
        if (!m_batchFilter && m_pos + 1 < m_batch.size()) {
            ++m_pos;
            return;
        }
        stepFrom(true, false, nullptr);
        return;
    }
}

void SqliteTable::movePrevious() {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    switch (m_state) {
    case BeforeStart:
        throw StoreError(QStringLiteral("Nenhum registro atual em %1").arg(m_table),
                         StoreError::NoCurrent);
    case AfterEnd:
        if (!m_haveAnchor) {
            moveLast();
            return;
        }
        stepFrom(false, true, nullptr);
        return;
    case Deleted:
        stepFrom(false, false, nullptr);
        return;
    case OnRecord:
        refreshIfStale();
        if (m_state != OnRecord) {
            stepFrom(false, false, nullptr);
            return;
        }
        if (!m_batchFilter && m_pos > 0) {
            --m_pos;
            return;
        }
        stepFrom(false, false, nullptr);
        return;
    }
}

bool SqliteTable::nextMatching(const FieldFilter &filter, bool includeCurrent) {
    requireOpen();
    columnIndex(filter.field);
    if (m_editMode != NoEdit)
        cancelUpdate();
    if (m_state == OnRecord)
        refreshIfStale();
    if (m_state == OnRecord && !includeCurrent && m_batchFilter && *m_batchFilter == filter &&
        m_pos + 1 < m_batch.size()) {
        ++m_pos;
        return true;
    }
    if (m_state == AfterEnd)
        return false;
    if (m_state == BeforeStart && !m_haveAnchor) {
        beginFetch();
        Batch b;
        m_nextBatch = 32;
        const int got = fetchRange(b, {}, std::nullopt, true, true, m_nextBatch, &filter);
        m_nextBatch = std::min(m_nextBatch * 2, m_maxBatch);
        if (got == 0) {
            setNoCurrent(AfterEnd);
            return false;
        }
        positionAt(std::move(b), 0);
        m_batchFilter = filter;
        return true;
    }
    const bool inclusive = (m_state == OnRecord && includeCurrent) || m_state == BeforeStart;
    stepFrom(true, inclusive, &filter);
    return m_state == OnRecord;
}

void SqliteTable::seek(const QString &op, const QVariantList &keys) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    if (m_keyColumns.empty())
        throw StoreError(QStringLiteral("Seek sem índice em %1").arg(m_table));
    if (keys.isEmpty() || size_t(keys.size()) > m_keyColumns.size())
        throw StoreError(QStringLiteral("Chave inválida para o índice %1").arg(m_indexName));
    const bool equal = op.trimmed() == QStringLiteral("=");
    if (!equal && op.trimmed() != QStringLiteral(">="))
        throw StoreError(QStringLiteral("Operador de busca inválido: %1").arg(op));
    std::vector<QVariant> key;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        // A key of the wrong type is no failure: it simply finds nothing.
        const std::optional<QVariant> stored = storable(m_keyColumns[size_t(k)], keys[k]);
        key.push_back(stored ? *stored : QVariant(keys[k].toString()));
    }
    beginFetch();
    Batch b;
    m_nextBatch = 32;
    int got;
    if (equal) {
        QString where;
        QVariantList binds;
        equalKeys(key, key.size(), where, binds);
        got = runQuery(b, where, binds, int(key.size()), true, 1, nullptr);
    } else {
        got = fetchRange(b, key, std::nullopt, true, true, m_nextBatch, nullptr);
    }
    m_batchFilter.reset();
    m_noMatch = got == 0;
    if (m_noMatch) {
        m_state = AfterEnd;
        m_batch = Batch{};
        m_haveAnchor = false;
        return;
    }
    positionAt(std::move(b), 0);
}

qint64 SqliteTable::recordCount() const {
    requireOpen();
    Stmt s(m_db->handle(), QStringLiteral("SELECT count(*) FROM ") + m_from);
    s.step();
    return sqlite3_column_int64(s.get(), 0);
}

qint64 SqliteTable::bookmark() const {
    requireCurrent();
    return m_batch.rowids[size_t(m_pos)];
}

void SqliteTable::moveToBookmark(qint64 mark) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    m_nextBatch = 32; // a jump is usually followed by a short read, not a long walk
    reloadRow(mark);
    if (m_state != OnRecord)
        throw StoreError(QStringLiteral("Nenhum registro atual em %1").arg(m_table),
                         StoreError::NoCurrent);
}

void SqliteTable::addNew() {
    requireOpen();
    m_editMode = Adding;
    m_buffer.assign(m_columns.size(), QVariant());
    m_dirty.assign(m_columns.size(), false);
}

void SqliteTable::edit() {
    requireCurrent();
    reloadRow(m_batch.rowids[size_t(m_pos)]); // edit the record as the file has it now
    requireCurrent();
    m_editMode = Editing;
    m_buffer.clear();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        QVariant v = cellValue(m_batch, m_pos, int(c));
        m_buffer.push_back(v.isValid() ? toStore(int(c), v) : QVariant());
    }
    m_dirty.assign(m_columns.size(), false);
}

void SqliteTable::setValue(ColumnHandle column, const QVariant &value) {
    requireOpen();
    const int c = checkedIndex(column);
    if (m_editMode == NoEdit)
        throw StoreError(QStringLiteral("Atualização sem AddNew ou Edit em %1").arg(m_table),
                         StoreError::NoCurrent);
    m_buffer[size_t(c)] = toStore(c, value);
    m_dirty[size_t(c)] = true;
}

void SqliteTable::update() {
    requireOpen();
    if (m_editMode == NoEdit)
        throw StoreError(QStringLiteral("Atualização sem AddNew ou Edit em %1").arg(m_table),
                         StoreError::NoCurrent);
    QStringList cols;
    QVariantList binds;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (!m_dirty[c])
            continue;
        cols << Quoted(m_columns[c].name);
        binds << m_buffer[c];
    }
    const EditMode mode = m_editMode;
    m_editMode = NoEdit;
    if (mode == Adding) {
        QString sql = QStringLiteral("INSERT INTO ") + m_from;
        if (cols.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                   QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
        }
        Stmt s(*m_db, sql);
        for (int i = 0; i < binds.size(); ++i)
            s.bind(i + 1, binds[i]);
        s.step();
        // A record added elsewhere in the order must not be skipped by a cached batch.
        if (m_state == OnRecord)
            reloadRow(m_batch.rowids[size_t(m_pos)]);
        if (m_empty) {
            m_empty = false;
            m_state = BeforeStart;
            m_haveAnchor = false;
        }
        return;
    }
    const qint64 rowid = m_batch.rowids[size_t(m_pos)];
    if (!cols.isEmpty()) {
        QString sql = QStringLiteral("UPDATE ") + m_from + QStringLiteral(" SET ");
        for (int i = 0; i < cols.size(); ++i)
            sql +=
                (i ? QStringLiteral(", ") : QStringLiteral("")) + cols[i] + QStringLiteral(" = ?");
        sql += QStringLiteral(" WHERE ") + m_rid + QStringLiteral(" = ?");
        Stmt s(*m_db, sql);
        int i = 1;
        for (const auto &b : binds)
            s.bind(i++, b);
        s.bind(i, rowid);
        s.step();
    }
    reloadRow(rowid);
}

void SqliteTable::cancelUpdate() {
    m_editMode = NoEdit;
}

void SqliteTable::remove() {
    requireCurrent();
    if (m_editMode != NoEdit)
        cancelUpdate();
    const qint64 rowid = m_batch.rowids[size_t(m_pos)];
    Stmt s(m_db->handle(), QStringLiteral("DELETE FROM ") + m_from + QStringLiteral(" WHERE ") +
                               m_rid + QStringLiteral(" = ?"));
    s.bind(1, rowid);
    s.step();
    setNoCurrent(Deleted);
}

QVariant SqliteTable::value(ColumnHandle column) const {
    requireOpen();
    const int c = checkedIndex(column);
    if (m_editMode != NoEdit) {
        const QVariant &v = m_buffer[size_t(c)];
        if (m_columns[size_t(c)].type == Column::Date && v.isValid())
            return QDate::fromString(v.toString(), Qt::ISODate);
        return v;
    }
    requireCurrent();
    m_readCols[size_t(c)] = true;
    return cellValue(m_batch, m_pos, c);
}

void SqliteTable::loadColumn(int col) const {
    // One query by rowid for the whole batch; the rowids are integers the store made itself.
    QStringList ids;
    QHash<qint64, int> rowOf;
    for (int r = 0; r < m_batch.size(); ++r) {
        ids << QString::number(m_batch.rowids[size_t(r)]);
        rowOf.insert(m_batch.rowids[size_t(r)], r);
    }
    Batch one;
    std::vector<bool> only(m_columns.size(), false);
    only[size_t(col)] = true;
    const QString where = m_rid + QStringLiteral(" IN (") + ids.join(u',') + u')';
    runQuery(one, where, {}, int(m_keyColumns.size()), true, m_batch.size(), nullptr, &only);
    const size_t ncol = m_columns.size();
    for (int r = 0; r < one.size(); ++r) {
        const auto it = rowOf.constFind(one.rowids[size_t(r)]);
        if (it == rowOf.cend())
            continue;
        Cell cell = one.cells[size_t(r) * ncol + size_t(col)];
        if (cell.kind == Cell::Text) {
            const qint64 off = m_batch.text.size();
            m_batch.text.append(one.text.constData() + cell.off, cell.len);
            cell.off = off;
        }
        m_batch.cells[size_t(*it) * ncol + size_t(col)] = cell;
    }
    // A record deleted meanwhile reads as null rather than loading again and again.
    for (int r = 0; r < m_batch.size(); ++r) {
        Cell &c = m_batch.cells[size_t(r) * ncol + size_t(col)];
        if (c.kind == Cell::Missing) {
            c.kind = Cell::Null;
            c.i = 0;
        }
    }
}

QString SqliteTable::keyOrder() const {
    QString order = QStringLiteral(" ORDER BY ");
    for (int k : m_keyColumns)
        order += Quoted(m_columns[size_t(k)].name) + QStringLiteral(", ");
    return order + m_rid;
}

QStringList SqliteTable::fieldTexts(const QString &field, const FieldFilter *filter) const {
    requireOpen();
    const QString f = Quoted(m_columns[size_t(columnIndex(field))].name);
    QString sql = QStringLiteral("SELECT ") + f + QStringLiteral(" FROM ") + m_from;
    if (filter)
        sql += QStringLiteral(" WHERE ") + filterCondition(*filter);
    sql += keyOrder();
    Stmt s(m_db->handle(), sql);
    if (filter)
        s.bind(1, filter->pattern);
    QStringList out;
    while (s.step())
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)),
                                 sqlite3_column_bytes(s.get(), 0));
    return out;
}

QString SqliteTable::scanQuery(const QStringList &fields, std::vector<int> &cols) const {
    requireOpen();
    QStringList names;
    for (const QString &f : fields) {
        cols.push_back(columnIndex(f));
        names << Quoted(m_columns[size_t(cols.back())].name);
    }
    QString sql = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + m_from;
    return sql + keyOrder();
}

void SqliteTable::scanUtf8(const QStringList &fields,
                           const std::function<void(const QByteArrayView *values)> &visit) const {
    std::vector<int> cols;
    Stmt s(m_db->handle(), scanQuery(fields, cols));
    std::vector<QByteArrayView> values(cols.size());
    while (s.step()) {
        for (size_t i = 0; i < cols.size(); ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), int(i)));
            values[i] = text ? QByteArrayView(text, sqlite3_column_bytes(s.get(), int(i)))
                             : QByteArrayView();
        }
        visit(values.data());
    }
}

void SqliteTable::visitOrdered(const QStringList &fields, const FieldFilter *filter,
                               const std::function<bool(const QVariantList &values)> &visit,
                               const std::function<bool()> &tick) const {
    requireOpen();
    std::vector<int> cols;
    QStringList names;
    for (const QString &f : fields) {
        cols.push_back(columnIndex(f));
        names << Quoted(m_columns[size_t(cols.back())].name);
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
    struct Ticker {
        sqlite3 *db;
        const std::function<bool()> *tick;
        bool stopped = false;
    } ticker{m_db->handle(), &tick};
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
                    const QDate d =
                        m_columns[size_t(cols[i])].type == Column::Date ? IsoDate(t, n) : QDate();
                    values << (d.isValid() ? QVariant(d) : QVariant(QString::fromUtf8(t, n)));
                }
                }
            }
            if (!visit(values))
                break;
        }
    } catch (const StoreError &) {
        sqlite3_progress_handler(ticker.db, 0, nullptr, nullptr);
        if (ticker.stopped)
            return; // stopped by the caller, not a failure
        throw;
    }
    sqlite3_progress_handler(ticker.db, 0, nullptr, nullptr);
}

void SqliteTable::close() {
    m_db.reset();
    m_batch = Batch{};
    m_state = BeforeStart;
    m_editMode = NoEdit;
}

// ---------------------------------------------------------------- freshness and writes

// Taken before the records are read, so a commit landing while they are read is noticed later.
void SqliteTable::beginFetch() {
    if (!m_db)
        return;
    m_fetchVersion = m_db->dataVersion(m_schema);
    m_versionCheckedAt = std::chrono::steady_clock::now();
}

void SqliteTable::noteVersion() {
    if (!m_db)
        return;
    m_version = m_db->dataVersion(m_schema);
    m_versionCheckedAt = std::chrono::steady_clock::now();
}

// Another workstation's commit is noticed on the next move: the batch read before it is dropped
// and the walk goes on from the current key. The check costs a file lock, so a fast walk makes
// it at most every kFreshnessInterval.
void SqliteTable::refreshIfStale() {
    if (!m_db || m_inTransaction)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_versionCheckedAt < kFreshnessInterval)
        return;
    m_versionCheckedAt = now;
    const qint64 v = m_db->dataVersion(m_schema);
    if (v == m_version)
        return;
    m_version = v;
    if (m_state == OnRecord) {
        const std::optional<FieldFilter> filter = m_batchFilter;
        reloadRow(m_batch.rowids[size_t(m_pos)]);
        if (m_state == OnRecord)
            m_batchFilter = filter; // one row left: the next move reads afresh
    }
}

void SqliteTable::beginWrite() {
    requireOpen();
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
        if (m_state == OnRecord)
            reloadRow(m_batch.rowids[size_t(m_pos)]);
    }
    m_inTransaction = false;
    noteVersion();
}

} // namespace votrana
