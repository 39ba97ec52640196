#pragma once
// The month calendar of the agenda: 37 cells, seven a row, Sunday first, and the texts around it.

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace votrana {

constexpr int kCalendarCells = 37;

// Day number carried by cells 1 to 37 (index 0 unused); 0 for a hidden cell.
using MonthCells = std::array<int, kCalendarCells + 1>;
MonthCells CellsOfMonth(int year, int month);
// The cell carrying that day of the month; 0 when none does.
int CellOfDay(const MonthCells &cells, int day);

QString MonthName(int month);
// " 13 de Dezembro de  2026": day and year each after a blank.
QString LongDateText(int day, int month, int year);
// The screen's title for the shown date and owner.
QString AgendaTitle(const QDate &day, const QString &owner);

struct YearMonth {
    int year;
    int month;
};
// One month back (delta -1) or forward (+1), across the year's turn.
YearMonth StepMonth(YearMonth at, int delta);

// The manual panel's text, and the lines that head the first page of a new installation.
QStringList ManualLines();
QStringList FirstPageHelpLines();

} // namespace votrana
