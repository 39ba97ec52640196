// Records counted alike in some fields in one read in adding order: walking a million records
// through an index costs a row fetch per record, while each combination's place in index order
// only needs the key of its first record, kept as the rows stream by.
#include "sqlitetable.h"
#include "store_internal.h"

#include <QHash>

#include <algorithm>
#include <cstring>

#include <sqlite3.h>

namespace votrana {
namespace {

// One key value as SQLite holds it; data points into the row or into a kept copy.
struct KeyCell {
    int type = SQLITE_NULL;
    qint64 i = 0;
    double r = 0;
    const void *data = nullptr;
    int size = 0;
};

KeyCell ReadCell(sqlite3_stmt *s, int col) {
    KeyCell c;
    c.type = sqlite3_column_type(s, col);
    switch (c.type) {
    case SQLITE_INTEGER:
        c.i = sqlite3_column_int64(s, col);
        break;
    case SQLITE_FLOAT:
        c.r = sqlite3_column_double(s, col);
        break;
    case SQLITE_TEXT:
        c.data = sqlite3_column_text(s, col);
        c.size = sqlite3_column_bytes(s, col);
        break;
    case SQLITE_BLOB:
        c.data = sqlite3_column_blob(s, col);
        c.size = sqlite3_column_bytes(s, col);
        break;
    default:
        break;
    }
    return c;
}

// SQLite's order of storage classes: nulls, numbers, texts, blobs.
int ClassRank(int type) {
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

template <typename T> int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareBytes(const void *a, int na, const void *b, int nb) {
    const int n = std::min(na, nb);
    const int c = n > 0 ? std::memcmp(a, b, size_t(n)) : 0;
    return c != 0 ? Sign(c, 0) : Sign(na, nb);
}

// Two values as an ORDER BY on their column sorts them; keyOrder for a column in the key order.
int CompareCells(const KeyCell &a, const KeyCell &b, bool keyOrder) {
    const int ra = ClassRank(a.type), rb = ClassRank(b.type);
    if (ra != rb)
        return Sign(ra, rb);
    switch (ra) {
    case 0:
        return 0;
    case 1:
        if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
            return Sign(a.i, b.i);
        // long double holds every 64-bit integer exactly, as SQLite's own mixed comparison does.
        return Sign(a.type == SQLITE_INTEGER ? static_cast<long double>(a.i) : a.r,
                    b.type == SQLITE_INTEGER ? static_cast<long double>(b.i) : b.r);
    case 2:
        return keyOrder ? Sign(CompareKeyBytes(a.data, a.size, b.data, b.size), 0)
                        : CompareBytes(a.data, a.size, b.data, b.size);
    default:
        return CompareBytes(a.data, a.size, b.data, b.size);
    }
}

// The first record seen of one combination: its key cells, their bytes kept in text.
struct FirstKey {
    std::vector<KeyCell> cells;
    QByteArray text;
    qint64 rowid = 0;

    void take(sqlite3_stmt *s, int from, int n, qint64 id) {
        cells.resize(size_t(n));
        text.resize(0);
        std::vector<qsizetype> at(size_t(n), -1);
        for (int k = 0; k < n; ++k) {
            cells[size_t(k)] = ReadCell(s, from + k);
            if (cells[size_t(k)].data) {
                at[size_t(k)] = text.size();
                text.append(static_cast<const char *>(cells[size_t(k)].data),
                            cells[size_t(k)].size);
            }
        }
        for (int k = 0; k < n; ++k)
            if (at[size_t(k)] >= 0)
                cells[size_t(k)].data = text.constData() + at[size_t(k)];
        rowid = id;
    }
};

int CompareKeyCells(const std::vector<KeyCell> &a, const std::vector<KeyCell> &b,
                    const std::vector<bool> &keyOrder) {
    for (size_t k = 0; k < keyOrder.size(); ++k)
        if (const int c = CompareCells(a[k], b[k], keyOrder[k]))
            return c;
    return 0;
}

struct Alike {
    QByteArray values; // each value as its length (-1 for a null) and its bytes
    qint64 count = 0;
    FirstKey first;
};

void AppendValue(QByteArray &out, const char *data, int size) {
    const qint32 n = data ? qint32(size) : -1;
    out.append(reinterpret_cast<const char *>(&n), sizeof n);
    if (data)
        out.append(data, size);
}

void SplitValues(const QByteArray &values, std::vector<QByteArrayView> &out) {
    const char *p = values.constData();
    for (QByteArrayView &v : out) {
        qint32 n;
        std::memcpy(&n, p, sizeof n);
        p += sizeof n;
        v = n < 0 ? QByteArrayView() : QByteArrayView(p, n);
        if (n > 0)
            p += n;
    }
}

} // namespace

std::optional<std::vector<bool>> SqliteTable::keyCollations() const {
    std::vector<bool> keyOrder;
    const QByteArray table = m_table.toUtf8();
    const QByteArray schema = m_schemaName.toUtf8();
    for (int k : keyColumns()) {
        const QByteArray col = columns()[size_t(k)].name.toUtf8();
        const char *collation = nullptr;
        if (sqlite3_table_column_metadata(
                m_db->handle(), schema.isEmpty() ? nullptr : schema.constData(), table.constData(),
                col.constData(), nullptr, &collation, nullptr, nullptr, nullptr) != SQLITE_OK ||
            !collation)
            return std::nullopt;
        if (sqlite3_stricmp(collation, kCollation) == 0)
            keyOrder.push_back(true);
        else if (sqlite3_stricmp(collation, "BINARY") == 0)
            keyOrder.push_back(false);
        else
            return std::nullopt;
    }
    return keyOrder;
}

void SqliteTable::countAlike(
    const QStringList &fields,
    const std::function<void(const QByteArrayView *values, qint64 count)> &visit,
    const std::function<void(qint64 read)> &progress) const {
    requireOpen();
    // An order not reproduced here is followed by reading in index order itself.
    const std::optional<std::vector<bool>> keyOrder = keyCollations();
    std::vector<int> cols;
    QString sql;
    if (keyOrder) {
        QStringList names;
        for (const QString &f : fields) {
            cols.push_back(columnIndex(f));
            names << quotedColumn(cols.back());
        }
        for (int k : keyColumns())
            names << quotedColumn(k);
        names << m_rid;
        sql = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
              QStringLiteral(" FROM ") + m_from + QStringLiteral(" ORDER BY ") + m_rid;
    } else {
        sql = scanQuery(fields, cols);
    }
    const int nFields = int(cols.size());
    const int nKeys = keyOrder ? int(keyColumns().size()) : 0;
    // One statement: the count is one consistent reading even while others commit.
    Stmt s(m_db->handle(), sql);
    sqlite3_stmt *st = s.get();
    std::vector<Alike> alike;
    QHash<QByteArray, qsizetype> alikeOf;
    QByteArray values;
    std::vector<KeyCell> row(static_cast<size_t>(nKeys));
    qint64 read = 0;
    while (s.step()) {
        values.resize(0);
        for (int i = 0; i < nFields; ++i)
            AppendValue(values, reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                        sqlite3_column_bytes(st, i));
        const qint64 rowid = keyOrder ? sqlite3_column_int64(st, nFields + nKeys) : 0;
        const auto it = alikeOf.constFind(values);
        if (it == alikeOf.cend()) {
            alikeOf.insert(values, qsizetype(alike.size()));
            alike.push_back({values, 1, {}});
            if (keyOrder)
                alike.back().first.take(st, nFields, nKeys, rowid);
        } else {
            Alike &a = alike[size_t(it.value())];
            ++a.count;
            if (keyOrder) {
                // Rows come in adding order, so a key that only ties keeps the earlier record.
                for (int k = 0; k < nKeys; ++k)
                    row[size_t(k)] = ReadCell(st, nFields + k);
                if (CompareKeyCells(row, a.first.cells, *keyOrder) < 0)
                    a.first.take(st, nFields, nKeys, rowid);
            }
        }
        if (progress)
            progress(++read);
    }
    std::vector<const Alike *> order;
    order.reserve(alike.size());
    for (const Alike &a : alike)
        order.push_back(&a);
    if (keyOrder)
        std::sort(order.begin(), order.end(), [&](const Alike *a, const Alike *b) {
            const int c = CompareKeyCells(a->first.cells, b->first.cells, *keyOrder);
            return c != 0 ? c < 0 : a->first.rowid < b->first.rowid;
        });
    std::vector<QByteArrayView> views(static_cast<size_t>(nFields));
    for (const Alike *a : order) {
        SplitValues(a->values, views);
        visit(views.data(), a->count);
    }
}

} // namespace votrana
