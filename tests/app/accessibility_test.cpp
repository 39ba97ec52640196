// Every control of every screen must be reachable by a screen reader by its name.
#include "cadcli.h"
#include "dadoscand.h"
#include "fakes.h"
#include "menu1.h"
#include "redeform.h"
#include "senha.h"
#include "twork.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::test;

namespace {

// Collects every button, line edit, combo box or text editor under w whose accessible name is
// blank after trimming. Each one is listed as "class objectName", so a failure shows which control
// has no name.
QStringList unnamedControls(QWidget &w) {
    QStringList out;
    for (QWidget *c : w.findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(c) || qobject_cast<QLineEdit *>(c) ||
                             qobject_cast<QComboBox *>(c) || qobject_cast<QTextEdit *>(c) ||
                             qobject_cast<QPlainTextEdit *>(c);
        // A combo box's own line edit speaks through the combo box; Qt's own helpers are Qt's.
        if (!control || qobject_cast<QComboBox *>(c->parentWidget()) ||
            c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (c->accessibleName().trimmed().isEmpty())
            out << QStringLiteral("%1 %2").arg(QString::fromLatin1(c->metaObject()->className()),
                                               c->objectName());
    }
    return out;
}

TEST(AccessibilityTest, EveryControlOfEveryScreenHasAName) {
    TempInstall t;
    AppState &s = t.startedSession();
    // Ending the program does nothing for any of the screens built below.
    s.services.endProgram = [] {};
    std::vector<std::pair<const char *, std::function<QWidget *()>>> screens = {
        {"Menu1", [&] { return new Menu1(s); }},
        {"Senha", [&] { return new Senha(s); }},
        {"TWork", [&] { return new TWork(s); }},
        {"DadosCand", [&] { return new DadosCand(s); }},
        {"ConfRede", [&] { return new ConfRede(s); }},
        {"cadcli",
         [&] {
             // cadcli is given the session's services, gates, selection and current voter as its
             // registry links, together with the session's look.
             return new cadcli(RegistryLinks{s.services, s.gates, s.selection, s.currentVoter},
                               s.look);
         }},
    };
    for (auto &[name, make] : screens) {
        // Each screen is built only when its turn comes, and the unique_ptr deletes it at the end
        // of that loop step, before the next screen is made.
        std::unique_ptr<QWidget> w(make());
        const QStringList unnamed = unnamedControls(*w);
        EXPECT_TRUE(unnamed.isEmpty()) << name << ": " << unnamed.join(", ").toStdString();
    }
}

} // namespace
