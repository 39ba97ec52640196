/*
 * Pins the exact text AmountInWordsFromCents and AmountInWords produce, with its rounding and
 * range limits. It then checks ParseAmountCents on typed input and AmountWrittenOut's receipt
 * wording. Each amount row is checked through both the cents entry point and the floating-point
 * one.
 */
#include "amountinwords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

using namespace votrana;

namespace {

// One table row: an amount in cents and the UTF-8 text expected, blanks included.
struct WordsCase {
    qint64 cents;
    const char *words;
};

// Lets gtest name a failing row by its cents instead of dumping the struct's bytes.
void PrintTo(const WordsCase &c, std::ostream *os) {
    *os << c.cents << " cents";
}

class AmountInWordsTable : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWordsTable, WritesTheLettersForm) {
    const WordsCase c = GetParam();
    EXPECT_EQ(AmountInWordsFromCents(c.cents).toStdString(), c.words);
    // The amount given as a number reads the same as the exact cents.
    EXPECT_EQ(AmountInWords(double(c.cents) / 100.0).toStdString(), c.words);
}

// Expected texts are exact outputs, double blanks after "mil" and "reais" included. Amounts under
// one real (0, 50 and 99 cents) give "." alone, and test names come from the cents.
INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountInWordsTable,
    ::testing::Values(
        WordsCase{100, " um reais ."}, WordsCase{2100, " vinte um reais ."},
        WordsCase{11000, " cento dez reais ."}, WordsCase{150000, " um mil  quinhentos reais ."},
        WordsCase{1500000, " quinze mil  reais ."},
        WordsCase{1050, " dez reais  cinq\xc3\xbc"
                        "enta centavos ."},
        WordsCase{1210, " doze reais  dez centavos ."},
        WordsCase{525, " cinco reais  vinte cinco centavos ."},
        WordsCase{100000000, " um milh\xc3\xb5"
                             "es  mil  reais ."},
        WordsCase{50, "."},
        // ten through the teens step, and the positions above the millions
        WordsCase{1000, " dez reais ."},
        WordsCase{Q_INT64_C(100000000000), " um milh\xc3\xb5"
                                           "es  mil  reais ."},
        WordsCase{Q_INT64_C(200000000000), " dois milh\xc3\xb5"
                                           "es  mil  reais ."},
        WordsCase{Q_INT64_C(1000000000000), " dez milh\xc3\xb5"
                                            "es  mil  reais ."},
        WordsCase{Q_INT64_C(1500000000000), " quinze milh\xc3\xb5"
                                            "es  mil  reais ."},
        // cents that floating-point steps would lose, teens and single digits in the cents
        WordsCase{1229, " doze reais  vinte nove centavos ."},
        WordsCase{115, " um reais  quinze centavos ."},
        WordsCase{105, " um reais  cinco centavos ."}, WordsCase{110, " um reais  dez centavos ."},
        WordsCase{100100, " um mil  um reais ."}, WordsCase{0, "."}, WordsCase{99, "."},
        WordsCase{Q_INT64_C(999999999999),
                  " nove novecentos noventa nove milh\xc3\xb5"
                  "es  novecentos noventa nove mil "
                  " novecentos noventa nove reais  noventa nove centavos ."},
        WordsCase{34567, " trezentos quarenta cinco reais  sessenta sete centavos ."}),
    [](const auto &param) { return "Cents" + std::to_string(param.param.cents); });

// The double is rounded to the nearest cent: 12.294 reads as 1229 cents, 12.296 as 1230.
TEST(AmountInWords, RoundsToCentsAsTwoDecimalFormattingDoes) {
    EXPECT_EQ(AmountInWords(12.294), AmountInWordsFromCents(1229));
    EXPECT_EQ(AmountInWords(12.296), AmountInWordsFromCents(1230));
}

// Negative, NaN and infinite amounts, 1e11 reais, and cents at kAmountInWordsLimitCents all give
// empty text. One cent below the limit is still written.
TEST(AmountInWords, AmountsItCannotWriteGiveEmptyText) {
    EXPECT_TRUE(AmountInWords(-1.0).isEmpty());
    EXPECT_TRUE(AmountInWords(std::nan("")).isEmpty());
    EXPECT_TRUE(AmountInWords(std::numeric_limits<double>::infinity()).isEmpty());
    EXPECT_TRUE(AmountInWords(1e11).isEmpty());
    EXPECT_TRUE(AmountInWordsFromCents(-5).isEmpty());
    EXPECT_TRUE(AmountInWordsFromCents(kAmountInWordsLimitCents).isEmpty());
    EXPECT_FALSE(AmountInWordsFromCents(kAmountInWordsLimitCents - 1).isEmpty());
}

// A cents value of nullopt means the typed text must be rejected.
struct ParseCase {
    const char *typed;
    std::optional<qint64> cents;
};

void PrintTo(const ParseCase &c, std::ostream *os) {
    *os << '"' << c.typed << '"';
}

class ParseAmountTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseAmountTable, ReadsTypedAmounts) {
    const ParseCase c = GetParam();
    EXPECT_EQ(ParseAmountCents(QString::fromUtf8(c.typed)), c.cents) << c.typed;
}

// A comma is the decimal mark and dots group thousands, so "1.500" is 150000 cents. A lone dot
// before two digits, as in " 10.50 ", reads as the decimal mark. Rejected inputs include three
// decimals ("1,234"), a bad group ("12345.678,00") and anything past 99999999999,99. Names use the
// row index.
INSTANTIATE_TEST_SUITE_P(
    Typed, ParseAmountTable,
    ::testing::Values(ParseCase{"1.500,00", 150000}, ParseCase{"1500,5", 150050},
                      ParseCase{"1500", 150000}, ParseCase{" 10.50 ", 1050},
                      ParseCase{"1.500", 150000}, ParseCase{"1.234.567,89", 123456789},
                      ParseCase{"R$ 2.000,00", 200000}, ParseCase{",75", 75},
                      ParseCase{"99999999999,99", Q_INT64_C(9999999999999)},
                      ParseCase{"100000000000", std::nullopt}, ParseCase{"", std::nullopt},
                      ParseCase{"abc", std::nullopt}, ParseCase{"12a", std::nullopt},
                      ParseCase{"-5", std::nullopt}, ParseCase{"1,234", std::nullopt},
                      ParseCase{"1.50.00", std::nullopt}, ParseCase{"1,2,3", std::nullopt},
                      ParseCase{".", std::nullopt}, ParseCase{"R$", std::nullopt},
                      ParseCase{"12345.678,00", std::nullopt}),
    [](const auto &param) { return "Typed" + std::to_string(param.index); });

// Receipt wording: "e" between parts, singular "real", "de reais" after a round million, "zero
// real" for 0, and empty text for a negative amount.
TEST(AmountWrittenOut, ReadsAsAReceiptWritesIt) {
    const std::vector<std::pair<qint64, QString>> cases = {
        {100, "um real"},
        {1, "um centavo"},
        {50, "cinquenta centavos"},
        {11250, "cento e doze reais e cinquenta centavos"},
        {10000, "cem reais"},
        {150000, "mil e quinhentos reais"},
        {123000, "mil duzentos e trinta reais"},
        {234500, "dois mil trezentos e quarenta e cinco reais"},
        {1700000, "dezessete mil reais"},
        {100000000, "um milhão de reais"},
        {250000000, "dois milhões e quinhentos mil reais"},
        {0, "zero real"},
        {-1, ""},
    };
    // The cents go into the failure message, because these rows share one test.
    for (const auto &[cents, text] : cases)
        EXPECT_EQ(AmountWrittenOut(cents), text) << cents;
}

} // namespace
