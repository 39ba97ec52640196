#pragma once
// The cursor of the store's SQLite part.

#include "connection.h"
#include "store.h"

#include <QByteArray>
#include <QHash>
#include <chrono>
#include <optional>
#include <vector>

namespace votrana {

class SqliteTable final : public Table {
  public:
    // schema names an attached database of the connection; empty for its main file.
    SqliteTable(std::shared_ptr<Database> db, const QString &table,
                const QString &schema = QString());
    ~SqliteTable() override;

    QString name() const override { return m_table; }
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
    qint64 recordCount() const override;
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
    QStringList fieldTexts(const QString &field,
                           const FieldFilter *filter = nullptr) const override;
    void scanUtf8(const QStringList &fields,
                  const std::function<void(const QByteArrayView *values)> &visit) const override;
    void visitOrdered(const QStringList &fields, const FieldFilter *filter,
                      const std::function<bool(const QVariantList &values)> &visit,
                      const std::function<bool()> &tick = {}) const override;
    void countAlike(const QStringList &fields,
                    const std::function<void(const QByteArrayView *values, qint64 count)> &visit,
                    const std::function<void(qint64 read)> &progress = {}) const override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
    void setMaxBatch(int n) override { m_maxBatch = n; }

    Database &database() const;

  private:
    void beginWrite() override;
    void endWrite(bool commit) override;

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

    int columnIndex(const QString &field) const;
    int checkedIndex(ColumnHandle column) const;
    void requireOpen() const;
    void requireCurrent() const;
    QVariant cellValue(const Batch &b, int row, int col) const;
    // The value as the column stores it; nothing when it cannot hold it (toStore then throws).
    std::optional<QVariant> storable(int col, const QVariant &v) const;
    // " ORDER BY" the index's columns, ties by adding order: the order of every index walk.
    QString keyOrder() const;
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
    void noteVersion();
    void beginFetch();
    QString scanQuery(const QStringList &fields, std::vector<int> &cols) const;
    // For each key column, whether its texts sort in the key order (else bytewise); nullopt
    // when some column sorts in an order this code does not reproduce.
    std::optional<std::vector<bool>> keyCollations() const;
    void refreshIfStale();

    std::shared_ptr<Database> m_db;
    QString m_table;
    // The table as statements name it, with the attached database's prefix when there is one.
    QString m_schema;
    QString m_schemaName;
    QString m_from;
    // The column that orders records by adding: ours, or SQLite's own for a foreign table.
    QString m_rid;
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
    // What the file looked like when the batch was read, to notice another workstation's commit.
    qint64 m_version = -1;
    qint64 m_fetchVersion = -1;
    std::chrono::steady_clock::time_point m_versionCheckedAt{};
    bool m_inTransaction = false;
};

} // namespace votrana
