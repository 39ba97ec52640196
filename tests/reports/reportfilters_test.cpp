// The filters of the selection pass over a small registry: which voters each choice keeps and
// what the summary says about it. Today is 13/12/2026 (the fixture's clock).
#include "reportstesting.h"

namespace votrana::test {
namespace {

using namespace VoterField;

// Each case names itself in `what`, applies its choices to default criteria through `set`, seeds
// `voters`, and lists the names the pass must write. `summaryPiece` may be left null: the summary
// is then not checked at all.
struct FilterCase {
    const char *what;
    std::function<void(ReportCriteria &)> set;
    std::vector<Fields> voters;
    QStringList selected; // names, in name order
    const char *summaryPiece = nullptr;
};

// A stable, readable name for each case in the test list.
void PrintTo(const FilterCase &c, std::ostream *os) {
    *os << c.what;
}

// Builds voters that carry only a name and a birth date, giving them codes "1", "2"… in list
// order. For example, born({{"A29","01/06/1997"}}) yields one voter with code "1", name "A29" and
// DataNasc "01/06/1997".
std::vector<Fields> born(const std::vector<std::pair<const char *, const char *>> &v) {
    std::vector<Fields> out;
    // A fresh counter per call keeps codes unique within one list. Two lists made by separate
    // calls reuse the same codes, so each case seeds only one list.
    int code = 1;
    for (const auto &[name, date] : v)
        out.push_back(VoterRow(QString::number(code++), QString::fromUtf8(name),
                               {{DataNasc, QString::fromUtf8(date)}}));
    return out;
}

// Joins the reports fixture, which gives each case a fresh registry and the fixed clock, with the
// FilterCase parameter.
class FilterTable : public ReportsTest, public ::testing::WithParamInterface<FilterCase> {};

// Seeds the case's voters, runs the selection pass into a RecordingOutput, and checks both who was
// kept and how the pass ended.
TEST_P(FilterTable, KeepsTheVotersItShould) {
    const FilterCase &c = GetParam();
    AddVoters(*s, c.voters);
    ReportCriteria criteria;
    // The criteria start default-constructed, so only what `set` assigns takes part; the last case
    // shows that an untouched set selects everyone.
    c.set(criteria);
    RecordingOutput out;
    const ReportOutcome outcome = run(out, criteria);
    EXPECT_EQ(out.names(), c.selected) << c.what;
    // An empty selection is not a plain empty print. The pass ends as NothingSelected, shows the
    // "no record found" message, and abandons the output without finishing it.
    if (c.selected.isEmpty()) {
        EXPECT_EQ(outcome.status, ReportOutcome::NothingSelected);
        EXPECT_EQ(inst.dialogs.last(), QStringLiteral("Nenhuma ficha foi localizada !!!"));
        EXPECT_TRUE(out.abandoned);
        EXPECT_FALSE(out.finished);
    } else {
        EXPECT_TRUE(out.finished);
        // The count in the outcome must agree with the names the output actually saw.
        EXPECT_EQ(outcome.selected, c.selected.size());
    }
    // Every written record carries its own summary, so the piece is checked on each one rather
    // than only the first.
    if (c.summaryPiece) {
        for (const auto &w : out.written)
            EXPECT_TRUE(w.summary.contains(QString::fromUtf8(c.summaryPiece)))
                << w.summary.toStdString();
    }
}

const std::vector<Fields> kAges = born({{"A29", "01/06/1997"},
                                        {"B30", "13/12/1996"},
                                        {"C39", "01/06/1987"},
                                        {"D40", "01/06/1986"},
                                        {"E56", "01/06/1970"},
                                        {"F60", "01/06/1966"},
                                        {"G76", "01/06/1950"},
                                        {"H sem data", ""},
                                        {"I errada", "31/02/1980"}});

// Ages that read 00: under eleven months, and past a hundred (the age wraps after 99).
const std::vector<Fields> kZeroAges =
    born({{"J00", "01/06/2026"}, {"K100", "01/06/1926"}, {"L01", "01/06/2025"}});

// Zones 1, 10 and 123 share the prefix "1", while A1 differs from "a1" only in case. This shows
// that zone matching is by prefix and is case-sensitive.
std::vector<Fields> zones() {
    return {VoterRow("1", "Z1", {{Zona, "1"}}), VoterRow("2", "Z10", {{Zona, "10"}}),
            VoterRow("3", "Z123", {{Zona, "123"}}), VoterRow("4", "ZA1", {{Zona, "A1"}})};
}

// Mixes the case of the first letter and leaves one voter with no sex, so "masc" must match M or m
// and skip the empty field.
std::vector<Fields> sexes() {
    return {VoterRow("1", "Ana", {{Sexo, "Feminino"}}), VoterRow("2", "Bia", {{Sexo, "masculino"}}),
            VoterRow("3", "Caio", {{Sexo, "Masculino"}}), VoterRow("4", "Davi", {})};
}

// Votes 0, 1 and 2, plus one voter with no vote. The "não se sabe" case (2) expects that voter
// too, so a missing vote counts as 2.
std::vector<Fields> votes() {
    return {VoterRow("1", "Certo", {{Voto, 0}}), VoterRow("2", "Quase", {{Voto, 1}}),
            VoterRow("3", "Sabe", {{Voto, 2}}), VoterRow("4", "Nulo", {})};
}

// Against the range 20/12 to 10/01, Ana (25/12), Bia (05/01) and Edu (10/01, the last day) fall
// inside. Davi (19/12) and Caio (15/01) fall outside. The birth years differ from the range's
// years, so only day and month count.
std::vector<Fields> birthdays() {
    return {VoterRow("1", "Ana", {{DataNasc, "25/12/1980"}}),
            VoterRow("2", "Bia", {{DataNasc, "05/01/1990"}}),
            VoterRow("3", "Caio", {{DataNasc, "15/01/1990"}}),
            VoterRow("4", "Davi", {{DataNasc, "19/12/1980"}}),
            VoterRow("5", "Edu", {{DataNasc, "10/01/2001"}})};
}

// Relatives sit in Obs3 as a name and a date. Ana's Maria is on the first line, which is not
// searched, while Bia's João is on a later line. Caio is kept for his own birthday. The expected
// list follows the records, Bia before Caio, not the printed names.
std::vector<Fields> relatives() {
    return {VoterRow("1", "Ana", {{DataNasc, "01/01/1980"}, {Obs3, "Maria 25/12/1950\r\nOutros"}}),
            VoterRow("2", "Bia",
                     {{DataNasc, "01/01/1980"}, {Obs3, "Familiares\r\nJoão 25/12/1950\r\n"}}),
            VoterRow("3", "Caio", {{DataNasc, "25/12/1970"}})};
}

// Ana and Caio both have "Consentimento", only Ana with a consent date, so the basis alone
// decides. Bia has another basis and Davi has none.
std::vector<Fields> legalBases() {
    return {VoterRow("1", "Ana", {{BaseLegal, "Consentimento"}, {DataConsent, "01/02/2026"}}),
            VoterRow("2", "Bia", {{BaseLegal, "Legítimo interesse"}}),
            VoterRow("3", "Caio", {{BaseLegal, "Consentimento"}}), VoterRow("4", "Davi", {})};
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterTable,
                         ::testing::Values(
                             FilterCase{"legal basis is named whole",
                                        [](ReportCriteria &c) { c.legalBasis = "Consentimento"; },
                                        legalBases(),
                                        {"Ana", "Caio"},
                                        " | Base legal : Consentimento"},
                             FilterCase{
                                 "voters without a legal basis",
                                 [](ReportCriteria &c) { c.legalBasis = kWithoutLegalBasis; },
                                 legalBases(),
                                 {"Davi"},
                                 " | Base legal : (sem base legal)"},
                             FilterCase{"age 3 is thirty to thirty-nine",
                                        [](ReportCriteria &c) { c.age = "3"; },
                                        kAges,
                                        {"B30", "C39"},
                                        " Idade : 3"},
                             FilterCase{"age <30 is up to thirty",
                                        [](ReportCriteria &c) { c.age = "<30"; },
                                        kAges,
                                        {"A29", "B30"},
                                        "| Idade : <30"},
                             FilterCase{"age < with a space before it still reads its number",
                                        [](ReportCriteria &c) { c.age = " <30"; },
                                        kAges,
                                        {"A29", "B30"},
                                        "| Idade : <30"},
                             FilterCase{"age >60 is sixty and above",
                                        [](ReportCriteria &c) { c.age = ">60"; },
                                        kAges,
                                        {"F60", "G76"},
                                        " Idade : >60"},
                             FilterCase{"age 00 is kept as two digits, as the registry's hidden "
                                        "age is not",
                                        [](ReportCriteria &c) { c.age = "00"; },
                                        kZeroAges,
                                        {"J00", "K100"},
                                        " Idade : 00"},
                             FilterCase{"age <1 counts a wrapped age as 0",
                                        [](ReportCriteria &c) { c.age = "<1"; },
                                        kZeroAges,
                                        {"J00", "K100", "L01"},
                                        "| Idade : <1"},
                             FilterCase{"zone 1 is a prefix in exact case",
                                        [](ReportCriteria &c) { c.zone = "1"; },
                                        zones(),
                                        {"Z1", "Z10", "Z123"},
                                        "| Zona : 1"},
                             FilterCase{"zone a1 does not find A1",
                                        [](ReportCriteria &c) { c.zone = "a1"; },
                                        zones(),
                                        {}},
                             FilterCase{"sex masc is the first letter, any case",
                                        [](ReportCriteria &c) { c.sex = "masc"; },
                                        sexes(),
                                        {"Bia", "Caio"},
                                        " | masc"},
                             FilterCase{"não se sabe takes a null vote",
                                        [](ReportCriteria &c) { c.vote = 2; },
                                        votes(),
                                        {"Nulo", "Sabe"},
                                        " Voto Não se Sabe "},
                             FilterCase{"voto certo",
                                        [](ReportCriteria &c) { c.vote = 0; },
                                        votes(),
                                        {"Certo"},
                                        " Voto Certo "},
                             FilterCase{"birthdays across the year end",
                                        [](ReportCriteria &c) {
                                            // The start and end years, 2017 and 2018, are
                                            // unrelated to the birth years; the window wraps from
                                            // December into January.
                                            c.birthdayFrom = "20/12/2017";
                                            c.birthdayTo = "10/01/2018";
                                        },
                                        birthdays(),
                                        {"Ana", "Bia", "Edu"},
                                        " | Aniv : 20/12/2017 - 10/01/2018"},
                             FilterCase{"a reversed birthday range tries no day",
                                        [](ReportCriteria &c) {
                                            // With the start after the end, no day lies between
                                            // them, so nobody is kept and the pass reports
                                            // NothingSelected.
                                            c.birthdayFrom = "10/01/2018";
                                            c.birthdayTo = "20/12/2017";
                                        },
                                        birthdays(),
                                        {}},
                             FilterCase{"a relative on a later line is printed with a star",
                                        [](ReportCriteria &c) { c.birthdayFrom = "25/12/2020"; },
                                        relatives(),
                                        {"JOÃO *", "Caio"}},
                             FilterCase{"a relative on a line ended by LF alone or CR alone is "
                                        "found too",
                                        [](ReportCriteria &c) { c.birthdayFrom = "25/12/2020"; },
                                        {VoterRow("1", "Ana",
                                                  {{DataNasc, "01/01/1980"},
                                                   {Obs3, " Familiares\nNeta Lia 25/12/2010\n"}}),
                                         VoterRow("2", "Bia",
                                                  {{DataNasc, "01/01/1980"},
                                                   {Obs3, " Familiares\rTio Rui 25/12/1950"}}),
                                         VoterRow("3", "Caio",
                                                  {{DataNasc, "01/01/1980"},
                                                   {Obs3, "Sem linha 25/12/1950"}})},
                                        {"NETA LIA *", "TIO RUI *"}},
                             FilterCase{"relatives left out when the box is clear",
                                        [](ReportCriteria &c) {
                                            // The same start date as the relatives case, but with
                                            // relatives switched off, so only Caio's own birthday
                                            // remains.
                                            c.birthdayFrom = "25/12/2020";
                                            c.includeRelatives = false;
                                        },
                                        relatives(),
                                        {"Caio"}},
                             FilterCase{"district writes its own caption",
                                        [](ReportCriteria &c) { c.district = "3"; },
                                        {VoterRow("1", "Ana", {{Distrito, "31"}}),
                                         VoterRow("2", "Bia", {{Distrito, "13"}})},
                                        {"Ana"},
                                        " | Distrito : 3"},
                             FilterCase{"neighbourhood prefix in any case, before it is normalised",
                                        [](ReportCriteria &c) { c.bairro = "01 - cen"; },
                                        {VoterRow("1", "Ana", {{Bairro, "01 - CENTRO"}}),
                                         VoterRow("2", "Bia", {{Bairro, "CENTRO"}})},
                                        {"Ana"},
                                        "| Bairro : 01 - cen"},
                             FilterCase{"all records whatever the filters say",
                                        [](ReportCriteria &c) {
                                            // Zone 9 alone would match nobody; allRecords
                                            // overrides it and all four voters are written.
                                            c.allRecords = true;
                                            c.zone = "9";
                                        },
                                        zones(),
                                        {"Z1", "Z10", "Z123", "ZA1"},
                                        " Todas as Fichas "},
                             FilterCase{"no filter at all selects everyone",
                                        [](ReportCriteria &) {},
                                        zones(),
                                        {"Z1", "Z10", "Z123", "ZA1"},
                                        " Todas as Fichas "}),
                         [](const ::testing::TestParamInfo<FilterCase> &param) {
                             // Test names use only the index, so the case texts, some with
                             // accented letters, never become part of a test name.
                             return "case" + std::to_string(param.index);
                         });

// With allRecords on, the zone piece still shows in the first written summary, yet the fourth
// summary holds only the all-records piece. Both exact strings are pinned down.
TEST_F(ReportsTest, AllRecordsSummaryEndsWithItsPiece) {
    AddVoters(*s, zones());
    ReportCriteria c;
    c.allRecords = true;
    c.zone = "1";
    RecordingOutput out;
    run(out, c);
    ASSERT_EQ(out.written.size(), 4u);
    // There is a double space after "Filtros :" when no other piece comes before " Todas as Fichas
    // ".
    EXPECT_EQ(out.written[0].summary, QStringLiteral("Filtros : | Zona : 1 Todas as Fichas "));
    EXPECT_EQ(out.written[3].summary, QStringLiteral("Filtros :  Todas as Fichas "));
}

// A start date with no end makes the end equal to the start, after trimming. For example, "
// 01/02/2020 " becomes inclusionTo "01/02/2020". An impossible end date stops the pass before any
// output is prepared.
TEST_F(ReportsTest, EndDatesFollowTheStartDatesAndBadDatesStopThePass) {
    AddVoters(*s, {VoterRow("1", "Ana", {{Prox, "05/03/2026"}, {Titulo, "01/02/2020"}})});
    ReportCriteria c;
    c.contactFrom = "05/03/2026";
    c.inclusionFrom = " 01/02/2020 ";
    RecordingOutput out;
    const ReportOutcome outcome = run(out, c);
    // The completed criteria come back in the outcome. The contact range is filled in even though
    // its summary piece prints no dates.
    EXPECT_EQ(outcome.criteria.contactTo, QStringLiteral("05/03/2026"));
    EXPECT_EQ(outcome.criteria.inclusionTo, QStringLiteral("01/02/2020"));
    ASSERT_EQ(out.written.size(), 1u);
    EXPECT_EQ(
        out.written[0].summary,
        QStringLiteral("Filtros :  Data de Contato Data de inclusão de 01/02/2020 ate 01/02/2020"));

    // The end date 31/02/2026 cannot exist. The run is refused as NotRun, the output is never
    // prepared, and the message names that date.
    c.contactTo = "31/02/2026";
    RecordingOutput refused;
    EXPECT_EQ(run(refused, c).status, ReportOutcome::NotRun);
    EXPECT_FALSE(refused.prepared);
    EXPECT_TRUE(inst.dialogs.last().contains(QStringLiteral("31/02/2026")));
}

// A leading two-digit number and " - " are dropped, except when the number is 00. Names without
// that form, including all-digit ones, stay as they are.
TEST(ReportBairro, NumberedNeighbourhoodsLoseTheirNumber) {
    EXPECT_EQ(NormalisedBairro(QStringLiteral("01 - CENTRO")), QStringLiteral("CENTRO"));
    EXPECT_EQ(NormalisedBairro(QStringLiteral("00 - CENTRO")), QStringLiteral("00 - CENTRO"));
    EXPECT_EQ(NormalisedBairro(QStringLiteral("CENTRO")), QStringLiteral("CENTRO"));
    EXPECT_EQ(NormalisedBairro(QStringLiteral("12345")), QStringLiteral("12345"));
}

} // namespace
} // namespace votrana::test
