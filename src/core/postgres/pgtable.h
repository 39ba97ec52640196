#pragma once
// The cursor of the store's PostgreSQL part.

#include "batchedcursor.h"
#include "pgconnection.h"
#include "schema.h"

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

class PgTable final : public BatchedCursor {
  public:
    // together: the other tables whose write locks a Transaction on this cursor also takes.
    PgTable(std::shared_ptr<PgConnection> conn, const TableDef &def,
            std::vector<QString> together = {});
    ~PgTable() override;

    qint64 recordCount() const override;
    QStringList fieldTexts(const QString &field,
                           const FieldFilter *filter = nullptr) const override;
    void scanUtf8(const QStringList &fields,
                  const std::function<void(const QByteArrayView *values)> &visit) const override;
    void visitOrdered(const QStringList &fields, const FieldFilter *filter,
                      const std::function<bool(const QVariantList &values)> &visit,
                      const std::function<bool()> &tick = {}) const override;
    qint64 visitOrderedCounting(const QStringList &fields, const FieldFilter *filter,
                                const std::function<bool(const QVariantList &)> &visit,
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
    // How long a long walk's statement may wait unread before the walk lets it go and reads on
    // by key: a window left mid-walk must not keep a statement, and the snapshot the server
    // holds for it, open for long; a walk that only works slowly on its records must not sort
    // its rest again and again.
    void setStreamPause(std::chrono::milliseconds pause) { m_streamPause = pause; }

  private:
    void beginWrite() override;
    void endWrite(bool commit) override;

    int readPiece(Batch &out, const Piece &piece, bool forward, int limit,
                  const FieldFilter *filter, const std::vector<bool> *columns) const override;
    void readRows(Batch &out, const std::vector<qint64> &rowids,
                  const std::vector<bool> *columns) const override;
    void insertRow(const std::vector<int> &columns, const QVariantList &values) override;
    void updateRow(qint64 rowid, const std::vector<int> &columns,
                   const QVariantList &values) override;
    void deleteRow(qint64 rowid) override;
    void writeStatement(const QString &sql, const QVariantList &binds);
    std::vector<int> indexKeyColumns(const QString &index) const override;
    std::optional<qint64> writeCount() const override;
    std::chrono::microseconds freshnessInterval() const override;
    bool openStream(const std::vector<Piece> &pieces, const FieldFilter *filter,
                    const std::vector<bool> *columns) override;
    int readStream(Batch &out, int limit) override;
    void closeStream() override;

    // How the server names a field, and what orders it.
    struct Naming {
        QString quoted;
        // The key column that orders and matches the field in indexes; empty when none.
        QString key;
        bool memo = false;
        // What orders the field: its key column, or the field itself.
        const QString &sorted() const { return key.isEmpty() ? quoted : key; }
    };

    // The columns a read fetches, after the record id, as SQL names them.
    QString selectList(const std::vector<bool> *columns) const;
    // Appends the rows of a read made with selectList.
    int appendRows(Batch &out, const PgResult &r, const std::vector<bool> *columns) const;
    void appendRow(Batch &out, const PgResult &r, int row, const std::vector<bool> *columns) const;
    QString pieceCondition(const Piece &piece, bool forward, QVariantList &params) const;
    // A key value as the column that orders the field compares it.
    QVariant keyParameter(int col, const QVariant &v) const;
    QString orderBy(int firstKey, bool forward) const;
    QString filterCondition(const FieldFilter &filter) const;
    QVariant filterParameter(const FieldFilter &filter) const;
    // The names and the values of a write, each key column beside its field.
    void writeColumns(const std::vector<int> &columns, const QVariantList &values,
                      QStringList &names, QVariantList &binds) const;
    // The statement reading the fields, then the more column when given.
    QString selectFields(const QStringList &fields, std::vector<int> &cols,
                         const QString &more = QString()) const;
    // visitOrdered's statement; with counting, each row also carries the number of records in
    // the table, counted in the same statement, which is returned (-1 when no row came).
    qint64 visitInOrder(const QStringList &fields, const FieldFilter *filter,
                        const std::function<bool(const QVariantList &)> &visit,
                        const std::function<bool()> &tick, bool counting) const;

    std::shared_ptr<PgConnection> m_conn;
    QString m_physical;
    QString m_from;
    std::vector<QString> m_together;
    std::vector<IndexDef> m_indexes;
    std::vector<Naming> m_naming;
    // The report working table: its session's own, seen by no other connection.
    bool m_sessionTable;
    // The second connection that reads a long walk's rest, made at the first long walk and
    // kept while the cursor is open; the fields its statement reads, and when rows were last
    // taken from it.
    std::shared_ptr<PgConnection> m_streamConn;
    std::vector<bool> m_streamColumns;
    std::chrono::steady_clock::time_point m_streamPulled;
    std::chrono::milliseconds m_streamPause{30000};
};

} // namespace votrana
