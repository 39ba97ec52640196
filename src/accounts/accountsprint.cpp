/*
 * Builds the rows that the accounts printouts hand to their templates: the grid listing, the list
 * of account types and one payment receipt. Each function returns ReportRow maps keyed by template
 * field. The listing reads cell text from the grid model, the types walk a store table in index
 * order, and the receipt reads a single Payment. The listing repeats the heading boxes and a
 * footer on its rows and, when the screen has no sub-totals of its own, inserts a sub-total row
 * and an underscore row each time the due date changes.
 */
#include "accountsprint.h"

#include "accountdates.h"
#include "accountsgrid.h"
#include "amountinwords.h"
#include "fields.h"
#include "store.h"

#include <QLocale>

namespace votrana {

namespace {
using Col = AccountsGridModel::Column;
} // namespace

QList<ReportRow> AccountListingRows(const AccountsGridModel &grid, const ListingHeading &h,
                                    bool screenSubTotals, const QDate &today) {
    using ReportField::T;
    // The footer holds today's boxed date and the status line's grand total. It is built once and
    // added as field 13 of every row; with no total yet, it ends at the label.
    const QString foot = BoxText(today) + QStringLiteral("                      Total Geral : ") +
                         (h.total ? h.total->format(Cents::Grouped) : QString());
    const ReportRow headingFields{
        {T(8), h.start}, {T(9), h.end}, {T(10), h.status}, {T(11), h.search}, {T(12), h.kind}};
    QList<ReportRow> lines;
    Cents sub;
    // The key starts at row 0's due date, so row 0 can never close a group.
    QString key = grid.cellText(0, Col::Due);
    // The loop runs up to and including spareRow, so the spare row prints as well.
    const int last = grid.spareRow();
    for (int i = 0; i <= last; ++i) {
        ReportRow line = headingFields;
        const QString due = grid.cellText(i, Col::Due);
        // Blank rows (the screen's own group breaks, the spare row) print as they are: a date
        // group closes only when the next date begins.
        if (!screenSubTotals && i != 0 && !due.trimmed().isEmpty() && due != key) {
            key = due;
            // Example: dues 01, 01, 02 with amounts 10,00, 5,00 and 7,00. At the third row this
            // prints "Total Parcial = 15,00", then the underscores.
            lines << ReportRow{{T(3), QStringLiteral("      Total Parcial =")},
                               {T(4), sub.format(Cents::Listing)}};
            ReportRow underscores;
            for (int f = 1; f <= 7; ++f)
                underscores.insert(T(f), QString(52, QLatin1Char('_')));
            lines << underscores;
            // The reset happens before the current row's amount is added below, so that amount
            // opens the new group's sum (7,00 in the example).
            sub = Cents();
            // The row that opens a new date starts from an empty map, so it carries no heading
            // fields; its cells and the footer are added below.
            line = ReportRow{};
        }
        line.insert(T(1), due);
        // Field 2 joins the Tc cell, cut or padded to 3 characters, the Fp cell to 4, and the
        // trimmed Doc. For example, "AG", "BOLETO" and " 45 " give "AG BOLE45".
        line.insert(T(2), grid.cellText(i, Col::Tc).left(3).leftJustified(3) +
                              grid.cellText(i, Col::Fp).left(4).leftJustified(4) +
                              grid.cellText(i, Col::Doc).trimmed());
        line.insert(T(3), grid.cellText(i, Col::Description));
        line.insert(T(4), grid.cellText(i, Col::Amount));
        line.insert(T(5), grid.cellText(i, Col::Position));
        line.insert(T(6), grid.cellText(i, Col::Origin));
        line.insert(T(7), grid.cellText(i, Col::OtherParty));
        // A lone character in the cell is no amount for the sub-total, whatever it reads as.
        if (grid.cellText(i, Col::Amount).size() > 1)
            sub += grid.amountAt(i).value_or(Cents());
        line.insert(T(13), foot);
        lines << line;
    }
    return lines;
}

// The index is set before anything else, so rows come out in code order. An empty table returns
// before moveFirst is ever called.
QList<ReportRow> AccountTypeRows(Table &t) {
    QList<ReportRow> rows;
    t.setIndex(AccountTypeIndex::ByType);
    if (t.recordCount() == 0)
        return rows;
    for (t.moveFirst(); t.hasCurrent(); t.moveNext())
        rows << ReportRow{{AccountTypeField::Tc, t.text(AccountTypeField::Tc)},
                          {AccountTypeField::Desc, t.text(AccountTypeField::Desc)}};
    return rows;
}

QList<ReportRow> ReceiptRows(const Payment &p, const QString &candidateName) {
    using ReportField::T;
    // The Portuguese locale gives Portuguese month names whatever the system locale is. The
    // pattern writes the day, the month name and the four-digit year joined by "de".
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const AccountRecord &r = p.record;
    QString about = r.desc.trimmed();
    // Only a fine above zero is appended, as its grouped amount in parentheses after the
    // description.
    if (p.fine > Cents(0))
        about +=
            QStringLiteral(" (multa de R$ ") + p.fine.format(Cents::Grouped) + QLatin1Char(')');
    // The receipt is a single row; Memo1 carries the paid amount written out in words.
    return {ReportRow{{T(1), candidateName.trimmed()},
                      {T(2), r.dest.trimmed()},
                      {T(3), about},
                      {T(4), p.amount.format(Cents::Grouped)},
                      {ReportField::Memo1, AmountWrittenOut(p.amount)},
                      {T(5), brazil.toString(p.paidOn, QStringLiteral("d 'de' MMMM 'de' yyyy"))},
                      {T(6), r.obs.trimmed()}}};
}

} // namespace votrana
