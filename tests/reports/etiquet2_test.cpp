// The reports screen: its controls as they load, the lists it offers and what its buttons do.
#include "etiquet2.h"
#include "picturebutton.h"
#include "reportscreen.h"
#include "reportstesting.h"
#include "textfile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace votrana::test {
namespace {

class Etiquet2Test : public ReportsTest {
  protected:
    std::unique_ptr<Etiquet2> open() {
        return std::make_unique<Etiquet2>(s->services, s->selection, s->look);
    }
};

TEST_F(Etiquet2Test, LoadsItsControls) {
    ASSERT_TRUE(WriteTextFile(inst.data("pesquisa.txt"), "A\r\nB\r\n"));
    s->settings.write(SettingField::Zona, QStringLiteral("01 - CENTRO\r\n\r\nVILA NOVA\r\n  "));
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("   Relatórios e Mala Direta"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("2  Fichas Selecionadas Anteriormente."));
    EXPECT_EQ(w->Combo4->count(), 22);
    EXPECT_EQ(w->Combo4->currentText(), QStringLiteral("Nome"));
    EXPECT_EQ(w->Combo3->count(), 4);
    QStringList bairros;
    for (int i = 0; i < w->Combo2->count(); ++i)
        bairros << w->Combo2->itemText(i);
    EXPECT_EQ(bairros, (QStringList{"01 - CENTRO", "", "VILA NOVA"}));
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(w->Option2[3]->isChecked());
    EXPECT_TRUE(w->Text20->isHidden());
    for (auto *b : w->Picture7)
        EXPECT_FALSE(b->accessibleName().isEmpty());
}

// A large count still shows the whole caption, and the option's accessible name carries it.
TEST_F(Etiquet2Test, SelectionCountCaptionIsWholeAndNamesTheCount) {
    QString lines;
    for (int i = 0; i < 45000; ++i)
        lines += QStringLiteral("1\r\n");
    ASSERT_TRUE(WriteTextFile(inst.data("pesquisa.txt"), lines));
    auto w = open();
    w->show();
    QApplication::processEvents();
    const QString caption = QStringLiteral("45000  Fichas Selecionadas Anteriormente.");
    EXPECT_EQ(w->Label5->text(), caption);
    EXPECT_EQ(w->Check4->accessibleName(), QStringLiteral("45000 Fichas Selecionadas Anteriormente."));
    QLabel *l = w->Label5;
    const QRect room = l->contentsRect();
    const QRect needed = l->fontMetrics().boundingRect(room, int(l->alignment()) | Qt::TextWordWrap, caption);
    EXPECT_LE(needed.width(), room.width());
    EXPECT_LE(needed.height(), room.height());
    // The caption stays on the screen and clear of the option below it.
    EXPECT_LE(l->geometry().right(), w->width());
    EXPECT_LE(l->geometry().bottom(), w->Check2->geometry().top());
}

TEST_F(Etiquet2Test, LeaderListCountsEachLeader) {
    using namespace VoterField;
    AddVoters(*s, {Voter("1", "A", {{NomeLid, "Zeca"}}), Voter("2", "B", {{NomeLid, "Ana"}}),
                   Voter("3", "C", {{NomeLid, "Zeca"}}), Voter("4", "D", {{NomeLid, "  "}})});
    auto w = open();
    w->Combo1->setEditText("Ze");
    w->show();
    w->Text2[2]->setFocus();
    w->activateWindow();
    QApplication::processEvents();
    // Each visit to the list counts afresh.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w->Combo1, &in);
    ASSERT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->Combo1->itemText(0), QStringLiteral("Ana").leftJustified(55) + " 1");
    EXPECT_EQ(w->Combo1->itemText(1), QStringLiteral("Zeca").leftJustified(55) + " 2");
    EXPECT_EQ(w->Combo1->currentText(), "Ze");
    w->Combo1->setEditText(w->Combo1->itemText(1));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w->Combo1, &out);
    EXPECT_EQ(w->Combo1->currentText(), "Zeca");
}

// Under a real desktop (X server, window manager, xdotool's mouse) one click on a list's arrow
// opens it and leaves it open. Run by tests/desktop.sh; skipped elsewhere.
TEST_F(Etiquet2Test, RealClickOnTheArrowOpensTheLists) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs an X desktop with xdotool";
    using namespace VoterField;
    AddVoters(*s, {Voter("1", "A", {{NomeLid, "JOAO LIDER"}})});
    s->settings.write(SettingField::Zona, QStringLiteral("CENTRO\r\nVILA NOVA"));
    auto w = open();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    for (QComboBox *c : {w->Combo1, w->Combo2, w->Combo3, w->Combo4}) {
        w->Text2[2]->setFocus();
        QTest::qWait(300);
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect arrow = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c);
        const QPoint at = c->mapToGlobal(arrow.center());
        ASSERT_TRUE(QProcess::startDetached("xdotool", {"mousemove", "--sync", QString::number(at.x()),
                                                        QString::number(at.y()), "click", "1"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return c->view()->isVisible(); }, 3000)) << c->accessibleName().toStdString();
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        EXPECT_TRUE(c->view()->isVisible()) << c->accessibleName().toStdString();
        c->hidePopup();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c->view()->isVisible(); }));
    }
}

TEST(ReportCompletions, SexAndMaritalStatus) {
    EXPECT_EQ(SexCompletion(" masc"), "Masculino");
    EXPECT_EQ(SexCompletion("f"), "Feminino");
    EXPECT_EQ(SexCompletion("x"), "X");
    EXPECT_EQ(MaritalCompletion("c"), "Casado(a)");
    EXPECT_EQ(MaritalCompletion("d"), "Divorciado(a)");
    EXPECT_EQ(MaritalCompletion("q"), "Q");
}

TEST_F(Etiquet2Test, SelectionHelpWhenNoConsultWasMade) {
    auto w = open();
    w->Label5->setEnabled(true);
    w->Check4->click();
    EXPECT_TRUE(w->Check4->isChecked());
    EXPECT_EQ(inst.dialogs.last(), SelectionHelpMessage());
    inst.dialogs.clear();
    s->selection.results[1] = QStringLiteral("ANA | X");
    w->Check4->click();
    EXPECT_TRUE(inst.dialogs.shown.empty());
}

TEST_F(Etiquet2Test, AnOutputThatFindsNobodySaysSo) {
    using namespace VoterField;
    AddVoters(*s, {Voter("1", "Ana", {{Sexo, "Masculino"}})});
    auto w = open();
    w->Text2[0]->setText("F");
    w->Text7[0]->setText("01/01/2026");
    w->Picture7[1]->click();
    EXPECT_EQ(inst.dialogs.last(), QStringLiteral("Nenhuma ficha foi localizada !!!"));
    EXPECT_EQ(w->Text7[1]->text(), QStringLiteral("01/01/2026"));
    EXPECT_FALSE(w->Text20->isHidden());
    EXPECT_EQ(w->Text20->text(), "1");
    // A zone the store tests itself still counts every voter as examined.
    w->Text2[0]->clear();
    w->Text2[4]->setText("zzz");
    w->Picture7[1]->click();
    EXPECT_EQ(w->Text20->text(), "1");
}

TEST_F(Etiquet2Test, AMissingTemplateSaysSomethingWentWrong) {
    using namespace VoterField;
    AddVoters(*s, {Voter("1", "Ana", {{Endereco, "Rua A"}})});
    ASSERT_TRUE(QFile::remove(inst.data("malad.rpt")));
    auto w = open();
    w->Picture7[0]->click();
    EXPECT_EQ(inst.dialogs.last(), SomethingWrongMessage());
    // The rows stay in the working table until the next pass empties it.
    EXPECT_EQ(printerRows().size(), 1u);
}

} // namespace
} // namespace votrana::test
