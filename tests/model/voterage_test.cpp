#include "voterage.h"

#include <gtest/gtest.h>

#include <optional>

namespace votrana {
namespace {

// One rule for the registry, the reports and the statistics: the year, two digits, of the day
// (today - birth) + 30 days after 30/12/1899.
TEST(VoterAge, OneRuleForEveryScreen) {
    struct Case {
        QDate birth, today;
        int age;
    } cases[] = {
        {QDate(1970, 6, 15), QDate(2018, 6, 15), 48},
        {QDate(1970, 7, 14), QDate(2018, 6, 15), 48}, // about a month before the birthday
        {QDate(1970, 7, 20), QDate(2018, 6, 15), 47},
        {QDate(2018, 6, 1), QDate(2018, 6, 15),
         0}, // 00: the reports keep it, the registry hides it
        {QDate(2024, 3, 5), QDate(2024, 12, 1), 0}, // 271 days
        {QDate(2024, 3, 5), QDate(2025, 3, 4), 1},
        {QDate(1970, 12, 13), QDate(2026, 12, 13), 56}, // a birthday today
        {QDate(1970, 12, 13), QDate(2026, 11, 13), 55},
        {QDate(1970, 12, 13), QDate(2026, 11, 14), 56},
        {QDate(2000, 2, 29), QDate(2026, 1, 30), 25}, // born on 29/02
        {QDate(2000, 2, 29), QDate(2026, 1, 31), 26},
        {QDate(2000, 2, 29), QDate(2026, 2, 28), 26},
        {QDate(1927, 1, 20), QDate(2026, 12, 13), 99},
        {QDate(1926, 12, 13), QDate(2026, 12, 13), 0}, // wraps past 99
        {QDate(1900, 1, 1), QDate(2026, 12, 13), 27},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VoterAge(c.birth, c.today), c.age) << c.birth.toString(Qt::ISODate).toStdString();
}

TEST(VoterAge, TextHasTwoDigits) {
    EXPECT_EQ(VoterAgeText(0), QStringLiteral("00"));
    EXPECT_EQ(VoterAgeText(7), QStringLiteral("07"));
    EXPECT_EQ(VoterAgeText(48), QStringLiteral("48"));
    const QDate today(2018, 6, 15);
    EXPECT_EQ(VoterAgeText(VoterAge(QDate(2018, 6, 1), today)), QStringLiteral("00"));
}

// The birth date of a stored datanasc with the age text it gives, or no date.
TEST(VoterAge, BirthDateIsTheFirstTenCharactersAsAStrictDate) {
    struct Case {
        const char *datanasc;
        QDate today;
        const char *age; // nullptr: no valid date
    } cases[] = {
        {"12/05/1970", QDate(2026, 12, 13), "56"},
        {"05/03/2024", QDate(2025, 3, 4), "01"},
        {"05/03/2024", QDate(2024, 12, 1), "00"},
        {"12/05/1970    56  Anos", QDate(2026, 12, 13), "56"},
        {"31/02/2000", QDate(2026, 12, 13), nullptr},
        {"1/2/2000", QDate(2026, 12, 13), nullptr},
        {"", QDate(2026, 12, 13), nullptr},
        {"ab/cd/efgh", QDate(2026, 12, 13), nullptr},
        {"01/01/1900", QDate(2026, 12, 13), "27"},
    };
    for (const Case &c : cases) {
        const QDate birth = BirthDate(QString::fromUtf8(c.datanasc));
        if (!c.age) {
            EXPECT_FALSE(birth.isValid()) << c.datanasc;
            continue;
        }
        ASSERT_TRUE(birth.isValid()) << c.datanasc;
        EXPECT_EQ(VoterAgeText(VoterAge(birth, c.today)).toStdString(), c.age) << c.datanasc;
    }
}

} // namespace
} // namespace votrana
