// The registry window's lists driven from the keyboard and the mouse, and where its overlays rest.
#include "cadcli.h"
#include "picturebutton.h"
#include "votertesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

namespace votrana::test {
namespace {

class CadcliListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        s = &inst.startedSession();
        s->helpOn = false;
        w = std::make_unique<cadcli>(*s);
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        inst.dialogs.clear();
    }
    void TearDown() override {
        for (QComboBox *c : w->findChildren<QComboBox *>())
            c->hidePopup();
    }
    QLineEdit *box(int i) { return w->Text2[size_t(i)]; }
    bool popupOpen(QComboBox *c) { return c->view()->isVisible(); }

    TempInstall inst;
    Session *s = nullptr;
    std::unique_ptr<cadcli> w;
};

// Esc on an open list closes that list; the record being typed stays on the screen.
TEST_F(CadcliListsTest, EscOnAnOpenListClosesOnlyTheList) {
    AddVoters(*s, {{{"NOME", "A"}, {"NOMELID", "DONA CIDA"}}});
    w->Combo2->addItem(QStringLiteral("CENTRO"));
    for (QComboBox *c : {w->Combo4, w->Combo2, w->Combo3}) {
        box(BoxName)->setText(QStringLiteral("MARIA"));
        box(BoxPhones)->setText(QStringLiteral("3333-4444"));
        c->setFocus(Qt::TabFocusReason);
        c->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popupOpen(c); })) << c->accessibleName().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popupOpen(c); })) << c->accessibleName().toStdString();
        EXPECT_EQ(box(BoxName)->text(), QStringLiteral("MARIA")) << c->accessibleName().toStdString();
        EXPECT_EQ(box(BoxPhones)->text(), QStringLiteral("3333-4444"));
        // The next Esc, with no list open, clears.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(box(BoxName)->text(), QString()) << c->accessibleName().toStdString();
    }
}

} // namespace
} // namespace votrana::test
