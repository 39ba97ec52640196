// The calendar cells of a month, month stepping and the texts over the calendar.
#include "calendar.h"

#include <gtest/gtest.h>

using namespace votrana;

// One month to check: firstCell is the cell, counted from 1, that holds day 1, and days is the
// month's length. In the listed cases Sunday starts in cell 1 and Saturday in cell 7.
struct MonthCase {
    int year, month, firstCell, days;
};

// A readable name for each month in the test list.
void PrintTo(const MonthCase &c, std::ostream *os) {
    *os << c.month << "/" << c.year;
}

// Runs the cell test once for each MonthCase listed in INSTANTIATE_TEST_SUITE_P below.
class CalendarCells : public ::testing::TestWithParam<MonthCase> {};

TEST_P(CalendarCells, DaysRunFromTheWeekdayOfTheFirstAndTheRestAreHidden) {
    const MonthCase c = GetParam();
    const MonthCells cells = CellsOfMonth(c.year, c.month);
    // The cells are read from index 1 up to kCalendarCells. For March 2024 (firstCell 6, 31 days),
    // cell 6 must hold 1 and cell 36 must hold 31, while cells 1 to 5 and 37 onward hold 0.
    for (int i = 1; i <= kCalendarCells; ++i) {
        const int expected =
            (i >= c.firstCell && i < c.firstCell + c.days) ? i - c.firstCell + 1 : 0;
        EXPECT_EQ(cells[size_t(i)], expected) << "cell " << i;
    }
    EXPECT_EQ(CellOfDay(cells, 1), c.firstCell);
    EXPECT_EQ(CellOfDay(cells, c.days), c.firstCell + c.days - 1);
    // A day past the month's end has no cell, so CellOfDay gives 0, the same value a hidden cell
    // holds.
    EXPECT_EQ(CellOfDay(cells, c.days + 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Months, CalendarCells,
                         ::testing::Values(MonthCase{2024, 3, 6, 31}, // Friday start: cells 6 to 36
                                           MonthCase{2023, 2, 4, 28}, // Wednesday start
                                           MonthCase{2025, 3, 7, 31}, // Saturday start: 7 to 37
                                           MonthCase{2026, 2, 1, 28}, // Sunday start
                                           MonthCase{2024, 2, 5, 29})); // leap February

// Each case checks that a step past December or before January changes the year as well as
// wrapping the month.
TEST(Calendar, MonthSteppingCrossesTheYear) {
    struct {
        YearMonth at;
        int delta;
        YearMonth want;
    } cases[] = {{{2024, 12}, 1, {2025, 1}},
                 {{2025, 1}, -1, {2024, 12}},
                 {{2024, 6}, 1, {2024, 7}},
                 {{2024, 6}, -1, {2024, 5}}};
    for (const auto &c : cases) {
        const YearMonth got = StepMonth(c.at, c.delta);
        EXPECT_EQ(got.year, c.want.year);
        EXPECT_EQ(got.month, c.want.month);
    }
}

TEST(Calendar, LongDateAndTitleTexts) {
    // The day is not padded, the text opens with a space, the month is written out in full, and
    // two spaces come before the year.
    EXPECT_EQ(LongDateText(13, 12, 2026), QStringLiteral(" 13 de Dezembro de  2026"));
    EXPECT_EQ(LongDateText(1, 3, 2024), QStringLiteral(" 1 de Março de  2024"));
    // The title pads the day to two digits ("05") and cuts the month to three lower-case letters.
    EXPECT_EQ(AgendaTitle(QDate(2024, 3, 5), QStringLiteral("Candidato")),
              QStringLiteral("     Agenda  do  Dia  05  mar  2024 :  Candidato"));
    EXPECT_EQ(AgendaTitle(QDate(2026, 12, 13), QStringLiteral("Candidato")),
              QStringLiteral("     Agenda  do  Dia  13  dez  2026 :  Candidato"));
}

TEST(Calendar, ManualTextCarriesTheLegend) {
    const QStringList lines = ManualLines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(" 08:00 ")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" - REUNIAO - ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  ## 08:30 * OK")));
    EXPECT_EQ(lines[4], QStringLiteral("          Control+V = horário de chegada"));
    // The first page's help is the first three lines of the manual.
    EXPECT_EQ(FirstPageHelpLines(), lines.mid(0, 3));
}
