#include "batchedcursor.h"

#include <QDate>
#include <algorithm>
#include <cctype>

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

// ---------------------------------------------------------------- batches

void BatchedCursor::Batch::reserve(int rows, size_t ncol) {
    rowids.reserve(rowids.size() + size_t(rows));
    cells.reserve(cells.size() + size_t(rows) * ncol);
    text.reserve(text.size() + qsizetype(rows) * 384);
}

void BatchedCursor::Batch::addNull() {
    cells.emplace_back();
}

void BatchedCursor::Batch::addMissing() {
    Cell c;
    c.kind = Cell::Missing;
    cells.push_back(c);
}

void BatchedCursor::Batch::addInt(qint64 v) {
    Cell c;
    c.kind = Cell::Int;
    c.i = v;
    cells.push_back(c);
}

void BatchedCursor::Batch::addReal(double v) {
    Cell c;
    c.kind = Cell::Real;
    c.d = v;
    cells.push_back(c);
}

void BatchedCursor::Batch::addText(const char *bytes, int len) {
    Cell c;
    c.kind = Cell::Text;
    c.len = len;
    c.off = text.size();
    text.append(bytes, len);
    cells.push_back(c);
}

// ---------------------------------------------------------------- set-up and fields

BatchedCursor::~BatchedCursor() = default;

void BatchedCursor::setUp(const QString &tableName, std::vector<Column> columns) {
    m_name = tableName;
    m_columns = std::move(columns);
    m_columnByName.clear();
    for (size_t c = 0; c < m_columns.size(); ++c)
        m_columnByName.insert(m_columns[c].name.toLower(), int(c));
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

StoreError BatchedCursor::noCurrent() const {
    return StoreError(QStringLiteral("Nenhum registro atual em %1").arg(m_name),
                      StoreError::NoCurrent);
}

void BatchedCursor::requireOpen() const {
    if (!isOpen())
        throw StoreError(QStringLiteral("Tabela %1 está fechada").arg(m_name),
                         StoreError::NoCurrent);
}

void BatchedCursor::requireCurrent() const {
    requireOpen();
    if (m_state != OnRecord)
        throw noCurrent();
}

QStringList BatchedCursor::fieldNames() const {
    QStringList out;
    for (const auto &c : m_columns)
        out << c.name;
    return out;
}

bool BatchedCursor::hasField(const QString &field) const {
    return m_columnByName.contains(field.toLower());
}

int BatchedCursor::columnIndex(const QString &field) const {
    const auto it = m_columnByName.constFind(field.toLower());
    if (it == m_columnByName.cend())
        throw StoreError(QStringLiteral("Campo %1 não existe em %2").arg(field, m_name),
                         StoreError::Missing);
    return *it;
}

int BatchedCursor::checkedIndex(ColumnHandle column) const {
    if (column.at < 0 || size_t(column.at) >= m_columns.size())
        throw StoreError(QStringLiteral("Campo sem nome em %1").arg(m_name), StoreError::Missing);
    return column.at;
}

void BatchedCursor::setIndex(const QString &name) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    std::vector<int> cols;
    if (!name.isEmpty())
        cols = indexKeyColumns(name);
    // The cursor keeps its record; only the order of the following moves changes.
    const bool on = m_state == OnRecord;
    const qint64 rowid = on ? m_batch.rowids[size_t(m_pos)] : 0;
    m_indexName = name;
    m_keyColumns = std::move(cols);
    m_batchFilter.reset();
    dropStream();
    if (on) {
        reloadRow(rowid);
    } else {
        m_haveAnchor = false;
        if (m_state == Deleted)
            m_state = BeforeStart;
    }
}

QStringList BatchedCursor::indexColumns() const {
    QStringList out;
    for (int c : m_keyColumns)
        out << m_columns[size_t(c)].name;
    return out;
}

// ---------------------------------------------------------------- values

QVariant BatchedCursor::dateOrText(const char *bytes, int len) {
    const QDate d = IsoDate(bytes, len);
    if (d.isValid())
        return d;
    return QString::fromUtf8(bytes, len);
}

QString
BatchedCursor::pieceCondition(const Piece &piece, bool forward, const QString &rid,
                              const std::function<QString(int col)> &column,
                              const std::function<QVariant(int col, const QVariant &)> &param,
                              QVariantList &params) const {
    const std::vector<int> &keys = keyColumns();
    QStringList where;
    // Equality on the leading key columns, a null key matching null.
    for (size_t k = 0; k < piece.equal.size(); ++k) {
        const QString c = column(keys[k]);
        if (piece.equal[k].isValid()) {
            where << c + QStringLiteral(" = ?");
            params << param(keys[k], piece.equal[k]);
        } else {
            where << c + QStringLiteral(" IS NULL");
        }
    }
    if (piece.bound != Piece::None) {
        const int key = keys[piece.equal.size()];
        const QString c = column(key);
        switch (piece.bound) {
        case Piece::Above:
            where << c + QStringLiteral(" > ?");
            params << param(key, piece.boundValue);
            break;
        case Piece::Below:
            where << c + QStringLiteral(" < ?");
            params << param(key, piece.boundValue);
            break;
        case Piece::NotNull:
            where << c + QStringLiteral(" IS NOT NULL");
            break;
        case Piece::Null:
        case Piece::None:
            where << c + QStringLiteral(" IS NULL");
            break;
        }
    } else if (piece.rowid) {
        where << rid + (forward
                            ? (piece.inclusive ? QStringLiteral(" >= ?") : QStringLiteral(" > ?"))
                            : (piece.inclusive ? QStringLiteral(" <= ?") : QStringLiteral(" < ?")));
        params << *piece.rowid;
    }
    return where.join(QStringLiteral(" AND "));
}

QVariant BatchedCursor::cellValue(const Batch &b, int row, int col) const {
    return readCell(b, row, col, m_columns[size_t(col)].type == ColumnType::Date);
}

QVariant BatchedCursor::keyValue(const Batch &b, int row, int col) const {
    return readCell(b, row, col, false);
}

QVariant BatchedCursor::readCell(const Batch &b, int row, int col, bool asDate) const {
    const size_t at = size_t(row) * m_columns.size() + size_t(col);
    if (b.cells[at].kind == Cell::Missing)
        loadColumn(col);
    const Cell &c = b.cells[at];
    switch (c.kind) {
    case Cell::Missing:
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
    return asDate ? dateOrText(bytes, c.len) : QString::fromUtf8(bytes, c.len);
}

std::optional<QVariant> BatchedCursor::storable(int col, const QVariant &v) const {
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (m_columns[size_t(col)].type) {
    case ColumnType::Text:
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toString();
    case ColumnType::Integer: {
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
    case ColumnType::Real: {
        bool ok = false;
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok)
                                                          : v.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return d;
    }
    case ColumnType::Date: {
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

QVariant BatchedCursor::toStore(int col, const QVariant &v) const {
    if (std::optional<QVariant> stored = storable(col, v))
        return *stored;
    const Column &c = m_columns[size_t(col)];
    throw StoreError((c.type == ColumnType::Date ? QStringLiteral("Data inválida para %1")
                                                 : QStringLiteral("Tipo incompatível para %1"))
                         .arg(c.name),
                     StoreError::Constraint);
}

std::optional<QVariant> BatchedCursor::foreignSeekKey(int, const QVariant &) const {
    return std::nullopt;
}

QVariant BatchedCursor::value(ColumnHandle column) const {
    requireOpen();
    const int c = checkedIndex(column);
    if (m_editMode != NoEdit) {
        const QVariant &v = m_buffer[size_t(c)];
        if (m_columns[size_t(c)].type == ColumnType::Date && v.isValid())
            return QDate::fromString(v.toString(), Qt::ISODate);
        return v;
    }
    requireCurrent();
    m_readCols[size_t(c)] = true;
    return cellValue(m_batch, m_pos, c);
}

// One read by id for the whole batch, when a walk first reads a field it did not fetch.
void BatchedCursor::loadColumn(int col) const {
    QHash<qint64, int> rowOf;
    rowOf.reserve(m_batch.size());
    for (int r = 0; r < m_batch.size(); ++r)
        rowOf.insert(m_batch.rowids[size_t(r)], r);
    Batch one;
    std::vector<bool> only(m_columns.size(), false);
    only[size_t(col)] = true;
    readRows(one, m_batch.rowids, &only);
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

std::vector<QVariant> BatchedCursor::anchorKey() const {
    if (m_state != OnRecord)
        return m_anchorValues;
    std::vector<QVariant> key;
    key.reserve(m_keyColumns.size());
    for (int c : m_keyColumns)
        key.push_back(keyValue(m_batch, m_pos, c));
    return key;
}

// ---------------------------------------------------------------- reading in batches

// The lexicographic "after" (or "before") a key is split into pieces that each use the index
// (equal leading columns, a range on the next one), which also handles null keys, where
// comparisons of whole keys would not.
std::vector<BatchedCursor::Piece> BatchedCursor::piecesFrom(const std::vector<QVariant> &key,
                                                            std::optional<qint64> rowid,
                                                            bool forward, bool inclusive) const {
    const size_t m = key.size();
    std::vector<Piece> pieces;
    if (m == 0 && !rowid) { // from one end of the table
        pieces.emplace_back();
        return pieces;
    }
    // Records with the same key, then by id (or all of them for a seek).
    Piece same;
    same.equal = key;
    same.rowid = rowid;
    same.inclusive = inclusive;
    pieces.push_back(same);
    // Then records whose key differs first at column j, nearest first.
    for (size_t j = m; j-- > 0;) {
        Piece piece;
        piece.equal.assign(key.begin(), key.begin() + long(j));
        if (forward) {
            if (key[j].isValid()) {
                piece.bound = Piece::Above;
                piece.boundValue = key[j];
            } else {
                piece.bound = Piece::NotNull;
            }
            pieces.push_back(piece);
        } else {
            if (!key[j].isValid())
                continue; // nothing sorts before null
            piece.bound = Piece::Below;
            piece.boundValue = key[j];
            pieces.push_back(piece);
            piece.bound = Piece::Null;
            piece.boundValue = QVariant();
            pieces.push_back(piece);
        }
    }
    return pieces;
}

// Reads up to limit records next to a key in index order, piece after piece.
int BatchedCursor::fetchRange(Batch &out, const std::vector<QVariant> &key,
                              std::optional<qint64> rowid, bool forward, bool inclusive, int limit,
                              const FieldFilter *filter, const std::vector<bool> *columns) const {
    int got = 0;
    for (const Piece &piece : piecesFrom(key, rowid, forward, inclusive)) {
        if (got >= limit)
            break;
        got += readPiece(out, piece, forward, limit - got, filter, columns);
    }
    return got;
}

void BatchedCursor::positionAt(Batch &&b, int pos) {
    m_version = m_fetchVersion;
    m_batch = std::move(b);
    m_pos = pos;
    m_state = OnRecord;
    m_empty = false;
    m_haveAnchor = true;
}

void BatchedCursor::setNoCurrent(State s) {
    if (m_state == OnRecord) {
        m_anchorValues = anchorKey();
        m_anchorRowid = m_batch.rowids[size_t(m_pos)];
        m_haveAnchor = true;
    }
    m_state = s;
    m_batch = Batch{};
    m_batchFilter.reset();
}

void BatchedCursor::forgetBatch() {
    m_streaming = false;
    m_streamGoesOn = false;
    m_batch = Batch{};
    m_state = BeforeStart;
    m_editMode = NoEdit;
}

void BatchedCursor::stepFrom(bool forward, bool inclusive, const FieldFilter *filter) {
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
    const std::vector<bool> needed =
        narrow ? m_walkCols : std::vector<bool>(m_columns.size(), true);
    Batch b;
    int got = readFromStream(b, forward, inclusive, filter, needed);
    const bool fromStream = got >= 0;
    if (!fromStream) {
        beginFetch();
        const int limit = m_nextBatch;
        m_nextBatch = std::min(m_nextBatch * 2, m_maxBatch);
        got = fetchRange(b, key, rowid, forward, inclusive, limit, filter,
                         narrow ? &m_walkCols : nullptr);
        // A filtered walk counts every full batch: each record it keeps may have cost the
        // backend many records read through the index.
        if (forward && got == limit && (limit >= m_maxBatch || filter))
            ++m_fullBatches;
        else
            m_fullBatches = 0;
    }
    if (got == 0) {
        setNoCurrent(forward ? AfterEnd : BeforeStart);
        return;
    }
    if (!forward) { // keep the batch in index order so that moveNext can use it too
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
    m_streamGoesOn = fromStream;
    if (filter)
        m_batchFilter = *filter;
    else
        m_batchFilter.reset();
    if (!fromStream)
        maybeOpenStream(filter, needed);
}

// ---------------------------------------------------------------- streams

// The stream goes on only where the walk it was opened for goes on: forward from the last
// record of its previous batch, with the same filter and fields it holds, and while nobody has
// committed since it opened (asked here once per batch, as a keyset read asks).
int BatchedCursor::readFromStream(Batch &out, bool forward, bool inclusive,
                                  const FieldFilter *filter, const std::vector<bool> &needed) {
    if (!m_streaming)
        return -1;
    bool fits = forward && !inclusive && m_state == OnRecord && m_streamGoesOn &&
                m_pos + 1 == m_batch.size() && m_streamFilter.has_value() == (filter != nullptr) &&
                (!filter || *m_streamFilter == *filter);
    for (size_t c = 0; fits && c < needed.size(); ++c)
        fits = !needed[c] || m_streamCols[c];
    int got = 0;
    try {
        if (fits) {
            const std::optional<qint64> v = writeCount();
            fits = v && *v == m_streamVersion;
        }
        if (!fits) {
            dropStream();
            return -1;
        }
        got = readStream(out, m_maxBatch);
    } catch (const StoreError &) {
        // A failure (a dropped connection) is told once: the next move reads by key.
        dropStream();
        throw;
    }
    if (got == 0) {
        // Spent: a keyset read from here also finds what was added after it opened.
        dropStream();
        return -1;
    }
    m_fetchVersion = m_streamVersion;
    return got;
}

// A walk that has grown its batches to the longest size (some eight thousand records read on
// by moves, not jumps), or a filtered one that has filled two batches one after another, is
// taken to go on to the end; opening costs the backend about one ordered read of the rest.
void BatchedCursor::maybeOpenStream(const FieldFilter *filter, const std::vector<bool> &needed) {
    const int longWalk = filter ? 2 : 1;
    if (m_streaming || m_fullBatches < longWalk || m_batch.size() == 0)
        return;
    const std::optional<qint64> v = writeCount();
    if (!v || *v != m_version)
        return; // the batch is already stale: the next move reads afresh
    // Fields a walk once needed stay in a stream opened again, so that a walk reading some
    // fields now and then does not open one stream after another.
    std::vector<bool> cols = needed;
    if (m_streamCols.size() == cols.size())
        for (size_t c = 0; c < cols.size(); ++c)
            cols[c] = cols[c] || m_streamCols[c];
    const int last = m_batch.size() - 1;
    std::vector<QVariant> key;
    for (int c : m_keyColumns)
        key.push_back(keyValue(m_batch, last, c));
    const std::vector<Piece> pieces = piecesFrom(key, m_batch.rowids[size_t(last)], true, false);
    if (!openStream(pieces, filter, &cols)) {
        m_fullBatches = 0; // asked again after the next long batch: it may stream then
        return;
    }
    m_streaming = true;
    m_streamFilter = filter ? std::optional<FieldFilter>(*filter) : std::nullopt;
    m_streamCols = std::move(cols);
    m_streamVersion = *v;
    m_fullBatches = 0;
    m_streamGoesOn = true;
}

void BatchedCursor::dropStream() {
    m_fullBatches = 0;
    m_streamGoesOn = false;
    if (!m_streaming)
        return;
    m_streaming = false;
    closeStream();
}

bool BatchedCursor::openStream(const std::vector<Piece> &, const FieldFilter *,
                               const std::vector<bool> *) {
    return false;
}

int BatchedCursor::readStream(Batch &, int) {
    return 0;
}

void BatchedCursor::closeStream() {}

void BatchedCursor::reloadRow(qint64 rowid) {
    dropStream();
    beginFetch();
    Batch b;
    readRows(b, {rowid}, nullptr);
    if (b.size() == 0) {
        m_anchorRowid = rowid;
        setNoCurrent(Deleted);
        return;
    }
    positionAt(std::move(b), 0);
    m_batchFilter.reset();
}

void BatchedCursor::reloadCurrent() {
    if (m_state == OnRecord)
        reloadRow(m_batch.rowids[size_t(m_pos)]);
}

// ---------------------------------------------------------------- moves

void BatchedCursor::moveToEnd(bool first) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    dropStream();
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
        throw noCurrent();
    }
    positionAt(std::move(b), 0);
}

void BatchedCursor::moveFirst() {
    moveToEnd(true);
}

void BatchedCursor::moveLast() {
    moveToEnd(false);
}

void BatchedCursor::moveNext() {
    step(true);
}

void BatchedCursor::movePrevious() {
    step(false);
}

void BatchedCursor::step(bool forward) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    // Past the end in the direction of the move there is nowhere to go; past the other end the
    // move comes back in from the last record seen (or from that end when none was).
    const State behind = forward ? AfterEnd : BeforeStart;
    switch (m_state) {
    case AfterEnd:
    case BeforeStart:
        if (m_state == behind)
            throw noCurrent();
        if (!m_haveAnchor) {
            moveToEnd(forward);
            return;
        }
        stepFrom(forward, true, nullptr);
        return;
    case Deleted:
        stepFrom(forward, false, nullptr);
        return;
    case OnRecord:
        refreshIfStale();
        if (m_state != OnRecord) { // the record was deleted elsewhere
            stepFrom(forward, false, nullptr);
            return;
        }
        if (!m_batchFilter && (forward ? m_pos + 1 < m_batch.size() : m_pos > 0)) {
            m_pos += forward ? 1 : -1;
            return;
        }
        stepFrom(forward, false, nullptr);
        return;
    }
}

bool BatchedCursor::nextMatching(const FieldFilter &filter, bool includeCurrent) {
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
        dropStream();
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

void BatchedCursor::seek(const QString &op, const QVariantList &keys) {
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
    bool findable = true;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const int col = m_keyColumns[size_t(k)];
        std::optional<QVariant> stored = storable(col, keys[k]);
        // A key of the wrong type is no failure: it finds what the backend says it finds.
        if (!stored)
            stored = foreignSeekKey(col, keys[k]);
        findable = findable && stored.has_value();
        key.push_back(stored ? *stored : QVariant());
    }
    dropStream();
    beginFetch();
    Batch b;
    m_nextBatch = 32;
    int got = 0;
    if (!findable) {
        got = 0;
    } else if (equal) {
        Piece piece;
        piece.equal = key;
        got = readPiece(b, piece, true, 1, nullptr, nullptr);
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

qint64 BatchedCursor::bookmark() const {
    requireCurrent();
    return m_batch.rowids[size_t(m_pos)];
}

void BatchedCursor::moveToBookmark(qint64 mark) {
    requireOpen();
    if (m_editMode != NoEdit)
        cancelUpdate();
    m_nextBatch = 32; // a jump is usually followed by a short read, not a long walk
    reloadRow(mark);
    if (m_state != OnRecord)
        throw noCurrent();
}

// ---------------------------------------------------------------- writes

void BatchedCursor::addNew() {
    requireOpen();
    m_editMode = Adding;
    m_buffer.assign(m_columns.size(), QVariant());
    m_dirty.assign(m_columns.size(), false);
}

void BatchedCursor::edit() {
    requireCurrent();
    reloadRow(m_batch.rowids[size_t(m_pos)]); // edit the record as it is kept now
    requireCurrent();
    m_editMode = Editing;
    m_buffer.clear();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const QVariant v = cellValue(m_batch, m_pos, int(c));
        m_buffer.push_back(v.isValid() ? toStore(int(c), v) : QVariant());
    }
    m_dirty.assign(m_columns.size(), false);
}

void BatchedCursor::setValue(ColumnHandle column, const QVariant &value) {
    requireOpen();
    const int c = checkedIndex(column);
    if (m_editMode == NoEdit)
        throw StoreError(QStringLiteral("Atualização sem AddNew ou Edit em %1").arg(m_name),
                         StoreError::NoCurrent);
    m_buffer[size_t(c)] = toStore(c, value);
    m_dirty[size_t(c)] = true;
}

void BatchedCursor::update() {
    requireOpen();
    if (m_editMode == NoEdit)
        throw StoreError(QStringLiteral("Atualização sem AddNew ou Edit em %1").arg(m_name),
                         StoreError::NoCurrent);
    std::vector<int> cols;
    QVariantList values;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (!m_dirty[c])
            continue;
        cols.push_back(int(c));
        values << m_buffer[c];
    }
    const EditMode mode = m_editMode;
    m_editMode = NoEdit;
    if (mode == Adding) {
        insertRow(cols, values);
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
    if (!cols.empty())
        updateRow(rowid, cols, values);
    reloadRow(rowid);
}

void BatchedCursor::cancelUpdate() {
    m_editMode = NoEdit;
}

void BatchedCursor::remove() {
    requireCurrent();
    if (m_editMode != NoEdit)
        cancelUpdate();
    deleteRow(m_batch.rowids[size_t(m_pos)]);
    setNoCurrent(Deleted);
}

// ---------------------------------------------------------------- freshness

// Taken before the records are read, so a commit landing while they are read is noticed later.
void BatchedCursor::beginFetch() {
    const std::optional<qint64> v = writeCount();
    if (!v)
        return;
    m_fetchVersion = *v;
    m_versionCheckedAt = std::chrono::steady_clock::now();
}

void BatchedCursor::noteVersion() {
    const std::optional<qint64> v = writeCount();
    if (!v)
        return;
    m_version = *v;
    m_versionCheckedAt = std::chrono::steady_clock::now();
}

// Another workstation's commit is noticed on the next move: the batch read before it is dropped
// and the walk goes on from the current key. The question has a price, so a fast walk asks it
// at most every freshnessInterval().
void BatchedCursor::refreshIfStale() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_versionCheckedAt < freshnessInterval())
        return;
    std::optional<qint64> v;
    try {
        v = writeCount();
    } catch (const StoreError &) {
        // A dropped connection is told once: the stream, which a server restart also ended,
        // goes with it, and the next move reads by key.
        dropStream();
        throw;
    }
    if (!v)
        return;
    m_versionCheckedAt = now;
    if (*v == m_version)
        return;
    m_version = *v;
    if (m_state == OnRecord) {
        const std::optional<FieldFilter> filter = m_batchFilter;
        reloadRow(m_batch.rowids[size_t(m_pos)]);
        if (m_state == OnRecord)
            m_batchFilter = filter; // one row left: the next move reads afresh
    }
}

} // namespace votrana
