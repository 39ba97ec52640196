// The accounts grid as an editor: key by key into the fields, the password gate once per
// opening, re-dating, deletion and the payment behind a receipt.
#include "accountsedit.h"
#include "accountsgrid.h"
#include "accountstesting.h"
#include "gates.h"

using namespace votrana;
using namespace votrana::test;

namespace {

using Col = AccountsGridModel::Column;
using Key = AccountsEditor::Key;
using Outcome = AccountsEditor::Outcome;

// Notice the editor shows when a key's store fails, whether the amount text does not parse or
// another connection's open transaction blocks the write.
const QString kStoreFailed =
    QStringLiteral("Algo de errado aconteceu , favor verificar os dados .");

// Accounts 1 (10/05, 100,00) and 2 (11/05, 30,00) listed with day sub-totals: rows 0 and 2 are
// accounts, 1 and 3 the sub-total rows, 4 the spare row.
class EditorTest : public AccountsTest {
  protected:
    using AccountsTest::AccountsTest;
    // The editor is built before the accounts are added, so the first listing comes from relist()
    // afterwards. Account 1 also carries document "77", which the payment test later expects to
    // survive a receipt.
    void SetUp() override {
        AccountsTest::SetUp();
        // The editor and the test work on the same grid member, so cells typed through the editor
        // can be checked with grid.cellText.
        editor = std::make_unique<AccountsEditor>(s->services, s->gates, grid);
        AddAccounts(*s, {Acc(1, QDate(2024, 5, 10), QStringLiteral("ALUGUEL"))
                             .worth(100)
                             .doc(QStringLiteral("77")),
                         Acc(2, QDate(2024, 5, 11), QStringLiteral("ENERGIA")).worth(30)});
        relist();
    }
    // Lists every account whatever its status and replaces the grid's rows. The false flag leaves
    // due dates without the weekday, so a due cell reads "20/06/2024" rather than a date followed
    // by a day name.
    void relist() {
        ConsultCriteria c;
        c.status = StatusFilter::All;
        grid.setRows(AccountConsult(s->services).run(c).rows, false);
    }
    // Sends one keyPressed per character, with '\b' as Backspace. Row and column are copied afresh
    // for each key because keyPressed takes them by reference and may move them; the due-date test
    // sees row 3 become row 0. Only the last key's outcome is returned, and an empty string gives
    // CellOnly.
    Outcome type(int row, int column, const QString &keys) {
        Outcome last = Outcome::CellOnly;
        for (QChar ch : keys) {
            int r = row, c = column;
            last = ch == QLatin1Char('\b') ? editor->keyPressed(r, c, Key::Backspace)
                                           : editor->keyPressed(r, c, Key::Character, ch);
        }
        return last;
    }
    // Searches every stored account for the code and returns a default record when none matches.
    AccountRecord account(qint64 code) {
        for (const AccountRecord &r : AllAccounts(*s))
            if (r.code == code)
                return r;
        return {};
    }
    ScriptedDialogs &dialogs() { return inst.dialogs; }

    // Declared before the editor, so it is destroyed after the editor that was given it.
    AccountsGridModel grid;
    std::unique_ptr<AccountsEditor> editor;
};

TEST_F(EditorTest, EveryKeyStoresTheWholeCellIntoItsField) {
    ASSERT_EQ(grid.codeAt(0), 1);
    // The cell starts as "NP", so two backspaces leave it empty, and the empty text is stored.
    EXPECT_EQ(type(0, Col::Position, QStringLiteral("\b\b")), Outcome::Stored);
    EXPECT_EQ(account(1).posicao, QString());
    type(0, Col::Position, QStringLiteral("P"));
    EXPECT_EQ(account(1).posicao, QStringLiteral("P"));
    type(0, Col::Position, QStringLiteral("G"));
    EXPECT_EQ(account(1).posicao, QStringLiteral("PG"));
    // The third letter stays in the cell but the stored field keeps two letters; the cell is not
    // rewritten to match the field.
    type(0, Col::Position, QStringLiteral("X"));
    EXPECT_EQ(account(1).posicao, QStringLiteral("PG"));
    EXPECT_EQ(grid.cellText(0, Col::Position), QStringLiteral("PGX"));

    // The typed text goes after the cell's existing "ALUGUEL", and the whole cell is stored.
    type(0, Col::Description, QStringLiteral(" DE MAIO"));
    EXPECT_EQ(account(1).desc, QStringLiteral("ALUGUEL DE MAIO"));
    // Spaces around the notes are trimmed before storing.
    type(0, Col::Notes, QStringLiteral("  pago em mãos  "));
    EXPECT_EQ(account(1).obs2, QStringLiteral("pago em mãos"));
    // The other account is not touched.
    EXPECT_EQ(account(2).desc, QStringLiteral("ENERGIA"));
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

// Each case reads its field as a QVariant. An absent optional amount reads as -100 cents so it can
// be compared with an expected value.
TEST_F(EditorTest, CellsOfEachKindOfField) {
    struct Case {
        const char *name;
        int column;
        QString keys;
        std::function<QVariant(const AccountRecord &)> field;
        QVariant expected;
    };
    // Six backspaces clear "100,00" before "1.500,5" is typed; the dot groups thousands and the
    // comma marks decimals, so the result is 1500.50, or 150050 cents. The dash case clears
    // whatever the relisted cell holds, and a lone dash removes the amount (read here as -100).
    // Every earlier key also stores its prefix, so only the final stored value is checked.
    const std::vector<Case> cases = {
        {"lone dash empties", Col::Origin, QStringLiteral("-"),
         [](const AccountRecord &r) { return QVariant(r.origem); }, QString()},
        {"origin kept to ten", Col::Origin, QStringLiteral("abcdefghijkl"),
         [](const AccountRecord &r) { return QVariant(r.origem); }, QStringLiteral("abcdefghij")},
        {"impossible paid date clears", Col::PaidDate, QStringLiteral("31/02/2025"),
         [](const AccountRecord &r) { return QVariant(r.paid); }, QVariant(QDate())},
        {"paid date", Col::PaidDate, QStringLiteral("28/02/2025"),
         [](const AccountRecord &r) { return QVariant(r.paid); }, QVariant(QDate(2025, 2, 28))},
        {"amount with thousands", Col::Amount, QStringLiteral("\b\b\b\b\b\b1.500,5"),
         [](const AccountRecord &r) { return QVariant(r.amount.value_or(Cents(-100)).count()); },
         qint64(150050)},
        {"fines", Col::Fines, QStringLiteral("2,5"),
         [](const AccountRecord &r) { return QVariant(r.extras.value_or(Cents(-100)).count()); },
         qint64(250)},
        {"amount removed by dash", Col::Amount, QStringLiteral("\b\b\b\b\b\b\b\b\b\b-"),
         [](const AccountRecord &r) { return QVariant(r.amount.value_or(Cents(-100)).count()); },
         qint64(-100)},
    };
    // Relisting before each case reloads row 0 from what the previous case stored.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        relist();
        EXPECT_EQ(type(0, c.column, c.keys), Outcome::Stored);
        EXPECT_EQ(c.field(account(1)), c.expected);
    }
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(EditorTest, LettersInTheAmountStoreNothing) {
    // "100,00x" does not parse, so the stored 100,00 stays.
    EXPECT_EQ(type(0, Col::Amount, QStringLiteral("x")), Outcome::Failed);
    EXPECT_EQ(dialogs().last(), kStoreFailed);
    EXPECT_EQ(account(1).amount, Cents(10000));
    // The typed text stays in the cell for the user to mend.
    EXPECT_EQ(grid.cellText(0, Col::Amount), QStringLiteral("100,00x"));
    // Three backspaces leave "100,", and then "5" makes "100,5", which is 10050 cents.
    EXPECT_EQ(type(0, Col::Amount, QStringLiteral("\b\b\b5")), Outcome::Stored);
    EXPECT_EQ(account(1).amount, Cents(10050));
}

TEST_F(EditorTest, SeparatorSpareAndDueDateCells) {
    // Row 1 is a sub-total row and row 4 is the spare row. Keys there change only the cell, and
    // the spare row keeps the typed text.
    EXPECT_EQ(type(1, Col::Description, QStringLiteral("X")), Outcome::CellOnly);
    EXPECT_EQ(type(4, Col::Description, QStringLiteral("Y")), Outcome::CellOnly);
    EXPECT_EQ(grid.cellText(4, Col::Description), QStringLiteral("Y"));
    // A key in the due-date column goes to the first account's T/P.
    int row = 3, column = Col::Due;
    // The key lands on row 0 in the T/P column, and row and column are changed so the caller
    // follows the move.
    EXPECT_EQ(editor->keyPressed(row, column, Key::Character, QLatin1Char('A')), Outcome::Stored);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, int(Col::Tc));
    EXPECT_EQ(account(1).tc, QStringLiteral("A"));
    EXPECT_EQ(account(2).desc, QStringLiteral("ENERGIA"));
    // The code cell cannot be typed over, so the row keeps reaching its own account.
    EXPECT_EQ(type(0, Col::Code, QStringLiteral("\b2")), Outcome::CellOnly);
    EXPECT_EQ(grid.codeAt(0), 1);
}

TEST_F(EditorTest, CtrlDAddsTodayAndStoresIt) {
    int row = 0, column = Col::PaidDate;
    // The paid-date cell of the unpaid account is empty, so the appended date is the whole cell
    // and is stored as the paid date.
    EXPECT_EQ(editor->appendToday(row, column), Outcome::Stored);
    EXPECT_EQ(grid.cellText(0, Col::PaidDate), QStringLiteral("10/05/2024"));
    EXPECT_EQ(account(1).paid, QDate(2024, 5, 10));
}

TEST_F(EditorTest, ArrowsShowTheAmountInMoneyForm) {
    // Six backspaces clear "100,00" before the new amount is typed.
    type(0, Col::Amount, QStringLiteral("\b\b\b\b\b\b1234,5"));
    editor->reformatAmount(0);
    EXPECT_EQ(grid.cellText(0, Col::Amount), QStringLiteral("1.234,50"));
    grid.setCellText(1, Col::Amount, QStringLiteral("  7 "));
    // Row 1 is a sub-total row. Its text is only trimmed, not put into money form.
    editor->reformatAmount(1);
    EXPECT_EQ(grid.cellText(1, Col::Amount), QStringLiteral("7"));
}

TEST_F(EditorTest, PasswordIsAskedOncePerOpening) {
    // The password is stored with 1000 digest iterations.
    s->gates.options.digestIterations = 1000;
    StorePassword(s->gates, Slot::Accounts, QStringLiteral("SEGREDO"));
    s->gates.accountsLocked = true;
    // While locked, the key asks for the password and stores nothing.
    EXPECT_EQ(type(0, Col::Description, QStringLiteral("X")), Outcome::Locked);
    EXPECT_EQ(dialogs().last(), QStringLiteral("Favor digitar senha para Acesso !!!"));
    EXPECT_EQ(account(1).desc, QStringLiteral("ALUGUEL"));
    EXPECT_FALSE(editor->remove(0));
    EXPECT_FALSE(editor->unlock(QStringLiteral("errada")));
    // The password matches despite the surrounding spaces and the lower case.
    EXPECT_TRUE(editor->unlock(QStringLiteral("  segredo ")));
    dialogs().clear();
    // Once unlocked, no further key asks again until the flag is set back.
    EXPECT_EQ(type(0, Col::Description, QStringLiteral("X")), Outcome::Stored);
    EXPECT_EQ(type(0, Col::Description, QStringLiteral("Y")), Outcome::Stored);
    EXPECT_TRUE(dialogs().texts().isEmpty());
    s->gates.accountsLocked = true; // the screen opened again
    EXPECT_EQ(type(0, Col::Description, QStringLiteral("Z")), Outcome::Locked);
}

class LockedEditorTest : public EditorTest {
  protected:
    // The fixture is built with kShortLockWait, so a store blocked by another connection fails
    // instead of waiting.
    LockedEditorTest() : EditorTest(kShortLockWait) {}
};

TEST_F(LockedEditorTest, ALockHeldByAnotherWorkstationCommitsNothing) {
    {
        auto other = OpenArea(s->services.root, Area::Accounts);
        // The other connection's transaction stays open while the editor types, so the editor's
        // store cannot commit.
        Transaction held(*other);
        other->addNew();
        other->setValue(AccountField::CodCont, 99);
        other->update();
        EXPECT_EQ(type(0, Col::Description, QStringLiteral("X")), Outcome::Failed);
        EXPECT_EQ(dialogs().last(), kStoreFailed);
        // The rollback ends the other connection's transaction before it leaves scope.
        held.rollback();
    }
    EXPECT_EQ(account(1).desc, QStringLiteral("ALUGUEL"));
    // The next key stores the whole cell, the letter typed during the wait included.
    EXPECT_EQ(type(0, Col::Description, QStringLiteral("Y")), Outcome::Stored);
    // The cell kept the "X" from the failed store, so the next key stores both letters.
    EXPECT_EQ(account(1).desc, QStringLiteral("ALUGUELXY"));
}

TEST_F(EditorTest, AnAccountDeletedByAnotherWorkstationIsNotWritten) {
    type(0, Col::Description, QStringLiteral("X")); // the editor's cursor is open and read
    {
        auto other = OpenArea(s->services.root, Area::Accounts);
        other->setIndex(AccountIndex::ByCode);
        // Finds account 1 by code through the other connection so it can be deleted there and
        // committed.
        other->seek(QStringLiteral("="), 1);
        ASSERT_FALSE(other->noMatch());
        Transaction tx(*other);
        other->remove();
        tx.commit();
    }
    // The account is gone, so the key changes only the cell.
    EXPECT_EQ(type(0, Col::Description, QStringLiteral("Y")), Outcome::CellOnly);
    EXPECT_FALSE(editor->remove(0));
    EXPECT_EQ(dialogs().last(),
              QStringLiteral("Clique primeiro em cima da conta que deseja apagar !"));
    const auto all = AllAccounts(*s);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].desc, QStringLiteral("ENERGIA"));
}

TEST_F(EditorTest, RedatingTakesOnlyADate) {
    dialogs().answerInput(QStringLiteral("abc"));
    EXPECT_FALSE(editor->redate(0, Col::Tc));
    EXPECT_EQ(account(1).due, QDate(2024, 5, 10));
    // The prompt asks for the new due date under the account's description as its title.
    ASSERT_FALSE(dialogs().shown.empty());
    EXPECT_EQ(dialogs().shown.back().text,
              QStringLiteral("Digite a nova data de Vencimento desta Conta ?"));
    EXPECT_EQ(dialogs().shown.back().title, QStringLiteral("ALUGUEL"));
    dialogs().answerInput(QStringLiteral("20/06/2024"));
    EXPECT_TRUE(editor->redate(0, Col::Tc));
    EXPECT_EQ(account(1).due, QDate(2024, 6, 20));
    // A valid date is stored as the due date and rewritten into the grid's due cell.
    EXPECT_EQ(grid.cellText(0, Col::Due), QStringLiteral("20/06/2024"));
    // Only the T/P column re-dates, and not a separator row.
    EXPECT_FALSE(editor->redate(0, Col::Description));
    dialogs().answerInput(QStringLiteral("21/06/2024"));
    // A date is queued, yet a sub-total row is still refused.
    EXPECT_FALSE(editor->redate(1, Col::Tc));
}

TEST_F(EditorTest, DeletionAsksThenEmptiesTheRow) {
    // Row 1 is a sub-total row, so deletion is refused before any question is asked.
    EXPECT_FALSE(editor->remove(1));
    EXPECT_EQ(dialogs().last(),
              QStringLiteral("Clique primeiro em cima da conta que deseja apagar !"));
    dialogs().answerOk(false);
    // The declined question deletes nothing, and it shows the account's due date, description and
    // amount with a warning icon.
    EXPECT_FALSE(editor->remove(0));
    ASSERT_FALSE(dialogs().shown.empty());
    const Shown question = dialogs().shown.back();
    EXPECT_EQ(question.text,
              QStringLiteral("Certeza de apagar a conta de 10/05/2024 - ALUGUEL    R$ 100,00"));
    EXPECT_EQ(question.icon, MsgIcon::Warning);
    EXPECT_EQ(AllAccounts(*s).size(), 2u);
    dialogs().answerOk(true);
    // Once confirmed, the account is deleted and its row is emptied in place. The code drops to 0
    // rather than the row being removed; the row is refilled only on relist.
    EXPECT_TRUE(editor->remove(0));
    EXPECT_EQ(dialogs().last(), QStringLiteral("Conta apagada !!!"));
    EXPECT_EQ(AllAccounts(*s).size(), 1u);
    EXPECT_EQ(grid.cellText(0, Col::Description), QString());
    EXPECT_EQ(grid.codeAt(0), 0);
    relist();
    EXPECT_EQ(grid.cellText(0, Col::Description), QStringLiteral("ENERGIA"));
}

TEST_F(EditorTest, PaymentStoresDateAmountFineAndForm) {
    // Ten days after the 10/05 due date, so the late-payment notice comes first.
    inst.clock.at = QDateTime(QDate(2024, 5, 20), QTime(9, 0));
    // Queued answers are taken in order: the amount box first, then the payment form.
    dialogs().answerInput(QStringLiteral("112,50"));
    dialogs().answerInput(QStringLiteral("din"));
    const std::optional<Payment> p = editor->takePayment(0, true);
    ASSERT_TRUE(p);
    EXPECT_EQ(dialogs().texts().first(), QStringLiteral(" PAGAMENTO COM ATRASO !!!"));
    // The amount box is offered the current amount.
    EXPECT_EQ(dialogs().shown[1].proposed, QStringLiteral("100,00"));
    // The fine is the paid amount less the amount due: 112,50 - 100,00 = 12,50, or 1250 cents.
    EXPECT_EQ(p->fine, Cents(1250));
    const AccountRecord r = account(1);
    EXPECT_EQ(r.paid, QDate(2024, 5, 20));
    EXPECT_EQ(r.amount, Cents(11250));
    EXPECT_EQ(r.extras, Cents(1250));
    EXPECT_EQ(r.posicao, QStringLiteral("PG"));
    // The typed form is stored in upper case.
    EXPECT_EQ(r.fp, QStringLiteral("DIN"));
    EXPECT_EQ(r.obs, QStringLiteral("77")); // the document number is kept
    EXPECT_EQ(grid.cellText(0, Col::Position), QStringLiteral("PG"));
    EXPECT_EQ(grid.cellText(0, Col::PaidDate), QStringLiteral("20/05/2024"));
    EXPECT_EQ(grid.cellText(0, Col::Amount), QStringLiteral("112,50"));
}

// Amounts are kept in whole cents: a fine worked out from two amounts is not a binary fraction
// (1.300,10 - 1.250,50 = 49,60), so it shows and is found as typed.
TEST_F(EditorTest, AFineIsKeptInWholeCents) {
    // Account 3 is listed after account 1, its sub-total row, account 2 and its sub-total row, so
    // it sits at row 4.
    AddAccounts(*s, {Acc(3, QDate(2024, 5, 12), QStringLiteral("MULTA")).worth(1250.5)});
    relist();
    ASSERT_EQ(grid.codeAt(4), 3);
    inst.clock.at = QDateTime(QDate(2024, 5, 20), QTime(9, 0));
    dialogs().answerInput(QStringLiteral("1.300,10"));
    dialogs().answerInput(QStringLiteral("din"));
    const std::optional<Payment> p = editor->takePayment(4, true);
    ASSERT_TRUE(p);
    // 1.300,10 - 1.250,50 = 49,60, which is 4960 cents.
    EXPECT_EQ(p->fine, Cents(4960));
    auto t = s->services.store.open(Area::Accounts);
    t->setIndex(AccountIndex::ByCode);
    t->seek("=", 3);
    // The stored text uses a dot and drops the trailing zero.
    EXPECT_EQ(t->text(AccountField::Extras), "49.6");
    EXPECT_EQ(grid.cellText(4, Col::Fines), "49,6");
    ConsultCriteria c;
    c.status = StatusFilter::All;
    // The search text matches the fine as the grid shows it.
    c.search = QStringLiteral("[49,6");
    const ConsultResult found = AccountConsult(s->services).run(c);
    EXPECT_EQ(found.count, 1);
    EXPECT_EQ(found.fines, Cents(4960));
}

// Amounts the accounts cannot keep exactly are refused with their reason, typed in the grid or
// in the payment box; what was stored stays.
TEST_F(EditorTest, AmountsBeyondTheLimitOrBelowACentAreRefused) {
    const struct {
        const char *typed;
        const char *notice;
    } cases[] = {
        {"0,001", "Valor com fração de centavo, use no máximo duas casas decimais !!!"},
        {"1000000000000", "Valor acima do limite de 999.999.999.999,99 !!!"},
        {"12345678901234567890", "Valor acima do limite de 999.999.999.999,99 !!!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each notice is checked in both money columns, each starting from an empty cell.
        for (int column : {int(Col::Amount), int(Col::Fines)}) {
            dialogs().clear();
            grid.setCellText(0, column, QString());
            EXPECT_EQ(type(0, column, QString::fromLatin1(c.typed)), Outcome::Failed);
            EXPECT_EQ(dialogs().last(), QString::fromUtf8(c.notice));
        }
        dialogs().clear();
        dialogs().answerInput(QString::fromLatin1(c.typed));
        // The amount cell is reset to "100,00" because the amounts typed above are left in it, and
        // the payment box is only reached from this cell.
        grid.setCellText(0, Col::Amount, QStringLiteral("100,00"));
        EXPECT_FALSE(editor->takePayment(0, true));
        EXPECT_EQ(dialogs().last(), QString::fromUtf8(c.notice));
    }
    const AccountRecord r = account(1);
    EXPECT_EQ(r.posicao, QStringLiteral("NP"));
    // Every key stores the cell: the twelve digits typed before the refused one stay stored.
    EXPECT_EQ(r.amount, Cents(12345678901200));
    grid.setCellText(0, Col::Amount, QString());
    // The limit itself is accepted, down to the cent.
    EXPECT_EQ(type(0, Col::Amount, QStringLiteral("999.999.999.999,99")), Outcome::Stored);
    EXPECT_EQ(account(1).amount, Cents(99999999999999));
}

// A receipt on an instalment already paid asks first, telling the earlier payment; nothing is
// charged again unless the user says so.
TEST_F(EditorTest, ASecondReceiptAsksBeforeChargingAgain) {
    inst.clock.at = QDateTime(QDate(2024, 5, 20), QTime(9, 0));
    dialogs().answerInput(QStringLiteral("112,50"));
    dialogs().answerInput(QStringLiteral("din"));
    ASSERT_TRUE(editor->takePayment(0, true));
    const QString asked =
        QStringLiteral("Esta conta já foi paga em 20/05/2024, no valor de R$ 112,50."
                       "\r\n\r\nCobrar novamente e emitir outro recibo ?");
    // The refused pass runs first, so the earlier payment is still the one named in the question
    // on the accepted pass.
    for (bool again : {false, true}) {
        SCOPED_TRACE(again);
        inst.clock.at = QDateTime(QDate(2024, 5, 25), QTime(9, 0));
        dialogs().clear();
        dialogs().answerOk(again);
        dialogs().answerInput(QStringLiteral("112,50"));
        dialogs().answerInput(QStringLiteral("che"));
        const std::optional<Payment> p = editor->takePayment(0, true);
        ASSERT_FALSE(dialogs().shown.empty());
        // The question comes before any other box, including the late-payment notice.
        EXPECT_EQ(dialogs().shown[0].kind, Shown::OkCancel);
        EXPECT_EQ(dialogs().shown[0].text, asked);
        EXPECT_EQ(p.has_value(), again);
        const AccountRecord r = account(1);
        EXPECT_EQ(r.paid, again ? QDate(2024, 5, 25) : QDate(2024, 5, 20));
        EXPECT_EQ(r.fp, again ? QStringLiteral("CHE") : QStringLiteral("DIN"));
        if (!again) {
            EXPECT_EQ(dialogs().shown.size(), 1u); // no amount asked
        }
    }
}

// Another workstation takes the payment while this one's boxes are up: nothing is charged twice.
TEST_F(EditorTest, APaymentTakenElsewhereMeanwhileIsNotChargedAgain) {
    inst.clock.at = QDateTime(QDate(2024, 5, 20), QTime(9, 0));
    // This runs as each box is shown. When the amount box appears, after the editor has already
    // read the account as unpaid, a second connection marks account 1 paid on 19/05 for 105,00.
    dialogs().onShow = [&](const Shown &shown) {
        if (shown.kind != Shown::Input || !shown.text.startsWith(QStringLiteral("Digite o Valor")))
            return;
        auto other = OpenArea(inst.root(), Area::Accounts); // the other workstation's connection
        other->setIndex(AccountIndex::ByCode);
        other->seek("=", 1);
        other->edit();
        other->setValue(AccountField::Posicao, "PG");
        other->setValue(AccountField::DataPag2, QDate(2024, 5, 19));
        other->setValue(AccountField::Valor, 105.0);
        other->update();
    };
    dialogs().answerInput(QStringLiteral("112,50"));
    dialogs().answerInput(QStringLiteral("din"));
    // The editor finds the payment made elsewhere when it goes to store, so it charges nothing and
    // leaves the other connection's values.
    EXPECT_FALSE(editor->takePayment(0, true));
    EXPECT_EQ(dialogs().last(),
              QStringLiteral("Esta conta acaba de ser paga em outro computador, em "
                             "19/05/2024, no valor de R$ 105,00. Nada foi cobrado."));
    const AccountRecord r = account(1);
    EXPECT_EQ(r.paid, QDate(2024, 5, 19));
    EXPECT_EQ(r.amount, Cents(10500));
    EXPECT_FALSE(r.extras);
}

TEST_F(EditorTest, PaymentRefusals) {
    // Nine days before the due date, so the early-payment notice comes first.
    inst.clock.at = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
    // Only the amount is queued; 99,99 is below 100,00, so the form is never asked.
    dialogs().answerInput(QStringLiteral("99,99"));
    EXPECT_FALSE(editor->takePayment(0, true));
    EXPECT_EQ(dialogs().texts().first(), QStringLiteral(" ADIANTAMENTO DO PAGAMENTO !!!"));
    EXPECT_EQ(dialogs().last(), QStringLiteral("Valor menor que o cobrado !!! "));
    dialogs().clear();
    EXPECT_FALSE(editor->takePayment(0, true)); // the amount box cancelled
    const QString wrongRow =
        QStringLiteral("Para ter acesso ao recibo primeiro clique em cima da conta desejada.");
    // The same notice is given for a sub-total row, for a false second argument and for an amount
    // cell of "0,50".
    EXPECT_FALSE(editor->takePayment(1, true));
    EXPECT_EQ(dialogs().last(), wrongRow);
    EXPECT_FALSE(editor->takePayment(0, false));
    EXPECT_EQ(dialogs().last(), wrongRow);
    grid.setCellText(0, Col::Amount, QStringLiteral("0,50"));
    EXPECT_FALSE(editor->takePayment(0, true));
    EXPECT_EQ(dialogs().last(), wrongRow);
    // None of the refusals stored anything.
    const AccountRecord r = account(1);
    EXPECT_EQ(r.posicao, QStringLiteral("NP"));
    EXPECT_FALSE(r.paid.isValid());
    EXPECT_EQ(r.amount, Cents(10000));
}

} // namespace
