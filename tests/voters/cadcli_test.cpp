// The registry window driven as a person does: keys typed into its boxes, Enter, focus moving,
// buttons clicked; the dialogs scripted.
#include "cadcli.h"
#include "gates.h"
#include "picturebutton.h"
#include "textfile.h"
#include "voterhistorywindow.h"
#include "votertesting.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace votrana::test {
namespace {

// Each test gets a started session with a registry window built from the session's links and look,
// shown, active, and with an empty dialog record.
class CadcliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        s = &inst.startedSession();
        s->look.helpOn = false; // the tour has its own tests; here it would move the focus
        open();
    }
    // Builds and shows the window, waits until it is active, then drops the dialogs that opening
    // it produced.
    void open() {
        w = std::make_unique<cadcli>(
            RegistryLinks{s->services, s->gates, s->selection, s->currentVoter}, s->look);
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        inst.dialogs.clear();
    }
    QLineEdit *box(int i) { return w->Text2[size_t(i)]; }
    // Focuses the box and sends real key clicks, so the window's key handling runs. setText would
    // bypass it.
    void type(int i, const QString &text) {
        box(i)->setFocus();
        QTest::keyClicks(box(i), text);
    }
    void enter(int i) { QTest::keyClick(box(i), Qt::Key_Return); }
    QWidget *focused() { return QApplication::focusWidget(); }
    ScriptedDialogs &dialogs() { return inst.dialogs; }

    TempInstall inst;
    AppState *s = nullptr;
    std::unique_ptr<cadcli> w;
};

// Beyond the names, this checks the opening state: the window size, the card date taken from the
// fixed clock, the count line for an empty file and the third option button checked.
TEST_F(CadcliTest, EveryBoxAndButtonIsNamedForAssistiveTechnology) {
    EXPECT_EQ(box(BoxName)->accessibleName(), QStringLiteral("Nome"));
    EXPECT_EQ(box(BoxCep)->accessibleName(), QStringLiteral("C E P"));
    EXPECT_EQ(box(BoxCpf)->accessibleName(), QStringLiteral("CPF"));
    EXPECT_EQ(box(BoxBirth)->accessibleName(), QStringLiteral("Data Nasc"));
    EXPECT_EQ(box(BoxNextContact)->accessibleName(), QStringLiteral("Data Proxímo Contato"));
    for (int i = 0; i < kVoterBoxes; ++i)
        EXPECT_FALSE(box(i)->accessibleName().isEmpty()) << i;
    EXPECT_EQ(w->Combo4->accessibleName(), QStringLiteral("Liderança Política"));
    const QStringList actions{"Consultar", "Incluir", "Alterar", "Excluir"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w->Picture3[size_t(i)]->accessibleName(), actions[i]);
        EXPECT_EQ(w->Picture3[size_t(i)]->focusPolicy(), Qt::StrongFocus);
    }
    EXPECT_EQ(w->Picture23->accessibleName(), QStringLiteral("Limpar"));
    EXPECT_EQ(w->Picture2->accessibleName(), QStringLiteral("Saida"));
    EXPECT_EQ(w->Picture4[1]->accessibleName(), QStringLiteral("Pedidos"));
    EXPECT_EQ(w->size(), QSize(1010, 620));
    EXPECT_EQ(box(BoxCardDate)->text(), QStringLiteral("13/12/2026"));
    EXPECT_EQ(w->Instru->text(), QStringLiteral("          Arquivo com 0 Cadastros "));
    EXPECT_TRUE(w->Option2[2]->isChecked());
}

TEST_F(CadcliTest, EnterCompletesAndFollowsTheEntryOrder) {
    // Enter on the name box moves the focus to the address box and turns the name into capitals.
    type(BoxName, QStringLiteral("maria da silva"));
    enter(BoxName);
    EXPECT_EQ(focused(), box(BoxAddress));
    EXPECT_EQ(box(BoxName)->text(), QStringLiteral("MARIA DA SILVA")); // capitals once left

    // A single "f" expands to the full word on Enter.
    type(BoxSex, QStringLiteral("f"));
    enter(BoxSex);
    EXPECT_EQ(box(BoxSex)->text(), QStringLiteral("FEMININO"));
    EXPECT_EQ(focused(), box(BoxMarital));

    // Eight digits become a date followed by the age. Against the clock's date, 13/12/2026, a
    // birth on 12/05/1970 gives 2026 − 1970 = 56, because the May birthday has already passed.
    type(BoxBirth, QStringLiteral("12051970"));
    enter(BoxBirth);
    // The box was left for the next one, so it went to capitals.
    EXPECT_EQ(box(BoxBirth)->text(), QStringLiteral("12/05/1970    56  ANOS"));
    // Six digits with a two-digit year come out as 1970 too, with the same age in the first 16
    // characters.
    box(BoxBirth)->setText(QStringLiteral("120570"));
    box(BoxBirth)->setFocus();
    enter(BoxBirth);
    EXPECT_EQ(box(BoxBirth)->text().left(16), QStringLiteral("12/05/1970    56"));

    // An empty card date passes on to the email box without a warning.
    type(BoxCardDate, QString());
    enter(BoxCardDate);
    EXPECT_EQ(focused(), box(BoxEmail));
    // The email keeps its case; it is not turned into capitals.
    type(BoxEmail, QStringLiteral("Maria@Exemplo.com"));
    enter(BoxEmail);
    EXPECT_EQ(focused(), box(BoxId));
    EXPECT_EQ(box(BoxEmail)->text(), QStringLiteral("Maria@Exemplo.com"));

    // 311202 becomes 31/12/2002, Enter moves the focus on to the first notes panel, and no dialog
    // appears.
    type(BoxNextContact, QStringLiteral("311202"));
    enter(BoxNextContact);
    EXPECT_EQ(box(BoxNextContact)->text(), QStringLiteral("31/12/2002"));
    EXPECT_EQ(focused(), w->Text3[0]);
    EXPECT_TRUE(dialogs().texts().isEmpty());

    box(BoxNextContact)->clear();
    // 310299 is no real day (31 February), so the text is left exactly as typed.
    type(BoxNextContact, QStringLiteral("310299"));
    enter(BoxNextContact);
    EXPECT_EQ(box(BoxNextContact)->text(), QStringLiteral("310299"));
}

TEST_F(CadcliTest, EmptyBirthDateWarnsOnEnterButNotOnTheArrow) {
    // Down from an empty birth box moves to the profession box without a warning. After Up returns
    // to the birth box, Ctrl+A there moves the focus to the marital box. Enter on the empty birth
    // box then shows exactly one warning about the date format.
    box(BoxBirth)->setFocus();
    QTest::keyClick(box(BoxBirth), Qt::Key_Down);
    EXPECT_EQ(focused(), box(BoxProfession));
    EXPECT_TRUE(dialogs().texts().isEmpty());
    QTest::keyClick(box(BoxProfession), Qt::Key_Up);
    QTest::keyClick(box(BoxBirth), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(focused(), box(BoxMarital));
    enter(BoxBirth);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().last().startsWith(QStringLiteral("Cuidado não esta no formato de data")));
}

TEST_F(CadcliTest, CpfIsCheckedAtTheEleventhDigit) {
    // A valid eleven-digit CPF is formatted with dots and a dash, and no warning appears.
    type(BoxCpf, QStringLiteral("52998224725"));
    EXPECT_EQ(box(BoxCpf)->text(), QStringLiteral("529.982.247-25"));
    EXPECT_TRUE(dialogs().texts().isEmpty());
    box(BoxCpf)->clear();
    type(BoxCpf, QStringLiteral("5299822472"));
    // Ten digits are not checked yet.
    EXPECT_TRUE(dialogs().texts().isEmpty());
    // The eleventh digit makes the number wrong. Exactly one warning appears, and the text stays
    // unformatted.
    QTest::keyClick(box(BoxCpf), Qt::Key_4);
    EXPECT_EQ(dialogs().texts(),
              QStringList{
                  QStringLiteral("Atenção CPF incorreto, basta digitar somente os numeros, se não "
                                 "for o cpf que esteja digitando basta continuar digitando.")});
    EXPECT_EQ(box(BoxCpf)->text(), QStringLiteral("52998224724"));
    // Further digits bring no second warning.
    QTest::keyClicks(box(BoxCpf),
                     QStringLiteral("123")); // a company number goes on without a check
    EXPECT_EQ(dialogs().texts().size(), 1);
}

TEST_F(CadcliTest, NeighbourhoodAndCityCompletions) {
    s->settings.copy().cidade = QStringLiteral("CAMPINAS - SP");
    w->Combo2->clear();
    w->Combo2->addItems({QStringLiteral("CENTRO"), QStringLiteral("VILA NOVA")});
    // "nov" completes on Enter to the entry containing it, VILA NOVA.
    type(BoxDistrictName, QStringLiteral("nov"));
    enter(BoxDistrictName);
    EXPECT_EQ(box(BoxDistrictName)->text(), QStringLiteral("VILA NOVA"));
    // A letter that matches no entry brings the "not found" warning but stays in the box.
    type(BoxDistrictName, QStringLiteral("X"));
    enter(BoxDistrictName);
    EXPECT_TRUE(dialogs().last().startsWith(QStringLiteral("Bairro não encontrado")));
    EXPECT_EQ(box(BoxDistrictName)->text(), QStringLiteral("VILA NOVAX"));
    // Enter on the empty city box fills in the city from the settings.
    enter(BoxCity);
    EXPECT_EQ(box(BoxCity)->text(), QStringLiteral("CAMPINAS - SP"));

    // The list widens over the box while it has the focus and gives its entry in capitals.
    const int rest = w->Combo2->width();
    w->Combo2->setFocus(Qt::TabFocusReason);
    EXPECT_GT(w->Combo2->width(), rest);
    // Choosing an entry writes it to the neighbourhood box, moves the focus to the CEP box and
    // gives the list back its resting width.
    emit w->Combo2->activated(0);
    EXPECT_EQ(box(BoxDistrictName)->text(), QStringLiteral("CENTRO"));
    EXPECT_EQ(focused(), box(BoxCep));
    EXPECT_EQ(w->Combo2->width(), rest);
}

TEST_F(CadcliTest, EscapeClearsTheScreen) {
    type(BoxName, QStringLiteral("ANA"));
    QTest::keyClick(box(BoxName), Qt::Key_Escape);
    EXPECT_EQ(box(BoxName)->text(), QString());
    // After clearing, the count line reads with a lower-case "cadastros", unlike the capital in
    // the text the window opens with.
    EXPECT_EQ(w->Instru->text(), QStringLiteral("          Arquivo com 0 cadastros "));
}

TEST_F(CadcliTest, EscapeClearsFromEveryControl) {
    // Esc must clear the screen whichever kind of control has the focus: a notes panel, a list, an
    // option button or an action button.
    const std::vector<QWidget *> controls{w->Text3[0], w->Combo3,     w->Combo2,
                                          w->Combo4,   w->Option2[0], w->Picture3[0]};
    for (QWidget *c : controls) {
        box(BoxName)->setText(QStringLiteral("ANA"));
        c->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(box(BoxName)->text(), QString()) << c->accessibleName().toStdString();
    }
    // The off-screen shortcut buttons: Alt+L clears, Alt+S leaves.
    type(BoxName, QStringLiteral("ANA"));
    // A mnemonic presses its button the way a click does, as the event loop runs on.
    QTest::keyClick(box(BoxName), Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box(BoxName)->text().isEmpty(); }));
    QTest::keyClick(box(BoxName), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
}

TEST_F(CadcliTest, IncludeAskingTwiceForADuplicateName) {
    // With two records already named ANA, including "ana" asks twice and both answers are "sim".
    // The third dialog reports success. The new record gets code 3, one past the highest code, and
    // the file holds three records.
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ANA"}}, {{"CODIGO", "2"}, {"NOME", "ANA"}}});
    type(BoxName, QStringLiteral("ana"));
    dialogs().answerInput(QStringLiteral("sim"));
    dialogs().answerInput(QStringLiteral("sim"));
    QTest::mouseClick(w->Picture3[1], Qt::LeftButton);
    EXPECT_EQ(dialogs().texts().size(), 3);
    EXPECT_EQ(dialogs().last(), QStringLiteral("Inclusão efetuada com sucesso !!!"));
    EXPECT_EQ(box(BoxCode)->text(), QStringLiteral("3"));
    EXPECT_EQ(VoterCount(*s), 3);
}

TEST_F(CadcliTest, AlterAfterClearIsRefusedAndTheUnlockBoxOpensTheGate) {
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ANA"}}});
    type(BoxName, QStringLiteral("ANA"));
    // Consulting ANA brings its record onto the screen with code 1.
    QTest::mouseClick(w->Picture3[0], Qt::LeftButton);
    EXPECT_EQ(box(BoxCode)->text(), QStringLiteral("1"));
    s->gates.options.digestIterations = 10;
    // The alterations password is stored as "CHAVE" and later typed as "chave". The test expects
    // the lower-case entry to unlock the gate.
    StorePassword(s->gates, Slot::Alterations, QStringLiteral("CHAVE"));
    // Alter while the gate is locked warns first, then shows the unlock box with the focus in it.
    QTest::mouseClick(w->Picture3[2], Qt::LeftButton);
    EXPECT_EQ(dialogs().last(), QStringLiteral("Após este aviso digite senha para acesso !!!"));
    EXPECT_TRUE(w->Tsen->isVisible());
    EXPECT_EQ(focused(), w->Tsen);
    QTest::keyClicks(w->Tsen, QStringLiteral("chave"));
    QTest::keyClick(w->Tsen, Qt::Key_Return);
    EXPECT_FALSE(w->Tsen->isVisible());
    EXPECT_TRUE(s->gates.alterationsUnlocked);
    type(BoxPhones, QStringLiteral("9999"));
    QTest::mouseClick(w->Picture3[2], Qt::LeftButton);
    EXPECT_EQ(dialogs().last(), QStringLiteral("Alteração efetuada com sucesso !!!"));
    EXPECT_EQ(FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("1")).fones,
              QStringLiteral("9999"));

    // After the screen is cleared with Limpar, typing a name and pressing Alter is refused. The
    // record has to be consulted again before it can be changed.
    QTest::mouseClick(w->Picture23, Qt::LeftButton);
    type(BoxName, QStringLiteral("ANA"));
    QTest::mouseClick(w->Picture3[2], Qt::LeftButton);
    EXPECT_EQ(dialogs().last(), QStringLiteral("Alteração NÃO VALIDA , favor limpar a tela entrar "
                                               "na ficha novamente para fazer a modificação."));
}

TEST_F(CadcliTest, HistoryListsTheVoterOnScreenAndBringsAPhoneBack) {
    // With no record on screen, the history button only explains that a record must be chosen
    // first.
    QTest::mouseClick(w->PictureHistorico, Qt::LeftButton);
    EXPECT_EQ(dialogs().last(),
              QStringLiteral("Primeiro escolha uma ficha para ver o seu histórico."));
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ANA"}, {"fones", "0800"}}});
    type(BoxName, QStringLiteral("ANA"));
    QTest::mouseClick(w->Picture3[0], Qt::LeftButton);
    box(BoxPhones)->clear();
    type(BoxPhones, QStringLiteral("9999"));
    QTest::mouseClick(w->Picture3[2], Qt::LeftButton);
    ASSERT_EQ(dialogs().last(), QStringLiteral("Alteração efetuada com sucesso !!!"));

    EXPECT_EQ(w->PictureHistorico->accessibleName(), QStringLiteral("Histórico"));
    QTest::mouseClick(w->PictureHistorico, Qt::LeftButton);
    auto *history = w->findChild<VoterHistoryWindow *>();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    QTreeWidget *list = history->list();
    // The row for the phones field is found by column 2. The other columns checked are the time
    // from the fixed clock, the operation, the old value and the new value.
    QTreeWidgetItem *phones = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(2) == QStringLiteral("Fones"))
            phones = list->topLevelItem(i);
    ASSERT_NE(phones, nullptr);
    EXPECT_EQ(phones->text(0), QStringLiteral("13/12/2026 10:30"));
    EXPECT_EQ(phones->text(1), QStringLiteral("Alteração"));
    EXPECT_EQ(phones->text(3), QStringLiteral("0800"));
    EXPECT_EQ(phones->text(4), QStringLiteral("9999"));
    // Restore stays disabled until a row is selected.
    EXPECT_FALSE(history->restoreButton()->isEnabled());
    list->setCurrentItem(phones);
    ASSERT_TRUE(history->restoreButton()->isEnabled());
    // Restoring writes the old phones back to both the box and the store, and adds its own history
    // row at the top of the list.
    QTest::mouseClick(history->restoreButton(), Qt::LeftButton);
    EXPECT_EQ(box(BoxPhones)->text(), QStringLiteral("0800"));
    EXPECT_EQ(FindVoter(*s, QStringLiteral("CODIGO"), QStringLiteral("1")).fones,
              QStringLiteral("0800"));
    EXPECT_EQ(dialogs().last(), QStringLiteral("Valor anterior de Fones restaurado."));
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("9999")); // the restore, newest
    history->close();
}

TEST_F(CadcliTest, DeleteNamesTheRecordAndClears) {
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "ANA"}}, {{"CODIGO", "2"}, {"NOME", "BIA"}}});
    type(BoxName, QStringLiteral("BIA"));
    QTest::mouseClick(w->Picture3[0], Qt::LeftButton);
    // The confirmation is answered yes ahead of time. Its text names the record and its code,
    // separated from the question by CRLF.
    dialogs().answerOk(true);
    QTest::mouseClick(w->Picture3[3], Qt::LeftButton);
    EXPECT_EQ(dialogs().shown[0].text,
              QStringLiteral("Ficha : BIA  (Código 2)\r\nCerteza de Apagar está Ficha "));
    EXPECT_EQ(dialogs().last(), QStringLiteral("Ficha Apagada !!!"));
    EXPECT_EQ(VoterCount(*s), 1);
    EXPECT_EQ(box(BoxName)->text(), QString());
}

TEST_F(CadcliTest, SubstringConsultFillsTheListAndTheSelectionFile) {
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "MARIANA"}},
                   {{"CODIGO", "2"}, {"NOME", "BRUNO"}},
                   {{"CODIGO", "3"}, {"NOME", "ANA"}},
                   {{"CODIGO", "4"}, {"NOME", "LUCIANA"}}});
    // A leading "[" makes the search match anywhere in the name. That finds MARIANA, ANA and
    // LUCIANA but not BRUNO, and the first match in name order is shown.
    type(BoxName, QStringLiteral("[ana"));
    QTest::mouseClick(w->Picture3[0], Qt::LeftButton);
    EXPECT_EQ(w->Combo1->count(), 3);
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral(" 3 Fichas Selecionadas"));
    EXPECT_EQ(box(BoxName)->text(), QStringLiteral("ANA"));
    // The selection file lists the codes in name order (ANA 3, LUCIANA 4, MARIANA 1), one per
    // CRLF-ended line.
    EXPECT_EQ(
        ReadTextFile(s->services.root.data(QStringLiteral("pesquisa.txt"))).value_or(QString()),
        QStringLiteral("3\r\n4\r\n1\r\n"));

    // Choosing an entry shows its record.
    emit w->Combo1->activated(2);
    EXPECT_EQ(box(BoxName)->text(), QStringLiteral("MARIANA"));
    EXPECT_EQ(box(BoxCode)->text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), box(BoxName));

    // The arrows walk from there in name order.
    QTest::mouseClick(w->Picture9[1], Qt::LeftButton);
    EXPECT_EQ(box(BoxName)->text(), QStringLiteral("LUCIANA"));
    QTest::mouseClick(w->Picture9[3], Qt::LeftButton);
    EXPECT_EQ(box(BoxName)->text(), QStringLiteral("MARIANA"));
    QTest::mouseClick(w->Picture9[2], Qt::LeftButton);
    EXPECT_EQ(dialogs().last(), QStringLiteral(" Limite deste Fichario. "));
    QTest::mouseClick(w->Picture9[0], Qt::LeftButton);
    EXPECT_EQ(box(BoxName)->text(), QStringLiteral("ANA"));
}

TEST_F(CadcliTest, NamePrefixConsult) {
    AddVoters(*s, {{{"CODIGO", "1"}, {"NOME", "MARIA"}},
                   {{"CODIGO", "2"}, {"NOME", "MARCOS"}},
                   {{"CODIGO", "3"}, {"NOME", "PEDRO"}}});
    // The prefix MAR matches two records. The first in name order, MARCOS, is shown, with the
    // count of matches in the list.
    type(BoxName, QStringLiteral("MAR"));
    QTest::mouseClick(w->Picture3[0], Qt::LeftButton);
    EXPECT_EQ(box(BoxName)->text(), QStringLiteral("MARCOS"));
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral(" 2 Fichas encontradas"));
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(CadcliTest, ResultsListExplainsItselfWhenEmpty) {
    // Focusing the results list before any search shows one explanatory dialog.
    w->Combo1->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().last().startsWith(QStringLiteral(
        "Para listar as opções de pesquisa é preciso primeiro fazer uma pesquisa.")));
}

TEST_F(CadcliTest, LeaderListIsRefilledWithCountsOnFocus) {
    AddVoters(
        *s, {{{"NOME", "A"}, {"NOMELID", "DONA CIDA"}}, {{"NOME", "B"}, {"NOMELID", "DONA CIDA"}}});
    // With "DO" typed, gaining the focus refills the list with the matching leaders. Each entry is
    // padded to 55 characters and followed by its count, while the typed text stays.
    w->Combo4->setEditText(QStringLiteral("DO"));
    w->Combo4->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(w->Combo4->count(), 1);
    EXPECT_EQ(w->Combo4->itemText(0),
              QStringLiteral("DONA CIDA").leftJustified(55) + QStringLiteral(" 2"));
    EXPECT_EQ(w->Combo4->currentText(), QStringLiteral("DO"));
    w->Combo4->setCurrentIndex(0);
    // Leaving the list after choosing an entry leaves only the bare leader name, without padding
    // or count.
    box(BoxName)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->Combo4->currentText(), QStringLiteral("DONA CIDA"));
}

TEST_F(CadcliTest, ArrowsPassTheLeaderListWithoutChoosingALeader) {
    AddVoters(*s, {{{"NOME", "A"}, {"NOMELID", "DONA CIDA"}}});
    box(BoxCode)->setFocus();
    // Down from the code box goes to the leader list, and Down again goes to the name box without
    // choosing an entry. Up walks back the same way, and no leader is chosen either way.
    QTest::keyClick(box(BoxCode), Qt::Key_Down);
    ASSERT_EQ(focused(), w->Combo4);
    ASSERT_EQ(w->Combo4->count(), 1);
    QTest::keyClick(w->Combo4, Qt::Key_Down);
    EXPECT_EQ(focused(), box(BoxName));
    EXPECT_EQ(w->Combo4->currentText(), QString());
    QTest::keyClick(box(BoxName), Qt::Key_Up);
    QTest::keyClick(w->Combo4, Qt::Key_Up);
    EXPECT_EQ(focused(), box(BoxCode));
    EXPECT_EQ(w->Combo4->currentText(), QString());
}

TEST_F(CadcliTest, NotesTabsShowOnePanelAndAllThreeAreStored) {
    // The second tab shows only its own panel, yet including a record stores all three panels.
    QTest::mouseClick(w->Picture4[1], Qt::LeftButton);
    EXPECT_TRUE(w->Text3[1]->isVisible());
    EXPECT_FALSE(w->Text3[0]->isVisible());
    EXPECT_FALSE(w->Text3[2]->isVisible());
    w->Text3[0]->setPlainText(QStringLiteral("obs"));
    w->Text3[1]->setPlainText(QStringLiteral("pedido"));
    w->Text3[2]->setPlainText(QStringLiteral("parentes"));
    type(BoxName, QStringLiteral("ANA"));
    QTest::mouseClick(w->Picture3[1], Qt::LeftButton);
    const Voter r = FindVoter(*s, QStringLiteral("NOME"), QStringLiteral("ANA"));
    EXPECT_EQ(r.obs, QStringLiteral("obs"));
    EXPECT_EQ(r.obs2, QStringLiteral("pedido"));
    EXPECT_EQ(r.obs3, QStringLiteral("parentes"));
}

TEST_F(CadcliTest, DoubleClicksDialAndWrite) {
    // A double-click on an empty phones box opens and starts nothing.
    QTest::mouseDClick(box(BoxPhones), Qt::LeftButton);
    EXPECT_TRUE(inst.shell.opened.empty() && inst.shell.started.empty());
    box(BoxName)->setText(QStringLiteral("ANA"));
    box(BoxEmail)->setText(QStringLiteral("ana@exemplo.com.br"));
    // A double-click on a filled email box opens one mailto URL with the address.
    QTest::mouseDClick(box(BoxEmail), Qt::LeftButton);
    ASSERT_EQ(inst.shell.opened.size(), 1u);
    EXPECT_EQ(inst.shell.opened[0].toString(), QStringLiteral("mailto:ana@exemplo.com.br"));
}

// The postal-code base as the window uses it: an 8-digit CEP typed fills the address and moves
// to it; "CEP pela rua ?" with a partial street opens the street list, and an entry chosen fills
// the address from the base.
TEST_F(CadcliTest, PostalCodeLookupsFillTheBoxesAndTheStreetList) {
    {
        // Twelve postal codes, 13000-000 to 13000-011, are added in one transaction and committed.
        // The inner scope closes the cursor before the window reads the base.
        auto cursor = s->services.store.open(Area::PostalCodes);
        Table &t = *cursor;
        Transaction tx(t);
        for (int i = 0; i < 12; ++i) {
            t.addNew();
            t.setValue(QStringLiteral("cep"),
                       QStringLiteral("13000-%1").arg(i, 3, 10, QChar(u'0')));
            t.setValue(QStringLiteral("endereco"), QStringLiteral("R DAS PALMEIRAS %1").arg(i));
            t.setValue(QStringLiteral("bairro"), QStringLiteral("CAMBUI"));
            t.setValue(QStringLiteral("cidade"), QStringLiteral("CAMPINAS"));
            t.setValue(QStringLiteral("uf"), QStringLiteral("SP"));
            t.update();
        }
        tx.commit();
    }
    // The eighth digit triggers the lookup. It fills the address with a trailing ", " for the
    // house number, the district, and the city with its state, formats the CEP and moves the focus
    // to the address.
    type(BoxCep, QStringLiteral("13000004"));
    EXPECT_EQ(box(BoxAddress)->text(), QStringLiteral("R DAS PALMEIRAS 4, "));
    EXPECT_EQ(box(BoxDistrictName)->text(), QStringLiteral("CAMBUI"));
    EXPECT_EQ(box(BoxCity)->text(), QStringLiteral("CAMPINAS - SP"));
    EXPECT_EQ(box(BoxCep)->text(), QStringLiteral("13000-004"));
    EXPECT_EQ(focused(), box(BoxAddress));

    box(BoxAddress)->setText(QStringLiteral("RUA PALMEIRAS"));
    // With a partial street, the CEP button keeps the address and clears the CEP. It opens the
    // street list with all 12 matches as "cep - address" entries, with the focus on the list.
    QTest::mouseClick(w->Picture15, Qt::LeftButton);
    EXPECT_EQ(box(BoxAddress)->text(), QStringLiteral("RUA PALMEIRAS"));
    EXPECT_EQ(box(BoxCep)->text(), QString());
    ASSERT_TRUE(w->Combo9->isVisible());
    EXPECT_EQ(w->Combo9->count(), 12);
    EXPECT_EQ(w->Combo9->currentText(), QStringLiteral("12 endereços encontrados"));
    EXPECT_EQ(focused(), w->Combo9);
    const int seventh = w->Combo9->findText(QStringLiteral("13000-007 - R DAS PALMEIRAS 7"));
    ASSERT_GE(seventh, 0);
    // Choosing an entry hides the list and fills the address and CEP from that entry's base
    // record.
    emit w->Combo9->activated(seventh);
    EXPECT_FALSE(w->Combo9->isVisible());
    EXPECT_EQ(box(BoxAddress)->text(), QStringLiteral("R DAS PALMEIRAS 7, "));
    EXPECT_EQ(box(BoxCep)->text(), QStringLiteral("13000-007"));
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(CadcliTest, ClosingKeepsTheAddressForTheLetters) {
    box(BoxAddress)->setText(QStringLiteral("RUA A, 10"));
    // Closing the window passes the address shown to the session. The value stays readable after
    // the window is destroyed.
    w->close();
    w.reset();
    EXPECT_EQ(s->currentVoter.lastVoterAddress, QStringLiteral("RUA A, 10"));
}

} // namespace
} // namespace votrana::test
