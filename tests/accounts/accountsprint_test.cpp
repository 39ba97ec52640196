// The accounts printouts' rows (listing with and without the screen's sub-totals, receipt) and
// the account types grid.
#include "accountsgrid.h"
#include "accountsprint.h"
#include "accountstesting.h"
#include "accounttypes.h"

using namespace votrana;
using namespace votrana::test;

namespace {

using ReportField::T;

// Wraps each record as an ordinary grid row. The leading false marks it as not a sub-total line,
// and the empty text is used only by sub-total rows, such as the one built with SubTotalText in
// the second test.
std::vector<GridRow> Rows(const std::vector<AccountRecord> &records) {
    std::vector<GridRow> rows;
    for (const AccountRecord &r : records)
        rows.push_back({false, r, {}});
    return rows;
}

// Amounts are given in whole reais and stored in cents, so 100 becomes Cents(10000). The tc, fp
// and obs values feed the listing's second column, which the first test expects as "TITDINH12":
// three characters of TITULO, four of DINHEIRO, and the padded " 12 " trimmed.
AccountRecord Rec(qint64 code, const QDate &due, qint64 reais) {
    AccountRecord r;
    r.code = code;
    r.due = due;
    r.amount = Cents(reais * 100);
    r.desc = QStringLiteral("CONTA %1").arg(code);
    r.tc = QStringLiteral("TITULO");
    r.fp = QStringLiteral("DINHEIRO");
    r.obs = QStringLiteral(" 12 ");
    return r;
}

// Two records fall on 10/05 (100 + 50) and one on 11/05 (30). That gives six lines: two records,
// the 150 sub-total, an underscore separator, the 11/05 record, and that group's own closing line.
// The heading's Cents(18000) is the 180,00 printed in the foot.
TEST(AccountListing, DateGroupsCloseWithSubTotalAndUnderscores) {
    AccountsGridModel grid;
    grid.setRows(Rows({Rec(1, QDate(2024, 5, 10), 100), Rec(2, QDate(2024, 5, 10), 50),
                       Rec(3, QDate(2024, 5, 11), 30)}),
                 false);
    ListingHeading h{QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024"),
                     QStringLiteral("Todas  "),    QStringLiteral("ALU"),
                     QStringLiteral("RECEBER"),    Cents(18000)};
    const QList<ReportRow> lines = AccountListingRows(grid, h, false, QDate(2024, 6, 1));
    ASSERT_EQ(lines.size(), 6);
    QStringList firstColumn;
    for (const ReportRow &l : lines)
        firstColumn << l.value(T(1)).left(5);
    // Only the first five characters are compared, so sub-total lines show an empty date and the
    // separator line starts with underscores.
    EXPECT_EQ(firstColumn, (QStringList{"10/05", "10/05", "", "_____", "11/05", ""}));
    EXPECT_EQ(lines[2].value(T(3)), QStringLiteral("      Total Parcial ="));
    EXPECT_EQ(lines[2].value(T(4)), QStringLiteral(" 150.00"));
    EXPECT_EQ(lines[3].value(T(7)), QString(52, QLatin1Char('_')));
    EXPECT_EQ(lines[0].value(T(2)), QStringLiteral("TITDINH12"));
    EXPECT_EQ(lines[0].value(T(4)), QStringLiteral("100,00"));
    // The heading fields: on lines started normally, not on the line after a group's close.
    EXPECT_EQ(lines[0].value(T(11)), QStringLiteral("ALU"));
    EXPECT_EQ(lines[0].value(T(12)), QStringLiteral("RECEBER"));
    EXPECT_FALSE(lines[4].contains(T(8)));
    const QString foot = QStringLiteral("01/06/2024                      Total Geral : 180,00");
    // The foot, the print date followed by the heading's grand total, is expected on the record
    // lines and the last closing line, and not on the sub-total or separator lines in between.
    for (int i : {0, 1, 4, 5})
        EXPECT_EQ(lines[i].value(T(13)), foot) << i;
}

// The rows already hold the screen's sub-total, so both setRows and AccountListingRows get true
// and that row is printed as it stands. The lone record's date then carries its weekday.
TEST(AccountListing, TheScreensOwnSubTotalsPrintAsLines) {
    AccountsGridModel grid;
    ConsultResult r;
    std::vector<GridRow> rows = Rows({Rec(1, QDate(2024, 5, 10), 100)});
    rows.push_back({true, {}, SubTotalText(Cents(10000))});
    grid.setRows(rows, true);
    const QList<ReportRow> lines = AccountListingRows(grid, {}, true, QDate(2024, 6, 1));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value(T(1)), QStringLiteral("10/05/2024 Sex"));
    // The sub-total text comes from SubTotalText(Cents(10000)), so it ends in 100,00 in the comma
    // form.
    EXPECT_TRUE(lines[1].value(T(3)).endsWith(QStringLiteral("Total Parcial = 100,00")));
}

// The sub-total adds the rows' amounts, typed ones as far as they read as an amount; the amount
// column prints as the grid shows it.
TEST(AccountListing, SubTotalsAddTheRowsAmountsAsTyped) {
    // Each typed text replaces the 100,00 of record 1, so the first group's sub-total is that
    // reading plus record 2's 50,00. "1.234,5" reads as 1234,50 and gives 1284,5, "1." gives
    // 51.00, and the texts that give no amount leave 50.00; "0,05" adds five cents.
    const struct {
        const char *typed; // into the first row's amount cell
        const char *subTotal;
    } cases[] = {
        {"1.234,5", " 1284,5"}, // 1.234,50 + 50,00
        {"1.", " 51.00"},       // half typed, reads as 1,00
        {"abc", " 50.00"},      // no amount
        {"7", " 50.00"},        // a lone character does not count
        {"", " 50.00"},         {"0,05", " 50,05"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh grid for each case, so a cell typed in one case cannot carry into the next.
        AccountsGridModel grid;
        grid.setRows(Rows({Rec(1, QDate(2024, 5, 10), 100), Rec(2, QDate(2024, 5, 10), 50),
                           Rec(3, QDate(2024, 5, 11), 30)}),
                     false);
        grid.setCellText(0, AccountsGridModel::Amount, QString::fromUtf8(c.typed));
        const QList<ReportRow> lines = AccountListingRows(grid, {}, false, QDate(2024, 6, 1));
        ASSERT_EQ(lines.size(), 6);
        // The amount column carries the cell text as typed, even when it reads as no amount at
        // all.
        EXPECT_EQ(lines[0].value(T(4)), QString::fromUtf8(c.typed));
        EXPECT_EQ(lines[2].value(T(4)), QString::fromUtf8(c.subTotal));
    }
}

// With no rows set, the listing still yields a single line with empty fields rather than an empty
// list.
TEST(AccountListing, BeforeAnyConsultOneEmptyLine) {
    AccountsGridModel grid;
    const QList<ReportRow> lines = AccountListingRows(grid, {}, false, QDate(2024, 6, 1));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value(T(1)), QString());
    EXPECT_EQ(lines[0].value(T(3)), QString());
}

// 11250 cents prints as 112,50 in figures and, spelled out, in Memo1. The fine of 1250 is set, but
// the figures asserted are the amount's. The name passed to ReceiptRows lands in T(1), the party
// in T(2), the payment date in words in T(5) and obs in T(6).
TEST(Receipt, CarriesTheAmountInFiguresAndWords) {
    Payment p;
    p.paidOn = QDate(2024, 5, 20);
    p.amount = Cents(11250);
    p.fine = Cents(1250);
    p.record.desc = QStringLiteral("ALUGUEL  1ª PARC.");
    p.record.dest = QStringLiteral("JOÃO DA SILVA");
    p.record.obs = QStringLiteral("77");
    const QList<ReportRow> rows = ReceiptRows(p, QStringLiteral("MARIA CANDIDATA"));
    ASSERT_EQ(rows.size(), 1);
    const ReportRow &r = rows[0];
    EXPECT_EQ(r.value(T(1)), QStringLiteral("MARIA CANDIDATA"));
    EXPECT_EQ(r.value(T(2)), QStringLiteral("JOÃO DA SILVA"));
    EXPECT_EQ(r.value(T(4)), QStringLiteral("112,50"));
    EXPECT_EQ(r.value(ReportField::Memo1),
              QStringLiteral("cento e doze reais e cinquenta centavos"));
    EXPECT_EQ(r.value(T(5)), QStringLiteral("20 de maio de 2024"));
    EXPECT_EQ(r.value(T(6)), QStringLiteral("77"));
    EXPECT_TRUE(r.value(T(3)).startsWith(QStringLiteral("ALUGUEL")));
}

// Each helper opens the AccountTypes area afresh, so stored() shows what the store holds, apart
// from the AccountTypes object under test.
class TypesTest : public AccountsTest {
  protected:
    // Each type is written in its own transaction and committed before returning, so a later load
    // sees it.
    void addType(const QString &code, const QString &desc) {
        auto t = s->services.store.open(Area::AccountTypes);
        Transaction tx(*t);
        t->addNew();
        t->setValue(AccountTypeField::Tc, code);
        t->setValue(AccountTypeField::Desc, desc);
        t->update();
        tx.commit();
    }
    // Lists stored types as "code=description" in the order AccountTypeRows returns them; a type
    // with no description reads as "C=".
    QStringList stored() {
        QStringList out;
        for (const ReportRow &r : AccountTypeRows(*s->services.store.open(Area::AccountTypes)))
            out << r.value(AccountTypeField::Tc) + QLatin1Char('=') +
                       r.value(AccountTypeField::Desc);
        return out;
    }
    // keyPressed takes row and column by reference and may move them, so both are reset to the
    // given row and the Description column before every key. A '\b' is sent as Backspace and
    // anything else as a character.
    void type(AccountTypes &types, int row, const QString &keys) {
        for (QChar ch : keys) {
            int r = row, c = AccountTypes::Description;
            if (ch == QLatin1Char('\b'))
                types.keyPressed(r, c, AccountTypes::Key::Backspace);
            else
                types.keyPressed(r, c, AccountTypes::Key::Character, ch);
        }
    }
};

// The starred type is removed from the store on load, not just hidden from the grid, while the
// empty-described C is kept.
TEST_F(TypesTest, OpeningDropsTypesMarkedWithAStar) {
    addType(QStringLiteral("B"), QStringLiteral("BANCO"));
    addType(QStringLiteral("A"), QStringLiteral("*ALUGUEL"));
    addType(QStringLiteral("C"), QString());
    AccountTypes types(s->services);
    types.load();
    ASSERT_EQ(types.rowCount(), 3); // two types and the spare row
    EXPECT_EQ(types.cellText(0, AccountTypes::Code), QStringLiteral("B"));
    EXPECT_EQ(types.cellText(1, AccountTypes::Code), QStringLiteral("C"));
    EXPECT_EQ(stored(), (QStringList{"B=BANCO", "C="}));
}

TEST_F(TypesTest, TypingUpperCasesAndStoresEachKey) {
    addType(QStringLiteral("A"), QString());
    addType(QStringLiteral("A"), QStringLiteral("SEGUNDO"));
    AccountTypes types(s->services);
    types.load();
    // Lower-case keys are stored upper-cased, one key at a time, so the store already holds
    // ALUGUEL after the last key.
    type(types, 0, QStringLiteral("aluguel"));
    EXPECT_EQ(types.cellText(0, AccountTypes::Description), QStringLiteral("ALUGUEL"));
    // Of two types with one code, the first found takes the typing.
    EXPECT_EQ(stored(), (QStringList{"A=ALUGUEL", "A=SEGUNDO"}));
    // Seven backspaces remove the seven letters of ALUGUEL. After the whole string, both the cell
    // and the stored description are expected to be empty.
    type(types, 0, QStringLiteral("\b\b\b\b\b\b\b\\"));
    EXPECT_EQ(types.cellText(0, AccountTypes::Description), QString());
    EXPECT_EQ(stored().first(), QStringLiteral("A="));
    // A key in the code column edits the first type's description.
    int row = 1, column = AccountTypes::Code;
    types.keyPressed(row, column, AccountTypes::Key::Character, QLatin1Char('x'));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, int(AccountTypes::Description));
    EXPECT_EQ(stored().first(), QStringLiteral("A=X"));
}

TEST_F(TypesTest, AddingAsksTheCode) {
    AccountTypes types(s->services);
    types.load();
    // No input answer is queued yet, so the code prompt receives an empty answer.
    EXPECT_FALSE(types.add()); // an empty answer adds nothing
    EXPECT_TRUE(stored().isEmpty());
    inst.dialogs.answerInput(QStringLiteral("ALU"));
    EXPECT_TRUE(types.add());
    EXPECT_EQ(inst.dialogs.shown.back().text, QStringLiteral("Digite o Código da conta"));
    // One new type plus the spare row.
    EXPECT_EQ(types.rowCount(), 2);
    EXPECT_EQ(stored(), (QStringList{"ALU="}));
    type(types, 0, QStringLiteral("aluguel da sede"));
    EXPECT_EQ(stored(), (QStringList{"ALU=ALUGUEL DA SEDE"}));
}

} // namespace
