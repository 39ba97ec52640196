/*
 * Works out instalment due dates and completes the partly typed "dd/mm/yyyy" date boxes, filling
 * gaps from today and the "__/__/____" template.
 */
#include "accountdates.h"

namespace votrana {

QDate InstalmentDate(const QDate &first, int index) {
    // Each step counts from the first date, not the previous one. A first date of 31/01 gives
    // 28/02 for index 1 (in a non-leap year) and 31/03 for index 2.
    const QDate month = QDate(first.year(), first.month(), 1).addMonths(index);
    const int day = std::min(first.day(), month.daysInMonth());
    return QDate(month.year(), month.month(), day);
}

QDate BoxDate(const QString &text) {
    const QString t = text.trimmed();
    // Only ten characters can parse, so "1/2/2024" is refused before parsing.
    if (t.size() != 10)
        return {};
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

QString BoxText(const QDate &date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

namespace {

QChar At(const QString &s, int i) {
    return i < s.size() ? s.at(i) : QLatin1Char('_');
}

// Blank places are filled by position, so "12/0" becomes "12/0_/____".
QString Padded(const QString &box) {
    QString s = box.left(10);
    const QString empty = QString::fromLatin1(kEmptyDateBox);
    for (int i = s.size(); i < 10; ++i)
        s.append(empty.at(i));
    return s;
}

} // namespace

QString CompleteEntryDateOnLeave(const QString &box, const QDate &today) {
    const QString s = Padded(box);
    // A typed day with a blank month takes today's month and year.
    if (At(s, 3) == QLatin1Char('_') && At(s, 0) != QLatin1Char('_'))
        return s.left(2) + today.toString(QStringLiteral("/MM/yyyy"));
    if (At(s, 6) == QLatin1Char('_') && At(s, 0) != QLatin1Char('_'))
        return s.left(6) + today.toString(QStringLiteral("yyyy"));
    return s;
}

QString CompleteEntryDateOnEnter(const QString &box, const QDate &today) {
    QString s = Padded(box);
    // A year starting with '0' is read as two digits. "12/03/05__" becomes "12/03/2005".
    if (At(s, 6) == QLatin1Char('0'))
        return (s.left(6) + QStringLiteral("20") + s.mid(6)).left(10);
    return CompleteEntryDateOnLeave(s, today);
}

QString CompleteRangeDateOnEnter(const QString &box) {
    const QString s = Padded(box);
    if (At(s, 6) == QLatin1Char('0'))
        return (s.left(6) + QStringLiteral("20") + s.mid(6)).left(10);
    return s;
}

namespace {
int DigitsIn(const QString &s) {
    int n = 0;
    for (const QChar c : s.left(10))
        n += c.isDigit() ? 1 : 0;
    return n;
}
} // namespace

QString CompleteRangeDateOnLeave(const QString &box, const QDate &today) {
    const QString s = Padded(box);
    // With 6 digits, "12/03/24__" becomes "12/03/2024"; with 4, "12/03/____" takes today's year.
    switch (DigitsIn(s)) {
    case 2:
        return s.left(2) + today.toString(QStringLiteral("/MM/yyyy"));
    case 4:
        return s.left(5) + today.toString(QStringLiteral("/yyyy"));
    case 6:
        return s.left(5) + QStringLiteral("/20") + s.mid(6, 2);
    default:
        return s;
    }
}

bool RangeBoxNeedsWarning(const QString &box) {
    return DigitsIn(Padded(box)) > 1 && !BoxDate(box).isValid();
}

} // namespace votrana
