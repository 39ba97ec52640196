#pragma once
// The cursor of the store's SQLite part.

#include "batchedcursor.h"
#include "connection.h"

#include <optional>
#include <vector>

namespace votrana {

class SqliteTable final : public BatchedCursor {
  public:
    // schema names an attached database of the connection; empty for its main file.
    SqliteTable(std::shared_ptr<Database> db, const QString &table,
                const QString &schema = QString());
    ~SqliteTable() override;

    qint64 recordCount() const override;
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
    void scanEqualUtf8(const QVariantList &keys, const QStringList &fields,
                       const std::function<void(const QByteArrayView *values)> &visit) override;

    Database &database() const;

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
    std::vector<int> indexKeyColumns(const QString &index) const override;
    std::optional<qint64> writeCount() const override;
    std::chrono::microseconds freshnessInterval() const override;
    std::optional<QVariant> foreignSeekKey(int col, const QVariant &key) const override;

    QString quotedColumn(int col) const;
    // The statement of scanEqualUtf8, kept for the index, the key length and the fields it
    // was written for: a screen asks the same again and again.
    struct EqualScan {
        QString index;
        qsizetype keys = 0;
        QStringList fields;
        QString sql;
    } m_equalScan;
    // " ORDER BY" the index's columns, ties by adding order: the order of every index walk.
    QString keyOrder() const;
    // Runs one ordered query and appends its rows to out; returns the rows added.
    int runQuery(Batch &out, const QString &where, const QVariantList &binds, int firstOrderCol,
                 bool forward, int limit, const FieldFilter *filter,
                 const std::vector<bool> *columns) const;
    QString filterCondition(const FieldFilter &filter) const;
    QString scanQuery(const QStringList &fields, std::vector<int> &cols) const;
    // For each key column, whether its texts sort in the key order (else bytewise); nullopt
    // when some column sorts in an order this code does not reproduce.
    std::optional<std::vector<bool>> keyCollations() const;

    std::shared_ptr<Database> m_db;
    QString m_table;
    // The table as statements name it, with the attached database's prefix when there is one.
    QString m_schema;
    QString m_schemaName;
    QString m_from;
    // The column that orders records by adding: ours, or SQLite's own for a foreign table.
    QString m_rid;
    bool m_inTransaction = false;
};

} // namespace votrana
