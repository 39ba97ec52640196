/*
 * Drives the help tour in two ways. One is the HelpTour stepper alone, where next() hands out the
 * current step and then moves on. The other is the registry window with help switched on, where
 * clicks, Enter and the clear button move the pointer and the balloon. The window tests also check
 * that unticking help asks first and writes the switch to ajuda.mdb, and that typing a stored
 * postal code fills the address boxes.
 */
#include "cadcli.h"
#include "helptour.h"
#include "picturebutton.h"
#include "qtseams.h"
#include "storedtext.h"
#include "textfile.h"
#include "votertesting.h"

#include <QApplication>
#include <QTest>

namespace votrana::test {
namespace {

// next() returns the step that was set and then advances: setStep(33) gives box 20 first, then
// step 34 for notes panel 0. The boxes traced here sit thirteen steps apart for boxes 1, 5 and 20
// (steps 14, 18 and 33), while box 21 has step 35, which only setStep reaches.
TEST(HelpTour, StepsPointAtBoxesNotesAndActions) {
    HelpTour t;
    t.setStep(33);
    HelpStep s = t.next();
    EXPECT_EQ(s.target, HelpStep::Box);
    EXPECT_EQ(s.box, 20);
    s = t.next();
    EXPECT_EQ(s.target, HelpStep::Notes);
    EXPECT_EQ(s.panel, 0);
    s = t.next(); // 35 is skipped: the tour goes on with "Pedidos"
    EXPECT_EQ(s.number, 36);
    EXPECT_EQ(s.panel, 1);
    EXPECT_EQ(t.next().panel, 2);
    EXPECT_EQ(t.next().target, HelpStep::Actions);
    EXPECT_EQ(t.next().target, HelpStep::Actions);
    EXPECT_EQ(t.next().target, HelpStep::End);
    s = t.next(); // past the end the tour starts again at the leader box
    EXPECT_EQ(s.number, 14);
    EXPECT_EQ(s.box, 1);
    t.setStep(35);
    EXPECT_EQ(t.next().box, 21);
    // A click moves the tour to the clicked box's own step (18), while Enter in that box moves it
    // to the step that follows (19).
    t.clickBox(5);
    EXPECT_EQ(t.step(), 18);
    t.enterBox(5);
    EXPECT_EQ(t.step(), 19);
    t.setStep(15);
    EXPECT_TRUE(t.next().focusName);
}

class HelpWindowTest : public ::testing::Test {
  protected:
    // helpOn is set before the window is built, so the tour runs from the moment it shows. The
    // setup waits for the window to become active before any focus is compared.
    void SetUp() override {
        s = &inst.startedSession();
        s->look.helpOn = true;
        w = std::make_unique<cadcli>(
            RegistryLinks{s->services, s->gates, s->selection, s->currentVoter}, s->look);
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    TempInstall inst;
    AppState *s = nullptr;
    std::unique_ptr<cadcli> w;
};

TEST_F(HelpWindowTest, TourStartsAtTheNameBoxAndFollowsClicks) {
    // The pointer appears only after the window is up, so the test waits up to 3 seconds for it.
    // After each action finishGlide is called before the pointer position or the balloon text is
    // compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->mouse->isVisible(); }, 3000));
    w->finishGlide();
    EXPECT_EQ(QApplication::focusWidget(), w->Text2[BoxName]);
    EXPECT_EQ(w->TextAjuda->toPlainText(), EditorText(s->look.help[15]));
    EXPECT_TRUE(w->TextAjuda->isVisible());
    EXPECT_EQ(w->mouse->pos(), w->helpTarget(HelpStep{HelpStep::Box, 15, BoxName, -1, true}));

    // Clicking the help picture moves the tour from step 15 on to step 16.
    QTest::mouseClick(w->PictureAjuda, Qt::LeftButton);
    w->finishGlide();
    EXPECT_EQ(w->TextAjuda->toPlainText(), EditorText(s->look.help[16]));

    QTest::mouseClick(w->Text2[BoxCep], Qt::LeftButton);
    w->finishGlide();
    EXPECT_EQ(w->TextAjuda->toPlainText(), EditorText(s->look.help[18]));
    EXPECT_EQ(w->mouse->pos(), w->helpTarget(HelpStep{HelpStep::Box, 18, BoxCep, -1, false}));

    // Enter in a box moves the tour to the box after it.
    w->Text2[BoxZone]->setFocus();
    QTest::keyClick(w->Text2[BoxZone], Qt::Key_Return);
    w->finishGlide();
    EXPECT_EQ(w->TextAjuda->toPlainText(), EditorText(s->look.help[28]));

    // The leader list takes box 1's step: a click shows it, Enter moves on to the name's.
    QTest::mouseClick(w->Combo4->lineEdit(), Qt::LeftButton);
    w->finishGlide();
    EXPECT_EQ(w->TextAjuda->toPlainText(), EditorText(s->look.help[14]));
    QTest::keyClick(w->Combo4, Qt::Key_Return);
    w->finishGlide();
    EXPECT_EQ(w->TextAjuda->toPlainText(), EditorText(s->look.help[15]));
    EXPECT_EQ(QApplication::focusWidget(), w->Text2[BoxName]);

    // Clearing hides the arrow and the balloon.
    QTest::mouseClick(w->Picture23, Qt::LeftButton);
    EXPECT_FALSE(w->mouse->isVisible());
    EXPECT_FALSE(w->TextAjuda->isVisible());
}

TEST_F(HelpWindowTest, UntickingAsksAndWritesTheSwitch) {
    // No answer is queued, so the question is answered with Cancel; the box is ticked again and
    // the switch stays on.
    QTest::mouseClick(w->Check1Ajuda, Qt::LeftButton); // Cancel: ticked again
    EXPECT_TRUE(w->Check1Ajuda->isChecked());
    EXPECT_EQ(inst.dialogs.last(), QStringLiteral("Deseja desativar o quadro de ajuda ?"));
    EXPECT_EQ(inst.dialogs.shown.back().icon, MsgIcon::Question);
    EXPECT_TRUE(s->look.helpOn);

    inst.dialogs.clear();
    // With Ok queued, three messages follow in order, the help picture and pointer are hidden, and
    // the switch is written to the file as "0".
    inst.dialogs.answerOk(true);
    QTest::mouseClick(w->Check1Ajuda, Qt::LeftButton);
    EXPECT_EQ(
        inst.dialogs.texts(),
        (QStringList{
            QStringLiteral("Deseja desativar o quadro de ajuda ?"),
            QStringLiteral("Opção de Ajuda Desastivada !!!"),
            QStringLiteral("Para ativar basta ir em configurações do sistema e ativar a ajuda.")}));
    EXPECT_FALSE(s->look.helpOn);
    EXPECT_FALSE(w->PictureAjuda->isVisible());
    EXPECT_FALSE(w->mouse->isVisible());
    EXPECT_EQ(ReadTextFile(s->services.root.data(QStringLiteral("ajuda.mdb")))
                  .value_or(QString())
                  .trimmed(),
              QStringLiteral("0"));
}

TEST_F(HelpWindowTest, CepBoxTypingFillsTheAddressInTheWindow) {
    {
        // One postal code row is added and updated before typing. The eight typed digits find it,
        // the city and state come back joined by " - ", the address gets a trailing ", ", the code
        // is formatted, and focus moves to the address box.
        auto cursor = s->services.store.open(Area::PostalCodes);
        Table &t = *cursor;
        t.addNew();
        t.setValue(QStringLiteral("cep"), QStringLiteral("13010-100"));
        t.setValue(QStringLiteral("endereco"), QStringLiteral("R DAS FLORES"));
        t.setValue(QStringLiteral("bairro"), QStringLiteral("CENTRO"));
        t.setValue(QStringLiteral("cidade"), QStringLiteral("CAMPINAS"));
        t.setValue(QStringLiteral("uf"), QStringLiteral("SP"));
        t.update();
    }
    w->Text2[BoxCep]->setFocus();
    QTest::keyClicks(w->Text2[BoxCep], QStringLiteral("13010100"));
    EXPECT_EQ(w->Text2[BoxAddress]->text(), QStringLiteral("R DAS FLORES, "));
    EXPECT_EQ(w->Text2[BoxDistrictName]->text(), QStringLiteral("CENTRO"));
    EXPECT_EQ(w->Text2[BoxCity]->text(), QStringLiteral("CAMPINAS - SP"));
    EXPECT_EQ(w->Text2[BoxCep]->text(), QStringLiteral("13010-100"));
    EXPECT_EQ(QApplication::focusWidget(), w->Text2[BoxAddress]);
    EXPECT_TRUE(w->Picture40->isVisible()); // a base of one street is not installed yet
}

} // namespace
} // namespace votrana::test
