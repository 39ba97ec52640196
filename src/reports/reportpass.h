#pragma once
// The selection pass of the reports screen: reads the codes of the last consult when asked,
// walks the voter table in the chosen order, tests every record and hands the selected ones to
// one output.

#include "reportfilters.h"
#include "reportoutputs.h"
#include "voterselection.h"

#include <functional>

namespace votrana {

struct Services;

// The 22 orders of the screen, in their list order.
const QStringList &ReportOrders();
// The voter index an order walks; "nome" for any other text.
QString ReportOrderIndex(const QString &order);
// Orders kept as "dd/mm/yyyy" text, walked by date instead of by their index's text order:
// the date field, or an empty text for the other orders.
QString DateOrderField(const QString &order);

constexpr int kSelectionPart = 20000;

struct ReportOutcome {
    enum Status {
        NotRun,          // a date or the part of a long selection file was refused
        NothingSelected, // "Nenhuma ficha foi localizada !!!" was shown
        Failed,          // the output failed and said so
        Stopped,         // the user stopped the pass: nothing written, nothing said
        Done             // rows written (or the e-mail file opened): the window prints
    } status = NotRun;
    ReportCriteria criteria; // as the pass used it: the end dates filled from the start dates
    qint64 examined = 0;
    qint64 selected = 0;
};

// Told the number of records examined so far; the window shows it and keeps painting. Returns
// false when the user asked to stop the pass.
using ReportProgress = std::function<bool(qint64 examined)>;

class ReportPass {
  public:
    ReportPass(Services &services, const VoterSelection &selection);

    // RunReport: the whole pass for one output.
    ReportOutcome run(ReportKind kind, const ReportCriteria &criteria,
                      const ReportProgress &progress = {});
    // The same with an output of the caller's (tests, benchmarks).
    ReportOutcome run(ReportOutput &output, const ReportCriteria &criteria,
                      const ReportProgress &progress = {});

    // The selection file's codes, with the part asked for when there are more than 20,000;
    // nullopt when the user named no usable part (told so).
    std::optional<QSet<QString>> readSelectionCodes();

  private:
    void walk(const ReportFilters &filters, ReportOutput &output, ReportOutcome &out,
              const ReportProgress &progress);
    void walkByDate(const QString &dateField, const ReportFilters &filters, ReportOutput &output,
                    ReportOutcome &out, const ReportProgress &progress);
    void visit(const ReportFilters &filters, ReportOutput &output, ReportOutcome &out,
               const ReportProgress &progress);
    void visit(Voter record, const ReportFilters &filters, ReportOutput &output, ReportOutcome &out,
               const ReportProgress &progress);

    Services &m_services;
    const VoterSelection &m_selection;
    std::shared_ptr<Table> m_voters;
    std::optional<VoterColumns> m_columns; // of m_voters
    bool m_stopped = false;
    // The records the store examined for a pass it filtered in one read; -1 when none did.
    qint64 m_examinedInStore = -1;
};

// The part prompt for a selection file of count lines.
QString SelectionPartPrompt(qint64 count);
QString NothingFoundMessage(); // "Nenhuma ficha foi localizada !!!"

} // namespace votrana
