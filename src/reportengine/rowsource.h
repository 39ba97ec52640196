#pragma once
// The rows a report prints, handed over one at a time so that no report needs them all in memory.

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace votrana {

class RowSource {
  public:
    virtual ~RowSource() = default;
    // Moves to the next row (the first one on the first call); false when there is none.
    virtual bool next() = 0;
    // The current row's value of a field, matched without regard to letter case; empty when absent.
    virtual QString value(const QString &field) const = 0;
    // Where the current row stands, for seek to come back to it; -1 when the source cannot.
    virtual qint64 position() const { return -1; }
    // Stands on the row of a position given by position(), as if next() had just reached it.
    virtual bool seek(qint64 position) {
        Q_UNUSED(position);
        return false;
    }
};

// A fresh source over the same rows, for a preview that paints the report more than once.
using RowSourceFactory = std::function<std::unique_ptr<RowSource>()>;

using ReportRow = QHash<QString, QString>;

// Rows held in memory: the report working table of a small printout, and the tests.
class VectorRowSource : public RowSource {
  public:
    explicit VectorRowSource(QList<ReportRow> rows);
    bool next() override;
    QString value(const QString &field) const override;
    qint64 position() const override { return m_current; }
    bool seek(qint64 position) override;
    int size() const { return int(m_rows.size()); }

  private:
    QList<ReportRow> m_rows; // keys in lower case
    qsizetype m_current = -1;
};

// A factory that hands out sources over a copy of these rows.
RowSourceFactory VectorRowSourceFactory(const QList<ReportRow> &rows);

} // namespace votrana
