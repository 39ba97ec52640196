// The consult: the default range, the kind, the two search forms, each status, the removal of
// marked records, the group breaks with their sub-totals and the totals.
#include "accountdates.h"
#include "accountstesting.h"

using namespace votrana;
using namespace votrana::test;

namespace {

class Consult : public AccountsTest {
  protected:
    ConsultResult run(ConsultCriteria c) { return AccountConsult(s->services).run(c); }
    // descs keeps the break rows as "|" plus their trimmed text, so a test can see where each
    // group closes and what sub-total it shows; a break printed without a sub-total becomes a lone
    // "|".
    static QStringList descs(const ConsultResult &r) {
        QStringList out;
        for (const GridRow &row : r.rows)
            out << (row.isBreak ? QStringLiteral("|") + row.breakText.trimmed() : row.record.desc);
        return out;
    }
    // listed drops every break row and keeps only the record descriptions, in grid order, for
    // tests that check which records were chosen.
    static QStringList listed(const ConsultResult &r) {
        QStringList out;
        for (const GridRow &row : r.rows)
            if (!row.isBreak)
                out << row.record.desc;
        return out;
    }
};

// The expected bounds are 90 days before and 30 days after 10/05/2024 (10/02 and 09/06). Records
// on those two days are listed, while those one day outside are not. By default, a record of kind
// X, a payable of kind P and a paid record are left out too.
TEST_F(Consult, OpensOnTheUnpaidOfItsKindFrom90DaysAgoTo30Ahead) {
    AddAccounts(*s, {Acc(1, QDate(2024, 2, 9), QStringLiteral("TOO EARLY")),
                     Acc(2, QDate(2024, 2, 10), QStringLiteral("FIRST DAY")),
                     Acc(3, QDate(2024, 6, 9), QStringLiteral("LAST DAY")),
                     Acc(4, QDate(2024, 6, 10), QStringLiteral("TOO LATE")),
                     Acc(5, QDate(2024, 5, 1), QStringLiteral("PAYABLE")).of(QStringLiteral("P")),
                     Acc(6, QDate(2024, 5, 1), QStringLiteral("NEITHER")).of(QStringLiteral("X")),
                     Acc(7, QDate(2024, 5, 1), QStringLiteral("PAID")).at(QStringLiteral("PG"))});
    ConsultCriteria c;
    // Set grouping gives a grid with no break rows, so listed and count can be compared directly.
    c.grouping = Grouping::Set;
    const ConsultResult r = run(c);
    // The range used comes back as dd/MM/yyyy text even when none was typed.
    EXPECT_EQ(r.start, QStringLiteral("10/02/2024"));
    EXPECT_EQ(r.end, QStringLiteral("09/06/2024"));
    EXPECT_EQ(listed(r), QStringList({"FIRST DAY", "LAST DAY"}));
    EXPECT_EQ(r.count, 2);
    // Only the kind changes on the same criteria, so the default date range still applies and only
    // the P record inside it is listed.
    c.kind = QLatin1Char('P');
    EXPECT_EQ(listed(run(c)), QStringList({"PAYABLE"}));
}

TEST_F(Consult, EachStatusListsItsOwn) {
    const QDate d(2024, 5, 1);
    AddAccounts(*s,
                {Acc(1, d, QStringLiteral("NP")),
                 Acc(2, d, QStringLiteral("PG")).at(QStringLiteral("PG")).paidOn(QDate(2024, 5, 2)),
                 Acc(3, d, QStringLiteral("C")).at(QStringLiteral("C")),
                 Acc(4, d, QStringLiteral("FINED")).fined(2.5),
                 Acc(5, d, QStringLiteral("ZERO FINE")).fined(0.0)});
    // NotPaid still includes the fined records, even one fined 0.0. WithFines lists only a nonzero
    // fine, so a zero fine counts as none.
    const std::vector<std::pair<StatusFilter, QStringList>> cases = {
        {StatusFilter::NotPaid, {"NP", "FINED", "ZERO FINE"}},
        {StatusFilter::Paid, {"PG"}},
        {StatusFilter::Cancelled, {"C"}},
        {StatusFilter::WithFines, {"FINED"}},
        {StatusFilter::All, {"NP", "PG", "C", "FINED", "ZERO FINE"}}};
    for (const auto &[status, expected] : cases) {
        ConsultCriteria c;
        c.grouping = Grouping::Set;
        c.status = status;
        QStringList got = listed(run(c));
        // Both lists are sorted so that only which records each status lists is checked, not their
        // grid order.
        got.sort();
        QStringList want = expected;
        want.sort();
        // The status number goes into the failure message, so the failing case can be told apart.
        EXPECT_EQ(got, want) << int(status);
    }
}

// With the payment-date option, the unpaid record is left out even under All. The record due in
// 2023 is listed because its payment on 03/05/2024 falls in the default range.
TEST_F(Consult, PaymentDateRangeNeverListsTheUnpaid) {
    AddAccounts(*s, {Acc(1, QDate(2024, 5, 1), QStringLiteral("UNPAID")),
                     Acc(2, QDate(2023, 1, 1), QStringLiteral("PAID LATE"))
                         .at(QStringLiteral("PG"))
                         .paidOn(QDate(2024, 5, 3))});
    ConsultCriteria c;
    c.dateOption = DateOption::Paid;
    c.status = StatusFilter::All;
    c.grouping = Grouping::Set;
    EXPECT_EQ(listed(run(c)), QStringList({"PAID LATE"}));
}

struct SearchCase {
    QString search;
    QStringList expected;
};

// Stable, readable names for the cases in the test list.
void PrintTo(const SearchCase &c, std::ostream *os) {
    *os << c.search.toStdString();
}

class ConsultSearch : public Consult, public ::testing::WithParamInterface<SearchCase> {};

// A plain search matches the start of the description or of another field, whatever the case:
// "alu" finds ALUGUEL and the origin "aluno". A leading "[" matches anywhere: "[rua" finds "Rua
// das Flores" and "entregar na rua 5".
TEST_P(ConsultSearch, PlainFormIsAPrefixBracketFormAnywhere) {
    const QDate d(2024, 5, 1);
    AddAccounts(*s, {Acc(1, d, QStringLiteral("ALUGUEL SALA")),
                     Acc(2, d, QStringLiteral("LUZ")).origin(QStringLiteral("aluno")),
                     Acc(3, d, QStringLiteral("AGUA")).party(QStringLiteral("Rua das Flores")),
                     Acc(4, d, QStringLiteral("GAS")).notes(QStringLiteral("entregar na rua 5")),
                     Acc(5, d, QStringLiteral("CENTO E CINQUENTA")).worth(150.0),
                     Acc(6, d, QStringLiteral("MIL E QUINHENTOS")).worth(1500.0),
                     Acc(7, d, QStringLiteral("OUTRO")).worth(15.0).doc(QStringLiteral("A-15"))});
    ConsultCriteria c;
    c.grouping = Grouping::Set;
    c.search = GetParam().search;
    const ConsultResult r = run(c);
    EXPECT_EQ(listed(r), GetParam().expected);
    // The search is echoed back trimmed and upper-cased, so " ALU " reports as "ALU".
    EXPECT_EQ(r.search, GetParam().search.trimmed().toUpper());
}

// "150" finds 150.0 and 1500.0, and "15" adds OUTRO. "1.500" finds nothing, since the dotted form
// is not matched. An empty search lists every record in the order added.
INSTANTIATE_TEST_SUITE_P(
    Consult, ConsultSearch,
    ::testing::Values(SearchCase{"alu", {"ALUGUEL SALA", "LUZ"}},
                      SearchCase{" ALU ", {"ALUGUEL SALA", "LUZ"}},
                      SearchCase{"[rua", {"AGUA", "GAS"}},
                      SearchCase{"150", {"CENTO E CINQUENTA", "MIL E QUINHENTOS"}},
                      SearchCase{"15", {"CENTO E CINQUENTA", "MIL E QUINHENTOS", "OUTRO"}},
                      SearchCase{"1.500", {}},
                      SearchCase{"",
                                 {"ALUGUEL SALA", "LUZ", "AGUA", "GAS", "CENTO E CINQUENTA",
                                  "MIL E QUINHENTOS", "OUTRO"}}));

// A description starting with "*" marks a record for removal. Even a lone "*", a paid payable, is
// removed when its date falls in the consulted range. "*OUTSIDE", dated in 2023, stays.
TEST_F(Consult, MarkedRecordsInTheRangeAreRemovedWhateverTheirKind) {
    AddAccounts(*s, {Acc(1, QDate(2024, 5, 1), QStringLiteral("*")),
                     Acc(2, QDate(2024, 5, 1), QStringLiteral("*OLD"))
                         .of(QStringLiteral("P"))
                         .at(QStringLiteral("PG")),
                     Acc(3, QDate(2024, 5, 2), QStringLiteral("KEPT")),
                     Acc(4, QDate(2023, 5, 1), QStringLiteral("*OUTSIDE"))});
    ConsultCriteria c;
    c.grouping = Grouping::Set;
    EXPECT_EQ(listed(run(c)), QStringList({"KEPT"}));
    // Reading the store directly shows the marked records are gone from it, not merely hidden from
    // the grid.
    QStringList left;
    for (const AccountRecord &r : AllAccounts(*s))
        left << r.desc;
    EXPECT_EQ(left, QStringList({"KEPT", "*OUTSIDE"}));
}

struct GroupCase {
    const char *name;
    Grouping grouping;
    bool subTotal;
    std::vector<Stored> rows;
    QStringList expected;
};

void PrintTo(const GroupCase &c, std::ostream *os) {
    *os << c.name;
}

class ConsultGroups : public Consult, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ConsultGroups, BreakWithSubTotals) {
    AddAccounts(*s, GetParam().rows);
    ConsultCriteria c;
    c.grouping = GetParam().grouping;
    c.subTotal = GetParam().subTotal;
    EXPECT_EQ(descs(run(c)), GetParam().expected);
}

// Two records on 10/05 worth 100 and 50, then one on 11/05 worth 30, give the Day case sub-totals
// of 150,00 and 30,00.
const std::vector<Stored> kDays = {Acc(1, QDate(2024, 5, 10), QStringLiteral("A")).worth(100.0),
                                   Acc(2, QDate(2024, 5, 10), QStringLiteral("B")).worth(50.0),
                                   Acc(3, QDate(2024, 5, 11), QStringLiteral("C")).worth(30.0)};

// Sub-totals use a decimal comma and a thousands dot: 1000 + 500.5 shows as 1.500,50. Without
// sub-totals, the breaks still appear but are blank. An empty Day consult still yields one 0,00
// break. A record with no amount closes no group of its own and runs into the next day's. Under
// Description grouping, the last group gets no closing break.
INSTANTIATE_TEST_SUITE_P(
    Consult, ConsultGroups,
    ::testing::Values(
        GroupCase{"Day",
                  Grouping::Day,
                  true,
                  kDays,
                  {"A", "B", "|Total Parcial = 150,00", "C", "|Total Parcial = 30,00"}},
        GroupCase{"DayWithoutSubTotals", Grouping::Day, false, kDays, {"A", "B", "|", "C", "|"}},
        GroupCase{"EmptyDay", Grouping::Day, true, {}, {"|Total Parcial = 0,00"}},
        GroupCase{"Set", Grouping::Set, true, kDays, {"A", "B", "C"}},
        GroupCase{"Month",
                  Grouping::Month,
                  true,
                  {Acc(1, QDate(2024, 3, 5), QStringLiteral("M1")).worth(1000.0),
                   Acc(2, QDate(2024, 3, 25), QStringLiteral("M2")).worth(500.5),
                   Acc(3, QDate(2024, 4, 2), QStringLiteral("A1")).worth(7.0)},
                  {"M1", "M2", "|Total Parcial = 1.500,50", "A1", "|Total Parcial = 7,00"}},
        GroupCase{"ZeroGroupRunsOn",
                  Grouping::Day,
                  true,
                  {Acc(1, QDate(2024, 5, 9), QStringLiteral("NONE")),
                   Acc(2, QDate(2024, 5, 10), QStringLiteral("A")).worth(10.0),
                   Acc(3, QDate(2024, 5, 10), QStringLiteral("B")).worth(5.0),
                   Acc(4, QDate(2024, 5, 11), QStringLiteral("C")).worth(1.0)},
                  {"NONE", "A", "B", "|Total Parcial = 15,00", "C", "|Total Parcial = 1,00"}},
        GroupCase{"Description",
                  Grouping::Description,
                  true,
                  {Acc(1, QDate(2024, 5, 9), QStringLiteral("X")).worth(1.0),
                   Acc(2, QDate(2024, 5, 10), QStringLiteral("Y")).worth(2.0)},
                  {"X", "|Total Parcial = 1,00", "Y"}}),
    [](const auto &p) { return std::string(p.param.name); });

// No grouping is set, so the default applies. The total is 100 + 0.5 = 100,50, and B, having no
// amount, adds nothing to it. Fines are 2.5 + 1.25 = 3,75, and all three records count.
TEST_F(Consult, TotalsAddAmountsAndFines) {
    AddAccounts(*s, {Acc(1, QDate(2024, 5, 1), QStringLiteral("A")).worth(100.0).fined(2.5),
                     Acc(2, QDate(2024, 5, 2), QStringLiteral("B")).fined(1.25),
                     Acc(3, QDate(2024, 5, 3), QStringLiteral("C")).worth(0.5)});
    ConsultCriteria c;
    const ConsultResult r = run(c);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.total.format(Cents::Grouped), QStringLiteral("100,50"));
    EXPECT_EQ(r.fines.format(Cents::Grouped), QStringLiteral("3,75"));
    EXPECT_FALSE(r.failed);
}

// A typed January range leaves out BETA, dated 01/02. Changing the date option to Description
// keeps the same two records, listed by description. Widening the end to 31/12 brings BETA in
// between ALFA and ZETA.
TEST_F(Consult, TypedRangeAndDescriptionOrder) {
    AddAccounts(*s, {Acc(1, QDate(2024, 1, 20), QStringLiteral("ZETA")),
                     Acc(2, QDate(2024, 1, 10), QStringLiteral("ALFA")),
                     Acc(3, QDate(2024, 2, 1), QStringLiteral("BETA"))});
    ConsultCriteria c;
    c.grouping = Grouping::Set;
    c.start = QStringLiteral("01/01/2024");
    c.end = QStringLiteral("31/01/2024");
    EXPECT_EQ(listed(run(c)), QStringList({"ALFA", "ZETA"}));
    c.dateOption = DateOption::Description;
    EXPECT_EQ(listed(run(c)), QStringList({"ALFA", "ZETA"}));
    c.end = QStringLiteral("31/12/2024");
    EXPECT_EQ(listed(run(c)), QStringList({"ALFA", "BETA", "ZETA"}));
}

// Dropping the table makes the consult fail. The user gets exactly one notice, and the result is
// marked failed rather than just coming back empty.
TEST_F(Consult, AStoreFailureSaysSoAndMarksTheResult) {
    RawSql(inst.data(QStringLiteral("contas.MDB")), QStringLiteral("DROP TABLE contas"));
    const ConsultResult r = run(ConsultCriteria{});
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(inst.dialogs.texts(), QStringList{QStringLiteral("algo de errado aconteceu.")});
}

} // namespace
