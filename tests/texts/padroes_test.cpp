/*
 * Tests the Padroes window, where the user picks a standard text by option, edits it and saves it
 * behind the alterations password. Each test works on a live window that is shown and activated
 * over a started session, driving it with QTest clicks and keys and with accessibility actions.
 * Checks read the settings, the scripted dialogs, the Tsen password box, the focus widget and the
 * system clipboard. open() can be called again to get a fresh window over the same session after
 * one has closed.
 */
#include "texttesting.h"

#include "padroes.h"
#include "picturebutton.h"
#include "storedtext.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace votrana::test {
namespace {

class PadroesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        s = &inst.startedSession();
        open();
    }
    void open() {
        w = std::make_unique<Padroes>(s->services, s->gates, s->currentVoter, s->look);
        w->show();
        w->activateWindow();
        // Key clicks and focus checks need the window to be active, so the test waits for
        // activation before going on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // Dialogs raised while opening are dropped, so each test counts only its own.
        inst.dialogs.clear();
    }
    ScriptedDialogs &dialogs() { return inst.dialogs; }
    void setAlterationsPassword(const QString &password) { SetAlterationsPassword(*s, password); }

    TempInstall inst;
    AppState *s = nullptr;
    std::unique_ptr<Padroes> w;
};

TEST_F(PadroesTest, OpensOnTheObservationsWithTheHeadingTwice) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Padrões de Fichas do Sistema"));
    EXPECT_TRUE(w->Option1[OptionObservations]->isChecked());
    EXPECT_EQ(w->Label1[0]->text(), QStringLiteral("Observações Gerais"));
    EXPECT_EQ(w->Label1[1]->text(), QStringLiteral("Observações Gerais"));
    // The editor is compared with the stored setting through EditorText, the form the tests expect
    // the editor to show stored text in.
    EXPECT_EQ(w->Text1->toPlainText(), EditorText(s->settings.text(SettingField::ObsInq)));
    EXPECT_FALSE(w->Tsen->isVisible());
}

TEST_F(PadroesTest, EveryControlCarriesItsCaptionAsAccessibleName) {
    // Picture and Command controls are paired under the same captions, so both kinds of button are
    // named for a screen reader.
    const std::pair<QWidget *, const char *> named[] = {
        {w->Option1[OptionObservations], "Observações"},
        {w->Option1[OptionRequests], "Pedidos"},
        {w->Option1[OptionRelatives], "Familiares"},
        {w->Option1[OptionCity], "Cidade / Estado."},
        {w->Option1[OptionNeighbourhoods], "Zonas ou Bairros"},
        {w->Option1[OptionLetter], "Carta aos eleitores"},
        {w->Picture2, "Gravar"},
        {w->Picture3, "Limpar tela"},
        {w->Picture4, "Saida"},
        {w->Picture1, "Abrir Word"},
        {w->Command6, "Gravar"},
        {w->Command3, "Limpar"},
        {w->Command1, "Saida"},
        {w->Command2, "Word"},
        {w->Tsen, "Senha"},
        {w->Text1, "Texto"},
        {w->Label1[0], "Observações Gerais"}};
    for (const auto &[widget, name] : named)
        EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(name));
    // Every visible direct child that can take focus must be named, which also catches controls
    // left out of the list above.
    for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(w.get())) {
            EXPECT_FALSE(child->accessibleName().isEmpty()) << child->metaObject()->className();
        }
    }
}

TEST_F(PadroesTest, SwitchingOptionsDiscardsTheEdits) {
    const QString stored = w->Text1->toPlainText();
    QTest::keyClicks(w->Text1, QStringLiteral("rascunho"));
    // Switching to City and back must reload the stored observations, dropping the typed draft,
    // and leave the setting untouched.
    QTest::mouseClick(w->Option1[OptionCity], Qt::LeftButton, {}, QPoint(8, 15));
    EXPECT_EQ(w->chosenOption(), OptionCity);
    EXPECT_EQ(w->Label1[0]->text(), QStringLiteral("Cidade / Estado"));
    QTest::mouseClick(w->Option1[OptionObservations], Qt::LeftButton, {}, QPoint(8, 15));
    EXPECT_EQ(w->Text1->toPlainText(), stored);
    EXPECT_EQ(EditorText(s->settings.text(SettingField::ObsInq)), stored);
}

// A screen reader ticks an option through its "toggle" action, which clicks nothing: the text
// shown follows the option ticked, and the keyboard's arrows do the same.
TEST_F(PadroesTest, TheAccessibleToggleActionShowsTheOptionsText) {
    // For each option the toggle action alone must check it and update chosenOption, the heading
    // and, for City, the editor text.
    for (int option : {OptionCity, OptionRelatives, OptionLetter}) {
        QAccessibleInterface *iface =
            QAccessible::queryAccessibleInterface(w->Option1[size_t(option)]);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->actionInterface(), nullptr);
        ASSERT_TRUE(iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(w->Option1[size_t(option)]->isChecked()) << option;
        EXPECT_EQ(w->chosenOption(), option);
        EXPECT_EQ(w->Label1[0]->text(), StandardTextPlaceOf(option).heading) << option;
        if (option == OptionCity) {
            EXPECT_EQ(w->Text1->toPlainText(), EditorText(s->settings.text(SettingField::Cidade)));
        }
    }
    // Setting the check directly, with no click, must also bring the observations text back.
    w->Option1[OptionObservations]->setFocus();
    w->Option1[OptionObservations]->setChecked(true);
    EXPECT_EQ(w->Text1->toPlainText(), EditorText(s->settings.text(SettingField::ObsInq)));
}

TEST_F(PadroesTest, GravarWritesTheTwoLineCityAsOneLine) {
    w->chooseOption(OptionCity);
    // Only the first line of a two-line city reaches the setting.
    w->Text1->setPlainText(QStringLiteral("CAMPINAS - SP\nSEGUNDA"));
    QTest::mouseClick(w->Picture2, Qt::LeftButton);
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral("Alteração Gravada com sucesso !!!")});
    EXPECT_EQ(s->settings.text(SettingField::Cidade), QStringLiteral("CAMPINAS - SP"));
}

TEST_F(PadroesTest, GateShowsTheUnlockBoxAndTheRightPasswordLetsTheSaveThrough) {
    setAlterationsPassword(QStringLiteral("chave"));
    w->Text1->setPlainText(QStringLiteral("novo texto"));
    // The mnemonic presses its button as the event loop runs on.
    QTest::keyClick(w->Text1, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs().texts().isEmpty(); }));
    EXPECT_EQ(dialogs().texts(),
              QStringList{QStringLiteral("Após este aviso digite senha para acesso !!!")});
    ASSERT_TRUE(w->Tsen->isVisible());
    EXPECT_TRUE(w->Tsen->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->Tsen);

    // A wrong password tells so, hides the box and leaves the gate locked.
    QTest::keyClicks(w->Tsen, QStringLiteral("errada"));
    QTest::keyClick(w->Tsen, Qt::Key_Return);
    EXPECT_EQ(dialogs().last(), QStringLiteral("Senha incorreta !!!"));
    EXPECT_FALSE(w->Tsen->isVisible());
    EXPECT_FALSE(s->gates.alterationsUnlocked);

    // Saving again reopens the password box empty.
    QTest::mouseClick(w->Picture2, Qt::LeftButton);
    EXPECT_TRUE(w->Tsen->text().isEmpty());
    // The password was set as "chave"; typing "CHAVE" still unlocks, so the comparison passes
    // through normalising.
    QTest::keyClicks(w->Tsen, QStringLiteral("CHAVE"));
    QTest::keyClick(w->Tsen, Qt::Key_Return);
    EXPECT_TRUE(s->gates.alterationsUnlocked);
    // Only after unlocking does the save write the text and report success.
    QTest::mouseClick(w->Picture2, Qt::LeftButton);
    EXPECT_EQ(dialogs().last(), QStringLiteral("Alteração Gravada com sucesso !!!"));
    EXPECT_EQ(s->settings.text(SettingField::ObsInq), QStringLiteral("novo texto"));
}

TEST_F(PadroesTest, EscSavesAndLeavesButLockedLeavesWithoutWriting) {
    w->chooseOption(OptionRequests);
    w->Text1->setPlainText(QStringLiteral("pedido"));
    // Esc saves the edit and closes the window without any dialog while no password is set.
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(s->settings.text(SettingField::ObsFia), QStringLiteral("pedido"));
    EXPECT_TRUE(dialogs().texts().isEmpty());

    setAlterationsPassword(QStringLiteral("chave"));
    open();
    w->chooseOption(OptionRequests);
    w->Text1->setPlainText(QStringLiteral("outro"));
    // With a password set, leaving shows the password warning and closes, but the earlier text
    // stays stored.
    QTest::mouseClick(w->Picture4, Qt::LeftButton);
    EXPECT_EQ(dialogs().texts(),
              QStringList{QStringLiteral("Após este aviso digite senha para acesso !!!")});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(s->settings.text(SettingField::ObsFia), QStringLiteral("pedido"));
}

TEST_F(PadroesTest, LimparEmptiesTheEditorAndFocusesIt) {
    // Clearing empties the editor and puts focus there, ready for typing.
    QTest::mouseClick(w->Picture3, Qt::LeftButton);
    EXPECT_TRUE(w->Text1->toPlainText().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->Text1);
}

// Unlike the logic tests, the window writes to the real system clipboard; the letter's trailing
// blanks are dropped there too.
TEST_F(PadroesTest, AbrirWordPutsTheLetterOnTheSystemClipboard) {
    AddVoters(*s, {{{VoterField::Codigo, "7"}, {VoterField::Nome, "JOSÉ ÁVILA"}}});
    s->currentVoter.code = QStringLiteral("7");
    w->chooseOption(OptionLetter);
    w->Text1->setPlainText(QStringLiteral("Prezado [i01], obrigado.  "));
    QTest::mouseClick(w->Picture1, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Prezado JOSÉ ÁVILA, obrigado."));
    ASSERT_EQ(inst.shell.started.size(), 1u);
    EXPECT_EQ(inst.shell.started[0].program, QStringLiteral("soffice"));
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

} // namespace
} // namespace votrana::test
