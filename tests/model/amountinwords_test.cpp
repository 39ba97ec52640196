/*
 * Checks two writers of money amounts in words against fixed tables: AmountInWords, whose expected
 * texts keep its own spacing, leading blanks and closing period exactly, and AmountWrittenOut,
 * which gives receipt wording. Amounts go in as whole cents through Cents, so no floating-point
 * step can lose a cent. AmountFromStored turns a stored double into cents, rounding to two
 * decimals and giving no value for NaN or infinity. Negative amounts and anything from
 * kAmountInWordsLimit up give empty text, while amounts under one real give only the period.
 */
#include "amountinwords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

using namespace votrana;

namespace {

// One table row: the amount in cents and the exact text expected for it.
struct WordsCase {
    qint64 cents;
    const char *words;
};

// Lets a failing parameter print as its cents instead of raw bytes.
void PrintTo(const WordsCase &c, std::ostream *os) {
    *os << c.cents << " cents";
}

class AmountInWordsTable : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWordsTable, WritesTheLettersForm) {
    const WordsCase c = GetParam();
    EXPECT_EQ(AmountInWords(Cents(c.cents)).toStdString(), c.words);
}

// The last argument names each generated test after its cents, so a failing name shows the amount.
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

// The letters' amount came as a number rounded to two decimals; read from a stored number it
// rounds the same way.
TEST(AmountInWords, AStoredNumberRoundsToCentsAsTwoDecimalFormattingDoes) {
    // 12.294 becomes 1229 cents and 12.296 becomes 1230, as rounding to two decimals gives.
    EXPECT_EQ(AmountInWords(*AmountFromStored(12.294)), AmountInWords(Cents(1229)));
    EXPECT_EQ(AmountInWords(*AmountFromStored(12.296)), AmountInWords(Cents(1230)));
}

TEST(AmountInWords, AmountsItCannotWriteGiveEmptyText) {
    EXPECT_TRUE(AmountInWords(Cents(-100)).isEmpty());
    EXPECT_TRUE(AmountInWords(Cents(Q_INT64_C(10000000000000))).isEmpty()); // 10^11 reais
    EXPECT_TRUE(AmountInWords(Cents(-5)).isEmpty());
    // The limit is the first amount refused; one cent below it still gets words.
    EXPECT_TRUE(AmountInWords(kAmountInWordsLimit).isEmpty());
    EXPECT_FALSE(AmountInWords(kAmountInWordsLimit - Cents(1)).isEmpty());
    // A number that is no amount never reaches the words.
    EXPECT_FALSE(AmountFromStored(std::nan("")));
    EXPECT_FALSE(AmountFromStored(std::numeric_limits<double>::infinity()));
}

TEST(AmountWrittenOut, ReadsAsAReceiptWritesIt) {
    // Receipt wording uses the singular for one real or one centavo, joins parts with e, writes
    // zero as zero real and gives empty text for a negative amount.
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
    for (const auto &[cents, text] : cases)
        EXPECT_EQ(AmountWrittenOut(Cents(cents)), text) << cents;
}

} // namespace
