#pragma once
// The printouts of the accounts screen: the listing of the grid (contas.rpt), the account types
// (contipo.rpt) and the receipt of a payment (recibo.rpt), each as the rows its template reads.

#include "accountsedit.h"
#include "rowsource.h"

#include <QList>
#include <QString>

namespace votrana {

class AccountsGridModel;
class Table;

// What the listing's heading repeats on every line: the screen's boxes and status line.
struct ListingHeading {
    QString start, end, status, search, kind;
    std::optional<Cents> total; // the status line's total of amounts; none before a consult
};

// One line per grid row, the spare row included; without the screen's own sub-totals a line
// of sub-total and one of underscores close each due date. The amounts print as the grid shows
// them and the sub-totals add the rows' amounts.
QList<ReportRow> AccountListingRows(const AccountsGridModel &grid, const ListingHeading &heading,
                                    bool screenSubTotals, const QDate &today);

// The types in code order, for contipo.rpt (fields tc and desc).
QList<ReportRow> AccountTypeRows(Table &types);

// One receipt: the candidate receives from the other party of the account.
QList<ReportRow> ReceiptRows(const Payment &payment, const QString &candidateName);

} // namespace votrana
