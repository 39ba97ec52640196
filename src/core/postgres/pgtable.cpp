// Cursor over the office server: as on the embedded files, each walk reads keyset batches
// (index key + record id), so a walk costs about one scan while the cursor feels positioned.
#include "pgtable.h"
#include "lockwait.h"

#include <QDate>
#include <algorithm>
#include <cctype>

namespace votrana {

namespace {

// How often at most a walk asks whether another session committed. Each question is a round
// trip to the server (the files answer from memory), so a fast walk asks at most every
// millisecond: at every 200 µs a walk of a million voters spent most of its time asking.
constexpr std::chrono::microseconds kFreshnessInterval{1000};

// The date at the start of a stored text "yyyy-MM-dd..."; invalid when it is not one.
QDate IsoDate(const QString &s) {
    if (s.size() < 10 || !s.at(4).isPunct() || !s.at(7).isPunct())
        return {};
    int digits[8];
    const int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int k = 0; k < 8; ++k) {
        const QChar ch = s.at(at[k]);
        if (ch < u'0' || ch > u'9')
            return {};
        digits[k] = ch.unicode() - u'0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const QDate d(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
    return d.isValid() ? d : QDate();
}

// A character the server's regular expressions take as itself.
QString regexLiteral(QChar c) {
    if (c.unicode() < 0x80 && !c.isLetterOrNumber())
        return QStringLiteral("\\") + c;
    return QString(c);
}

// The *, ?, #, [list] wildcard convention as one of the server's regular expressions, matched
// against the whole text.
QString PatternToRegex(const QString &pattern) {
    QString out = QStringLiteral("^");
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c == u'*') {
            out += QStringLiteral(".*");
        } else if (c == u'?') {
            out += u'.';
        } else if (c == u'#') {
            out += QStringLiteral("[0-9]");
        } else if (c == u'[' && pattern.indexOf(u']', i + 1) > i) {
            const qsizetype close = pattern.indexOf(u']', i + 1);
            qsizetype q = i + 1;
            bool negate = false;
            if (q < close && pattern.at(q) == u'!') {
                negate = true;
                ++q;
            }
            QString set;
            while (q < close) {
                if (q + 2 < close && pattern.at(q + 1) == u'-') {
                    set += regexLiteral(pattern.at(q)) + u'-' + regexLiteral(pattern.at(q + 2));
                    q += 3;
                } else {
                    set += regexLiteral(pattern.at(q));
                    ++q;
                }
            }
            if (set.isEmpty())
                out += negate ? QStringLiteral(".") : QStringLiteral("(?!)");
            else
                out += (negate ? QStringLiteral("[^") : QStringLiteral("[")) + set + u']';
            i = close;
        } else {
            out += regexLiteral(c);
        }
    }
    return out + u'$';
}

StoreError noCurrent(const QString &table) {
    return StoreError(QStringLiteral("Nenhum registro atual em %1").arg(table),
                      StoreError::NoCurrent);
}

} // namespace

QString PgTableName(const TableDef &def) {
    return def.file.section(u'.', 0, 0).toLower();
}

bool PgHasKeyColumn(const TableDef &def, const FieldDef &field) {
    if (field.type != FieldDef::Text && field.type != FieldDef::Memo)
        return false;
    for (const IndexDef &ix : def.indexes)
        for (const QString &c : ix.columns)
            if (c.compare(field.name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString PgKeyColumn(const QString &field) {
    return field.toLower() + QStringLiteral("__chave");
}

// The folded text, a separator below every character, then the capitals: the first part decides
// as the collation's first pass does, and the capitals break its ties as the second pass does.
QString PgKeyText(const QString &text) {
    QString upper;
    upper.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const char32_t u = QChar::toUpper(c);
        upper += QString::fromUcs4(&u, 1);
    }
    return FoldForKey(text) + QChar(1) + upper;
}

QString PgIndexName(const TableDef &def, const IndexDef &index) {
    return PgTableName(def) + QStringLiteral("_ix_") + index.name.toLower();
}

PgTable::PgTable(std::shared_ptr<PgConnection> conn, const TableDef &def,
                 std::vector<QString> together)
    : m_conn(std::move(conn)), m_name(def.table), m_physical(PgTableName(def)),
      m_from(PgQuoted(m_physical)), m_together(std::move(together)), m_indexes(def.indexes) {
    const PgResult found =
        m_conn->execPrepared(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {m_from});
    if (found.rows() != 1 || found.text(0, 0) != QStringLiteral("t"))
        throw StoreError(QStringLiteral("Tabela não encontrada: %1").arg(m_name),
                         StoreError::Missing);
    for (const FieldDef &f : def.fields) {
        m_columnByName.insert(f.name.toLower(), int(m_columns.size()));
        m_columns.push_back({f.name, PgQuoted(f.name), f.type,
                             PgHasKeyColumn(def, f) ? PgQuoted(PgKeyColumn(f.name)) : QString()});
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

PgTable::~PgTable() = default;

void PgTable::requireOpen() const {
    if (!m_conn)
        throw StoreError(QStringLiteral("Tabela %1 está fechada").arg(m_name),
                         StoreError::NoCurrent);
}

void PgTable::requireCurrent() const {
    requireOpen();
    if (m_state != OnRecord)
        throw noCurrent(m_name);
}

QStringList PgTable::fieldNames() const {
    QStringList out;
    for (const auto &c : m_columns)
        out << c.name;
    return out;
}

bool PgTable::hasField(const QString &field) const {
    return m_columnByName.contains(field.toLower());
}

int PgTable::columnIndex(const QString &field) const {
    const auto it = m_columnByName.constFind(field.toLower());
    if (it == m_columnByName.cend())
        throw StoreError(QStringLiteral("Campo %1 não existe em %2").arg(field, m_name),
                         StoreError::Missing);
    return *it;
}

int PgTable::checkedIndex(ColumnHandle column) const {
    if (column.at < 0 || size_t(column.at) >= m_columns.size())
        throw StoreError(QStringLiteral("Campo sem nome em %1").arg(m_name), StoreError::Missing);
    return column.at;
}

void PgTable::setIndex(const QString &name) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    std::vector<int> cols;
    QString found;
    if (!name.isEmpty()) {
        const auto ix = std::find_if(m_indexes.begin(), m_indexes.end(), [&](const IndexDef &d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (ix == m_indexes.end())
            throw StoreError(QStringLiteral("Índice %1 não existe em %2").arg(name, m_name),
                             StoreError::Missing);
        for (const QString &c : ix->columns)
            cols.push_back(columnIndex(c));
    }
    // The cursor keeps its record; only the order of the following moves changes.
    const bool on = m_state == OnRecord;
    const qint64 rowid = on ? m_batch.rowids[size_t(m_pos)] : 0;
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

QStringList PgTable::indexColumns() const {
    QStringList out;
    for (int c : m_keyColumns)
        out << m_columns[size_t(c)].name;
    return out;
}

QVariant PgTable::cellValue(const Batch &b, int row, int col) const {
    if (!b.loaded[size_t(col)])
        loadColumn(col);
    const QVariant &v = b.cells[size_t(row) * m_columns.size() + size_t(col)];
    if (m_columns[size_t(col)].type == Type::Date && v.typeId() == QMetaType::QString) {
        const QDate d = IsoDate(v.toString());
        if (d.isValid())
            return d;
    }
    return v;
}

std::optional<QVariant> PgTable::storable(int col, const QVariant &v) const {
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (m_columns[size_t(col)].type) {
    case Type::Text:
    case Type::Memo:
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toString();
    case Type::Integer: {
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
    case Type::Real: {
        bool ok = false;
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok)
                                                          : v.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return d;
    }
    case Type::Date: {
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

QVariant PgTable::toStore(int col, const QVariant &v) const {
    if (std::optional<QVariant> stored = storable(col, v))
        return *stored;
    const Column &c = m_columns[size_t(col)];
    throw StoreError((c.type == Type::Date ? QStringLiteral("Data inválida para %1")
                                           : QStringLiteral("Tipo incompatível para %1"))
                         .arg(c.name),
                     StoreError::Constraint);
}

QVariant PgTable::keyParameter(int col, const QVariant &v) const {
    if (m_columns[size_t(col)].key.isEmpty() || !v.isValid())
        return v;
    return PgKeyText(v.toString());
}

std::vector<QVariant> PgTable::anchorKey() const {
    if (m_state != OnRecord)
        return m_anchorValues;
    std::vector<QVariant> key;
    for (int c : m_keyColumns)
        key.push_back(m_batch.cells[size_t(m_pos) * m_columns.size() + size_t(c)]);
    return key;
}

// The test of a filter as SQL, with its parameters from filterParameter. The field is read as
// the text it stores, free of the key collation, which the server's pattern tests refuse.
QString PgTable::filterCondition(const FieldFilter &filter) const {
    const QString f = m_columns[size_t(columnIndex(filter.field))].quoted;
    switch (filter.kind) {
    case FieldFilter::Contains:
        // A null is tested as the empty text, as the files' consults test it.
        return QStringLiteral("upper(coalesce(%1::text, '') COLLATE \"und-x-icu\") ~ ?").arg(f);
    case FieldFilter::StartsWith:
        return QStringLiteral("starts_with(coalesce(%1::text, '') COLLATE \"C\", ?)").arg(f);
    case FieldFilter::EqualsExact:
        break;
    }
    return QStringLiteral("(%1::text COLLATE \"C\") = ?").arg(f);
}

QVariant PgTable::filterParameter(const FieldFilter &filter) const {
    if (filter.kind == FieldFilter::Contains)
        return PatternToRegex(u'*' + filter.pattern + u'*');
    return filter.pattern;
}

// Equality on the first upto key columns, a null key matching null.
void PgTable::equalKeys(const std::vector<QVariant> &key, size_t upto, QString &where,
                        QVariantList &binds) const {
    for (size_t k = 0; k < upto; ++k) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        const QString &c = m_columns[size_t(m_keyColumns[k])].sorted();
        if (key[k].isValid()) {
            where += c + QStringLiteral(" = ?");
            binds << keyParameter(m_keyColumns[k], key[k]);
        } else {
            where += c + QStringLiteral(" IS NULL");
        }
    }
}

// Nulls first, as on the embedded files, and ties by adding order.
QString PgTable::orderBy(int firstKey, bool forward) const {
    const QString dir =
        forward ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS LAST");
    QString sql = QStringLiteral(" ORDER BY ");
    for (size_t k = size_t(firstKey); k < m_keyColumns.size(); ++k)
        sql += m_columns[size_t(m_keyColumns[k])].sorted() + dir + QStringLiteral(", ");
    return sql + QLatin1String(kPgRowidColumn) +
           (forward ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

int PgTable::runQuery(Batch &out, const QString &where, const QVariantList &binds,
                      int firstOrderCol, bool forward, int limit, const FieldFilter *filter,
                      const std::vector<bool> *columns) const {
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kPgRowidColumn);
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (!columns || (*columns)[c])
            sql += QStringLiteral(", ") + m_columns[c].quoted;
    sql += QStringLiteral(" FROM ") + m_from + QStringLiteral(" WHERE ") + where;
    QVariantList params = binds;
    if (filter) {
        sql += QStringLiteral(" AND ") + filterCondition(*filter);
        params << filterParameter(*filter);
    }
    sql += orderBy(firstOrderCol, forward) + QStringLiteral(" LIMIT ?");
    params << limit;
    const PgResult r = m_conn->execPrepared(sql, params);
    const size_t ncol = m_columns.size();
    if (out.loaded.empty())
        out.loaded.assign(ncol, true);
    for (size_t c = 0; c < ncol; ++c)
        if (columns && !(*columns)[c])
            out.loaded[c] = false;
    for (int row = 0; row < r.rows(); ++row) {
        out.rowids.push_back(r.integer(row, 0));
        int at = 1;
        for (size_t c = 0; c < ncol; ++c)
            out.cells.push_back(columns && !(*columns)[c] ? QVariant() : r.value(row, at++));
    }
    return r.rows();
}

// Reads up to limit records next to a key in index order, in pieces that each use the index
// (equal leading columns, a range on the next one), which also handles null keys.
int PgTable::fetchRange(Batch &out, const std::vector<QVariant> &key, std::optional<qint64> rowid,
                        bool forward, bool inclusive, int limit, const FieldFilter *filter,
                        const std::vector<bool> *columns) const {
    const size_t m = key.size();
    int got = 0;
    auto run = [&](QString where, const QVariantList &binds, int firstOrder) {
        if (got >= limit)
            return;
        if (where.isEmpty())
            where = QStringLiteral("TRUE");
        got += runQuery(out, where, binds, firstOrder, forward, limit - got, filter, columns);
    };
    if (m == 0 && !rowid) {
        run(QString(), {}, 0);
        return got;
    }
    {
        QString where;
        QVariantList binds;
        equalKeys(key, m, where, binds);
        if (rowid) {
            if (!where.isEmpty())
                where += QStringLiteral(" AND ");
            where += QLatin1String(kPgRowidColumn) +
                     (forward ? (inclusive ? QStringLiteral(" >= ?") : QStringLiteral(" > ?"))
                              : (inclusive ? QStringLiteral(" <= ?") : QStringLiteral(" < ?")));
            binds << *rowid;
        }
        run(where, binds, int(m));
    }
    for (size_t j = m; j-- > 0;) {
        QString where;
        QVariantList binds;
        equalKeys(key, j, where, binds);
        const QString &c = m_columns[size_t(m_keyColumns[j])].sorted();
        const QVariant bound = keyParameter(m_keyColumns[j], key[j]);
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        if (forward) {
            if (key[j].isValid()) {
                where += c + QStringLiteral(" > ?");
                binds << bound;
            } else {
                where += c + QStringLiteral(" IS NOT NULL");
            }
            run(where, binds, int(j));
        } else {
            if (!key[j].isValid())
                continue; // nothing sorts before null
            run(where + c + QStringLiteral(" < ?"), binds + QVariantList{bound}, int(j));
            run(where + c + QStringLiteral(" IS NULL"), binds, int(j) + 1);
        }
    }
    return got;
}

void PgTable::positionAt(Batch &&b, int pos) {
    m_version = m_fetchVersion;
    m_batch = std::move(b);
    m_pos = pos;
    m_state = OnRecord;
    m_empty = false;
    m_haveAnchor = true;
}

void PgTable::setNoCurrent(State s) {
    if (m_state == OnRecord) {
        m_anchorValues = anchorKey();
        m_anchorRowid = m_batch.rowids[size_t(m_pos)];
        m_haveAnchor = true;
    }
    m_state = s;
    m_batch = Batch{};
    m_batchFilter.reset();
}

void PgTable::stepFrom(bool forward, bool inclusive, const FieldFilter *filter) {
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
    if (!forward) { // keep the batch in index order so moveNext can use it too
        std::reverse(b.rowids.begin(), b.rowids.end());
        const size_t nc = m_columns.size();
        std::vector<QVariant> cells;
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

void PgTable::reloadRow(qint64 rowid) {
    beginFetch();
    Batch b;
    if (runQuery(b, QLatin1String(kPgRowidColumn) + QStringLiteral(" = ?"), {rowid},
                 int(m_keyColumns.size()), true, 1, nullptr) == 0) {
        m_anchorRowid = rowid;
        setNoCurrent(Deleted);
        return;
    }
    positionAt(std::move(b), 0);
    m_batchFilter.reset();
}

void PgTable::moveToEnd(bool first) {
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
        throw noCurrent(m_name);
    }
    positionAt(std::move(b), 0);
}

void PgTable::moveFirst() {
    moveToEnd(true);
}

void PgTable::moveLast() {
    moveToEnd(false);
}

void PgTable::moveNext() {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    switch (m_state) {
    case AfterEnd:
        throw noCurrent(m_name);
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

void PgTable::movePrevious() {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    switch (m_state) {
    case BeforeStart:
        throw noCurrent(m_name);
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

bool PgTable::nextMatching(const FieldFilter &filter, bool includeCurrent) {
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

void PgTable::seek(const QString &op, const QVariantList &keys) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    if (m_keyColumns.empty())
        throw StoreError(QStringLiteral("Seek sem índice em %1").arg(m_name));
    if (keys.isEmpty() || size_t(keys.size()) > m_keyColumns.size())
        throw StoreError(QStringLiteral("Chave inválida para o índice %1").arg(m_indexName));
    const bool equal = op.trimmed() == QStringLiteral("=");
    if (!equal && op.trimmed() != QStringLiteral(">="))
        throw StoreError(QStringLiteral("Operador de busca inválido: %1").arg(op));
    std::vector<QVariant> key;
    bool typed = true;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const std::optional<QVariant> stored = storable(m_keyColumns[size_t(k)], keys[k]);
        typed = typed && stored.has_value();
        key.push_back(stored ? *stored : QVariant());
    }
    beginFetch();
    Batch b;
    m_nextBatch = 32;
    int got = 0;
    // A key the column cannot hold is no failure: it finds nothing (numbers sort before text).
    if (!typed) {
        got = 0;
    } else if (equal) {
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

qint64 PgTable::recordCount() const {
    requireOpen();
    return m_conn->execPrepared(QStringLiteral("SELECT count(*) FROM ") + m_from).integer(0, 0);
}

qint64 PgTable::bookmark() const {
    requireCurrent();
    return m_batch.rowids[size_t(m_pos)];
}

void PgTable::moveToBookmark(qint64 mark) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    m_nextBatch = 32;
    reloadRow(mark);
    if (m_state != OnRecord)
        throw noCurrent(m_name);
}

void PgTable::addNew() {
    requireOpen();
    m_editMode = Adding;
    m_buffer.assign(m_columns.size(), QVariant());
    m_dirty.assign(m_columns.size(), false);
}

void PgTable::edit() {
    requireCurrent();
    reloadRow(m_batch.rowids[size_t(m_pos)]); // edit the record as the server has it now
    requireCurrent();
    m_editMode = Editing;
    m_buffer.clear();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const QVariant v = cellValue(m_batch, m_pos, int(c));
        m_buffer.push_back(v.isValid() ? toStore(int(c), v) : QVariant());
    }
    m_dirty.assign(m_columns.size(), false);
}

void PgTable::setValue(ColumnHandle column, const QVariant &value) {
    requireOpen();
    const int c = checkedIndex(column);
    if (m_editMode == NoEdit)
        throw StoreError(QStringLiteral("Atualização sem AddNew ou Edit em %1").arg(m_name),
                         StoreError::NoCurrent);
    m_buffer[size_t(c)] = toStore(c, value);
    m_dirty[size_t(c)] = true;
}

void PgTable::update() {
    requireOpen();
    if (m_editMode == NoEdit)
        throw StoreError(QStringLiteral("Atualização sem AddNew ou Edit em %1").arg(m_name),
                         StoreError::NoCurrent);
    QStringList cols;
    QVariantList binds;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (!m_dirty[c])
            continue;
        cols << m_columns[c].quoted;
        binds << m_buffer[c];
        // The key column follows its field in the same statement.
        if (!m_columns[c].key.isEmpty()) {
            cols << m_columns[c].key;
            binds << keyParameter(int(c), m_buffer[c]);
        }
    }
    const EditMode mode = m_editMode;
    m_editMode = NoEdit;
    if (mode == Adding) {
        QString sql = QStringLiteral("INSERT INTO ") + m_from;
        if (cols.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                   QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
        }
        m_conn->execPrepared(sql, binds);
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
        for (qsizetype i = 0; i < cols.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QString()) + cols[i] + QStringLiteral(" = ?");
        sql += QStringLiteral(" WHERE ") + QLatin1String(kPgRowidColumn) + QStringLiteral(" = ?");
        m_conn->execPrepared(sql, binds + QVariantList{rowid});
    }
    reloadRow(rowid);
}

void PgTable::cancelUpdate() {
    m_editMode = NoEdit;
}

void PgTable::remove() {
    requireCurrent();
    if (m_editMode != NoEdit)
        cancelUpdate();
    m_conn->execPrepared(QStringLiteral("DELETE FROM ") + m_from + QStringLiteral(" WHERE ") +
                             QLatin1String(kPgRowidColumn) + QStringLiteral(" = ?"),
                         {m_batch.rowids[size_t(m_pos)]});
    setNoCurrent(Deleted);
}

QVariant PgTable::value(ColumnHandle column) const {
    requireOpen();
    const int c = checkedIndex(column);
    if (m_editMode != NoEdit) {
        const QVariant &v = m_buffer[size_t(c)];
        if (m_columns[size_t(c)].type == Type::Date && v.isValid())
            return QDate::fromString(v.toString(), Qt::ISODate);
        return v;
    }
    requireCurrent();
    m_readCols[size_t(c)] = true;
    return cellValue(m_batch, m_pos, c);
}

// One query by record id for the whole batch; the ids are numbers the server gave.
void PgTable::loadColumn(int col) const {
    QStringList ids;
    QHash<qint64, int> rowOf;
    for (int r = 0; r < m_batch.size(); ++r) {
        ids << QString::number(m_batch.rowids[size_t(r)]);
        rowOf.insert(m_batch.rowids[size_t(r)], r);
    }
    const PgResult got = m_conn->execPrepared(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ANY(?::bigint[])")
            .arg(QLatin1String(kPgRowidColumn), m_columns[size_t(col)].quoted, m_from),
        {u'{' + ids.join(u',') + u'}'});
    const size_t ncol = m_columns.size();
    // A record deleted meanwhile reads as null rather than loading again and again.
    for (int r = 0; r < m_batch.size(); ++r)
        m_batch.cells[size_t(r) * ncol + size_t(col)] = QVariant();
    for (int r = 0; r < got.rows(); ++r) {
        const auto it = rowOf.constFind(got.integer(r, 0));
        if (it != rowOf.cend())
            m_batch.cells[size_t(*it) * ncol + size_t(col)] = got.value(r, 1);
    }
    m_batch.loaded[size_t(col)] = true;
}

QString PgTable::selectFields(const QStringList &fields, std::vector<int> &cols) const {
    requireOpen();
    QStringList names;
    for (const QString &f : fields) {
        cols.push_back(columnIndex(f));
        names << m_columns[size_t(cols.back())].quoted;
    }
    return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           m_from;
}

QStringList PgTable::fieldTexts(const QString &field, const FieldFilter *filter) const {
    std::vector<int> cols;
    QString sql = selectFields({field}, cols);
    QVariantList params;
    if (filter) {
        sql += QStringLiteral(" WHERE ") + filterCondition(*filter);
        params << filterParameter(*filter);
    }
    sql += orderBy(0, true);
    const PgResult r = m_conn->exec(sql, params);
    QStringList out;
    for (int row = 0; row < r.rows(); ++row)
        out << r.text(row, 0);
    return out;
}

void PgTable::scanUtf8(const QStringList &fields,
                       const std::function<void(const QByteArrayView *values)> &visit) const {
    std::vector<int> cols;
    const QString sql = selectFields(fields, cols) + orderBy(0, true);
    std::vector<QByteArrayView> values(cols.size());
    m_conn->forEachRow(sql, {}, [&](const PgResult &r) {
        for (size_t i = 0; i < cols.size(); ++i)
            values[i] = r.isNull(0, int(i))
                            ? QByteArrayView()
                            : QByteArrayView(r.bytes(0, int(i)), r.length(0, int(i)));
        visit(values.data());
        return true;
    });
}

void PgTable::visitOrdered(const QStringList &fields, const FieldFilter *filter,
                           const std::function<bool(const QVariantList &values)> &visit,
                           const std::function<bool()> &tick) const {
    std::vector<int> cols;
    QString sql = selectFields(fields, cols);
    QVariantList params;
    if (filter) {
        sql += QStringLiteral(" WHERE ") + filterCondition(*filter);
        params << filterParameter(*filter);
    }
    sql += orderBy(0, true);
    QVariantList values;
    qint64 seen = 0;
    m_conn->forEachRow(sql, params, [&](const PgResult &r) {
        if (tick && ++seen % 4096 == 0 && !tick())
            return false;
        values.clear();
        for (size_t i = 0; i < cols.size(); ++i) {
            QVariant v = r.value(0, int(i));
            if (m_columns[size_t(cols[i])].type == Type::Date && v.typeId() == QMetaType::QString) {
                const QDate d = IsoDate(v.toString());
                if (d.isValid())
                    v = d;
            }
            values << v;
        }
        return visit(values);
    });
}

void PgTable::countAlike(
    const QStringList &fields,
    const std::function<void(const QByteArrayView *values, qint64 count)> &visit,
    const std::function<void(qint64 read)> &progress) const {
    requireOpen();
    // The texts as stored, so that the key collation does not put JOSE and jose together.
    QStringList raw, exact, positions;
    for (const QString &f : fields) {
        const QString &q = m_columns[size_t(columnIndex(f))].quoted;
        raw << q;
        exact << q + QStringLiteral("::text COLLATE \"C\"");
        positions << QString::number(positions.size() + 1);
    }
    // Each combination stands where its first record stands in index order. On one key text
    // (the statistics' name order) or in adding order, the first record is found by the
    // grouping itself: the records whose key is null come first, by adding order, then the
    // least key with its adding number, so no record is sorted. Other keys number every record
    // in index order first.
    const QString rowid = QLatin1String(kPgRowidColumn);
    QString order;
    if (m_keyColumns.empty()) {
        order = QStringLiteral("min(%1)").arg(rowid);
    } else if (m_keyColumns.size() == 1 && !m_columns[size_t(m_keyColumns[0])].key.isEmpty()) {
        const QString &key = m_columns[size_t(m_keyColumns[0])].key;
        order = QStringLiteral("min(%2) FILTER (WHERE %1 IS NULL) NULLS LAST, min(ARRAY[%1, "
                               "lpad(%2::text, 20, '0')] COLLATE \"C\") FILTER (WHERE %1 IS NOT "
                               "NULL)")
                    .arg(key, rowid);
    }
    const QString query =
        order.isEmpty()
            ? QStringLiteral("SELECT %1, count(*) FROM (SELECT %2, row_number() OVER (%3) AS n_ "
                             "FROM %4) AS r GROUP BY %5 ORDER BY min(n_)")
                  .arg(exact.join(QStringLiteral(", ")), raw.join(QStringLiteral(", ")),
                       orderBy(0, true).mid(1), m_from, positions.join(QStringLiteral(", ")))
            : QStringLiteral("SELECT %1, count(*) FROM %2 GROUP BY %3 ORDER BY %4")
                  .arg(exact.join(QStringLiteral(", ")), m_from,
                       positions.join(QStringLiteral(", ")), order);
    std::vector<QByteArrayView> values(size_t(fields.size()));
    qint64 read = 0;
    const int n = int(fields.size());
    m_conn->forEachRow(query, {}, [&](const PgResult &r) {
        for (int i = 0; i < n; ++i)
            values[size_t(i)] =
                r.isNull(0, i) ? QByteArrayView() : QByteArrayView(r.bytes(0, i), r.length(0, i));
        const qint64 count = r.integer(0, n);
        visit(values.data(), count);
        // The server counts them; they are told as their counts arrive, one by one as a
        // walk over the files tells them, so a caller's own step of progress is met.
        if (progress)
            for (qint64 k = 0; k < count; ++k)
                progress(++read);
        else
            read += count;
        return true;
    });
}

namespace {

// One value as a row of the server's bulk copy holds it (its text form, with \N for null).
void appendCopyValue(QByteArray &row, const QVariant &v) {
    if (!v.isValid() || v.isNull()) {
        row += "\\N";
        return;
    }
    for (const char c : PgValueText(v)) {
        switch (c) {
        case '\\':
            row += "\\\\";
            break;
        case '\n':
            row += "\\n";
            break;
        case '\r':
            row += "\\r";
            break;
        case '\t':
            row += "\\t";
            break;
        default:
            row += c;
        }
    }
}

} // namespace

void PgTable::copyIn(const QStringList &fields, const std::function<bool(QVariantList &)> &next) {
    requireOpen();
    std::vector<int> cols;
    QStringList names;
    for (const QString &f : fields) {
        cols.push_back(columnIndex(f));
        const Column &c = m_columns[size_t(cols.back())];
        names << c.quoted;
        if (!c.key.isEmpty())
            names << c.key;
    }
    if (cols.empty())
        throw StoreError(QStringLiteral("Cópia sem campos para %1").arg(m_name));
    const QString sql =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m_from, names.join(QStringLiteral(", ")));
    QVariantList values;
    bool more = true;
    m_conn->copyIn(sql, [&](QByteArray &rows) {
        // Sent in pieces of some 64 kB: a report pass copies a million rows.
        while (more && rows.size() < (1 << 16)) {
            values.clear();
            if (!next(values)) {
                more = false;
                break;
            }
            for (size_t i = 0; i < cols.size(); ++i) {
                const QVariant v = qsizetype(i) < values.size()
                                       ? toStore(cols[i], values[qsizetype(i)])
                                       : QVariant();
                if (i > 0)
                    rows += '\t';
                appendCopyValue(rows, v);
                if (!m_columns[size_t(cols[i])].key.isEmpty()) {
                    rows += '\t';
                    appendCopyValue(rows, keyParameter(cols[i], v));
                }
            }
            rows += '\n';
        }
        return !rows.isEmpty();
    });
}

void PgTable::close() {
    m_conn.reset();
    m_batch = Batch{};
    m_state = BeforeStart;
    m_editMode = NoEdit;
}

// ---------------------------------------------------------------- freshness and writes

qint64 PgTable::currentVersion() const {
    const PgResult r = m_conn->execPrepared(
        QStringLiteral("SELECT v FROM %1 WHERE tabela = ?").arg(QLatin1String(kPgVersionTable)),
        {m_physical});
    return r.rows() ? r.integer(0, 0) : 0;
}

// Taken before the records are read, so a commit landing while they are read is noticed later.
void PgTable::beginFetch() {
    if (!m_conn || m_conn->inTransaction)
        return;
    m_fetchVersion = currentVersion();
    m_versionCheckedAt = std::chrono::steady_clock::now();
}

void PgTable::noteVersion() {
    if (!m_conn)
        return;
    m_version = currentVersion();
    m_versionCheckedAt = std::chrono::steady_clock::now();
}

// Another session's commit is noticed on the next move: the batch read before it is dropped
// and the walk goes on from the current key. The check costs a round trip, so a fast walk
// makes it at most every kFreshnessInterval.
void PgTable::refreshIfStale() {
    if (!m_conn || m_conn->inTransaction)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_versionCheckedAt < kFreshnessInterval)
        return;
    m_versionCheckedAt = now;
    const qint64 v = currentVersion();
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

// The write locks of this table and those opened with it, at once: readers go on, another
// writer waits for the commit or fails as Busy after the connection's lock_timeout.
void PgTable::beginWrite() {
    requireOpen();
    QStringList tables{m_from};
    for (const QString &t : m_together)
        tables << PgQuoted(t);
    const QString lock = QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE")
                             .arg(tables.join(QStringLiteral(", ")));
    m_conn->exec(QStringLiteral("BEGIN"));
    try {
        try {
            m_conn->exec(lock + QStringLiteral(" NOWAIT"));
        } catch (const StoreError &e) {
            if (e.kind() != StoreError::Busy)
                throw;
            // Another workstation holds it: the window is told, then the wait is the server's.
            m_conn->exec(QStringLiteral("ROLLBACK"));
            m_conn->exec(QStringLiteral("BEGIN"));
            const LockWaitScope waiting;
            TellLockWaitStarts();
            m_conn->exec(lock);
        }
    } catch (const StoreError &) {
        m_conn->exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    m_conn->inTransaction = true;
}

void PgTable::endWrite(bool commit) {
    requireOpen();
    m_conn->inTransaction = false;
    if (commit) {
        // A transaction that failed inside ends in a rollback that the server reports quietly.
        if (m_conn->exec(QStringLiteral("COMMIT")).commandStatus() != QStringLiteral("COMMIT"))
            throw StoreError(QStringLiteral("O servidor desfez a gravação: um passo dela falhou"));
    } else {
        m_conn->exec(QStringLiteral("ROLLBACK"));
        if (m_state == OnRecord)
            reloadRow(m_batch.rowids[size_t(m_pos)]);
    }
    noteVersion();
}

} // namespace votrana
