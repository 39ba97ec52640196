/*
 * Checks StatsAggregator and StatsLine. StatsAggregator counts records into groups keyed by one
 * field, and StatsLine formats one group as a fixed-width line. Records go in through add().
 * groups() keeps the order in which groups were created, sortedLines() orders the printed lines by
 * key, and chartGroups() gives trimmed keys for a chart. resultText() builds the whole CRLF report
 * with its heading and totals. As the vote test shows, percentages are taken over all records
 * added, whether or not their vote matched.
 */
#include "statistics.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>

using namespace votrana;

namespace {

// Builds a record with only the grouped field set; vote defaults to 0, which the kVoteAll
// aggregators here count.
StatsRecordValues Field(const QString &value, std::optional<int> vote = 0) {
    StatsRecordValues r;
    r.field = value;
    r.vote = vote;
    return r;
}

// Builds a record for the age criterion, where a missing text means no usable age.
StatsRecordValues Age(std::optional<QString> ageText) {
    StatsRecordValues r;
    r.ageText = std::move(ageText);
    r.vote = 0;
    return r;
}

// Keys are left-justified to 45 characters, so " - " starts at column 45 in each line, as the
// worked example checks.
QString Padded(const char *key) {
    return QString::fromUtf8(key).leftJustified(45, u' ');
}

// Criterion 7 gives the "por Sexo" heading in the worked example.
const StatsCriterion kBySex{7, false};
const StatsCriterion kByNeighbourhood{4, false};

TEST(StatsAggregator, WorkedExampleBySexToTheCharacter) {
    StatsAggregator a(kBySex, kVoteAll);
    for (const char *sex : {"Masculino", "Feminino", "Masculino"})
        a.add(Field(QString::fromUtf8(sex)));
    const std::string rule(79, '_');
    // 1 of 3 is 33,33 % and 2 of 3 rounds to 66,67 %. Feminino sorts before Masculino though added
    // later, and the closing line counts 3 records and 2 lines.
    const std::string expected =
        "\r\n" + rule +
        "\r\n\r\n"
        "          Levantamento Estatistico por Sexo\r\n\r\n"
        "    Feminino                                      - 1     33,33 %\r\n"
        "    Masculino                                     - 2     66,67 %\r\n"
        "\r\n\r\n\r\n"
        "   Total de  3 Fichas  e    2 linhas";
    EXPECT_EQ(a.resultText().toStdString(), expected);
    EXPECT_EQ(a.sortedLines().first().indexOf(QStringLiteral(" - ")), 45);
}

TEST(StatsAggregator, KeysDifferingInCaseAreOneGroupSpelledAsTheFirst) {
    StatsAggregator a(kByNeighbourhood, kVoteAll);
    for (const char *b : {"Centro", "CENTRO", "centro", "Vila Nova", " Centro"})
        a.add(Field(QString::fromUtf8(b)));
    // Gives three groups: the three spellings of "Centro" merge under the first one's spelling,
    // then come "Vila Nova" and " Centro".
    ASSERT_EQ(a.groups().size(), 3u);
    EXPECT_EQ(a.groups()[0].key, Padded("Centro"));
    EXPECT_EQ(a.groups()[0].count, 3);
    // A leading space makes a group of its own.
    EXPECT_EQ(a.groups()[2].key, Padded(" Centro"));
    EXPECT_EQ(a.groups()[2].count, 1);
}

TEST(StatsAggregator, BlankFieldsAndAgesWithoutValueCountAsBlank) {
    StatsAggregator byNeighbourhood(kByNeighbourhood, kVoteAll);
    // Empty and all-space fields both fall into the blank group.
    for (const char *b : {"", "     ", "Centro"})
        byNeighbourhood.add(Field(QString::fromUtf8(b)));
    ASSERT_EQ(byNeighbourhood.groups().size(), 2u);
    EXPECT_EQ(byNeighbourhood.groups()[0].key, Padded("__ Em branco __"));
    EXPECT_EQ(byNeighbourhood.groups()[0].count, 2);

    StatsAggregator byAge(StatsCriterion{1, false}, kVoteAll);
    byAge.add(Age(std::nullopt));         // no valid birth date
    byAge.add(Age(QStringLiteral("00"))); // under a year, or wrapped round
    byAge.add(Age(QStringLiteral("48")));
    byAge.add(Age(QStringLiteral("48")));
    // A missing age and "00" share the blank group, while an age keeps the short key "48  Anos"
    // with no padding to 45.
    ASSERT_EQ(byAge.groups().size(), 2u);
    EXPECT_EQ(byAge.groups()[0].key, Padded("__ Em branco __"));
    EXPECT_EQ(byAge.groups()[0].count, 2);
    EXPECT_EQ(byAge.groups()[1].key, QStringLiteral("48  Anos"));
    EXPECT_EQ(byAge.title(), QStringLiteral("por Idade"));
    // The age line sorts before the blank group, and each is 2 of 4, or 50,00 %.
    EXPECT_EQ(byAge.sortedLines(),
              QStringList({QStringLiteral("48  Anos - 2     50,00 %"),
                           Padded("__ Em branco __") + QStringLiteral(" - 2     50,00 %")}));
}

TEST(StatsAggregator, SectionBoxAloneGivesHeaderAndNoLines) {
    StatsAggregator a(StatsCriterion{3, false}, kVoteAll);
    a.add(Field(QStringLiteral("12")));
    a.add(Field(QStringLiteral("13")));
    // Criterion 3 creates no groups, so the heading has an empty title and the total reads 2
    // records and 0 lines.
    EXPECT_TRUE(a.groups().empty());
    EXPECT_EQ(a.resultText().toStdString(),
              "\r\n" + std::string(79, '_') +
                  "\r\n\r\n          Levantamento Estatistico \r\n\r\n\r\n\r\n\r\n"
                  "   Total de  2 Fichas  e    0 linhas");
}

TEST(StatsAggregator, VoteTypeCountsItsRecordsOverAllRecords) {
    StatsAggregator a(kBySex, kVoteUnknown);
    a.add(Field(QStringLiteral("FEMININO"), std::nullopt)); // a null vote is "não se sabe"
    a.add(Field(QStringLiteral("FEMININO"), 2));
    a.add(Field(QStringLiteral("MASCULINO"), 2));
    a.add(Field(QStringLiteral("MASCULINO"), 0));
    a.add(Field(QStringLiteral("MASCULINO"), 1));
    a.add(Field(QStringLiteral("OUTRO"), 1));
    // The total counts every record added. Here the null vote and the votes of 2 match, and OUTRO,
    // with vote 1, makes no group.
    EXPECT_EQ(a.total(), 6);
    // 2/6 and 1/6 of all records: the column no longer adds up to 100.
    EXPECT_EQ(a.sortedLines(),
              QStringList({Padded("FEMININO") + QStringLiteral(" - 2     33,33 %"),
                           Padded("MASCULINO") + QStringLiteral(" - 1     16,67 %")}));
}

TEST(StatsAggregator, NoRecordOfTheVoteTypeLeavesTheTitleEmpty) {
    StatsAggregator a(kBySex, kVoteSure);
    a.add(Field(QStringLiteral("FEMININO"), 1));
    EXPECT_TRUE(a.hasRecords());
    // hasRecords is true because a record was added, even though none matched the vote type.
    EXPECT_TRUE(a.title().isEmpty());
    EXPECT_TRUE(a.resultText().endsWith(
        QStringLiteral("Estatistico \r\n\r\n\r\n\r\n\r\n   Total de  1 Fichas  e    0 linhas")));
    EXPECT_FALSE(StatsAggregator(kBySex, kVoteAll).hasRecords());
}

TEST(StatsAggregator, EveryGroupPastTenThousandIsCountedAndListed) {
    StatsAggregator a(kByNeighbourhood, kVoteAll);
    const int distinct = 10500;
    for (int i = 0; i < distinct; ++i)
        a.add(Field(QStringLiteral("BAIRRO %1").arg(i)));
    // Differs only in case from the last key, so it joins that group instead of adding one.
    a.add(Field(QStringLiteral("bairro 10499")));
    ASSERT_EQ(a.groups().size(), std::size_t(distinct));
    EXPECT_EQ(a.groups().back().count, 2);
    EXPECT_EQ(a.sortedLines().size(), distinct);
    // The line count 10500 is wider than its padding and is still printed whole.
    EXPECT_TRUE(a.resultText().endsWith(QStringLiteral("Fichas  e    10500 linhas")));
}

TEST(StatsAggregator, LinesFollowTheKeyOrderWithoutRegardToCaseOrAccents) {
    StatsAggregator a(kByNeighbourhood, kVoteAll);
    for (const char *b : {"Vila", "", "ana rosa", "Álvaro", "Centro", "10 de Maio"})
        a.add(Field(QString::fromUtf8(b)));
    QStringList keys;
    for (const QString &line : a.sortedLines())
        keys.append(line.left(45).trimmed());
    // Sorting ignores case and accents, digits come first, and the blank group sorts after every
    // letter.
    EXPECT_EQ(keys, QStringList({"10 de Maio", QString::fromUtf8("Álvaro"), "ana rosa", "Centro",
                                 "Vila", "__ Em branco __"}));
}

TEST(StatsAggregator, ChartTakesTheGroupsInCreationOrderTrimmed) {
    StatsAggregator a(kBySex, kVoteAll);
    for (const char *sex : {"MASCULINO", "FEMININO", "MASCULINO", "   "})
        a.add(Field(QString::fromUtf8(sex)));
    // Chart groups keep creation order, drop the padding, and name the all-space record as the
    // blank group.
    const QList<StatsGroup> chart = a.chartGroups();
    ASSERT_EQ(chart.size(), 3);
    EXPECT_EQ(chart[0].key, QStringLiteral("MASCULINO"));
    EXPECT_EQ(chart[0].count, 2);
    EXPECT_EQ(chart[1].key, QStringLiteral("FEMININO"));
    EXPECT_EQ(chart[2].key, QStringLiteral("__ Em branco __"));
}

struct LineCase {
    qint64 count;
    qint64 total;
    const char *tail;
};

// Lets gtest print a case as "count of total" in failure messages.
void PrintTo(const LineCase &c, std::ostream *os) {
    *os << c.count << " of " << c.total;
}

class StatsLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(StatsLineTable, CountInFourColumnsAndPercentageWithComma) {
    const LineCase c = GetParam();
    EXPECT_EQ(StatsLine({QStringLiteral("K"), c.count}, c.total).toStdString(),
              std::string("K - ") + c.tail);
}

// Percentages round to two places with a comma: 1 of 32 is 3.125 % and shows as 3,13 %, and 1 of
// 200000 shows 0,00 %. The count is left-justified in four columns before two spaces, so 12345 is
// cut to "1234". The cases are named Line0 to Line6.
INSTANTIATE_TEST_SUITE_P(
    Lines, StatsLineTable,
    ::testing::Values(LineCase{1, 1, "1     100,00 %"}, LineCase{1, 3, "1     33,33 %"},
                      LineCase{2, 3, "2     66,67 %"}, LineCase{1, 32, "1     3,13 %"},
                      LineCase{1, 200000, "1     0,00 %"}, LineCase{9999, 10000, "9999  99,99 %"},
                      LineCase{12345, 20000, "1234  61,73 %"}),
    [](const auto &param) { return "Line" + std::to_string(param.index); });

} // namespace
