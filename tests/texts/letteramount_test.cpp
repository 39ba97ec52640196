// The amount typed for "m99": the finished forms the accounts read, and "R$" and a decimal point
// as a letter's writer may type them.
#include "lettermerge.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace votrana;

namespace {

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
    const std::optional<Cents> read = ReadLetterAmount(QString::fromUtf8(c.typed));
    EXPECT_EQ(read ? std::optional(read->count()) : std::nullopt, c.cents) << c.typed;
}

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
                      ParseCase{"12345.678,00", std::nullopt},
                      // a decimal point alone or without its digits, a sign that is no amount
                      ParseCase{"r$10.5", 1050}, ParseCase{"5.", 500}, ParseCase{".5", 50},
                      ParseCase{"-0", std::nullopt}, ParseCase{"+5", std::nullopt},
                      // a zero after the cents is no third decimal, as the accounts read it
                      ParseCase{"1,230", 123}),
    [](const auto &param) { return "Typed" + std::to_string(param.index); });

} // namespace
