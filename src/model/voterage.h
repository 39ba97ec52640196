#pragma once
// A voter's age, by the one rule the registry, the reports and the statistics share.

#include <QDate>
#include <QString>

namespace votrana {

// The age of someone born on birth, seen on today: the year, as two digits, of the day lying
// (today - birth) + 30 days after 30/12/1899. It turns about a month before the birthday and
// wraps after 99, so it runs from 0 to 99.
int VoterAge(const QDate &birth, const QDate &today);
// The age as two digits, "00" included: the text the report filter compares with.
QString VoterAgeText(int age);
// The birth date a stored datanasc names: its first 10 characters as a strict "dd/mm/yyyy";
// invalid when they are not one (a suffix such as the registry's age is ignored).
QDate BirthDate(const QString &datanasc);

} // namespace votrana
