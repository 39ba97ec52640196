/*
 * Checks how the statistics criterion is formed and used, and how keys are ordered. A list of
 * ticked boxes becomes at most one criterion, where box 3 refines box 2 with the section. A
 * criterion gives a title and a key field, and a record's values give a group key padded or cut to
 * 45 columns, with a shared blank key. It also covers the captions of the screen's options and the
 * key comparison, which the store's sort must match exactly.
 */
#include "keyorder.h"
#include "statskeys.h"
#include "store.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>

using namespace votrana;

namespace {

struct CriterionCase {
    StatsCriterion criterion;
    const char *title;
    const char *field;
};

// In a gtest failure, a case reads as its box number and whether the section refines it.
void PrintTo(const CriterionCase &c, std::ostream *os) {
    *os << "box " << c.criterion.box << (c.criterion.withSection ? " with section" : "");
}

class CriterionTable : public ::testing::TestWithParam<CriterionCase> {};

TEST_P(CriterionTable, TitleAndField) {
    const CriterionCase c = GetParam();
    EXPECT_EQ(StatsTitle(c.criterion).toStdString(), c.title);
    EXPECT_EQ(StatsKeyField(c.criterion).toStdString(), c.field);
}

// Box 3 on its own, and boxes 0 and 12 outside the list, give neither title nor field. Some titles
// keep a trailing space, so comparisons are exact to the character, and the generated test names
// are Box plus the case's index.
INSTANTIATE_TEST_SUITE_P(
    Criteria, CriterionTable,
    ::testing::Values(CriterionCase{{1, false}, "por Idade", "datanasc"},
                      CriterionCase{{2, false}, "por Zona", "zona"},
                      CriterionCase{{2, true}, "por Zona, Se\xc3\xa7\xc3\xa3o e Distrito", "zona"},
                      CriterionCase{{3, false}, "", ""},
                      CriterionCase{{4, false}, "por Bairro", "bairro"},
                      CriterionCase{{5, false}, "por CEP", "cep"},
                      CriterionCase{{6, false}, "por Cidade e Estado ", "CIDEST"},
                      CriterionCase{{7, false}, "por Sexo", "sexo2"},
                      CriterionCase{{8, false}, "por Estado Civil ", "estciv2"},
                      CriterionCase{{9, false}, "por Filia\xc3\xa7\xc3\xa3o", "filiacao"},
                      CriterionCase{{10, false}, "por Profiss\xc3\xa3o", "prof"},
                      CriterionCase{{11, false}, "por Local de Voto", "ENDPROF"},
                      CriterionCase{{0, false}, "", ""}, CriterionCase{{12, false}, "", ""}),
    [](const auto &param) { return "Box" + std::to_string(param.index); });

TEST(StatsCriterionFromTicked, OneBoxTheZoneRefinedOrNone) {
    // Builds twelve ticks, at positions 0 to 11, and sets the given ones.
    const auto ticked = [](std::initializer_list<int> boxes) {
        QList<bool> t(12, false);
        for (int b : boxes)
            t[b] = true;
        return StatsCriterionFromTicked(t);
    };
    EXPECT_FALSE(ticked({}).has_value());
    // An empty tick list, and not only an all-false one, gives no criterion.
    EXPECT_FALSE(StatsCriterionFromTicked({}).has_value());
    const auto sex = ticked({7});
    ASSERT_TRUE(sex.has_value());
    EXPECT_EQ(sex->box, 7);
    EXPECT_FALSE(sex->withSection);
    // Box 3 ticked together with box 2 refines the zone: the criterion stays box 2 with the
    // section added.
    const auto zoneSection = ticked({2, 3});
    ASSERT_TRUE(zoneSection.has_value());
    EXPECT_EQ(zoneSection->box, 2);
    EXPECT_TRUE(zoneSection->withSection);
    const auto sectionAlone = ticked({3});
    ASSERT_TRUE(sectionAlone.has_value());
    EXPECT_EQ(sectionAlone->box, 3);
    // With box 3 and any box other than 2, the other box wins and no section is added.
    EXPECT_EQ(ticked({3, 9})->box, 9);
    EXPECT_FALSE(ticked({3, 9})->withSection);
}

// Worked case: zone "012" is padded to 10 columns and then section "0345" is padded to 45, a key
// of 55 columns.
TEST(StatsGroupKey, ZoneWithSectionJoinsTenColumnsOfZoneAndTheSection) {
    StatsRecordValues r;
    r.field = QStringLiteral("012");
    r.section = QStringLiteral("0345");
    EXPECT_EQ(StatsGroupKey({2, true}, r),
              QStringLiteral("012       ") + QStringLiteral("0345").leftJustified(45));
    // A null zone with a section of only spaces counts as blank and gives the blank key.
    r.field = QString();
    r.section = QStringLiteral("  ");
    EXPECT_EQ(StatsGroupKey({2, true}, r), BlankGroupKey());
}

TEST(StatsGroupKey, LongFieldsAreCutToFortyFiveColumns) {
    StatsRecordValues r;
    r.field = QString(50, u'X');
    EXPECT_EQ(StatsGroupKey({10, false}, r), QString(45, u'X'));
    // The blank key is padded to 45 columns, the same width a long field is cut to.
    EXPECT_EQ(BlankGroupKey(), QStringLiteral("__ Em branco __").leftJustified(45));
}

TEST(StatsCaptions, OptionsAsTheScreenShowsThem) {
    EXPECT_EQ(StatsVoteChoiceCaption(kVoteSure), QStringLiteral(" Voto Certo"));
    EXPECT_EQ(StatsVoteChoiceCaption(kVoteAlmostSure), QStringLiteral(" Quase Certo"));
    EXPECT_EQ(StatsVoteChoiceCaption(kVoteUnknown), QString::fromUtf8(" não se sabe"));
    EXPECT_EQ(StatsVoteChoiceCaption(kVoteAll), QStringLiteral(" geral de todos"));
    EXPECT_EQ(StatsCriterionCaption(1), QStringLiteral(" Por Idade de Eleitores"));
    EXPECT_EQ(StatsCriterionCaption(3), QString::fromUtf8("Seção / Distrito"));
    EXPECT_TRUE(StatsCriterionCaption(12).isEmpty());
}

// Accented letters sort with their base letter, case is ignored, a prefix sorts before the longer
// key, digits sort before letters and "__" sorts after them.
TEST(KeyOrder, AccentsOrderWithTheirLetterButStillSeparate) {
    EXPECT_LT(CompareKeys(QString::fromUtf8("ÁLVARO"), QStringLiteral("ANA")), 0);
    // When two keys differ only by an accent, the unaccented one comes first, so the two never
    // compare equal.
    EXPECT_LT(CompareKeys(QStringLiteral("ALVARO"), QString::fromUtf8("ÁLVARO")), 0);
    EXPECT_EQ(CompareKeys(QStringLiteral("maria"), QStringLiteral("MARIA")), 0);
    EXPECT_LT(CompareKeys(QStringLiteral("JOSE"), QStringLiteral("JOSEFA")), 0);
    EXPECT_GT(CompareKeys(QStringLiteral("__ Em branco __"), QStringLiteral("zona")), 0);
    EXPECT_LT(CompareKeys(QStringLiteral("9"), QStringLiteral("A")), 0);
}

} // namespace

namespace {

// The list mixes case, accents, punctuation, digits, non-Latin letters and empty texts. The
// store's sort must match a stable sort by CompareKeys, so texts that compare equal, such as eden
// and EDEN, keep their input order.
TEST(KeyOrder, SortingAgreesWithTheStoresComparison) {
    QStringList texts = {QString::fromUtf8("ÉDEN"),
                         "eden",
                         "EDEN",
                         QString::fromUtf8("Ação"),
                         "ACAO",
                         "acao b",
                         QString::fromUtf8("çá"),
                         "CA",
                         "",
                         " ",
                         "__ x",
                         "zz",
                         QString::fromUtf8("Ωmega"),
                         QString::fromUtf8("ωmega"),
                         "10",
                         "9",
                         QString::fromUtf8("ÀS"),
                         "AS",
                         "as",
                         QString::fromUtf8("Ñ"),
                         "N",
                         QString::fromUtf8("中文"),
                         "a-b",
                         "a b"};
    QStringList expected = texts;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString &a, const QString &b) { return CompareKeys(a, b) < 0; });
    SortInKeyOrder(texts);
    EXPECT_EQ(texts, expected);
}

} // namespace
