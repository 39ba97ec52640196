// The registry window's lists driven from the keyboard and the mouse, and where its overlays rest.
#include "cadcli.h"
#include "picturebutton.h"
#include "votertesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace votrana::test {
namespace {

// Each test gets a started session, with its own registry window shown and made active, and an
// empty dialog record.
class CadcliListsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        s = &inst.startedSession();
        // The help tour is turned off before the window is built, because the window takes the
        // look when it is constructed.
        s->look.helpOn = false;
        w = std::make_unique<cadcli>(
            RegistryLinks{s->services, s->gates, s->selection, s->currentVoter}, s->look);
        w->show();
        QApplication::setActiveWindow(w.get());
        // Key clicks go to the focus widget of the active window, so the tests wait until this
        // window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // Dialogs shown while the window opened are dropped, so each test sees only the dialogs it
        // causes.
        inst.dialogs.clear();
    }
    void TearDown() override {
        // Every list's popup is hidden before the window is destroyed, so an open popup cannot
        // outlive the test that opened it.
        for (QComboBox *c : w->findChildren<QComboBox *>())
            c->hidePopup();
    }
    QLineEdit *box(int i) { return w->Text2[size_t(i)]; }
    bool popupOpen(QComboBox *c) { return c->view()->isVisible(); }
    // Where a click opens the list: the arrow at its right end.
    QPoint arrow(QComboBox *c) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect r =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c);
        // The arrow's rectangle comes from the widget's style. If the style gives an invalid one,
        // the point 6 px in from the right edge at half height is used instead.
        return r.isValid() ? r.center() : QPoint(c->width() - 6, c->height() / 2);
    }

    TempInstall inst;
    AppState *s = nullptr;
    std::unique_ptr<cadcli> w;
};

// Esc on an open list closes that list; the record being typed stays on the screen.
TEST_F(CadcliListsTest, EscOnAnOpenListClosesOnlyTheList) {
    // One voter with a leader gives the leader list an entry. The neighbourhood list gets one by
    // hand, so every list has something to show.
    AddVoters(*s, {{{"NOME", "A"}, {"NOMELID", "DONA CIDA"}}});
    w->Combo2->addItem(QStringLiteral("CENTRO"));
    for (QComboBox *c : {w->Combo4, w->Combo2, w->Combo3}) {
        box(BoxName)->setText(QStringLiteral("MARIA"));
        box(BoxPhones)->setText(QStringLiteral("3333-4444"));
        c->setFocus(Qt::TabFocusReason);
        c->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popupOpen(c); }))
            << c->accessibleName().toStdString();
        // While a list is open the focus is on its popup, so Esc is sent to whatever widget has
        // the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popupOpen(c); }))
            << c->accessibleName().toStdString();
        EXPECT_EQ(box(BoxName)->text(), QStringLiteral("MARIA"))
            << c->accessibleName().toStdString();
        EXPECT_EQ(box(BoxPhones)->text(), QStringLiteral("3333-4444"));
        // The next Esc, with no list open, clears.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(box(BoxName)->text(), QString()) << c->accessibleName().toStdString();
    }
}

TEST_F(CadcliListsTest, StreetListWorksFromTheKeyboard) {
    const QStringList streets{"80000-000 RUA A", "80000-001 RUA B", "80000-002 RUA C"};
    // The spy counts choices. Opening the list with any of the keys must not fire activated.
    QSignalSpy chosen(w->Combo9, &QComboBox::activated);
    struct Case {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } opens[] = {{"Down", Qt::Key_Down, Qt::NoModifier},
                 {"Alt+Down", Qt::Key_Down, Qt::AltModifier},
                 {"F4", Qt::Key_F4, Qt::NoModifier}};
    for (const auto &c : opens) {
        // The list is shown again on each round because hidePopup leaves it in a state the next
        // key must open afresh. Each showing must give the list the focus.
        w->showAddressList(streets, QStringLiteral("RUA"));
        ASSERT_EQ(QApplication::focusWidget(), w->Combo9) << c.what;
        QTest::keyClick(w->Combo9, c.key, c.mods);
        EXPECT_TRUE(QTest::qWaitFor([&] { return popupOpen(w->Combo9); })) << c.what;
        EXPECT_TRUE(w->Combo9->isVisible()) << c.what;
        EXPECT_EQ(chosen.count(), 0) << c.what;
        w->Combo9->hidePopup();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popupOpen(w->Combo9); }));
    }
    // Open, move down twice, choose with Enter.
    w->showAddressList(streets, QStringLiteral("RUA"));
    QTest::keyClick(w->Combo9, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupOpen(w->Combo9); }));
    QWidget *list = QApplication::focusWidget();
    // Two Downs and Enter must choose the third street. They fire activated exactly once with that
    // street's index, and the list then hides.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.count() == 1; }));
    EXPECT_EQ(w->Combo9->itemText(chosen.at(0).at(0).toInt()), streets[2]);
    EXPECT_FALSE(w->Combo9->isVisible());
}

TEST_F(CadcliListsTest, ResultsAndLeaderListsOpenOnTheFirstClick) {
    AddVoters(*s, {{{"NOME", "A"}, {"NOMELID", "DONA CIDA"}}});
    // The window is rebuilt with the help tour on, as a new installation has it. Then the test
    // waits 200 ms so the tour's start has run before the clicks.
    s->look.helpOn = true; // as a new installation has it
    w.reset();
    w = std::make_unique<cadcli>(
        RegistryLinks{s->services, s->gates, s->selection, s->currentVoter}, s->look);
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::qWait(200);
    w->addResults({QStringLiteral("ANA"), QStringLiteral("BIA")});
    for (QComboBox *c : {w->Combo4, w->Combo1}) {
        box(BoxName)->setFocus();
        // The focus is first put on the name box, so this single click on the arrow must both move
        // the focus and open the list.
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, arrow(c));
        EXPECT_TRUE(QTest::qWaitFor([&] { return popupOpen(c); }, 1000))
            << c->accessibleName().toStdString();
        c->hidePopup();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popupOpen(c); }));
    }
    EXPECT_GE(w->Combo4->count(), 1);
}

// The leader list's entries are padded names with their counts: its popup is as wide as they
// are, so that each reads whole instead of elided in the middle.
TEST_F(CadcliListsTest, LeaderListPopupShowsItsEntriesWhole) {
    // Two voters share one long leader name and a third has another, so the list must hold two
    // entries. The shared one ends with its count of 2.
    AddVoters(*s, {{{"NOME", "A"}, {"NOMELID", "JOAO LIDER DA ASSOCIACAO DE MORADORES DO JARDIM"}},
                   {{"NOME", "B"}, {"NOMELID", "JOAO LIDER DA ASSOCIACAO DE MORADORES DO JARDIM"}},
                   {{"NOME", "C"}, {"NOMELID", "ZECA"}}});
    QComboBox *c = w->Combo4;
    c->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(c->count(), 2);
    c->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupOpen(c); }));
    QAbstractItemView *view = c->view();
    EXPECT_EQ(view->textElideMode(), Qt::ElideNone);
    const QFontMetrics metrics(view->font());
    for (int i = 0; i < c->count(); ++i) {
        const QModelIndex index = view->model()->index(i, 0);
        // Each row must be at least as wide as its text plus 8 px and must end inside the
        // viewport, so no entry is clipped or elided.
        EXPECT_GE(view->visualRect(index).width(), metrics.horizontalAdvance(c->itemText(i)) + 8)
            << c->itemText(i).toStdString();
        EXPECT_LE(view->visualRect(index).right(), view->viewport()->width());
    }
    EXPECT_TRUE(c->itemText(0).endsWith(" 2"));
}

// Under a real desktop (an X server with a window manager, the mouse moved by xdotool) the
// click's release reaches the list just opened: one click on the arrow must still leave it open.
// Run by tests/desktop.sh; skipped elsewhere.
TEST_F(CadcliListsTest, RealClickOnTheArrowOpensTheLists) {
    // This runs only on the xcb platform with xdotool on the path.
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs an X desktop with xdotool";
    AddVoters(*s, {{{"NOME", "A"}, {"NOMELID", "DONA CIDA"}}});
    w->addResults({QStringLiteral("ANA"), QStringLiteral("BIA")});
    if (w->Combo2->count() == 0)
        w->Combo2->addItem(QStringLiteral("CENTRO"));
    for (QComboBox *c : {w->Combo4, w->Combo1, w->Combo2, w->Combo3}) {
        box(BoxName)->setFocus();
        QTest::qWait(300);
        // xdotool moves in screen coordinates, so the arrow point is mapped to global. --sync
        // makes it finish the move before clicking.
        const QPoint at = c->mapToGlobal(arrow(c));
        ASSERT_TRUE(
            QProcess::startDetached("xdotool", {"mousemove", "--sync", QString::number(at.x()),
                                                QString::number(at.y()), "click", "1"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return popupOpen(c); }, 3000))
            << c->accessibleName().toStdString();
        // The wait runs past the double-click interval plus 300 ms. A late release of the click
        // must not have closed the list.
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        EXPECT_TRUE(popupOpen(c)) << c->accessibleName().toStdString();
        c->hidePopup();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popupOpen(c); }));
    }
}

TEST_F(CadcliListsTest, PaddedListsUseAFixedPitchFont) {
    // The padded lists are the results list and the leader list. For each, the box, its popup view
    // and its line edit must all use the fixed-pitch family and really be fixed pitch.
    const QString fixed = FixedPitchFont().family();
    for (QComboBox *c : {w->Combo1, w->Combo4}) {
        for (QWidget *part : {static_cast<QWidget *>(c), static_cast<QWidget *>(c->view()),
                              static_cast<QWidget *>(c->lineEdit())}) {
            EXPECT_EQ(part->font().family(), fixed) << c->accessibleName().toStdString();
            EXPECT_TRUE(QFontInfo(part->font()).fixedPitch()) << c->accessibleName().toStdString();
        }
    }
}

// The controls a person works: those that take the focus, less the help's own pieces.
std::vector<QWidget *> controls(cadcli &w) {
    std::vector<QWidget *> out;
    for (QWidget *c : w.findChildren<QWidget *>()) {
        // Only visible direct children of the window that can take the focus are kept. Widgets
        // nested inside other widgets are not counted.
        if (!c->isVisible() || c->focusPolicy() == Qt::NoFocus || c->parentWidget() != &w)
            continue;
        // The help pointer, the help text and the unlock box are overlays themselves, so they are
        // left out.
        if (c == w.mouse || c == w.TextAjuda || c == w.Tsen)
            continue;
        out.push_back(c);
    }
    return out;
}

TEST_F(CadcliListsTest, HelpPointerRestsClearOfEveryControl) {
    s->look.helpOn = true;
    w.reset();
    w = std::make_unique<cadcli>(
        RegistryLinks{s->services, s->gates, s->selection, s->currentVoter}, s->look);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->PictureAjuda->show();
    int rested = 0;
    // Up to 27 tour steps are taken, and finishGlide puts the pointer at its resting place at
    // once. The loop stops when the pointer is hidden. At each rest the pointer must lie inside
    // the window and cover no control, and there must be at least 20 rests.
    for (int step = 0; step < 27; ++step) {
        w->showHelpStep();
        w->finishGlide();
        if (!w->mouse->isVisible())
            break;
        ++rested;
        const QRect at = w->mouse->geometry();
        EXPECT_TRUE(w->rect().contains(at)) << step;
        for (QWidget *c : controls(*w))
            EXPECT_FALSE(at.intersects(c->geometry()))
                << "step " << step << " covers " << c->accessibleName().toStdString() << " "
                << c->metaObject()->className();
    }
    EXPECT_GE(rested, 20); // the boxes, the leader list, the notes and the actions
}

TEST_F(CadcliListsTest, UnlockBoxLiesClearOfTheResultsList) {
    // The unlock box must lie inside the window and clear of every control.
    w->showUnlockBox();
    ASSERT_TRUE(w->Tsen->isVisible());
    EXPECT_TRUE(w->rect().contains(w->Tsen->geometry()));
    for (QWidget *c : controls(*w))
        EXPECT_FALSE(w->Tsen->geometry().intersects(c->geometry()))
            << c->accessibleName().toStdString();
    w->addResults({QStringLiteral("ANA")});
    // Focusing the results list widens it, and even widened it must not reach the unlock box.
    w->Combo1->setFocus(Qt::MouseFocusReason); // widened over the notes
    EXPECT_FALSE(w->Tsen->geometry().intersects(w->Combo1->geometry()));
}

} // namespace
} // namespace votrana::test
