// The agenda windows: calendar cells reachable by name, the arrival stamp, leaving once, the
// versions browser and the standard-times screen.
#include "agend.h"
#include "agendatesting.h"
#include "agendbk.h"
#include "alarm.h"
#include "faultydisk.h"
#include "padro2.h"
#include "serverdb.h"
#include "storedtext.h"
#include "waitcursor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace votrana;
using namespace votrana::test;

namespace {

// Fixes the clock at 14/03/2024 10:42:05 before opening the agenda, and clears the dialogs shown
// while opening.
class AgendWindow : public AgendaTest {
  protected:
    void SetUp() override {
        AgendaTest::SetUp();
        setTime(QDateTime(QDate(2024, 3, 14), QTime(10, 42, 5)));
        agend = std::make_unique<Agend>(s->services, s->look);
        agend->open();
        inst.dialogs.clear();
    }
    // Finds the visible calendar button named "Dia N", skipping hidden cells. Returns nullptr when
    // no visible cell carries that day.
    QPushButton *cell(int day) const {
        for (QPushButton *b : agend->Dia)
            if (b && b->isVisible() && b->accessibleName() == QStringLiteral("Dia %1").arg(day))
                return b;
        return nullptr;
    }
    std::unique_ptr<Agend> agend;
};

// In March 2024, Dia[5] is hidden, Dia[6] holds day 01 and Dia[37] is hidden. The chosen day is
// red; after choosing the 20th, today turns cyan. ">" moves to the next month and keeps the chosen
// day, giving 20 de Abril with an empty page.
TEST_F(AgendWindow, CalendarCellsCarryTheirDayNamesAndColours) {
    EXPECT_EQ(agend->Dt->text(), QStringLiteral("14/03/2024"));
    EXPECT_EQ(agend->Label1->text(), QStringLiteral(" 14 de Março de  2024"));
    EXPECT_EQ(agend->windowTitle(),
              QStringLiteral("     Agenda  do  Dia  14  mar  2024 :  Candidato"));
    EXPECT_EQ(agend->Label2->accessibleName(), QStringLiteral("Dom Seg Ter Qua Qui Sex Sab"));
    EXPECT_FALSE(agend->Dia[5]->isVisible());
    EXPECT_EQ(agend->Dia[6]->text(), QStringLiteral("01"));
    EXPECT_FALSE(agend->Dia[37]->isVisible());
    ASSERT_NE(cell(14), nullptr);
    EXPECT_EQ(cell(14)->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(cell(14)->styleSheet().contains(QStringLiteral("red"))); // chosen is today
    EXPECT_TRUE(agend->help->isVisible());                               // a new installation
    EXPECT_EQ(agend->List1->count(), 1);
    EXPECT_EQ(agend->List1->item(0)->text(), kAgendaOwner);

    cell(20)->click();
    EXPECT_EQ(agend->Dt->text(), QStringLiteral("20/03/2024"));
    EXPECT_TRUE(cell(20)->styleSheet().contains(QStringLiteral("red")));
    EXPECT_TRUE(cell(14)->styleSheet().contains(QStringLiteral("cyan")));
    agend->Command1[0]->click(); // ">"
    EXPECT_EQ(agend->Label1->text(), QStringLiteral(" 20 de Abril de  2024"));
    EXPECT_TRUE(agend->Text1->toPlainText().isEmpty());
}

// Right moves to the next day and Down a week on (15 to 22). Left on day 1 stays put, and Space
// chooses the focused day.
TEST_F(AgendWindow, ArrowKeysWalkTheVisibleCellsAndSpaceChoosesADay) {
    cell(14)->setFocus();
    QTest::keyClick(cell(14), Qt::Key_Right);
    EXPECT_EQ(agend->focusWidget(), cell(15));
    QTest::keyClick(cell(15), Qt::Key_Down);
    EXPECT_EQ(agend->focusWidget(), cell(22));
    cell(1)->setFocus();
    QTest::keyClick(cell(1), Qt::Key_Left); // nothing before the first
    EXPECT_EQ(agend->focusWidget(), cell(1));
    QTest::keyClick(cell(1), Qt::Key_Space);
    EXPECT_EQ(agend->Dt->text(), QStringLiteral("01/03/2024"));
}

// With mail.rpt deleted, printing shows one OkCancel warning, answered with the queued Cancel. The
// page record was already written to the Report area by then.
TEST_F(AgendWindow, AMissingReportTemplateIsToldAsAPrinterFailure) {
    ASSERT_TRUE(QFile::remove(inst.data("mail.rpt")));
    inst.dialogs.answerOk(false);
    agend->Command3->click();
    ASSERT_EQ(inst.dialogs.shown.size(), 1u);
    EXPECT_EQ(inst.dialogs.shown[0].kind, Shown::OkCancel);
    EXPECT_TRUE(inst.dialogs.last().startsWith(QStringLiteral(" Não é possivel imprimir")));
    EXPECT_EQ(s->services.store.open(Area::Report)->recordCount(),
              1); // the page record was written
}

// While Check1 is ticked, Ctrl+V appends " ## " and the clock's hour and minute. Ctrl+C on the
// selected text unticks Check1, so the next Ctrl+V pastes the copied text and doubles it.
TEST_F(AgendWindow, CtrlVStampsTheArrivalWhileTheSwitchIsTickedAndCtrlCClearsIt) {
    agend->Text1->setPlainText(QStringLiteral("08:00 JOAO"));
    agend->Text1->moveCursor(QTextCursor::End);
    agend->Check1->setChecked(true);
    QTest::keyClick(agend->Text1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(agend->Text1->toPlainText(), QStringLiteral("08:00 JOAO ## 10:42 "));
    EXPECT_TRUE(agend->Check1->isChecked());

    agend->Text1->selectAll();
    QTest::keyClick(agend->Text1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(agend->Check1->isChecked());
    agend->Text1->moveCursor(QTextCursor::End);
    QTest::keyClick(agend->Text1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(agend->Text1->toPlainText(),
              QStringLiteral("08:00 JOAO ## 10:42 08:00 JOAO ## 10:42 "));

    agend->Command6->click();
    EXPECT_EQ(inst.dialogs.texts(), QStringList{kArrivalInstruction});
}

// Esc hides the window and adds exactly one version, stored with CRLF line ends. Reopening
// restores day 20, with LF line ends in the box.
TEST_F(AgendWindow, EscSavesOnceAndTheScreenKeepsItsDayForTheNextOpening) {
    cell(20)->click();
    agend->Text1->setPlainText(QStringLiteral("09:00 VISITA AO HOSPITAL REGIONAL\n10:00 RADIO"));
    const auto before = AllPages(*s, Area::AgendaVersions).size();
    QTest::keyClick(agend->Text1, Qt::Key_Escape);
    EXPECT_FALSE(agend->isVisible());
    // Pending events are run before the versions are read back.
    QApplication::processEvents();
    const auto versions = AllPages(*s, Area::AgendaVersions);
    ASSERT_EQ(versions.size(), before + 1);
    EXPECT_EQ(versions.back().day, QStringLiteral("20/03/2024"));
    EXPECT_EQ(versions.back().page,
              QStringLiteral("09:00 VISITA AO HOSPITAL REGIONAL\r\n10:00 RADIO"));
    agend->open();
    EXPECT_EQ(agend->Dt->text(), QStringLiteral("20/03/2024"));
    EXPECT_EQ(agend->Text1->toPlainText(),
              QStringLiteral("09:00 VISITA AO HOSPITAL REGIONAL\n10:00 RADIO"));
}

// A page of an old record whose lines end in a lone CR shows each line on its own, as every other
// stored text does.
TEST_F(AgendWindow, ALoneCarriageReturnOfAStoredPageShowsAsALineEnd) {
    // The page mixes a lone CR with a CRLF, and the note has a lone CR; each shows as a single
    // line break.
    AddPages(*s, Area::Agenda,
             {{QStringLiteral("21/03/2024"), kAgendaOwner,
               QStringLiteral("08:00 CAFE\r09:00 REUNIAO\r\n10:00 RADIO"),
               QStringLiteral("NOTA\rDOIS")}});
    cell(21)->click();
    EXPECT_EQ(agend->Text1->toPlainText(),
              QStringLiteral("08:00 CAFE\n09:00 REUNIAO\n10:00 RADIO"));
    EXPECT_EQ(agend->Text2->toPlainText(), QStringLiteral("NOTA\nDOIS"));
}

// With the data folder read only, clicking the 20th first tries to store the typed page. The store
// fails, so the day stays 14/03/2024, the text is kept, and one message gives the reason. Esc then
// fails the same way: the window stays open and a second message appears.
TEST_F(AgendWindow, AFailedSaveTellsItsReasonAndKeepsTheTextOnTheScreen) {
    FaultyDisk disk(inst.root().dataDir(), FaultyDisk::ReadOnly);
    agend->show();
    const QString typed = QStringLiteral("16:00 CAMINHADA NO CENTRO COM APOIADORES");
    agend->Text1->setPlainText(typed);
    cell(20)->click();
    EXPECT_EQ(agend->Dt->text(), QStringLiteral("14/03/2024"));
    EXPECT_EQ(agend->Text1->toPlainText(), typed);
    ASSERT_EQ(inst.dialogs.shown.size(), 1u);
    EXPECT_TRUE(
        inst.dialogs.last().startsWith(QStringLiteral("A pasta de dados não permite gravar")))
        << inst.dialogs.last().toStdString();
    QTest::keyClick(agend->Text1, Qt::Key_Escape);
    EXPECT_TRUE(agend->isVisible());
    EXPECT_EQ(agend->Text1->toPlainText(), typed);
    EXPECT_EQ(inst.dialogs.shown.size(), 2u);
}

// An office on the server, restarted while a page was typed: the save reaches it again and
// stores the page; the next day's reading through the dropped connection says so, and the next
// click reads it.
TEST_F(AgendWindow, AServerRestartedWhileAPageWasTypedStoresItAndTheNextReadReconnects) {
    // Terminating every other backend of the test database drops the screen's connection, and the
    // short sleep comes before the click. The first click stores the page but reports the dropped
    // connection while reading day 20. The second click reads day 20. Back on the 14th, the saved
    // page shows, with no further message or version.
    if (!inst.server())
        GTEST_SKIP() << "só com VOTRANA_TEST_ON_SERVER=1 e um servidor de teste";
    agend->show();
    const QString typed = QStringLiteral("18:00 REUNIAO COM LIDERANCAS DO BAIRRO");
    agend->Text1->setPlainText(typed);
    inst.server()->exec(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM "
                                       "pg_stat_activity WHERE datname = current_database() "
                                       "AND pid <> pg_backend_pid()"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cell(20)->click();
    EXPECT_EQ(AllPages(*s, Area::AgendaVersions).size(), 1u);
    ASSERT_EQ(inst.dialogs.shown.size(), 1u);
    EXPECT_TRUE(inst.dialogs.last().contains(QStringLiteral("A conexão com o servidor")))
        << inst.dialogs.last().toStdString();
    EXPECT_TRUE(inst.dialogs.last().contains(QStringLiteral("tente novamente")))
        << inst.dialogs.last().toStdString();
    cell(20)->click();
    EXPECT_EQ(agend->Dt->text(), QStringLiteral("20/03/2024"));
    EXPECT_FALSE(agend->Text1->toPlainText().contains(typed));
    cell(14)->click();
    EXPECT_EQ(agend->Text1->toPlainText(), typed);
    EXPECT_EQ(inst.dialogs.shown.size(), 1u);
    EXPECT_EQ(AllPages(*s, Area::AgendaVersions).size(), 1u);
}

// Another thread holds a transaction on AgendaVersions for 400 ms. The promise makes the click
// wait until that lock is held, so the click's save has to wait. The cursor sampled during that
// wait is the wait cursor. Once the other thread rolls back, the save completes, the day changes
// and no override cursor is left.
TEST_F(AgendWindow, WaitingForAnotherWorkstationsLockShowsTheWaitCursorUntilTheSaveIsDone) {
    ShowWaitCursorWhileStoreWaits();
    agend->Text1->setPlainText(QStringLiteral("17:00 COMICIO NA PRACA DA MATRIZ"));
    std::promise<void> locked;
    std::atomic<int> seen{-1};
    std::thread other([&] {
        auto holder = OpenArea(inst.root(), Area::AgendaVersions);
        Transaction held(*holder);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const QCursor *c = QGuiApplication::overrideCursor();
        seen = c ? int(c->shape()) : -1;
        held.rollback();
    });
    locked.get_future().wait();
    cell(20)->click();
    other.join();
    WatchLockWaits({});
    EXPECT_EQ(seen, int(Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(agend->Dt->text(), QStringLiteral("20/03/2024"));
    EXPECT_EQ(AllPages(*s, Area::AgendaVersions).size(), 1u);
    EXPECT_TRUE(inst.dialogs.shown.empty());
}

// Choosing the 15th saves the typed page, and its version is listed with the clock's stamp. The
// browser's range defaults to 13/02/2024 through today, thirty days. Pressing Command1 twice still
// gives two entries. An impossible date shows the range message and leaves the list as it was.
TEST_F(AgendWindow, VersionsBrowserListsAndShowsTheSaves) {
    agend->Text1->setPlainText(QStringLiteral("PAGINA SALVA PARA O BROWSER DE VERSOES"));
    cell(15)->click();
    agend->Command7->click();
    Agendbk *bk = agend->versionsBrowser();
    ASSERT_NE(bk, nullptr);
    EXPECT_EQ(bk->Text2->text(), QStringLiteral("13/02/2024"));
    EXPECT_EQ(bk->Text3->text(), QStringLiteral("14/03/2024"));
    EXPECT_EQ(bk->Label6->text(), kAgendaOwner);
    bk->Command1->click();
    bk->Command1->click();
    ASSERT_EQ(bk->List1->count(), 2);
    EXPECT_EQ(bk->List1->item(0)->text(), QStringLiteral("14/03/2024 10:42:05"));
    bk->pickStamp(bk->List1->item(0)->text());
    EXPECT_EQ(bk->Text1->toPlainText(), QStringLiteral("PAGINA SALVA PARA O BROWSER DE VERSOES"));
    bk->Text2->setText(QStringLiteral("32/01/2024"));
    bk->Command1->click();
    EXPECT_EQ(inst.dialogs.last(), kBadRangeMessage);
    EXPECT_EQ(bk->List1->count(), 2);
}

// Three input answers are queued per click and taken in order. Only the second set, 30, 8 and 9,
// fills the box, with times from 08:00 to 09:00 every 30 minutes. The setting is written when the
// screen closes, with CRLF line ends.
TEST_F(AgendWindow, StandardTimesScreenStoresWheneverItIsLeft) {
    Padro2 screen(s->services, s->look);
    EXPECT_EQ(screen.Text1->toPlainText(), EditorText(tmpl));
    EXPECT_EQ(screen.Label50[1]->text(),
              QStringLiteral("Padrao da agenda - Horários de Atendimentos"));
    for (const char *a : {"30", "8", "0"})
        inst.dialogs.answerInput(QString::fromLatin1(a));
    screen.Text1->setPlainText(QStringLiteral("MEU TEXTO"));
    screen.agendd->click();
    EXPECT_EQ(screen.Text1->toPlainText(),
              QStringLiteral("MEU TEXTO")); // refused: the box keeps it
    for (const char *a : {"30", "8", "9"})
        inst.dialogs.answerInput(QString::fromLatin1(a));
    screen.agendd->click();
    EXPECT_EQ(screen.Text1->toPlainText(), QStringLiteral(" 08:00 \n08:30 \n09:00\n"));
    EXPECT_EQ(s->settings.text(SettingField::AgendaTmp), tmpl); // nothing stored yet
    screen.show();
    screen.close();
    EXPECT_EQ(s->settings.text(SettingField::AgendaTmp),
              QStringLiteral(" 08:00 \r\n08:30 \r\n09:00\r\n"));
}

} // namespace
