/*
 * Lays a month over 37 calendar cells, Sunday first, and finds the cell of a given day in that
 * layout. It also builds the month, date and title texts, steps between months and supplies the
 * manual lines.
 */
#include "calendar.h"

namespace votrana {

MonthCells CellsOfMonth(int year, int month) {
    MonthCells cells{};
    const QDate first(year, month, 1);
    // An impossible year or month leaves every cell at 0, so no cell is shown.
    if (!first.isValid())
        return cells;
    // Qt counts Monday as 1 and Sunday as 7; this gives Sunday 1 and Saturday 7. A month starting
    // on a Wednesday (3) puts day 1 in cell 4.
    const int w = first.dayOfWeek() % 7 + 1; // Sunday = 1
    // Cells before the first day keep their zero from initialisation, and cells past the last day
    // get 0. The largest case, 31 days starting on a Saturday (w = 7), fills cells 7 to 37
    // exactly.
    for (int i = w; i <= kCalendarCells; ++i) {
        const int n = i - w + 1;
        cells[size_t(i)] = n <= first.daysInMonth() ? n : 0;
    }
    return cells;
}

int CellOfDay(const MonthCells &cells, int day) {
    // The day > 0 test stops a 0 from matching a hidden cell; the first matching cell wins.
    for (int i = 1; i <= kCalendarCells; ++i)
        if (cells[size_t(i)] == day && day > 0)
            return i;
    return 0;
}

QString MonthName(int month) {
    static const QStringList names{
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QString LongDateText(int day, int month, int year) {
    return QStringLiteral(" %1 de %2 de  %3").arg(day).arg(MonthName(month)).arg(year);
}

QString AgendaTitle(const QDate &day, const QString &owner) {
    static const char *abbreviations[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                          "jul", "ago", "set", "out", "nov", "dez"};
    QString shown;
    // An invalid date leaves the date part out of the title. The trim removes the leading blank,
    // giving for example "13  dez  2026".
    if (day.isValid())
        shown = QStringLiteral(" %1  %2  %3")
                    .arg(day.day(), 2, 10, QLatin1Char('0'))
                    .arg(QLatin1String(abbreviations[day.month() - 1]))
                    .arg(day.year())
                    .trimmed();
    return QStringLiteral("     Agenda  do  Dia  ") + shown + QStringLiteral(" :  ") + owner;
}

YearMonth StepMonth(YearMonth at, int delta) {
    int m = at.month + delta, y = at.year;
    // January with delta -1 gives month 0, which becomes December of the year before; December
    // with +1 becomes January of the next year.
    if (m < 1) {
        m = 12;
        --y;
    } else if (m > 12) {
        m = 1;
        ++y;
    }
    return {y, m};
}

namespace {
// The help for the first page and the manual share this sample line.
const QString kExampleLine =
    QStringLiteral(" 08:00 JOSE DA SILVA PEREIRA      - REUNIAO - 3222-4455  ## 08:30 * OK");
}

QStringList ManualLines() {
    return {QStringLiteral(" Veja como preencher sua agenda corretamente ."),
            kExampleLine,
            QString(),
            QStringLiteral(" Legendas "),
            QStringLiteral("          Control+V = horário de chegada"),
            QStringLiteral("       * (asterisco) = Proxímo a ser atendido"),
            QStringLiteral("                  OK = Assunto resolvido ")};
}

QStringList FirstPageHelpLines() {
    return {QStringLiteral(" Veja como preencher sua agenda corretamente ."), kExampleLine,
            QString()};
}

} // namespace votrana
