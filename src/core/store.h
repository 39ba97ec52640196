#pragma once
// The record store: named tables in database files, named ordered indexes, positioned cursors.
// Screens speak only of tables, indexes, keys and field values; SQLite stays behind this header.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace votrana {

class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// One open database file, shared and read-write. Cursors keep it alive.
class Database {
public:
    // Opens an existing file; a missing file is an error (the installation creates them).
    static std::shared_ptr<Database> open(const QString &path);
    // Creates the file when missing (used by the installation only).
    static std::shared_ptr<Database> create(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    void exec(const QString &sql);
    bool hasTable(const QString &table) const;
    // Copies a consistent snapshot of this database to another file.
    void backupTo(const QString &targetPath) const;
    sqlite3 *handle() const { return m_db; }

    // Takes over an open connection; use open() or create().
    Database(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path)) {}

private:
    sqlite3 *m_db;
    QString m_path;
};

// Groups several updates into one commit on purpose; rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

// A condition on one field that a walk can test inside the store instead of record by record.
struct FieldFilter {
    enum Kind {
        Contains,   // upper-cased field matches "*" + pattern + "*" with the * ? # [ wildcards
        StartsWith, // field as stored begins with pattern, letter case counting
        EqualsExact // field as stored equals pattern exactly
    };
    QString field;
    QString pattern;
    Kind kind = Contains;
    bool operator==(const FieldFilter &o) const {
        return field == o.field && pattern == o.pattern && kind == o.kind;
    }
};

// A positioned cursor over one table, following its current index.
class Table {
public:
    Table(std::shared_ptr<Database> db, const QString &table);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    QString name() const { return m_table; }
    Database &database() const;
    QStringList fieldNames() const;
    bool hasField(const QString &field) const;

    // Empty name clears the index: the cursor then runs in adding order.
    void setIndex(const QString &name);
    QString index() const { return m_indexName; }
    QStringList indexColumns() const;

    // op is "=" or ">="; one value per key column (a shorter list compares the leading columns).
    void seek(const QString &op, const QVariantList &keys);
    void seek(const QString &op, const QVariant &key) { seek(op, QVariantList{key}); }
    bool noMatch() const { return m_noMatch; }

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool eof() const { return m_state == AfterEnd || m_empty; }
    bool bof() const { return m_state == BeforeStart || m_empty; }
    bool hasCurrent() const { return m_state == OnRecord; }

    qint64 recordCount() const;

    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void remove();
    bool editing() const { return m_editMode != NoEdit; }

    // Null reads as an invalid QVariant; text() and number() replace it by "" and 0.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const;
    double number(const QString &field) const;
    bool isNull(const QString &field) const { return !value(field).isValid(); }
    void setValue(const QString &field, const QVariant &value);

    // Moves forward in index order to the next record whose field passes the filter, the
    // current one included when asked. False when the walk ran off the end (cursor at EOF).
    bool nextMatching(const FieldFilter &filter, bool includeCurrent);

    // The texts of one field of every record passing the filter, in index order, read in one
    // query that the index can cover; the cursor does not move. Null reads as "".
    QStringList fieldTexts(const QString &field, const FieldFilter *filter = nullptr) const;

    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Records fetched per query at most; tests lower it to cross batch edges.
    void setMaxBatch(int n) { m_maxBatch = n; }

private:
    struct Column {
        QString name;
        enum Type { Text, Integer, Real, Date } type;
    };
    struct Cell {
        enum Kind : unsigned char { Null, Int, Real, Text, Missing } kind = Null;
        int len = 0;
        union {
            qint64 i;
            double d;
            qint64 off;
        };
    };
    // Raw rows of one query; values become QVariants only when read.
    struct Batch {
        std::vector<qint64> rowids;
        std::vector<Cell> cells;
        QByteArray text;
        int size() const { return int(rowids.size()); }
    };
    enum State { OnRecord, BeforeStart, AfterEnd, Deleted };
    enum EditMode { NoEdit, Adding, Editing };

    int column(const QString &field) const;
    void requireOpen() const;
    void requireCurrent() const;
    QVariant cellValue(const Batch &b, int row, int col) const;
    QVariant toStore(int col, const QVariant &v) const;
    std::vector<QVariant> anchorKey() const;
    int fetchRange(Batch &out, const std::vector<QVariant> &key, std::optional<qint64> rowid,
                   bool forward, bool inclusive, int limit, const FieldFilter *filter,
                   const std::vector<bool> *columns = nullptr) const;
    int runQuery(Batch &out, const QString &where, const QVariantList &binds, int firstOrderCol,
                 bool forward, int limit, const FieldFilter *filter,
                 const std::vector<bool> *columns = nullptr) const;
    void loadColumn(int col) const;
    QString filterCondition(const FieldFilter &filter) const;
    void equalKeys(const std::vector<QVariant> &key, size_t upto, QString &where,
                   QVariantList &binds) const;
    void moveToEnd(bool first);
    void positionAt(Batch &&b, int pos);
    void stepFrom(bool forward, bool inclusive, const FieldFilter *filter);
    void reloadRow(qint64 rowid);
    void setNoCurrent(State s);

    std::shared_ptr<Database> m_db;
    QString m_table;
    std::vector<Column> m_columns;
    QHash<QString, int> m_columnByName;
    QString m_indexName;
    std::vector<int> m_keyColumns;
    // Mutable: a field that a walk starts reading is loaded for the whole batch on first read.
    mutable Batch m_batch;
    int m_pos = 0;
    // A walk fetches only the fields it was seen reading, plus the keys.
    mutable std::vector<bool> m_readCols;
    std::vector<bool> m_walkCols;
    State m_state = BeforeStart;
    bool m_empty = false;
    // Key and rowid of the last record stood on, kept when the cursor leaves the batch.
    std::vector<QVariant> m_anchorValues;
    qint64 m_anchorRowid = 0;
    bool m_haveAnchor = false;
    std::optional<FieldFilter> m_batchFilter;
    bool m_noMatch = false;
    EditMode m_editMode = NoEdit;
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_dirty;
    int m_nextBatch = 32;
    int m_maxBatch = 4096;
};

// The one text order of every key: case never separates keys; accents order with their base
// letter but still separate keys in equality.
int CompareKeys(const QString &a, const QString &b);
// Pattern test with the *, ?, # and [ wildcard convention; both sides as given.
bool MatchesPattern(const QString &text, const QString &pattern);

} // namespace votrana
