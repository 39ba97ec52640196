// The grid's model: headers and widths, the cells of an account and of a break, the weekday,
// the spare row and the rows added by an entry.
#include "accountsgrid.h"
#include "accountstesting.h"

using namespace votrana;
using namespace votrana::test;

namespace {

using Col = AccountsGridModel::Column;

// The grid has 20 columns. Only the first 19 widths are checked with the flag off; with the flag
// on, the due column widens to 1300.
TEST(AccountsGrid, HeadersAndWidthsOfTheTwentyColumns) {
    AccountsGridModel m;
    ASSERT_EQ(m.columnCount(), 20);
    const QStringList headers = {" Dat Vencim",
                                 "T/P",
                                 " F.Pgt",
                                 " N.Doc",
                                 " Descrição da conta",
                                 " Valor Pag",
                                 " Pos",
                                 "Origem",
                                 " Terceiro",
                                 " Data Pag",
                                 " Multas",
                                 " Observações Diversas",
                                 "Multa",
                                 "Juro",
                                 "Acress",
                                 "Desc.",
                                 "Endereço Imóvel",
                                 "",
                                 "Seg",
                                 ""};
    const std::vector<int> widths = {1000, 350,  500, 1200, 3000, 1000, 400,  700, 2000, 1000,
                                     1000, 5000, 700, 700,  700,  700,  4500, 20,  400};
    for (int c = 0; c < 20; ++c)
        EXPECT_EQ(m.headerData(c, Qt::Horizontal).toString(), headers[c]) << c;
    for (int c = 0; c < 19; ++c)
        EXPECT_EQ(AccountsGridModel::widthTwips(c, false), widths[size_t(c)]) << c;
    EXPECT_EQ(AccountsGridModel::widthTwips(Col::Due, true), 1300);
    m.setReceivable(false);
    // Turning the receivable flag off renames only the other-party header.
    EXPECT_EQ(m.headerData(Col::OtherParty, Qt::Horizontal).toString(), QStringLiteral(" Destino"));
}

// Fills every field the grid shows. The due date is a Sunday, which the weekday test starts from.
AccountRecord Sample() {
    AccountRecord r;
    r.code = 42;
    r.tipo = QStringLiteral("R");
    r.due = QDate(2024, 5, 12); // a Sunday
    r.paid = QDate(2024, 5, 13);
    r.tc = QStringLiteral("T");
    r.fp = QStringLiteral("BOL");
    r.obs = QStringLiteral("101");
    r.desc = QStringLiteral("Aluguel  1ª PARC.");
    // 123456750 cents shows as "1.234.567,50".
    r.amount = Cents(123456750);
    r.posicao = QStringLiteral("PG");
    r.origem = QStringLiteral("SEDE");
    r.dest = QStringLiteral("Imobiliaria");
    r.extras = Cents(250);
    r.obs2 = QStringLiteral("nota");
    r.x2 = 1.0;
    r.endereco = QStringLiteral("Rua A, 1");
    return r;
}

TEST(AccountsGrid, AnAccountRowShowsEveryField) {
    AccountsGridModel m;
    m.setRows({GridRow{false, Sample(), {}}}, false);
    // The spare row always stays below the rows that were set.
    ASSERT_EQ(m.rowCount(), 2); // the spare row stays below
    const std::vector<std::pair<Col, QString>> cells = {{Col::Due, "12/05/2024"},
                                                        {Col::Tc, "T"},
                                                        {Col::Fp, "BOL"},
                                                        {Col::Doc, "101"},
                                                        {Col::Description, "Aluguel  1ª PARC."},
                                                        {Col::Amount, "1.234.567,50"},
                                                        {Col::Position, "PG"},
                                                        {Col::Origin, "SEDE"},
                                                        {Col::OtherParty, "Imobiliaria"},
                                                        {Col::PaidDate, "13/05/2024"},
                                                        {Col::Fines, "2,5"},
                                                        {Col::Notes, "nota"},
                                                        {Col::Fine, ""},
                                                        {Col::Interest, "1"},
                                                        {Col::Address, "Rua A, 1"},
                                                        {Col::Code, "42"},
                                                        {Col::Seg, ""},
                                                        {Col::Spare, ""}};
    // The amount gets thousands separators and two decimals, while the fines show "2,5" with no
    // trailing zero; the 1.0 set in the sample appears as "1" in the Interest column.
    for (const auto &[col, text] : cells)
        EXPECT_EQ(m.index(0, col).data().toString(), text) << int(col);
    EXPECT_EQ(m.index(0, Col::Amount).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(m.codeAt(0), 42);
    EXPECT_EQ(m.codeAt(1), 0);
    // Every cell of the spare row is empty.
    for (int c = 0; c < 20; ++c)
        EXPECT_TRUE(m.index(1, c).data().toString().isEmpty());
}

TEST(AccountsGrid, WeekdayFollowsTheDateSundayFirst) {
    AccountsGridModel m;
    const QStringList names = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
    std::vector<GridRow> rows;
    for (int i = 0; i < 7; ++i) {
        AccountRecord r = Sample();
        r.due = QDate(2024, 5, 12).addDays(i);
        rows.push_back({false, r, {}});
    }
    // With the flag on, each due cell ends in a space and the day name. The seven dates start on
    // Sunday 12/05, so the names follow in list order.
    m.setRows(rows, true);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m.cellText(i, Col::Due),
                  QDate(2024, 5, 12).addDays(i).toString(QStringLiteral("dd/MM/yyyy ")) + names[i]);
}

TEST(AccountsGrid, BreakRowsCarryOnlyTheSubTotal) {
    AccountsGridModel m;
    GridRow brk;
    brk.isBreak = true;
    // The sub-total text is padded with leading spaces and goes into the description cell only.
    brk.breakText = SubTotalText(Cents(150000));
    m.setRows({GridRow{false, Sample(), {}}, brk}, false);
    EXPECT_EQ(m.cellText(1, Col::Description),
              QStringLiteral("                   Total Parcial = 1.500,00"));
    EXPECT_TRUE(m.cellText(1, Col::Due).isEmpty());
    EXPECT_TRUE(m.cellText(1, Col::Code).isEmpty());
    // BreakRole tells a sub-total row from an account row, and a sub-total row has code 0.
    EXPECT_TRUE(m.index(1, 0).data(AccountsGridModel::BreakRole).toBool());
    EXPECT_FALSE(m.index(0, 0).data(AccountsGridModel::BreakRole).toBool());
    EXPECT_EQ(m.codeAt(1), 0);
}

TEST(AccountsGrid, EnteredInstalmentsGoAboveTheSpareRow) {
    AccountsGridModel m;
    m.setRows({GridRow{false, Sample(), {}}}, true);
    AccountRecord e;
    e.code = 43;
    e.due = QDate(2024, 6, 1);
    e.desc = QStringLiteral("NOVA");
    e.posicao = QStringLiteral("NP");
    // Entered accounts go in above the spare row, so the spare row moves to row 2. An entry with
    // no amount shows an empty amount cell.
    m.addEntered({e});
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.cellText(1, Col::Due), QStringLiteral("01/06/2024"));
    EXPECT_EQ(m.cellText(1, Col::Description), QStringLiteral("NOVA"));
    EXPECT_TRUE(m.cellText(1, Col::Amount).isEmpty());
    EXPECT_EQ(m.codeAt(1), 43);
    EXPECT_TRUE(m.cellText(2, Col::Description).isEmpty());
}

} // namespace

namespace {

// The grid keeps each row's amount as a value: the account's, what typing makes of the cell, or
// what the program puts there; a break, the spare row and an emptied row have none.
TEST(AccountsGrid, EachRowKeepsItsAmountAsAValue) {
    AccountsGridModel m;
    GridRow brk;
    brk.isBreak = true;
    brk.breakText = SubTotalText(Cents(123456750));
    m.setRows({GridRow{false, Sample(), {}}, brk}, false);
    // A sub-total row, the spare row and any row past the end have no amount.
    EXPECT_EQ(m.amountAt(0), Cents(123456750));
    EXPECT_EQ(m.amountAt(1), std::nullopt);
    EXPECT_EQ(m.amountAt(2), std::nullopt);
    EXPECT_EQ(m.amountAt(3), std::nullopt); // past the spare row
    // The dot is read as a thousands separator, so "1.5" is 15,00 (1500 cents), while the cell
    // keeps the text as typed.
    m.setCellText(0, Col::Amount, QStringLiteral("1.5"));
    EXPECT_EQ(m.amountAt(0), Cents(1500));
    EXPECT_EQ(m.cellText(0, Col::Amount), QStringLiteral("1.5"));
    // Text that does not parse leaves the row with no amount.
    m.setCellText(0, Col::Amount, QStringLiteral("1.5x"));
    EXPECT_EQ(m.amountAt(0), std::nullopt);
    // setAmount rewrites the cell in money form, sign included.
    m.setAmount(0, Cents(-3000));
    EXPECT_EQ(m.cellText(0, Col::Amount), QStringLiteral("-30,00"));
    EXPECT_EQ(m.amountAt(0), Cents(-3000));
    // The spare row takes an amount from typed text as well.
    m.setCellText(2, Col::Amount, QStringLiteral("12,5"));
    EXPECT_EQ(m.amountAt(2), Cents(1250));
    // Emptying a row clears both its amount and its cell.
    m.emptyRow(0);
    EXPECT_EQ(m.amountAt(0), std::nullopt);
    EXPECT_TRUE(m.cellText(0, Col::Amount).isEmpty());
}

} // namespace
