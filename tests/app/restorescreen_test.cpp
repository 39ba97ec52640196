/*
 * Drives the restore screen through its widgets, as a user would. A started session makes one exit
 * archive holding only ANA, then gets BRUNO, an account and a new password after it, so that a
 * restore of the voters alone has something visible to undo and something to keep. The screen
 * opens only after the password prompt accepts. The test then checks the listed archive, ticks
 * only the voters, confirms the restore and finally declines a second one.
 */
#include "exitbackup.h"
#include "fakes.h"
#include "gates.h"
#include "qtseams.h"
#include "restorescreen.h"
#include "startup.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::test;

namespace {

// Names are sorted and read through a fresh file store, so the checks see what is on disk in any
// record order.
QStringList voterNames(const HostRoot &root) {
    QStringList out;
    auto t = OpenFileStore(root)->open(Area::Voters);
    for (t->moveFirst(); !t->eof(); t->moveNext())
        out << t->text("NOME");
    out.sort();
    return out;
}

} // namespace

TEST(RestoreScreenTest, BehindThePasswordListsChecksAndRestoresThePartTicked) {
    if (!QFile::exists("/usr/bin/arj"))
        GTEST_SKIP() << "arj is not installed";
    TempInstall t;
    if (QFileInfo::exists(t.data("servidor.txt")))
        GTEST_SKIP() << "an office on the server does not restore from files yet";
    ProcessShell shell;
    AppState s(t.root(), t.dialogs, t.clock, shell);
    ASSERT_TRUE(StartUp(s, 1280, 1024));
    int ends = 0;
    // A finished restore ends the program through this hook, so counting the calls shows whether
    // it happened.
    s.services.endProgram = [&] { ++ends; };
    AddRecords(s.services.store, Area::Voters, {{{"CODIGO", "000001"}, {"NOME", "ANA"}}});
    ASSERT_TRUE(MakeExitArchive(s));
    AddRecords(s.services.store, Area::Voters, {{{"CODIGO", "000002"}, {"NOME", "BRUNO"}}});
    AddRecords(s.services.store, Area::Accounts, {{{"desc", "LUZ"}}});
    StorePassword(s.gates, Slot::Alterations, "SEGREDO");

    QWidget main;
    const auto screen = [&] {
        return main.findChild<RestoreScreen *>(QString(), Qt::FindDirectChildrenOnly);
    };
    // A wrong answer leaves the main window without a screen and shows the refusal message.
    t.dialogs.answerInput("errada");
    OpenRestoreScreen(s, &main);
    EXPECT_EQ(t.dialogs.last(), "Senha incorreta !!!");
    EXPECT_EQ(screen(), nullptr);
    // Surrounding spaces and lower case still match the stored "SEGREDO", as the screen then
    // opens.
    t.dialogs.answerInput(" segredo ");
    OpenRestoreScreen(s, &main);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(t.dialogs.shown.back().secret);
    RestoreScreen &w = *screen();
    EXPECT_EQ(w.windowTitle(), "Restaurar cópia de segurança");
    // Every direct child except labels must carry an accessible name.
    for (QWidget *c : w.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLabel *>(c)) {
            EXPECT_FALSE(c->accessibleName().isEmpty()) << c->metaObject()->className();
        }
    }

    // Only the exit archive exists, and it starts unchecked.
    ASSERT_EQ(w.lista->rowCount(), 1);
    EXPECT_EQ(w.lista->item(0, 0)->text(), "SB261213.arj");
    EXPECT_EQ(w.lista->item(0, 4)->text(), "Não verificada");
    // The check runs without blocking, so the test sees it busy, with restore off and cancel on.
    // QTRY keeps the event loop running until it ends, for up to 60 s.
    QTest::mouseClick(w.verificar, Qt::LeftButton);
    EXPECT_TRUE(w.busy());
    EXPECT_FALSE(w.restaurar->isEnabled());
    EXPECT_TRUE(w.cancelar->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!w.busy(), 60000);
    EXPECT_EQ(w.lista->item(0, 4)->text(), "Íntegra");
    EXPECT_TRUE(w.situacao->text().startsWith("Verificação concluída: 1 de 1"));

    // Only the voters come back; the accounts typed since stay.
    for (auto &[part, box] : w.partes)
        box->setChecked(part == RestorePart::Voters);
    // Passwords are left unticked by default, so the stored password stays.
    EXPECT_FALSE(w.senhas->isChecked());
    t.dialogs.answerOk(true);
    QTest::mouseClick(w.restaurar, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.busy(), 60000);
    EXPECT_TRUE(t.dialogs.last().startsWith(kRestoreDone)) << t.dialogs.last().toStdString();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(voterNames(t.root()), QStringList({"ANA"}));
    EXPECT_EQ(OpenFileStore(t.root())->open(Area::Accounts)->recordCount(), 1);

    // A restore the user does not confirm does nothing.
    t.dialogs.answerOk(false);
    AddRecords(*OpenFileStore(t.root()), Area::Voters, {{{"CODIGO", "000003"}, {"NOME", "CAIO"}}});
    QTest::mouseClick(w.restaurar, Qt::LeftButton);
    // Declining the confirmation returns before any work, so the screen is never busy and CAIO
    // stays.
    EXPECT_FALSE(w.busy());
    EXPECT_EQ(voterNames(t.root()), QStringList({"ANA", "CAIO"}));
}
