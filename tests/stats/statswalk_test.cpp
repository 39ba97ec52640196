// The statistics consult over a real installed voter table: the walk in name order, the
// messages, the vote types and the ages.
#include "statstesting.h"
#include "statswalk.h"

namespace votrana::test {
namespace {

// Each test gets a fresh installation and a started session; the dialog record is cleared after
// start-up, so only the texts shown by the consult are checked.
class StatsWalkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        s = &inst.startedSession();
        stats = std::make_unique<Statistics>(s->services);
        inst.dialogs.clear();
    }
    TempInstall inst;
    AppState *s = nullptr;
    std::unique_ptr<Statistics> stats;
};

TEST_F(StatsWalkTest, WorkedExampleToTheCharacter) {
    AddWorkedExample(*s);
    // Box 7 is Sexo. 1 of 3 gives 33,33 % and 2 of 3 gives 66,67 %, rounded to two places with a
    // comma; 3 records make 2 lines.
    EXPECT_EQ(stats->consult(Ticked({7}), kVoteAll).toStdString(),
              WorkedExampleText().toStdString());
    EXPECT_TRUE(inst.dialogs.texts().isEmpty());
    EXPECT_EQ(stats->lastHeading(), QStringLiteral("Por Sexo - geral de todos"));
}

TEST_F(StatsWalkTest, NoCriterionAndEmptyTableGiveTheirMessages) {
    // No ticked box gives the first message and box 4 on an empty table gives the second; both
    // return empty text and leave no chart groups.
    EXPECT_TRUE(stats->consult(Ticked({}), kVoteAll).isEmpty());
    EXPECT_TRUE(stats->consult(Ticked({4}), kVoteAll).isEmpty());
    EXPECT_EQ(
        inst.dialogs.texts(),
        QStringList({QString::fromUtf8("selecione uma opção acima e depois clique no pesquisar"),
                     QStringLiteral("Sem resultados !!!")}));
    EXPECT_TRUE(stats->chartGroups().isEmpty());

    // Without a criterion the groups of the last consult stay for the chart.
    AddWorkedExample(*s);
    // The second consult has no criterion, so the two Sexo groups from the first stay in place.
    stats->consult(Ticked({7}), kVoteAll);
    stats->consult(Ticked({}), kVoteAll);
    EXPECT_EQ(stats->chartGroups().size(), 2);
}

TEST_F(StatsWalkTest, NullVoteCountsAsNotKnown) {
    AddVoters(*s, {{{VoterField::Nome, QStringLiteral("A")},
                    {VoterField::Bairro, QStringLiteral("CENTRO")}}, // voto null
                   {{VoterField::Nome, QStringLiteral("B")},
                    {VoterField::Bairro, QStringLiteral("CENTRO")},
                    {VoterField::Voto, 2}},
                   {{VoterField::Nome, QStringLiteral("C")},
                    {VoterField::Bairro, QStringLiteral("CENTRO")},
                    {VoterField::Voto, 0}},
                   {{VoterField::Nome, QStringLiteral("D")},
                    {VoterField::Bairro, QStringLiteral("VILA")},
                    {VoterField::Voto, 0}}});
    // The null vote is counted with the voto 2 record, so CENTRO holds 2 of the 4 records, 50,00
    // %: the percentage is taken over every record, not just those of the chosen vote type.
    const QString unknown = stats->consult(Ticked({4}), kVoteUnknown);
    EXPECT_TRUE(unknown.contains(QStringLiteral("CENTRO").leftJustified(45) +
                                 QStringLiteral(" - 2     50,00 %")))
        << unknown.toStdString();
    EXPECT_TRUE(unknown.endsWith(QStringLiteral("Total de  4 Fichas  e    1 linhas")));
    // kVoteSure takes the two voto 0 records, one in CENTRO and one in VILA, so there are two
    // lines.
    const QString sure = stats->consult(Ticked({4}), kVoteSure);
    EXPECT_TRUE(sure.endsWith(QStringLiteral("Total de  4 Fichas  e    2 linhas")));
}

TEST_F(StatsWalkTest, GroupsAreCreatedInNameOrderNotAddingOrder) {
    AddVoters(*s, {{{VoterField::Nome, QStringLiteral("ZULMIRA")},
                    {VoterField::Bairro, QStringLiteral("VILA")}},
                   {{VoterField::Nome, QStringLiteral("ABEL")},
                    {VoterField::Bairro, QStringLiteral("  ")}},
                   {{VoterField::Nome, QStringLiteral("MARTA")},
                    {VoterField::Bairro, QStringLiteral("centro")}},
                   {{VoterField::Nome, QStringLiteral("BETO")},
                    {VoterField::Bairro, QStringLiteral("Centro")}}});
    // The walk goes by name: ABEL, BETO, MARTA, ZULMIRA. ABEL's blank bairro makes the blank
    // group, and "Centro" and "centro" fall into one group, named as the first record met spells
    // it.
    stats->consult(Ticked({4}), kVoteAll);
    const QList<StatsGroup> groups = stats->chartGroups();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].key, QStringLiteral("__ Em branco __"));
    EXPECT_EQ(groups[1].key, QStringLiteral("Centro")); // BETO comes before MARTA
    EXPECT_EQ(groups[1].count, 2);
    EXPECT_EQ(groups[2].key, QStringLiteral("VILA"));
}

TEST_F(StatsWalkTest, AgesByTheRegistryRuleOnTheSessionsDay) {
    // The session's day is 13/12/2026.
    AddVoters(*s, {{{VoterField::Nome, QStringLiteral("A")},
                    {VoterField::DataNasc, QStringLiteral("12/05/1970")}},
                   {{VoterField::Nome, QStringLiteral("B")},
                    {VoterField::DataNasc, QStringLiteral("01/05/1970")}},
                   {{VoterField::Nome, QStringLiteral("C")},
                    {VoterField::DataNasc, QStringLiteral("31/02/1970")}},
                   {{VoterField::Nome, QStringLiteral("D")},
                    {VoterField::DataNasc, QStringLiteral("01/12/2026")}}});
    // Box 1 groups by age: A and B are expected at 56 years, while C, whose day does not exist,
    // and D are expected in the blank group.
    const QString text = stats->consult(Ticked({1}), kVoteAll);
    EXPECT_TRUE(text.contains(QStringLiteral("    56  Anos - 2     50,00 %\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("__ Em branco __").leftJustified(45) +
                              QStringLiteral(" - 2     50,00 %")));
}

TEST_F(StatsWalkTest, LongWalkToldAsItGoesAndEveryRecordCounted) {
    // With every third record FEMININO, 9000 records give 3000 women, 33,33 %.
    const int n = 9000;
    int i = 0;
    // bulkAdd takes rows from the callback until it returns false, so exactly n rows are added,
    // their names padded with zeros to five digits.
    s->services.store.bulkAdd(
        Area::Voters, {VoterField::Nome, VoterField::Sexo}, [&](QVariantList &row) {
            if (i >= n)
                return false;
            row << QStringLiteral("ELEITOR %1").arg(i, 5, 10, QChar(u'0'))
                << (i % 3 == 0 ? QStringLiteral("FEMININO") : QStringLiteral("MASCULINO"));
            ++i;
            return true;
        });
    QList<qint64> told;
    const QString text = stats->consult(Ticked({7}), kVoteAll, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, n);
        told << done;
    });
    // Progress is expected at each whole multiple of 4096 records walked: at 4096 and at 8192,
    // with nothing for the last 808 of the 9000.
    EXPECT_EQ(told, QList<qint64>({4096, 8192}));
    EXPECT_TRUE(text.contains(QStringLiteral("FEMININO").leftJustified(45) +
                              QStringLiteral(" - 3000  33,33 %")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Total de  9000 Fichas  e    2 linhas")));
}

} // namespace
} // namespace votrana::test
