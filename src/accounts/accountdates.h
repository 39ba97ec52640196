#pragma once
// The dates of the accounts screen: the instalments' month steps and the completion of what
// was typed in its date boxes (empty places shown as "_").

#include <QDate>
#include <QString>

namespace votrana {

inline constexpr const char *kEmptyDateBox = "__/__/____";

// The due date of instalment index (0 for the first): the first date's day in the month index
// months later, or that month's last day when it has fewer days.
QDate InstalmentDate(const QDate &first, int index);

// A box text "dd/mm/yyyy" as a date; invalid when it is not one (31/02, blanks, letters).
QDate BoxDate(const QString &text);
QString BoxText(const QDate &date);

// Enter in the entry panel's date box: two-digit year, year missing, month and year missing.
QString CompleteEntryDateOnEnter(const QString &box, const QDate &today);
// Leaving the entry panel's date box: year missing, month and year missing.
QString CompleteEntryDateOnLeave(const QString &box, const QDate &today);

// Enter in a range box: a two-digit year starting with 0 becomes 20yy.
QString CompleteRangeDateOnEnter(const QString &box);
// Leaving a range box, by the number of digits typed (2: day, 4: day and month, 6: two-digit
// year); fewer than two digits leave the box as it is.
QString CompleteRangeDateOnLeave(const QString &box, const QDate &today);
// Whether a range box left as it was needs the date warning: some digits but not a date.
bool RangeBoxNeedsWarning(const QString &box);

} // namespace votrana
