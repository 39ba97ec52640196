// The accounts screen: every control named, an entry typed into the panel, the consult from
// the screen's boxes, the kind switch, the weekday switch and the range boxes' checks.
#include "accountstesting.h"
#include "conta.h"
#include "gates.h"
#include "picturebutton.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace votrana;
using namespace votrana::test;

namespace {

using Col = AccountsGridModel::Column;

// SetUp waits until the window is active, because the key and focus tests need it to receive
// input.
class ContaWindow : public AccountsTest {
  protected:
    void SetUp() override {
        AccountsTest::SetUp();
        conta = std::make_unique<Conta>(s->services, s->gates, s->look, true);
        conta->show();
        conta->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(conta.get()));
    }
    // Opens the entry panel with IncluirConta and fills it. The date is typed key by key into
    // text5 so its input handling runs, while the five Text3 boxes are set directly. Picture14
    // confirms the entry.
    void typeEntry(const QString &date, const QString &count, const QString &desc,
                   const QString &amount) {
        QTest::mouseClick(conta->IncluirConta, Qt::LeftButton);
        ASSERT_TRUE(conta->Frame3D1->isVisible());
        QTest::keyClicks(conta->text5, date);
        conta->Text3[0]->setText(count);
        conta->Text3[1]->setText(QStringLiteral("t"));
        conta->Text3[2]->setText(QStringLiteral("dinheiro"));
        conta->Text3[3]->setText(desc);
        conta->Text3[4]->setText(amount);
        QTest::mouseClick(conta->Picture14, Qt::LeftButton);
    }
    std::unique_ptr<Conta> conta;
};

TEST_F(ContaWindow, EveryControlCarriesAnAccessibleName) {
    EXPECT_EQ(conta->windowTitle(), QStringLiteral("Controle de Contas"));
    for (QWidget *w : conta->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
            qobject_cast<QListWidget *>(w) || qobject_cast<QTableView *>(w) ||
            qobject_cast<QFrame *>(w)) {
            // Only widgets placed directly on the window or on the Conf, Frame3D1 and TC panels
            // are checked; the inner parts of those are skipped.
            if (w->parent() != conta.get() && w->parent() != conta->Conf &&
                w->parent() != conta->Frame3D1 && w->parent() != conta->TC)
                continue; // parts of the grid and list themselves
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
}

// From 31/01/2024 with a count of 4, four monthly instalments are stored. The second falls on
// 29/02/2024 because February 2024 has no 31st, and the fourth on 30/04/2024. Each description
// gets the instalment suffix, "Aluguel  4ª PARC." for the last, and the form typed as "dinheiro"
// is stored as "DIN".
TEST_F(ContaWindow, AnEntryTypedInThePanelIsStoredAndShown) {
    typeEntry(QStringLiteral("31012024"), QStringLiteral("4"), QStringLiteral("Aluguel"),
              QStringLiteral("1.500,00"));
    EXPECT_FALSE(conta->Frame3D1->isVisible());
    const auto all = AllAccounts(*s);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1].due, QDate(2024, 2, 29));
    EXPECT_EQ(all[0].fp, QStringLiteral("DIN"));
    AccountsGridModel &g = conta->grid();
    ASSERT_EQ(g.listedRows(), 4);
    EXPECT_EQ(g.cellText(3, Col::Due), QStringLiteral("30/04/2024"));
    EXPECT_EQ(g.cellText(3, Col::Description), QStringLiteral("Aluguel  4ª PARC."));
    EXPECT_EQ(g.cellText(3, Col::Amount), QStringLiteral("1.500,00"));
    EXPECT_TRUE(inst.dialogs.texts().isEmpty());
}

// "12,3,4" does not read as an amount. The panel stays open, no instalment is written, and exactly
// one warning is shown.
TEST_F(ContaWindow, AnUnreadableAmountKeepsThePanelAndStoresNothing) {
    typeEntry(QStringLiteral("10052024"), QStringLiteral("2"), QStringLiteral("Luz"),
              QStringLiteral("12,3,4"));
    EXPECT_TRUE(conta->Frame3D1->isVisible());
    EXPECT_TRUE(AllAccounts(*s).empty());
    EXPECT_EQ(inst.dialogs.texts(),
              QStringList{QStringLiteral("Algo de errado aconteceu, favor verificar !!!")});
}

// Return in an empty date box closes the panel. A bare "15" completes to 15/05/2024, taking month
// and year from the fixture's clock.
TEST_F(ContaWindow, EnterInAnEmptyDateBoxClosesThePanel) {
    QTest::mouseClick(conta->IncluirConta, Qt::LeftButton);
    ASSERT_TRUE(conta->Frame3D1->isVisible());
    QTest::keyClick(conta->text5, Qt::Key_Return);
    EXPECT_FALSE(conta->Frame3D1->isVisible());
    QTest::mouseClick(conta->IncluirConta, Qt::LeftButton);
    QTest::keyClicks(conta->text5, QStringLiteral("15"));
    QTest::keyClick(conta->text5, Qt::Key_Return);
    EXPECT_EQ(conta->text5->displayText(), QStringLiteral("15/05/2024"));
    QTest::keyClick(conta->Frame3D1, Qt::Key_Escape);
    EXPECT_FALSE(conta->Frame3D1->isVisible());
}

// Record 4 is of type P, so the default consult lists only the three R records. The 10/05 group
// has 100 and 50 and a 150,00 sub-total, and the 11/05 group has 30 and its sub-total: five rows.
// Totals are 100 + 50 + 30 = 180,00, and fines 2,5 + 1,25 = 3,75.
TEST_F(ContaWindow, ConsultFromTheBoxesListsWithSubTotalsAndTotals) {
    AddAccounts(
        *s, {Acc(1, QDate(2024, 5, 10), QStringLiteral("ALUGUEL")).worth(100).fined(2.5),
             Acc(2, QDate(2024, 5, 10), QStringLiteral("LUZ")).worth(50),
             Acc(3, QDate(2024, 5, 11), QStringLiteral("AGUA")).worth(30).fined(1.25),
             Acc(4, QDate(2024, 5, 11), QStringLiteral("CONTA A PAGAR")).of(QStringLiteral("P"))});
    QTest::mouseClick(conta->Consultar, Qt::LeftButton);
    // The consult fills the empty range boxes from the clock's 10/05/2024: 10/02/2024, three
    // months before, and 09/06/2024, thirty days after.
    EXPECT_EQ(conta->text1[0]->displayText(), QStringLiteral("10/02/2024"));
    EXPECT_EQ(conta->text1[1]->displayText(), QStringLiteral("09/06/2024"));
    AccountsGridModel &g = conta->grid();
    ASSERT_EQ(g.listedRows(), 5);
    EXPECT_TRUE(g.cellText(2, Col::Description).endsWith(QStringLiteral("Total Parcial = 150,00")));
    EXPECT_EQ(conta->Label3->text(), QStringLiteral("3"));
    EXPECT_EQ(conta->Label4->text(), QStringLiteral("180,00"));
    EXPECT_EQ(conta->Label5->text(), QStringLiteral("3,75"));
    // The status line's figures reach a screen reader with what they are.
    const std::pair<QLabel *, const char *> figures[] = {{conta->Label3, "Contas listadas: 3"},
                                                         {conta->Label4, "Total: 180,00"},
                                                         {conta->Label5, "Multas: 3,75"}};
    for (const auto &[label, spoken] : figures) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(spoken));
        EXPECT_EQ(iface->text(QAccessible::Description), label->text());
    }

    // The filter text is trimmed and upper-cased. ALUGUEL also contains LU, yet only LUZ is
    // counted.
    conta->Text2->setText(QStringLiteral(" lu"));
    QTest::keyClick(conta->Text2, Qt::Key_Return);
    EXPECT_EQ(conta->Text2->text(), QStringLiteral("LU"));
    EXPECT_EQ(conta->Label3->text(), QStringLiteral("1"));

    conta->Text2->clear();
    // Clicking Label2 switches the kind to PAGAR, renames the other-party column to Destino, and
    // lists only record 4.
    QTest::mouseClick(conta->Label2, Qt::LeftButton);
    EXPECT_EQ(conta->Label2->text(), QStringLiteral("PAGAR "));
    EXPECT_EQ(g.headerData(Col::OtherParty, Qt::Horizontal).toString(), QStringLiteral(" Destino"));
    EXPECT_EQ(conta->Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(g.cellText(0, Col::Description), QStringLiteral("CONTA A PAGAR"));
}

// The largest amounts, their sub-totals and the status totals are shown whole: no cell is
// elided or cut, no total clipped.
TEST_F(ContaWindow, LargeAmountsAndTotalsAreShownWhole) {
    AddAccounts(*s, {Acc(1, QDate(2024, 5, 10), QStringLiteral("TERRENO"))
                         .worth(999999999999.99)
                         .fined(999999999999.99),
                     Acc(2, QDate(2024, 5, 10), QStringLiteral("PREDIO")).worth(234567890.12)});
    QTest::mouseClick(conta->Consultar, Qt::LeftButton);
    AccountsGridModel &g = conta->grid();
    ASSERT_EQ(g.listedRows(), 3);
    EXPECT_EQ(g.cellText(0, Col::Amount), QStringLiteral("999.999.999.999,99"));
    EXPECT_EQ(g.cellText(2, Col::Description).trimmed(),
              QStringLiteral("Total Parcial = 1.000.234.567.890,11"));
    // Each cell's text must be narrower than its visual rect in the grid's font, so the amount,
    // fines and description columns must be wide enough for the longest values.
    const QFontMetrics grid(conta->Grid1->font());
    for (const auto &[row, column] :
         {std::pair{0, int(Col::Amount)}, std::pair{0, int(Col::Fines)},
          std::pair{1, int(Col::Amount)}, std::pair{2, int(Col::Description)}}) {
        const QString text = g.cellText(row, column);
        const QRect cell = conta->Grid1->visualRect(g.index(row, column));
        EXPECT_LT(grid.horizontalAdvance(text), cell.width()) << text.toStdString();
    }
    EXPECT_EQ(conta->Label4->text(), QStringLiteral("1.000.234.567.890,11"));
    EXPECT_EQ(conta->Label5->text(), QStringLiteral("999.999.999.999,99"));
    for (QLabel *total : {conta->Label4, conta->Label5})
        EXPECT_LE(QFontMetrics(total->font()).horizontalAdvance(total->text()),
                  total->contentsRect().width())
            << total->text().toStdString();

    // A consult of small amounts gives the columns their usual widths back.
    AddAccounts(*s, {Acc(3, QDate(2024, 5, 20), QStringLiteral("LUZ")).worth(10)});
    // The LUZ filter leaves only the 10,00 record, so the Amount column is expected back at its
    // standard width from widthTwips.
    conta->Text2->setText(QStringLiteral("LUZ"));
    QTest::keyClick(conta->Text2, Qt::Key_Return);
    EXPECT_EQ(conta->Grid1->columnWidth(Col::Amount),
              GridPixels(AccountsGridModel::widthTwips(Col::Amount, false)));
}

// Unticking Check4 writes "0" to the Semana setting, and a Conta built afterwards starts unticked.
// Ticking writes "1" and widens the date column, and 12/05/2024 then shows as "Dom".
TEST_F(ContaWindow, WeekdaySwitchWidensTheDateAndIsKept) {
    conta->Check4->setChecked(false);
    EXPECT_EQ(s->settings.text(SettingField::Semana).trimmed(), QStringLiteral("0"));
    EXPECT_FALSE(Conta(s->services, s->gates, s->look, false).Check4->isChecked());
    const int narrow = conta->Grid1->columnWidth(0);
    conta->Check4->setChecked(true);
    EXPECT_GT(conta->Grid1->columnWidth(0), narrow);
    EXPECT_EQ(s->settings.text(SettingField::Semana).trimmed(), QStringLiteral("1"));
    AddAccounts(*s, {Acc(1, QDate(2024, 5, 12), QStringLiteral("A"))});
    conta->consult();
    EXPECT_EQ(conta->grid().cellText(0, Col::Due), QStringLiteral("12/05/2024 Dom"));
    Conta again(s->services, s->gates, s->look, false);
    EXPECT_TRUE(again.Check4->isChecked());
}

// Moving focus out of the first box completes "0503" with the clock's year. "31022024" is no real
// date, so leaving the second box gives the date warning.
TEST_F(ContaWindow, RangeBoxesCompleteOrWarn) {
    conta->text1[0]->setFocus();
    QTest::keyClicks(conta->text1[0], QStringLiteral("0503"));
    conta->text1[1]->setFocus();
    EXPECT_EQ(conta->text1[0]->displayText(), QStringLiteral("05/03/2024"));
    QTest::keyClicks(conta->text1[1], QStringLiteral("31022024"));
    conta->Text2->setFocus();
    EXPECT_EQ(inst.dialogs.texts(),
              QStringList{QStringLiteral("Algo de errado com esta data, verifique !!!")});
}

// The setting's command is split at the space into the program and its argument list, and a
// successful start shows no dialog.
TEST_F(ContaWindow, CalculatorStartsTheConfiguredProgram) {
    s->settings.write(SettingField::CmdCalculadora, QStringLiteral("galculator --x"));
    QTest::mouseClick(conta->Calc, Qt::LeftButton);
    ASSERT_EQ(inst.shell.started.size(), 1u);
    EXPECT_EQ(inst.shell.started[0].program, QStringLiteral("galculator"));
    EXPECT_EQ(inst.shell.started[0].arguments, QStringList{QStringLiteral("--x")});
    EXPECT_TRUE(inst.dialogs.shown.empty());

    // A calculator that is not installed is told, with the setting to change.
    inst.shell.startSucceeds = false;
    QTest::mouseClick(conta->Calc, Qt::LeftButton);
    ASSERT_EQ(inst.dialogs.texts().size(), 1);
    EXPECT_TRUE(inst.dialogs.last().contains(
        QStringLiteral("\"galculator --x\", da configuração \"cmd_calculadora\"")))
        << inst.dialogs.last().toStdString();
}

// Configuracao toggles the Conf panel. Esc with the window focused hides the panel but leaves the
// screen open.
TEST_F(ContaWindow, EscHidesThePanelsAndSettingsToggle) {
    QTest::mouseClick(conta->Configuracao, Qt::LeftButton);
    EXPECT_TRUE(conta->Conf->isVisible());
    QTest::mouseClick(conta->Configuracao, Qt::LeftButton);
    EXPECT_FALSE(conta->Conf->isVisible());
    QTest::mouseClick(conta->Configuracao, Qt::LeftButton);
    QTest::keyClick(conta.get(), Qt::Key_Escape);
    EXPECT_FALSE(conta->Conf->isVisible());
    EXPECT_TRUE(conta->isVisible());
}

// The accounts gate is locked with a stored password. The first edit in the grid asks for it
// through Tsen, where the lower-case "chave" is accepted against "CHAVE", and focus returns to the
// grid. Later edits ask nothing more: two backspaces clear "NP", "PG" is stored, and Ctrl+D in
// Notes stores the clock's date.
TEST_F(ContaWindow, TypingInTheGridStoresAndTheGateAsksOnce) {
    AddAccounts(*s, {Acc(1, QDate(2024, 5, 10), QStringLiteral("ALUGUEL")).worth(100)});
    s->gates.options.digestIterations = 1000;
    StorePassword(s->gates, Slot::Accounts, QStringLiteral("CHAVE"));
    s->gates.accountsLocked = true;
    conta->consult();
    conta->Grid1->setCurrentIndex(conta->grid().index(0, Col::Position));
    QTest::keyClick(conta->Grid1, Qt::Key_Backspace);
    EXPECT_EQ(inst.dialogs.last(), QStringLiteral("Favor digitar senha para Acesso !!!"));
    ASSERT_TRUE(conta->Tsen->isVisible());
    EXPECT_TRUE(conta->Tsen->hasFocus());
    QTest::keyClicks(conta->Tsen, QStringLiteral("chave"));
    QTest::keyClick(conta->Tsen, Qt::Key_Return);
    EXPECT_FALSE(conta->Tsen->isVisible());
    EXPECT_TRUE(conta->Grid1->hasFocus());
    inst.dialogs.clear();
    QTest::keyClick(conta->Grid1, Qt::Key_Backspace);
    QTest::keyClick(conta->Grid1, Qt::Key_Backspace);
    QTest::keyClicks(conta->Grid1, QStringLiteral("PG"));
    EXPECT_EQ(AllAccounts(*s)[0].posicao, QStringLiteral("PG"));
    conta->Grid1->setCurrentIndex(conta->grid().index(0, Col::Notes));
    QTest::keyClick(conta->Grid1, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(AllAccounts(*s)[0].obs2, QStringLiteral("10/05/2024"));
    EXPECT_TRUE(inst.dialogs.texts().isEmpty());
}

TEST_F(ContaWindow, DeleteReceiptAndPrintFromTheButtons) {
    AddAccounts(*s, {Acc(1, QDate(2024, 5, 10), QStringLiteral("ALUGUEL"))
                         .worth(100)
                         .party(QStringLiteral("JOSÉ")),
                     Acc(2, QDate(2024, 5, 11), QStringLiteral("LUZ")).worth(30)});
    std::vector<std::pair<QString, QList<ReportRow>>> printed;
    // The previewer is replaced by a capture of each title and its rows. It returns true, so
    // printing counts as done.
    conta->previewer = [&](const ReportTemplate &, const QList<ReportRow> &rows,
                           const QString &title) {
        printed.emplace_back(title, rows);
        return true;
    };
    conta->consult();
    conta->Grid1->setCurrentIndex(conta->grid().index(0, Col::Description));
    // The two queued answers are taken in order by the receipt's input prompts. The receipt
    // carries the party JOSÉ, and the record's position becomes PG.
    inst.dialogs.answerInput(QStringLiteral("100,00"));
    inst.dialogs.answerInput(QStringLiteral("che"));
    QTest::mouseClick(conta->Recibo, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].first, QStringLiteral("Recibo"));
    EXPECT_EQ(printed[0].second[0].value(ReportField::T(2)), QStringLiteral("JOSÉ"));
    EXPECT_EQ(AllAccounts(*s)[0].posicao, QStringLiteral("PG"));

    // Grid row 2 is the LUZ record, after record 1 and the 10/05 sub-total line. The queued OK
    // confirms the delete, one record remains, and the current column stays on Description.
    conta->Grid1->setCurrentIndex(conta->grid().index(2, Col::Description));
    inst.dialogs.answerOk(true);
    QTest::mouseClick(conta->Excluir, Qt::LeftButton);
    EXPECT_EQ(inst.dialogs.last(), QStringLiteral("Conta apagada !!!"));
    EXPECT_EQ(AllAccounts(*s).size(), 1u);
    EXPECT_EQ(conta->Grid1->currentIndex().column(), int(Col::Description));

    QTest::mouseClick(conta->Imprimir, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].first, QStringLiteral("Contas"));
    // The printed listing has one row for each grid row.
    EXPECT_EQ(printed[1].second.size(), conta->grid().rowCount());
    // The foot carries the total the status line shows, the consult's before the payment.
    EXPECT_EQ(conta->Label4->text(), QStringLiteral("130,00"));
    EXPECT_TRUE(printed[1]
                    .second[0]
                    .value(ReportField::T(13))
                    .endsWith(QStringLiteral("Total Geral : 130,00")));
}

TEST_F(ContaWindow, TypesPanelShowsAddsAndHides) {
    // Alt+T opens the types panel. Command8 adds a type from the queued "ALU", and typing in its
    // description is upper-cased. Command6 and Esc hide the panel, and TipoContas shows it again.
    QTest::keyClick(conta.get(), Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(conta->TC->isVisible());
    inst.dialogs.answerInput(QStringLiteral("ALU"));
    QTest::mouseClick(conta->Command8, Qt::LeftButton);
    conta->Grid2->setCurrentIndex(conta->types().index(0, AccountTypes::Description));
    QTest::keyClicks(conta->Grid2, QStringLiteral("aluguel"));
    EXPECT_EQ(conta->types().cellText(0, AccountTypes::Description), QStringLiteral("ALUGUEL"));
    QTest::mouseClick(conta->Command6, Qt::LeftButton);
    EXPECT_FALSE(conta->TC->isVisible());
    QTest::mouseClick(conta->TipoContas, Qt::LeftButton);
    EXPECT_TRUE(conta->TC->isVisible());
    QTest::keyClick(conta.get(), Qt::Key_Escape);
    EXPECT_FALSE(conta->TC->isVisible());
}

} // namespace
