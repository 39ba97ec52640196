#pragma once
// The four outputs of the reports screen: the rows of the report working table for labels,
// listing and general report, and the e-mail list file. Each answers prepare, write and finish.

#include "reportfilters.h"
#include "rowsource.h"

#include <QFile>
#include <memory>
#include <vector>

namespace votrana {

struct Services;

enum class ReportKind { Labels = 0, Listing = 1, General = 2, Emails = 3 };

class ReportOutput {
  public:
    virtual ~ReportOutput() = default;
    // False when the pass must not run (the export could not create its file).
    virtual bool prepare() = 0;
    // name: the name to print, NOME or a relative's (see ReportFilters::select).
    virtual void write(const Voter &record, const QString &name, const QString &summary) = 0;
    // Runs only when something was selected; false after a failure the user was told of.
    virtual bool finish() = 0;
    // Runs instead of finish when nothing was selected.
    virtual void abandon() {}
};

// The texts one voter puts into the working table, field name to text.
// Label number column (1 to 3) of a row; empty when the voter has no address.
ReportRow LabelFields(const Voter &r, const QString &name, int column);
ReportRow ListingRow(const Voter &r, const QString &name, const QString &summary);
ReportRow GeneralRow(const Voter &r, const QString &name, const QString &summary);
// One line of the e-mail list (without its line end); empty when the voter has no address.
QString EmailLine(const Voter &r, bool withName);

// The question asked before the e-mail list is written.
QString EmailQuestion();
QString SomethingWrongMessage(); // "  Algo de errado Aconteceu, ..."

// Adds rows to the report working table, committed in large groups and by commit().
class PrinterRows {
  public:
    explicit PrinterRows(Services &services);
    ~PrinterRows();
    void add(const ReportRow &row);
    void commit();
    qint64 added() const { return m_added; }

  private:
    Services &m_services;
    std::vector<QVariantList> m_pending;
    qint64 m_added = 0;
};

// The output for a kind; the table outputs write into rows, the e-mail list into its file.
std::unique_ptr<ReportOutput> MakeReportOutput(ReportKind kind, Services &services);

// Rows of the report working table in the order they were added, read afresh for each painting
// and by position for a page laid out again.
class TableRowSource : public RowSource {
  public:
    explicit TableRowSource(std::shared_ptr<Table> table);
    bool next() override;
    QString value(const QString &field) const override;
    qint64 position() const override;
    bool seek(qint64 position) override;

  private:
    std::shared_ptr<Table> m_table;
    bool m_started = false;
};
RowSourceFactory PrinterRowSourceFactory(Services &services);

} // namespace votrana
