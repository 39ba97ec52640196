#pragma once
// The positioned cursor that every backend of the store shares: it reads keyset batches (index
// key + record id), so a walk over a million records costs about one scan of the table while the
// cursor still moves, seeks and marks like a positioned one. A backend only answers a few reads
// and writes in its own query language; the moves, anchors, reloads after another workstation's
// commit, bookmarks and the conversion of values to what a column holds all live here.

#include "store.h"

#include <QByteArray>
#include <QHash>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace votrana {

class BatchedCursor : public Table {
  public:
    ~BatchedCursor() override;

    QString name() const override { return m_name; }
    QStringList fieldNames() const override;
    bool hasField(const QString &field) const override;
    void setIndex(const QString &name) override;
    QString index() const override { return m_indexName; }
    QStringList indexColumns() const override;
    using Table::seek;
    void seek(const QString &op, const QVariantList &keys) override;
    bool noMatch() const override { return m_noMatch; }
    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;
    bool eof() const override { return m_state == AfterEnd || m_empty; }
    bool bof() const override { return m_state == BeforeStart || m_empty; }
    bool hasCurrent() const override { return m_state == OnRecord; }
    qint64 bookmark() const override;
    void moveToBookmark(qint64 mark) override;
    void addNew() override;
    void edit() override;
    void update() override;
    void cancelUpdate() override;
    void remove() override;
    bool editing() const override { return m_editMode != NoEdit; }
    using Table::setValue;
    using Table::value;
    ColumnHandle column(const QString &field) const override { return {columnIndex(field)}; }
    QVariant value(ColumnHandle column) const override;
    void setValue(ColumnHandle column, const QVariant &value) override;
    bool nextMatching(const FieldFilter &filter, bool includeCurrent) override;
    void setMaxBatch(int n) override { m_maxBatch = n; }

  protected:
    BatchedCursor() = default;

    enum class ColumnType { Text, Integer, Real, Date };
    struct Column {
        QString name;
        ColumnType type;
    };
    // One value of a batch as the backend handed it over; it becomes a QVariant only when read.
    struct Cell {
        enum Kind : unsigned char { Null, Int, Real, Text, Missing } kind = Null;
        int len = 0;
        union {
            qint64 i = 0;
            double d;
            qint64 off;
        };
    };
    // Rows of one read: each record's id and every column's cell, texts kept in one buffer.
    struct Batch {
        std::vector<qint64> rowids;
        std::vector<Cell> cells;
        QByteArray text;
        int size() const { return int(rowids.size()); }
        // Room for rows more of ncol columns, so appending them does not keep moving the buffers.
        void reserve(int rows, size_t ncol);
        void addNull();
        void addMissing();
        void addInt(qint64 v);
        void addReal(double v);
        void addText(const char *bytes, int len);
    };
    // One piece of a keyset read, each piece one that an index serves: equal to given values on
    // the leading key columns, then optionally a condition on the next key column, or a bound on
    // the record id among records whose key is wholly equal.
    struct Piece {
        // The leading key columns' values; an invalid value stands for null.
        std::vector<QVariant> equal;
        enum Bound { None, Above, Below, NotNull, Null } bound = None;
        // The value of an Above or Below bound on key column equal.size().
        QVariant boundValue;
        // Among records whose key equals equal (all key columns): ids after (forward) or before
        // the given one, the id itself included when inclusive.
        std::optional<qint64> rowid;
        bool inclusive = false;
        // The first key column whose order is not fixed by the piece's own conditions.
        int firstOrder() const { return int(equal.size()) + (bound == Null ? 1 : 0); }
    };

    // The backend's part.
    // Appends up to limit records of the piece passing the filter (when given), in index order
    // from firstOrder() on and then by record id, backwards when not forward; only the columns
    // marked in columns when given (the others as Missing). Returns the records added.
    virtual int readPiece(Batch &out, const Piece &piece, bool forward, int limit,
                          const FieldFilter *filter, const std::vector<bool> *columns) const = 0;
    // Appends the records with these ids, in any order, with the columns marked (all without);
    // a record no longer there is left out.
    virtual void readRows(Batch &out, const std::vector<qint64> &rowids,
                          const std::vector<bool> *columns) const = 0;
    // Writes one record's values (already as the columns hold them) into the given columns.
    virtual void insertRow(const std::vector<int> &columns, const QVariantList &values) = 0;
    virtual void updateRow(qint64 rowid, const std::vector<int> &columns,
                           const QVariantList &values) = 0;
    virtual void deleteRow(qint64 rowid) = 0;
    // The key columns of a named index; StoreError Missing when there is none.
    virtual std::vector<int> indexKeyColumns(const QString &index) const = 0;
    // A number that changes whenever another connection commits to the table; nothing when it
    // must not be asked now (the cursor is closed, or its own transaction is open).
    virtual std::optional<qint64> writeCount() const = 0;
    // How often at most a walk asks for it: each question has a price.
    virtual std::chrono::microseconds freshnessInterval() const = 0;
    // A seek key of another type than its column's: what to look for, or nothing to find none.
    virtual std::optional<QVariant> foreignSeekKey(int col, const QVariant &key) const;
    // A long forward walk's rest as one read that the backend hands over in batches: every
    // record of the pieces (those of a forward keyset read, taken together, in order) passing
    // the filter, with the columns marked. For a backend whose keyset batches each cost a
    // random read per record; false when the backend has no such read, or none now. The rows are
    // those of the moment it opens: the cursor drops it as soon as another workstation commits, or
    // the walk turns, jumps or writes.
    virtual bool openStream(const std::vector<Piece> &pieces, const FieldFilter *filter,
                            const std::vector<bool> *columns);
    // Appends up to limit more records of the open stream; none when it is spent.
    virtual int readStream(Batch &out, int limit);
    virtual void closeStream();

    // For the backend.
    // Lays out the columns and opens on the first record (none for an empty table).
    void setUp(const QString &tableName, std::vector<Column> columns);
    const std::vector<Column> &columns() const { return m_columns; }
    const std::vector<int> &keyColumns() const { return m_keyColumns; }
    // The test of one piece as SQL with ? parameters (empty when it tests nothing), its values
    // appended to params: key column col named column(col) with its values given as
    // param(col, value), the record id named rid.
    QString pieceCondition(const Piece &piece, bool forward, const QString &rid,
                           const std::function<QString(int col)> &column,
                           const std::function<QVariant(int col, const QVariant &)> &param,
                           QVariantList &params) const;
    int columnIndex(const QString &field) const;
    void requireOpen() const;
    // The value as the column stores it; nothing when it cannot hold it (toStore then throws).
    std::optional<QVariant> storable(int col, const QVariant &v) const;
    QVariant toStore(int col, const QVariant &v) const;
    // A stored date as its value reads ("yyyy-MM-dd..."); invalid when the text is not one.
    static QVariant dateOrText(const char *bytes, int len);
    // Reads the current record again after a rollback: what was read inside may be gone.
    void reloadCurrent();
    // Notes the table's write count after a commit or rollback of the cursor's own.
    void noteVersion();
    // Forgets the batch when the backend closes.
    void forgetBatch();

  private:
    enum State { OnRecord, BeforeStart, AfterEnd, Deleted };
    enum EditMode { NoEdit, Adding, Editing };

    int checkedIndex(ColumnHandle column) const;
    void requireCurrent() const;
    QVariant cellValue(const Batch &b, int row, int col) const;
    // A cell as the key of a keyset read compares it (dates stay the stored text).
    QVariant keyValue(const Batch &b, int row, int col) const;
    // The cell as stored; a date column's text read as a date when asDate.
    QVariant readCell(const Batch &b, int row, int col, bool asDate) const;
    std::vector<QVariant> anchorKey() const;
    // The pieces of a keyset read next to a key, nearest first.
    std::vector<Piece> piecesFrom(const std::vector<QVariant> &key, std::optional<qint64> rowid,
                                  bool forward, bool inclusive) const;
    int fetchRange(Batch &out, const std::vector<QVariant> &key, std::optional<qint64> rowid,
                   bool forward, bool inclusive, int limit, const FieldFilter *filter,
                   const std::vector<bool> *columns = nullptr) const;
    void loadColumn(int col) const;
    void moveToEnd(bool first);
    void positionAt(Batch &&b, int pos);
    // One move of moveNext (forward) or movePrevious.
    void step(bool forward);
    void stepFrom(bool forward, bool inclusive, const FieldFilter *filter);
    void reloadRow(qint64 rowid);
    void setNoCurrent(State s);
    void beginFetch();
    void refreshIfStale();
    StoreError noCurrent() const;
    // The next batch of a walk from the open stream, when it can serve this step; -1 when not.
    int readFromStream(Batch &out, bool forward, bool inclusive, const FieldFilter *filter,
                       const std::vector<bool> &needed);
    // Opens a stream after a batch when the walk has shown itself long.
    void maybeOpenStream(const FieldFilter *filter, const std::vector<bool> &needed);
    void dropStream();

    QString m_name;
    std::vector<Column> m_columns;
    QHash<QString, int> m_columnByName; // by lower-cased name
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
    // Key and id of the last record stood on, kept when the cursor leaves the batch.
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
    // The table's write count when the batch was read, to notice another workstation's commit.
    qint64 m_version = -1;
    qint64 m_fetchVersion = -1;
    std::chrono::steady_clock::time_point m_versionCheckedAt{};
    // Full batches of the longest size read one after another forward by the same walk.
    int m_fullBatches = 0;
    bool m_streaming = false;
    // The open stream goes on right after the batch now held.
    bool m_streamGoesOn = false;
    std::optional<FieldFilter> m_streamFilter;
    std::vector<bool> m_streamCols;
    qint64 m_streamVersion = -1;
};

} // namespace votrana
