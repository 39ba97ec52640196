// Cursor over the office server: the batched cursor's reads and writes as statements of the
// server, each key compared through its key column.
#include "pgtable.h"
#include "lockwait.h"
#include "logging.h"

#include <QDate>
#include <atomic>
#include <charconv>
#include <utility>

namespace votrana {

namespace {

// How often at most a walk asks whether another session committed. Each question is a round
// trip to the server (the files answer from memory), so a fast walk asks at most every
// millisecond: at every 200 µs a walk of a million voters spent most of its time asking.
constexpr std::chrono::microseconds kFreshnessInterval{1000};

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

// Whether LIKE tests the pattern as the wildcard convention does: no #, and no [ that a ]
// closes (a lone [ stands for itself, as in the regular expression).
bool LikeServes(const QString &pattern) {
    if (pattern.contains(u'#'))
        return false;
    const qsizetype open = pattern.indexOf(u'[');
    return open < 0 || pattern.indexOf(u']', open + 1) < 0;
}

// The * and ? wildcards as a LIKE pattern escaped by a backslash, matched against the whole text.
QString PatternToLike(const QString &pattern) {
    QString out;
    out.reserve(pattern.size() + 8);
    for (const QChar c : pattern) {
        if (c == u'*')
            out += u'%';
        else if (c == u'?')
            out += u'_';
        else if (c == u'%' || c == u'_' || c == u'\\')
            out += QStringLiteral("\\") + c;
        else
            out += c;
    }
    return out;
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
    : m_conn(std::move(conn)), m_physical(PgTableName(def)), m_from(PgQuoted(m_physical)),
      m_together(std::move(together)), m_indexes(def.indexes),
      m_sessionTable(def.area == Area::Report) {
    const PgResult found =
        m_conn->execPrepared(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {m_from});
    if (found.rows() != 1 || found.text(0, 0) != QStringLiteral("t"))
        throw StoreError(QStringLiteral("Tabela não encontrada: %1").arg(def.table),
                         StoreError::Missing);
    std::vector<Column> columns;
    for (const FieldDef &f : def.fields) {
        ColumnType type = ColumnType::Text;
        switch (f.type) {
        case FieldDef::Integer:
            type = ColumnType::Integer;
            break;
        case FieldDef::Real:
            type = ColumnType::Real;
            break;
        case FieldDef::Date:
            type = ColumnType::Date;
            break;
        case FieldDef::Text:
        case FieldDef::Memo:
            break;
        }
        columns.push_back({f.name, type});
        m_naming.push_back({PgQuoted(f.name),
                            PgHasKeyColumn(def, f) ? PgQuoted(PgKeyColumn(f.name)) : QString(),
                            f.type == FieldDef::Memo});
    }
    setUp(def.table, std::move(columns));
}

// A statement still under way is cancelled first: the server would otherwise go on sorting
// until it had rows to send to the closed socket.
PgTable::~PgTable() {
    closeStream();
}

std::vector<int> PgTable::indexKeyColumns(const QString &index) const {
    const auto ix = std::find_if(m_indexes.begin(), m_indexes.end(), [&](const IndexDef &d) {
        return d.name.compare(index, Qt::CaseInsensitive) == 0;
    });
    if (ix == m_indexes.end())
        throw StoreError(QStringLiteral("Índice %1 não existe em %2").arg(index, name()),
                         StoreError::Missing);
    std::vector<int> cols;
    for (const QString &c : ix->columns)
        cols.push_back(columnIndex(c));
    return cols;
}

QVariant PgTable::keyParameter(int col, const QVariant &v) const {
    if (m_naming[size_t(col)].key.isEmpty() || !v.isValid())
        return v;
    return PgKeyText(v.toString());
}

// The test of a filter as SQL, with its parameters from filterParameter. The field is read as
// the text it stores, free of the key collation, which the server's pattern tests refuse.
QString PgTable::filterCondition(const FieldFilter &filter) const {
    const QString f = m_naming[size_t(columnIndex(filter.field))].quoted;
    switch (filter.kind) {
    case FieldFilter::Contains:
        // A null is tested as the empty text, as the files' consults test it. A pattern of
        // only * and ? goes to LIKE, which the server tests several times faster than a
        // regular expression; # and [lists] need the expression.
        if (LikeServes(filter.pattern))
            return QStringLiteral("(upper(coalesce(%1::text, '') COLLATE \"und-x-icu\") COLLATE "
                                  "\"C\") LIKE ? ESCAPE '\\'")
                .arg(f);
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
        return LikeServes(filter.pattern) ? PatternToLike(u'*' + filter.pattern + u'*')
                                          : PatternToRegex(u'*' + filter.pattern + u'*');
    return filter.pattern;
}

// Nulls first, as on the embedded files, and ties by adding order.
QString PgTable::orderBy(int firstKey, bool forward) const {
    const QString dir =
        forward ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS LAST");
    QString sql = QStringLiteral(" ORDER BY ");
    for (size_t k = size_t(firstKey); k < keyColumns().size(); ++k)
        sql += m_naming[size_t(keyColumns()[k])].sorted() + dir + QStringLiteral(", ");
    return sql + QLatin1String(kPgRowidColumn) +
           (forward ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

QString PgTable::selectList(const std::vector<bool> *columns) const {
    QString sql = QLatin1String(kPgRowidColumn);
    for (size_t c = 0; c < m_naming.size(); ++c)
        if (!columns || (*columns)[c])
            sql += QStringLiteral(", ") + m_naming[c].quoted;
    return sql;
}

int PgTable::appendRows(Batch &out, const PgResult &r, const std::vector<bool> *columns) const {
    const int rows = r.rows();
    out.reserve(rows, this->columns().size());
    for (int row = 0; row < rows; ++row)
        appendRow(out, r, row, columns);
    return rows;
}

void PgTable::appendRow(Batch &out, const PgResult &r, int row,
                        const std::vector<bool> *columns) const {
    const std::vector<Column> &cols = this->columns();
    const size_t ncol = cols.size();
    out.rowids.push_back(r.integer(row, 0));
    int at = 1;
    for (size_t c = 0; c < ncol; ++c) {
        if (columns && !(*columns)[c]) {
            out.addMissing();
            continue;
        }
        const int f = at++;
        if (r.isNull(row, f)) {
            out.addNull();
            continue;
        }
        const char *bytes = r.bytes(row, f);
        const int len = r.length(row, f);
        switch (cols[c].type) {
        case ColumnType::Integer: {
            qint64 n = 0;
            std::from_chars(bytes, bytes + len, n);
            out.addInt(n);
            break;
        }
        case ColumnType::Real:
            // The server writes NaN and Infinity as words, which the number reading takes.
            out.addReal(QByteArrayView(bytes, len).toDouble());
            break;
        case ColumnType::Text:
        case ColumnType::Date:
            out.addText(bytes, len);
            break;
        }
    }
}

// The test of one piece as SQL, its parameters appended to params.
QString PgTable::pieceCondition(const Piece &piece, bool forward, QVariantList &params) const {
    const QString where = BatchedCursor::pieceCondition(
        piece, forward, QLatin1String(kPgRowidColumn),
        [this](int col) { return m_naming[size_t(col)].sorted(); },
        [this](int col, const QVariant &v) { return keyParameter(col, v); }, params);
    return where.isEmpty() ? QStringLiteral("TRUE") : where;
}

int PgTable::readPiece(Batch &out, const Piece &piece, bool forward, int limit,
                       const FieldFilter *filter, const std::vector<bool> *columns) const {
    QVariantList params;
    QString sql = QStringLiteral("SELECT ") + selectList(columns) + QStringLiteral(" FROM ") +
                  m_from + QStringLiteral(" WHERE ") + pieceCondition(piece, forward, params);
    if (filter) {
        sql += QStringLiteral(" AND ") + filterCondition(*filter);
        params << filterParameter(*filter);
    }
    sql += orderBy(piece.firstOrder(), forward) + QStringLiteral(" LIMIT ?");
    params << limit;
    return appendRows(out, m_conn->execPrepared(sql, params), columns);
}

// The rest of a long walk as one plain statement on a second connection of the cursor, its
// rows pulled a batch at a time: the server reads the table once in its own order (in parallel,
// which it never plans for a cursor) and sorts what passes, where batches by key would fetch
// each record through the index, one random read of the table per record. Rows come as the
// server finds them; nothing is held on either side beyond what the socket buffers.
bool PgTable::openStream(const std::vector<Piece> &pieces, const FieldFilter *filter,
                         const std::vector<bool> *columns) {
    // The report working table lives in its connection's own session, which no second
    // connection sees; it is walked in adding order, where batches by key read the table in
    // its own order anyway.
    if (!m_conn || m_conn->inTransaction || m_sessionTable)
        return false;
    closeStream();
    QVariantList params;
    QStringList any;
    for (const Piece &piece : pieces)
        any << pieceCondition(piece, true, params);
    QString query = QStringLiteral("SELECT ") + selectList(columns) + QStringLiteral(" FROM ") +
                    m_from + QStringLiteral(" WHERE ((") + any.join(QStringLiteral(") OR (")) +
                    QStringLiteral("))");
    if (filter) {
        query += QStringLiteral(" AND ") + filterCondition(*filter);
        params << filterParameter(*filter);
    }
    query += orderBy(0, true);
    if (!m_streamConn)
        m_streamConn = m_conn->another();
    m_streamConn->startRows(query, params);
    m_streamPulled = std::chrono::steady_clock::now();
    qCDebug(lcStore) << "walk of" << name() << "reads its rest through a second connection";
    m_streamColumns = columns ? *columns : std::vector<bool>(this->columns().size(), true);
    return true;
}

int PgTable::readStream(Batch &out, int limit) {
    if (!m_streamConn || !m_streamConn->rowsRunning())
        return 0;
    // A walk left standing keeps its statement, and the snapshot the server holds for it, only
    // until its next move: after a pause it goes on by key, as a walk that was never long.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_streamPulled > m_streamPause) {
        qCDebug(lcStore) << "walk of" << name() << "paused; its rest is read by key";
        closeStream();
        return 0;
    }
    out.reserve(limit, columns().size());
    // A failure ends the statement; a dropped connection reconnects at the next one.
    const int got = m_streamConn->pullRows(
        limit, [&](const PgResult &row) { appendRow(out, row, 0, &m_streamColumns); });
    m_streamPulled = std::chrono::steady_clock::now();
    return got;
}

void PgTable::closeStream() {
    if (!m_streamConn)
        return;
    try {
        m_streamConn->stopRows();
    } catch (const StoreError &e) {
        qCInfo(lcStore) << "walk's statement not stopped:" << e.what();
    }
}

// One read by id; the ids are numbers the server gave.
void PgTable::readRows(Batch &out, const std::vector<qint64> &rowids,
                       const std::vector<bool> *columns) const {
    const QString sql = QStringLiteral("SELECT ") + selectList(columns) + QStringLiteral(" FROM ") +
                        m_from + QStringLiteral(" WHERE ") + QLatin1String(kPgRowidColumn);
    if (rowids.size() == 1) {
        appendRows(out, m_conn->execPrepared(sql + QStringLiteral(" = ?"), {rowids.front()}),
                   columns);
        return;
    }
    QByteArray ids = "{";
    for (const qint64 id : rowids) {
        if (ids.size() > 1)
            ids += ',';
        ids += QByteArray::number(id);
    }
    ids += '}';
    appendRows(out,
               m_conn->execPrepared(sql + QStringLiteral(" = ANY(?::bigint[])"),
                                    {QString::fromLatin1(ids)}),
               columns);
}

qint64 PgTable::recordCount() const {
    requireOpen();
    return m_conn->execPrepared(QStringLiteral("SELECT count(*) FROM ") + m_from).integer(0, 0);
}

void PgTable::writeColumns(const std::vector<int> &columns, const QVariantList &values,
                           QStringList &names, QVariantList &binds) const {
    for (size_t i = 0; i < columns.size(); ++i) {
        const Naming &n = m_naming[size_t(columns[i])];
        names << n.quoted;
        binds << values[qsizetype(i)];
        // The key column follows its field in the same statement.
        if (!n.key.isEmpty()) {
            names << n.key;
            binds << keyParameter(columns[i], values[qsizetype(i)]);
        }
    }
}

void PgTable::insertRow(const std::vector<int> &columns, const QVariantList &values) {
    QStringList names;
    QVariantList binds;
    writeColumns(columns, values, names, binds);
    QString sql = QStringLiteral("INSERT INTO ") + m_from;
    if (names.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    }
    writeStatement(sql, binds);
}

void PgTable::updateRow(qint64 rowid, const std::vector<int> &columns, const QVariantList &values) {
    QStringList names;
    QVariantList binds;
    writeColumns(columns, values, names, binds);
    QString sql = QStringLiteral("UPDATE ") + m_from + QStringLiteral(" SET ");
    for (qsizetype i = 0; i < names.size(); ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + names[i] + QStringLiteral(" = ?");
    sql += QStringLiteral(" WHERE ") + QLatin1String(kPgRowidColumn) + QStringLiteral(" = ?");
    writeStatement(sql, binds + QVariantList{rowid});
}

void PgTable::deleteRow(qint64 rowid) {
    writeStatement(QStringLiteral("DELETE FROM ") + m_from + QStringLiteral(" WHERE ") +
                       QLatin1String(kPgRowidColumn) + QStringLiteral(" = ?"),
                   {rowid});
}

// A write outside a Transaction takes the write locks as one does, so that waiting for another
// workstation's lock is told to the window here too instead of freezing it without a word.
void PgTable::writeStatement(const QString &sql, const QVariantList &binds) {
    requireOpen();
    if (m_conn->inTransaction) {
        m_conn->execPrepared(sql, binds);
        return;
    }
    beginWrite();
    try {
        m_conn->execPrepared(sql, binds);
    } catch (const StoreError &) {
        m_conn->inTransaction = false;
        m_conn->exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    endWrite(true);
}

QString PgTable::selectFields(const QStringList &fields, std::vector<int> &cols,
                              const QString &more) const {
    requireOpen();
    QStringList names;
    for (const QString &f : fields) {
        cols.push_back(columnIndex(f));
        names << m_naming[size_t(cols.back())].quoted;
    }
    if (!more.isEmpty())
        names << more;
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
    visitInOrder(fields, filter, visit, tick, false);
}

// The count goes in the same statement, in its snapshot, so that it is exactly the records the
// visit's read examined, without a round trip of its own.
qint64 PgTable::visitOrderedCounting(const QStringList &fields, const FieldFilter *filter,
                                     const std::function<bool(const QVariantList &)> &visit,
                                     const std::function<bool()> &tick) const {
    const qint64 counted = visitInOrder(fields, filter, visit, tick, true);
    return counted >= 0 ? counted : recordCount();
}

qint64 PgTable::visitInOrder(const QStringList &fields, const FieldFilter *filter,
                             const std::function<bool(const QVariantList &)> &visit,
                             const std::function<bool()> &tick, bool counting) const {
    std::vector<int> cols;
    QString sql = selectFields(fields, cols,
                               counting ? QStringLiteral("(SELECT count(*) FROM %1)").arg(m_from)
                                        : QString());
    QVariantList params;
    if (filter) {
        sql += QStringLiteral(" WHERE ") + filterCondition(*filter);
        params << filterParameter(*filter);
    }
    sql += orderBy(0, true);
    std::vector<bool> dates;
    for (const int c : cols)
        dates.push_back(columns()[size_t(c)].type == ColumnType::Date);
    QVariantList values;
    qint64 seen = 0;
    qint64 counted = -1;
    const int countColumn = int(cols.size());
    // The tick also runs while the server sorts, before the first record arrives.
    m_conn->forEachRow(
        sql, params,
        [&](const PgResult &r) {
            if (counting && counted < 0)
                counted = r.integer(0, countColumn);
            if (tick && ++seen % 4096 == 0 && !tick())
                return false;
            values.clear();
            for (size_t i = 0; i < cols.size(); ++i) {
                if (dates[i] && !r.isNull(0, int(i)))
                    values << dateOrText(r.bytes(0, int(i)), r.length(0, int(i)));
                else
                    values << r.value(0, int(i));
            }
            return visit(values);
        },
        tick);
    return counted;
}

void PgTable::countAlike(
    const QStringList &fields,
    const std::function<void(const QByteArrayView *values, qint64 count)> &visit,
    const std::function<void(qint64 read)> &progress) const {
    requireOpen();
    // The texts as stored, so that the key collation does not put JOSE and jose together.
    QStringList raw, exact, positions;
    for (const QString &f : fields) {
        const QString &q = m_naming[size_t(columnIndex(f))].quoted;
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
    if (keyColumns().empty()) {
        order = QStringLiteral("min(%1)").arg(rowid);
    } else if (keyColumns().size() == 1 && !m_naming[size_t(keyColumns()[0])].key.isEmpty()) {
        const QString &key = m_naming[size_t(keyColumns()[0])].key;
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
    // While the server groups, the caller is told that nothing more was read yet, now and then,
    // so that its window paints.
    const std::function<bool()> waiting = [&] {
        progress(read);
        return true;
    };
    m_conn->forEachRow(
        query, {},
        [&](const PgResult &r) {
            for (int i = 0; i < n; ++i)
                values[size_t(i)] = r.isNull(0, i) ? QByteArrayView()
                                                   : QByteArrayView(r.bytes(0, i), r.length(0, i));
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
        },
        progress ? waiting : std::function<bool()>());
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
        const Naming &c = m_naming[size_t(cols.back())];
        names << c.quoted;
        if (!c.key.isEmpty())
            names << c.key;
    }
    if (cols.empty())
        throw StoreError(QStringLiteral("Cópia sem campos para %1").arg(name()));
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
                if (!m_naming[size_t(cols[i])].key.isEmpty()) {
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
    closeStream();
    m_streamConn.reset();
    m_conn.reset();
    forgetBatch();
}

// ---------------------------------------------------------------- freshness and writes

std::optional<qint64> PgTable::writeCount() const {
    if (!m_conn || m_conn->inTransaction)
        return std::nullopt;
    const PgResult r = m_conn->execPrepared(
        QStringLiteral("SELECT v FROM %1 WHERE tabela = ?").arg(QLatin1String(kPgVersionTable)),
        {m_physical});
    return r.rows() ? r.integer(0, 0) : 0;
}

std::chrono::microseconds PgTable::freshnessInterval() const {
    return kFreshnessInterval;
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
        reloadCurrent();
    }
    noteVersion();
}

} // namespace votrana
