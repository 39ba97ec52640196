#include "voterage.h"

namespace votrana {
namespace {

int twoDigits(const QString &t, int at) {
    const QChar a = t.at(at), b = t.at(at + 1);
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

} // namespace

int VoterAge(const QDate &birth, const QDate &today) {
    // Days lived read back as a calendar year from the old date origin.
    static const qint64 origin = QDate(1899, 12, 30).toJulianDay();
    const int year = QDate::fromJulianDay(origin + birth.daysTo(today) + 30).year();
    return ((year % 100) + 100) % 100;
}

QString VoterAgeText(int age) {
    return QString::number(age).rightJustified(2, u'0');
}

QDate BirthDate(const QString &datanasc) {
    // Read by hand: a walk over a million birth dates would spend most of its time in a general
    // date parser.
    if (datanasc.size() < 10 || datanasc.at(2) != u'/' || datanasc.at(5) != u'/')
        return {};
    const int day = twoDigits(datanasc, 0), month = twoDigits(datanasc, 3);
    const int hi = twoDigits(datanasc, 6), lo = twoDigits(datanasc, 8);
    if (day < 0 || month < 0 || hi < 0 || lo < 0)
        return {};
    return QDate(hi * 100 + lo, month, day);
}

} // namespace votrana
