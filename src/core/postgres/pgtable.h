#pragma once
// The cursor of the store's PostgreSQL part.

#include "pgconnection.h"
#include "schema.h"
#include "store.h"

#include <QHash>
#include <chrono>
#include <optional>
#include <vector>

namespace votrana {

// Names the server database gives an area: the table, and each index apart (index names are
// shared by every table of a database, and two areas hold tables of the same name).
QString PgTableName(const TableDef &def);
QString PgIndexName(const TableDef &def, const IndexDef &index);
// The table that counts each area's commits, for walks to notice other sessions' writes.
inline constexpr const char *kPgVersionTable = "votrana_versoes";
// The hidden column that keeps adding order; its numbers are never given twice.
inline constexpr const char *kPgRowidColumn = "rid_";
// Whether a field orders an index through a key column of its own (text fields that some index
// names), and that column's name.
bool PgHasKeyColumn(const TableDef &def, const FieldDef &field);
QString PgKeyColumn(const QString &field);
// A text as its key column holds it: compared byte by byte, these keys order and match exactly
// as CompareKeys does.
QString PgKeyText(const QString &text);

class PgTable final : public Table {
  public:
    // together: the other tables whose write locks a Transaction on this cursor also takes.
    PgTable(std::shared_ptr<PgConnection> conn, const TableDef &def,
            std::vector<QString> together = {});
    ~PgTable() override;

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
    bool isOpen() const override { return m_conn != nullptr; }
    // Adds records in one statement of the server's bulk copy, each value brought to the
    // store's form as setValue brings it and each key column filled beside its field; next
    // fills one record's values (in the order of fields) and returns false when there are no
    // more. A value a field cannot hold keeps none of the records.
    void copyIn(const QStringList &fields, const std::function<bool(QVariantList &)> &next);
    void setMaxBatch(int n) override { m_maxBatch = n; }

  private:
    void beginWrite() override;
    void endWrite(bool commit) override;

    using Type = FieldDef::Type;
    struct Column {
        QString name;
        QString quoted;
        Type type;
        // The key column that orders and matches the field in indexes; empty when none.
        QString key;
        // What orders the field: its key column, or the field itself.
        const QString &sorted() const { return key.isEmpty() ? quoted : key; }
    };
    // Rows of one query, each as its record id and every column's value; a column the query
    // did not read is loaded for the whole batch when first read.
    struct Batch {
        std::vector<qint64> rowids;
        std::vector<QVariant> cells;
        std::vector<bool> loaded;
        int size() const { return int(rowids.size()); }
    };
    enum State { OnRecord, BeforeStart, AfterEnd, Deleted };
    enum EditMode { NoEdit, Adding, Editing };

    int columnIndex(const QString &field) const;
    int checkedIndex(ColumnHandle column) const;
    void requireOpen() const;
    void requireCurrent() const;
    QVariant cellValue(const Batch &b, int row, int col) const;
    std::optional<QVariant> storable(int col, const QVariant &v) const;
    QVariant toStore(int col, const QVariant &v) const;
    // A key value as the column that orders the field compares it.
    QVariant keyParameter(int col, const QVariant &v) const;
    QString orderBy(int firstKey, bool forward) const;
    std::vector<QVariant> anchorKey() const;
    QString filterCondition(const FieldFilter &filter) const;
    QVariant filterParameter(const FieldFilter &filter) const;
    void equalKeys(const std::vector<QVariant> &key, size_t upto, QString &where,
                   QVariantList &binds) const;
    int runQuery(Batch &out, const QString &where, const QVariantList &binds, int firstOrderCol,
                 bool forward, int limit, const FieldFilter *filter,
                 const std::vector<bool> *columns = nullptr) const;
    int fetchRange(Batch &out, const std::vector<QVariant> &key, std::optional<qint64> rowid,
                   bool forward, bool inclusive, int limit, const FieldFilter *filter,
                   const std::vector<bool> *columns = nullptr) const;
    void loadColumn(int col) const;
    void moveToEnd(bool first);
    void positionAt(Batch &&b, int pos);
    void stepFrom(bool forward, bool inclusive, const FieldFilter *filter);
    void reloadRow(qint64 rowid);
    void setNoCurrent(State s);
    qint64 currentVersion() const;
    void beginFetch();
    void noteVersion();
    void refreshIfStale();
    QString selectFields(const QStringList &fields, std::vector<int> &cols) const;

    std::shared_ptr<PgConnection> m_conn;
    QString m_name;
    QString m_physical;
    QString m_from;
    std::vector<QString> m_together;
    std::vector<IndexDef> m_indexes;
    std::vector<Column> m_columns;
    QHash<QString, int> m_columnByName; // by lower-cased name
    QString m_indexName;
    std::vector<int> m_keyColumns;
    // Mutable: a field that a walk starts reading is loaded for the whole batch on first read.
    mutable Batch m_batch;
    // A walk fetches only the fields it was seen reading, plus the keys.
    mutable std::vector<bool> m_readCols;
    std::vector<bool> m_walkCols;
    int m_pos = 0;
    State m_state = BeforeStart;
    bool m_empty = false;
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
    qint64 m_version = -1;
    qint64 m_fetchVersion = -1;
    std::chrono::steady_clock::time_point m_versionCheckedAt{};
};

} // namespace votrana
