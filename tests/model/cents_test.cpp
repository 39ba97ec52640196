// Money in whole cents: every text a box or a cell may hold, read in both forms; every style an
// amount is written in; the arithmetic and the crossing to and from the stored number.
#include "cents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace votrana;

namespace {

using Problem = Cents::Problem;

// The smallest qint64 lies far outside ±Cents::kMax, so no real amount in the tables can be
// mistaken for it.
constexpr qint64 kNone = std::numeric_limits<qint64>::min(); // the reading has no amount

// One input text and what each parse form must make of it.
struct ReadCase {
    const char *text;
    qint64 strict; // cents, or kNone
    // Cents read by the WhileTyping form, or kNone.
    qint64 whileTyping;
    // Rows that read an amount strictly keep the None default.
    Problem problem = Problem::None; // of the strict reading when it has no amount
};

TEST(CentsParse, EachFormReadsWhatItsBoxMayHold) {
    // Strict reads dots only as thousands groups of three. WhileTyping accepts dots anywhere and
    // drops them, so "10.50" reads as 1050 reais, 105000 cents, and "1." reads as 100. Both forms
    // drop zeros that carry no value, but a third cents digit that is not zero is SubCent.
    const ReadCase cases[] = {
        {"1.500,00", 150000, 150000},
        {"1500", 150000, 150000},
        {"1.234,56", 123456, 123456},
        {"1.234.567,89", 123456789, 123456789},
        {"12", 1200, 1200},
        {"1", 100, 100},
        {"1.500", 150000, 150000},
        {"1.500,05", 150005, 150005},
        {"  12,5  ", 1250, 1250},
        {"0", 0, 0},
        {"0,50", 50, 50},
        {",50", 50, 50},
        {"10,", 1000, 1000},
        {"0,500", 50, 50},    // trailing zeros of the cents are no fraction of a cent
        {"007,10", 710, 710}, // nor are leading zeros of the reais
        {"-30", -3000, -3000},
        {"-3,5", -350, -350},
        {"999.999.999.999,99", Cents::kMax, Cents::kMax},
        // only while typing: dots anywhere, as a half typed "1.500" stands
        {"1.", kNone, 100, Problem::NotAnAmount},
        {"1.500,", 150000, 150000},
        {"1.2,00", kNone, 1200, Problem::NotAnAmount},
        {"1,500.00", kNone, kNone, Problem::NotAnAmount},
        {"10.50", kNone, 105000, Problem::NotAnAmount},
        // neither form
        {"", kNone, kNone, Problem::NotAnAmount},
        {"  ", kNone, kNone, Problem::NotAnAmount},
        {",", kNone, kNone, Problem::NotAnAmount},
        {"-", kNone, kNone, Problem::NotAnAmount},
        {"abc", kNone, kNone, Problem::NotAnAmount},
        {"12a", kNone, kNone, Problem::NotAnAmount},
        {"12,3,4", kNone, kNone, Problem::NotAnAmount},
        {"1-2", kNone, kNone, Problem::NotAnAmount},
        {"R$ 10", kNone, kNone, Problem::NotAnAmount},
        {"0,001", kNone, kNone, Problem::SubCent},
        {"10,555", kNone, kNone, Problem::SubCent},
        {"1000000000000", kNone, kNone, Problem::TooLarge},
        {"1.000.000.000.000,00", kNone, kNone, Problem::TooLarge},
        {"12345678901234567890", kNone, kNone, Problem::TooLarge},
        {"-1000000000000", kNone, kNone, Problem::TooLarge},
    };
    for (const ReadCase &c : cases) {
        // Failing expectations then print the input text.
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const Cents::Reading strict = Cents::parse(text, Cents::Strict);
        const Cents::Reading typing = Cents::parse(text, Cents::WhileTyping);
        // Wrapping the expected value in an optional lets a missing amount compare equal to
        // std::nullopt.
        EXPECT_EQ(strict.amount(),
                  c.strict == kNone ? std::nullopt : std::optional(Cents(c.strict)));
        EXPECT_EQ(typing.amount(),
                  c.whileTyping == kNone ? std::nullopt : std::optional(Cents(c.whileTyping)));
        // Only the strict problem is checked on every row, because a NotAnAmount text such as "1."
        // may still read while typing.
        EXPECT_EQ(strict.problem, c.problem);
        // Sub-cent and too large are told the same in both forms.
        if (c.problem == Problem::SubCent || c.problem == Problem::TooLarge) {
            EXPECT_EQ(typing.problem, c.problem);
        }
    }
}

// One amount and its expected text in each of the four styles.
struct FormatCase {
    qint64 cents;
    // Grouped puts dots between thousands. Plain drops the groups and also a lone leading zero of
    // the reais (",50"). Listing starts with a space and writes ".00" for whole amounts, otherwise
    // a comma with the trailing cents zero trimmed. Shortest drops zero cents altogether.
    const char *grouped, *plain, *listing, *shortest;
};

TEST(CentsFormat, EachStyleWritesTheAmountAsItsPlaceShowsIt) {
    const FormatCase cases[] = {
        {150000, "1.500,00", "1500,00", " 1500.00", "1500"},
        {123456750, "1.234.567,50", "1234567,50", " 1234567,5", "1234567,5"},
        {15000, "150,00", "150,00", " 150.00", "150"},
        {15050, "150,50", "150,50", " 150,5", "150,5"},
        {123450, "1.234,50", "1234,50", " 1234,5", "1234,5"},
        {123456, "1.234,56", "1234,56", " 1234,56", "1234,56"},
        {250, "2,50", "2,50", " 2,5", "2,5"},
        {4960, "49,60", "49,60", " 49,6", "49,6"},
        {50, "0,50", ",50", " 0,5", "0,5"},
        {5, "0,05", ",05", " 0,05", "0,05"},
        {0, "0,00", ",00", " 0.00", "0"},
        {-3000, "-30,00", "-30,00", " -30.00", "-30"},
        {-50, "-0,50", "-,50", " -0,5", "-0,5"},
        {-123456789, "-1.234.567,89", "-1234567,89", " -1234567,89", "-1234567,89"},
        {Cents::kMax, "999.999.999.999,99", "999999999999,99", " 999999999999,99",
         "999999999999,99"},
    };
    for (const FormatCase &c : cases) {
        // A failure then names the amount.
        SCOPED_TRACE(c.cents);
        const Cents a(c.cents);
        EXPECT_EQ(a.format(Cents::Grouped), QString::fromUtf8(c.grouped));
        EXPECT_EQ(a.format(Cents::Plain), QString::fromUtf8(c.plain));
        EXPECT_EQ(a.format(Cents::Listing), QString::fromUtf8(c.listing));
        EXPECT_EQ(a.format(Cents::Shortest), QString::fromUtf8(c.shortest));
    }
}

// 99999 and 100000 fall on either side of the first thousands group (999,99 against 1.000,00). 5
// gives Plain's bare ",05", which must still read strictly.
TEST(CentsFormat, WhatTheGroupedStyleWritesReadsBackStrictly) {
    for (qint64 c : {Q_INT64_C(0), Q_INT64_C(5), Q_INT64_C(99999), Q_INT64_C(100000),
                     Q_INT64_C(-4960), Cents::kMax, -Cents::kMax}) {
        EXPECT_EQ(Cents::parse(Cents(c).format(Cents::Grouped), Cents::Strict).amount(), Cents(c));
        EXPECT_EQ(Cents::parse(Cents(c).format(Cents::Plain), Cents::Strict).amount(), Cents(c));
    }
}

TEST(CentsArithmetic, AddsSubtractsMultipliesAndCompares) {
    EXPECT_EQ(Cents(130010) - Cents(125050), Cents(4960));
    EXPECT_EQ(Cents(250) + Cents(125), Cents(375));
    EXPECT_EQ(Cents(1050) * 3, Cents(3150));
    EXPECT_EQ(-Cents(50), Cents(-50));
    EXPECT_LT(Cents(9999), Cents(10000));
    EXPECT_GE(Cents(10000), Cents(10000));
    // The default Cents starts at zero, which the sum below relies on.
    Cents sum;
    for (int i = 0; i < 10; ++i)
        sum += Cents(10); // ten times 0,10 is exactly 1,00
    EXPECT_EQ(sum, Cents(100));
    // whole() keeps the reais and cuts toward zero: 150075 gives 1500, -50 gives 0, -500 gives -5.
    EXPECT_EQ(Cents(150075).whole(), 1500);
    EXPECT_EQ(Cents(-50).whole(), 0);
    EXPECT_EQ(Cents(-500).whole(), -5);
}

TEST(CentsArithmetic, ARateRoundsOnceToTheNearestCentHalvesAwayFromZero) {
    // Worked cases: 1234 × 0.02 = 24.68 → 25; 1225 × 0.02 = 24.5 → 25; 1275 × 0.02 = 25.5 → 26;
    // -25 × 0.5 = -12.5 → -13; 12345 × 0.00561 = 69.25545 → 69.
    const struct {
        qint64 cents;
        double rate;
        qint64 result;
    } cases[] = {
        {10000, 0.02, 200}, {1234, 0.02, 25}, {1225, 0.02, 25},          {1275, 0.02, 26},
        {25, 0.5, 13},      {-25, 0.5, -13},  {12345, 0.00033 * 17, 69}, {0, 0.05, 0},
    };
    // The streamed text names the failing amount and rate.
    for (const auto &c : cases)
        EXPECT_EQ(Cents(c.cents).atRate(c.rate), Cents(c.result)) << c.cents << " x " << c.rate;
}

// The stored value is in reais. Doubles round to the nearest cent (12.294 → 1229, 12.296 → 1230),
// an integer counts whole reais (7 → 700), and a string reads with a dot for the decimals. Null,
// non-numeric text, NaN, infinity and values past the range give no amount.
TEST(CentsStored, TheStoredNumberReadsAsTheCentsItStandsFor) {
    const struct {
        QVariant stored;
        std::optional<Cents> amount;
    } cases[] = {
        {QVariant(1500.5), Cents(150050)},
        {QVariant(49.599999999999909), Cents(4960)}, // a sum stored by an earlier release
        {QVariant(12.294), Cents(1229)},
        {QVariant(12.296), Cents(1230)},
        {QVariant(-30.0), Cents(-3000)},
        {QVariant(999999999999.99), Cents(Cents::kMax)},
        {QVariant(qint64(7)), Cents(700)},
        {QVariant(QStringLiteral("12.5")), Cents(1250)},
        {QVariant(), std::nullopt},
        {QVariant(QStringLiteral("abc")), std::nullopt},
        {QVariant(std::nan("")), std::nullopt},
        {QVariant(std::numeric_limits<double>::infinity()), std::nullopt},
        {QVariant(1e300), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountFromStored(c.stored), c.amount) << c.stored.toString().toStdString();
}

// No amount stores as an invalid QVariant, and an amount stores as a double in reais. Every listed
// value, including both ends of the range, must come back to the same cents.
TEST(CentsStored, EveryAmountCrossesToTheFileAndBackUnchanged) {
    EXPECT_FALSE(AmountToStored(std::nullopt).isValid());
    EXPECT_EQ(AmountToStored(Cents(4960)), QVariant(49.6));
    // The stored number is a double, so files keep the same column type as before.
    EXPECT_EQ(AmountToStored(Cents(150050)).typeId(), QMetaType::Double);
    for (qint64 c : {Q_INT64_C(0), Q_INT64_C(1), Q_INT64_C(4960), Q_INT64_C(-3000),
                     Q_INT64_C(123456789012), Cents::kMax, Cents::kMax - 1, -Cents::kMax})
        EXPECT_EQ(AmountFromStored(AmountToStored(Cents(c))), Cents(c)) << c;
}

} // namespace
