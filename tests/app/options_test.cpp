// Option buttons: on every screen that has them, each set is a group of its own, so a second
// click on the chosen option keeps it chosen and no other set is touched.
#include "cadcli.h"
#include "conta.h"
#include "etiquet2.h"
#include "fakes.h"
#include "padroes.h"
#include "pesquisa.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <map>

using namespace votrana;
using namespace votrana::test;

namespace {

// The set an option belongs to as the screen shows it: its button group, or its panel.
const QObject *SetOf(QRadioButton *b) {
    if (b->group())
        return b->group();
    return b->parentWidget();
}

void ClickEveryOptionTwice(QWidget &screen) {
    const QList<QRadioButton *> options = screen.findChildren<QRadioButton *>();
    ASSERT_FALSE(options.isEmpty());
    screen.show();
    for (QRadioButton *option : options) {
        SCOPED_TRACE(option->accessibleName().toStdString());
        // Options on a panel that is hidden until asked for are shown, as a user would open it.
        for (QWidget *w = option->parentWidget(); w && w != &screen; w = w->parentWidget())
            w->show();
        std::map<QRadioButton *, bool> before;
        for (QRadioButton *o : options)
            before[o] = o->isChecked();
        // click() runs what a mouse click on the button runs; the test screen is larger than
        // the offscreen display, so a click by position may fall outside it.
        option->click();
        option->click();
        EXPECT_TRUE(option->isChecked());
        for (QRadioButton *o : options) {
            if (o == option)
                continue;
            if (SetOf(o) == SetOf(option))
                EXPECT_FALSE(o->isChecked()) << o->accessibleName().toStdString();
            else
                EXPECT_EQ(o->isChecked(), before[o]) << o->accessibleName().toStdString();
        }
    }
}

TEST(OptionsTest, ASecondClickKeepsTheChosenOptionOnEveryScreen) {
    TempInstall t;
    AppState &s = t.startedSession();
    s.services.endProgram = [] {};
    std::vector<std::pair<const char *, std::function<QWidget *()>>> screens = {
        {"cadcli",
         [&] {
             return new cadcli(RegistryLinks{s.services, s.gates, s.selection, s.currentVoter},
                               s.look);
         }},
        {"Etiquet2", [&] { return new Etiquet2(s.services, s.selection, s.look); }},
        {"Padroes", [&] { return new Padroes(s.services, s.gates, s.currentVoter, s.look); }},
        {"Pesquisa", [&] { return new Pesquisa(s.services, s.look); }},
        {"Conta a receber", [&] { return new Conta(s.services, s.gates, s.look, true); }},
        {"Conta a pagar", [&] { return new Conta(s.services, s.gates, s.look, false); }},
    };
    for (auto &[name, make] : screens) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> w(make());
        ClickEveryOptionTwice(*w);
    }
}

} // namespace
