/*
 * Tests drive the main window TWork through its menus, picture buttons and help tour against a
 * temporary install whose shell, dialogs and data files the tests can inspect. Each test builds a
 * MainFixture. It starts a session, counts calls to the end-program service and fixes the
 * background before open() creates and activates the window with glides switched off. Assertions
 * then read back the session's gates, look, settings and candidate, as well as files in the
 * install and the recorded dialog texts and shell launches. The last two tests cover ShellWindows:
 * termination signals turned into an end callback, and the password form leading to the main
 * window.
 */
#include "agend.h"
#include "fakes.h"
#include "faultydisk.h"
#include "fields.h"
#include "gates.h"
#include "padro2.h"
#include "picturebutton.h"
#include "shellwindows.h"
#include "textfile.h"
#include "twork.h"

#include <QFile>

#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::test;

namespace {

// Members are built in declaration order. That order matters because s is bound to the session
// that t starts, and the window later held in w reads s.
struct MainFixture {
    TempInstall t;
    // Initialised from t, so t must stay declared above this reference.
    AppState &s = t.startedSession();
    // Counts calls of the end-program service. Tests compare it with 0 or 1 to tell whether an
    // exit really ended the run.
    int ends = 0;
    std::unique_ptr<TWork> w;

    MainFixture() {
        // The lambda captures this, so the fixture must outlive any call of endProgram the window
        // makes.
        s.services.endProgram = [this] { ++ends; };
        s.look.backgroundChosen = true;
        // A chosen background on the data directory's preto.bmp gives every window the same
        // starting picture.
        s.look.backgroundPath = t.data("preto.bmp");
    }
    // The window is created only when a test asks for it. This lets a test first prepare files or
    // state, such as removing base3.bmp or writing switches or help texts, before the window is
    // built.
    TWork &open() {
        w = std::make_unique<TWork>(s);
        // Zero makes pointer glides finish at once, so positions can be checked right after a
        // click. The glide tests set it again afterwards.
        w->glideMilliseconds = 0;
        w->show();
        w->activateWindow();
        // Later tests rely on the main window holding activation, so that another screen taking
        // it, or losing it, has a visible effect.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }
    QPoint pointer() const { return w->mouse->pos(); }
    // Trimmed so the balloon compares equal to a step's text regardless of surrounding whitespace.
    QString balloon() const { return w->TextAjuda->toPlainText().trimmed(); }
};

TEST(TWorkTest, WindowMenusAndButtonsCarryTheirCaptionsAndNames) {
    MainFixture f;
    TWork &w = f.open();
    EXPECT_EQ(w.size(), QSize(1020, 680));
    EXPECT_EQ(w.pos(), QPoint(1, 3));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(
        w.windowTitle().startsWith(" VOTRANA  2018  Sistema de Suporte Eleitoral do Candidato"));
    EXPECT_TRUE(w.windowTitle().contains("www.votrana.com.br"));
    EXPECT_TRUE(w.windowTitle().contains("(11) 4000-1234"));

    QStringList top;
    for (QAction *a : w.menu->actions())
        top << a->text();
    EXPECT_EQ(top,
              QStringList({"   &CADASTRO DE ELEITORES   ", QString::fromUtf8("  &RELATÓRIOS  "),
                           "  &AGENDA DO CANDIDATO  ", "   CON&TAS A PAGAR   ",
                           "   CON&TAS A RECEBER   ", QString::fromUtf8("   &ESTATÍSTICA   "),
                           QString::fromUtf8(" CONFIGURAÇÕES DO SISTEMA  ")}));
    // Separators are skipped. Each entry is compared as objectName=text, so a renamed object or a
    // changed caption both fail.
    QStringList settings;
    for (QAction *a : w.configuracoes->actions())
        if (!a->isSeparator())
            settings << a->objectName() + "=" + a->text();
    EXPECT_EQ(settings,
              QStringList({QString::fromUtf8("editcli=Padrões das Fichas do Sistema"),
                           "dimob=Dados do Candidato", QString::fromUtf8("cr=Configuração da Rede"),
                           QString::fromUtf8("wewww=Padrão de horários da Agenda"),
                           QString::fromUtf8("cd=Cópia em Pendrive - Backup"),
                           QString::fromUtf8("restaurar=Restaurar cópia de segurança"),
                           "sdfsdffff=Ativar Ajuda Interativa", "sdfsdf=Trocar Tela de Fundo",
                           QString::fromUtf8("ssdf=Mostrar botão Aulas e Tela de Fundo"),
                           "troca1=&Troca senha de Acesso",
                           QString::fromUtf8("troca3=&Troca senha de Alterações"),
                           "troca2=&Troca senha de Contas"}));

    // Pairs each picture button with its required accessible name. The same list is reused to
    // check focus policy and that the help pointer overlaps none of them.
    const std::pair<PictureButton *, const char *> buttons[] = {{w.Picture1, "Mude a Tela"},
                                                                {w.Picture6, "Ativar Ajuda"},
                                                                {w.Picture3, "Fale conosco"},
                                                                {w.Picture8, "Aulas"},
                                                                {w.Picture7, "Saida geral"}};
    for (const auto &[b, name] : buttons) {
        EXPECT_EQ(b->accessibleName(), name);
        EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus) << name;
    }
    // Every button and label anywhere under the client area must carry a nonempty accessible name.
    // The class name printed on failure tells which kind lacks one.
    for (QWidget *c : w.client->findChildren<QWidget *>())
        if (qobject_cast<QAbstractButton *>(c) || qobject_cast<QLabel *>(c)) {
            EXPECT_FALSE(c->accessibleName().isEmpty()) << c->metaObject()->className();
        }
    // The help pointer rests beside the column and covers none of its buttons.
    ASSERT_EQ(f.pointer(), QPoint(706, 210));
    for (const auto &[b, name] : buttons)
        EXPECT_FALSE(b->geometry().intersects(w.mouse->geometry())) << name;
    EXPECT_EQ(w.hora->text(), "10:30:00 am");
    EXPECT_EQ(w.dat->text(), "13/12/2026");

    // Picture3 opens the contact address from settings and Picture5 the program site. The shell
    // records them in click order, which is what the indices below rely on.
    w.Picture3->click();
    w.Picture5->click();
    ASSERT_EQ(f.t.shell.opened.size(), 2u);
    EXPECT_EQ(f.t.shell.opened[0].toString(), f.s.settings.text("url_contato"));
    EXPECT_EQ(f.t.shell.opened[1].host(), "www.votrana.com.br");
}

TEST(TWorkTest, MenuItemsApplyTheirFlagsAndSayWhatIsNotReady) {
    // unlockedAfter and lockedAfter are the expected values of alterationsUnlocked and
    // accountsLocked after the trigger. For example, CONTAS clears the alterations gate and locks
    // accounts, while CTAFG keeps alterations unlocked and also locks accounts.
    struct Case {
        const char *item;
        bool unlockedAfter, lockedAfter;
    } cases[] = {{"relat", true, false},  {"AGENDA", false, false}, {"CTAFG", true, true},
                 {"CONTAS", false, true}, {"est", true, false},     {"editcli", false, false},
                 {"wewww", true, false},  {"cr", false, false}};
    for (const auto &c : cases) {
        // A new fixture per case keeps one item's gate changes and shown dialogs from reaching the
        // next.
        MainFixture f;
        TWork &w = f.open();
        // Both gates start from the same values for every item, so each row measures only that
        // item's effect.
        f.s.gates.alterationsUnlocked = true;
        f.s.gates.accountsLocked = false;
        QAction *a = w.findChild<QAction *>(c.item);
        ASSERT_TRUE(a) << c.item;
        a->trigger();
        EXPECT_EQ(f.s.gates.alterationsUnlocked, c.unlockedAfter) << c.item;
        EXPECT_EQ(f.s.gates.accountsLocked, c.lockedAfter) << c.item;
        const QString item = QString::fromLatin1(c.item);
        if (item == "editcli") {
            // The texts screen is built: it opens afresh instead of a notice.
            EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("Padroes"))) << c.item;
        } else if (item == "est") {
            // The statistics screen is there: it opens instead of a message.
            EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("Pesquisa")));
            // The statistics screen must open without any message beside it.
            EXPECT_TRUE(f.t.dialogs.shown.empty());
        } else if (item == "CTAFG" || item == "CONTAS") {
            // The accounts screen opens in the kind of its item.
            auto *conta = w.findChild<QWidget *>(QStringLiteral("Conta"));
            ASSERT_TRUE(conta) << c.item;
            EXPECT_TRUE(conta->isVisible()) << c.item;
            EXPECT_TRUE(f.t.dialogs.shown.empty()) << c.item;
        } else if (item == "relat") {
            EXPECT_TRUE(w.findChild<QWidget *>("Etiquet2")) << "the reports screen opens";
        } else if (item != "cr" && item != "AGENDA" && item != "wewww") {
            // The agenda and its standard times open their own screens.
            ASSERT_EQ(f.t.dialogs.shown.size(), 1u) << c.item;
            EXPECT_TRUE(f.t.dialogs.last().contains(a->text().remove('&').trimmed())) << c.item;
        }
    }
}

// The agenda is built once and kept. Opening another screen makes it save and hide, and the next
// trigger shows the very same object with its text intact.
TEST(TWorkTest, AgendaStaysLoadedForTheRunAndSavesWhenAnotherScreenOpens) {
    MainFixture f;
    TWork &w = f.open();
    w.AGENDA->trigger();
    // A QPointer goes null if the agenda is deleted. The comparison at the end therefore proves
    // the object was reused rather than rebuilt.
    QPointer<Agend> agenda = w.findChild<Agend *>();
    ASSERT_TRUE(agenda);
    ASSERT_TRUE(QTest::qWaitForWindowActive(agenda.data()));
    agenda->Text1->setPlainText("09:00 CAFE COM OS VEREADORES DA REGIAO");
    // Record count before the switch; the agenda's save must add exactly one version record.
    const qint64 saved = f.s.services.store.open(Area::AgendaVersions)->recordCount();
    w.wewww->trigger(); // the standard times take the activation: the agenda saves and hides
    ASSERT_TRUE(w.findChild<Padro2 *>());
    // Hiding can happen after the trigger returns, so the test polls instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !agenda->isVisible(); }));
    // Lets queued work, including the save, run before the count is read.
    QApplication::processEvents();
    EXPECT_EQ(f.s.services.store.open(Area::AgendaVersions)->recordCount(), saved + 1);
    w.AGENDA->trigger();
    EXPECT_EQ(w.findChild<Agend *>(), agenda.data());
    EXPECT_TRUE(agenda->isVisible());
    EXPECT_EQ(agenda->Text1->toPlainText(), "09:00 CAFE COM OS VEREADORES DA REGIAO");
}

TEST(TWorkTest, RegistryOpensFreshAtTheWorkingPositionAndRestsThePointer) {
    MainFixture f;
    TWork &w = f.open();
    w.clientes->trigger();
    // Held in a QPointer so the second trigger's deletion of this screen can be observed.
    QPointer<QWidget> first = w.registryScreen();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // Integer division gives 63/15 = 4 and 740/15 = 49, so the screen must stand at (4, 49).
    EXPECT_EQ(first->pos(), QPoint(63 / 15, 740 / 15));
    // Opening the registry leaves the tour at step 15, rests the pointer at (706, 210) and hides
    // the balloon.
    EXPECT_EQ(w.tour.step(), 15);
    EXPECT_EQ(f.pointer(), QPoint(706, 210));
    EXPECT_FALSE(w.ShapeAjuda->isVisible());

    w.clientes->trigger();
    EXPECT_FALSE(first); // the previous one was discarded
    EXPECT_TRUE(w.registryScreen());
    EXPECT_NE(w.registryScreen(), nullptr);
}

// With base3.bmp removed, Picture1 and sdfsdf advance the background number from 0 to 1 to 2. The
// next advance finds no picture: it asks, falls back to 0 with preto.bmp and opens the backgrounds
// address.
TEST(TWorkTest, BackgroundCycleWithPicturesOneAndTwo) {
    MainFixture f;
    // Removing base3.bmp makes 2 the last picture present, so the third advance takes the
    // missing-picture path.
    QFile::remove(f.t.data("base3.bmp"));
    f.s.look.backgroundNumber = 0;
    TWork &w = f.open();
    w.Picture1->click();
    EXPECT_EQ(f.s.look.backgroundNumber, 1);
    EXPECT_EQ(f.s.look.backgroundPath, f.t.data("base1.bmp"));
    // The number is also written to the install, which ReadBackgroundNumber reads back.
    EXPECT_EQ(ReadBackgroundNumber(f.t.root()), 1);
    w.sdfsdf->trigger();
    EXPECT_EQ(f.s.look.backgroundNumber, 2);
    // Advancing to a picture that exists asks nothing.
    EXPECT_TRUE(f.t.dialogs.shown.empty());
    // Queues OK for the question the next click asks, which leads to opening the download address.
    f.t.dialogs.answerOk(true);
    w.Picture1->click();
    ASSERT_EQ(f.t.dialogs.shown.size(), 1u);
    const QString q = f.t.dialogs.last();
    // The question is split on CRLF into exactly five lines. The fourth line is checked only for
    // the support address.
    const QStringList lines = q.split("\r\n");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QString::fromUtf8("Seu sistema só possui esta(s) tela(s) , para baixar da "
                                          "internet outras telas de fundo , "));
    EXPECT_EQ(lines[1],
              QString::fromUtf8("clique em OK e em  executar , após o baixar da internet coloque o "
                                "texto \\brumaldo na pasta de destino da instalação. "));
    EXPECT_EQ(lines[2], QString::fromUtf8(" Lembramos que o Sr(a) pode criar sua própria tela e "
                                          "gravar com o nome  base2.bmp , "));
    EXPECT_TRUE(lines[3].contains("suporte@votrana.com.br"));
    EXPECT_EQ(lines[4], QString::fromUtf8("  A tela de fundo será retirada. "));
    EXPECT_EQ(f.s.look.backgroundNumber, 0);
    EXPECT_EQ(f.s.look.backgroundPath, f.t.data("preto.bmp"));
    EXPECT_EQ(ReadBackgroundNumber(f.t.root()), 0);
    ASSERT_EQ(f.t.shell.opened.size(), 1u);
    EXPECT_EQ(f.t.shell.opened[0].toString(), f.s.settings.text("url_fundos"));

    // A picture at the host root serves when the data directory lacks it.
    QFile::copy(f.t.data("base1.bmp"), f.t.root().atRoot("base1.bmp"));
    // With base1.bmp present only at the host root, the advance from 0 to 1 must take that copy.
    QFile::remove(f.t.data("base1.bmp"));
    w.Picture1->click();
    EXPECT_EQ(f.s.look.backgroundPath, f.t.root().atRoot("base1.bmp"));
}

TEST(TWorkTest, LessonsSwitchShowsTheBannersAndHelpSwitchShowsThePointer) {
    MainFixture f;
    // Writing 0 to ajuda.mdb before opening makes the window start with the help pointer hidden.
    WriteSwitch(f.t.root(), "ajuda.mdb", 0);
    TWork &w = f.open();
    EXPECT_FALSE(w.lessonsShown());
    EXPECT_FALSE(w.Picture13->isVisible());
    EXPECT_FALSE(w.mouse->isVisible());
    EXPECT_TRUE(w.Picture6->isVisible());

    w.ssdf->trigger();
    EXPECT_TRUE(w.ssdf->isChecked());
    for (auto *b : {w.Picture13, w.Picture14, w.Picture18, w.Picture3aula})
        EXPECT_TRUE(b->isVisible());
    // The lessons switch is stored as 1 in helps.mdb. Picture18 turns it off again and writes 0.
    EXPECT_EQ(ReadSwitch(f.t.root(), "helps.mdb"), 1);
    w.Picture18->click();
    EXPECT_FALSE(w.ssdf->isChecked());
    EXPECT_FALSE(w.Picture3aula->isVisible());
    EXPECT_EQ(ReadSwitch(f.t.root(), "helps.mdb"), 0);

    // Picture6 switches help on: the pointer shows, its animation timer runs and ajuda.mdb holds
    // 1.
    w.Picture6->click();
    EXPECT_TRUE(w.mouse->isVisible());
    EXPECT_TRUE(w.TimerAjuda->isActive());
    EXPECT_EQ(ReadSwitch(f.t.root(), "ajuda.mdb"), 1);
}

TEST(TWorkTest, CandidateAndNetworkForms) {
    MainFixture f;
    TWork &w = f.open();
    w.dimob->trigger();
    DadosCand *d = w.candidateForm();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), " Dados do Candidato");
    EXPECT_EQ(d->Label1[2]->text(), "Fone         :");
    EXPECT_EQ(d->Text2[1]->accessibleName(), QString::fromUtf8("Endereço"));
    EXPECT_EQ(d->Text2[3]->accessibleName(), QString::fromUtf8("Informação"));
    // One value per text box, in the order they must appear as lines of cand.txt.
    const char *values[] = {"Ana Souza", "Rua A, 1", "(11) 5555-0000", "Vereadora"};
    for (int i = 0; i < 4; ++i) {
        // Cleared first so the typed keys replace whatever the form loaded.
        d->Text2[size_t(i)]->clear();
        QTest::keyClicks(d->Text2[size_t(i)], QString::fromUtf8(values[i]));
    }
    d->Command1->click();
    EXPECT_EQ(f.t.dialogs.last(), "Dados do candidato Gravados !!!");
    // Saved as one CRLF-ended line per field. value_or("") turns a missing file into a plain
    // mismatch.
    EXPECT_EQ(ReadTextFile(f.t.data("cand.txt")).value_or(""),
              "Ana Souza\r\nRua A, 1\r\n(11) 5555-0000\r\nVereadora\r\n");
    EXPECT_EQ(f.s.candidate[3], "Vereadora");

    w.cr->trigger();
    ConfRede *r = w.networkForm();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Text1->text(), "c:");
    r->Text1->setText("//servidor/brumaldo");
    r->Gravar->click();
    // Saving must write the path to the install and also update the session.
    EXPECT_EQ(ReadNetworkPath(f.t.root()), "//servidor/brumaldo");
    EXPECT_EQ(f.s.networkPath, "//servidor/brumaldo");
}

TEST(TWorkTest, GeneralExitClosesTheScreensAndOffersTheArchive) {
    MainFixture f;
    TWork &w = f.open();
    w.clientes->trigger();
    QPointer<QWidget> registry = w.registryScreen();
    // OK to the archive question makes the exit try to build the archive.
    f.t.dialogs.answerOk(true);
    w.Picture7->click();
    // Runs deferred closes and deletions before visibility is checked.
    QCoreApplication::processEvents();
    // Holds whether the registry screen was deleted or merely hidden.
    EXPECT_FALSE(registry && registry->isVisible());
    EXPECT_FALSE(w.isVisible());
    // The recording shell makes no archive, so after the question the exit tells that it failed.
    EXPECT_EQ(f.t.dialogs.texts().value(0),
              QString::fromUtf8("Deseja efetuar cópia extra de segurança na data de Hoje !!!"));
    // The archive program runs first and its test second. The exit still ends the run once despite
    // the failure.
    ASSERT_EQ(f.t.shell.ran.size(), 2u); // the archive, then its test
    EXPECT_EQ(f.t.shell.ran[0].program, "/usr/bin/arj");
    EXPECT_EQ(f.ends, 1);
}

// The page of the day as the agenda file holds it.
QString StoredAgendaPage(AppState &s, const QString &day) {
    // Walks every record from the first and returns the Agend text of the first one whose Data2
    // equals day. With no match, the result is empty.
    auto t = s.services.store.open(Area::Agenda);
    t->setIndex(QString());
    for (t->moveFirst(); t->hasCurrent(); t->moveNext())
        if (t->text(AgendaField::Data2) == day)
            return t->text(AgendaField::Agend);
    return {};
}

// Three ways out, the general exit button, closing the window and saveOpenScreens called from
// elsewhere, must each store the typed line on the page for 13/12/2026.
TEST(TWorkTest, TextTypedInTheAgendaIsStoredHoweverTheProgramEnds) {
    const std::pair<const char *, std::function<void(TWork &)>> ways[] = {
        {"Saida geral", [](TWork &w) { w.Picture7->click(); }},
        {"window closed", [](TWork &w) { w.close(); }},
        {"ended elsewhere", [](TWork &w) { w.saveOpenScreens(); }}};
    for (const auto &[name, leave] : ways) {
        MainFixture f;
        TWork &w = f.open();
        w.AGENDA->trigger();
        QPointer<Agend> agenda = w.findChild<Agend *>();
        ASSERT_TRUE(agenda);
        ASSERT_TRUE(QTest::qWaitForWindowActive(agenda.data()));
        // The cursor goes to the end so the typed line is appended, which is what endsWith checks
        // later.
        agenda->Text1->moveCursor(QTextCursor::End);
        QTest::keyClicks(agenda->Text1, "14:00 VISITA A FEIRA LIVRE");
        // The click on the main window takes the activation: the agenda's own save on leaving
        // is queued behind the exit's question.
        w.activateWindow();
        // Refuses the archive where the exit asks for it.
        f.t.dialogs.answerOk(false);
        leave(w);
        EXPECT_TRUE(StoredAgendaPage(f.s, "13/12/2026").endsWith("14:00 VISITA A FEIRA LIVRE"))
            << name;
    }
}

// The general exit stores the standard times with each newline turned into CRLF and spaces kept,
// so " 07:00 \n" becomes " 07:00 \r\n".
TEST(TWorkTest, TheStandardTimesOnScreenAreStoredByTheGeneralExit) {
    MainFixture f;
    TWork &w = f.open();
    w.wewww->trigger();
    QPointer<Padro2> times = w.findChild<Padro2 *>();
    ASSERT_TRUE(times);
    times->Text1->setPlainText(" 07:00 \n07:30\n");
    f.t.dialogs.answerOk(false);
    w.Picture7->click();
    EXPECT_EQ(f.ends, 1);
    EXPECT_EQ(f.s.settings.text(SettingField::AgendaTmp), " 07:00 \r\n07:30\r\n");
}

TEST(TWorkTest, AnAgendaTextThatCannotBeStoredAtTheExitIsNotLeftBehindWithoutAsking) {
    MainFixture f;
    TWork &w = f.open();
    w.AGENDA->trigger();
    QPointer<Agend> agenda = w.findChild<Agend *>();
    ASSERT_TRUE(agenda);
    agenda->Text1->setPlainText("18:00 JANTAR COM OS COORDENADORES DE BAIRRO");
    // The data directory is read-only while disk lives, so the agenda's save at the exit fails.
    FaultyDisk disk(f.t.root().dataDir(), FaultyDisk::ReadOnly);
    f.t.dialogs.answerOk(false); // stay
    w.Picture7->click();
    EXPECT_EQ(f.ends, 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(agenda->Text1->toPlainText(), "18:00 JANTAR COM OS COORDENADORES DE BAIRRO");
    // First comes the notice that the data folder cannot be written, then the question whether to
    // leave unsaved.
    ASSERT_EQ(f.t.dialogs.shown.size(), 2u);
    EXPECT_TRUE(f.t.dialogs.shown[0].text.startsWith(
        QString::fromUtf8("A pasta de dados não permite gravar")));
    EXPECT_EQ(f.t.dialogs.shown[1].text, kLeaveUnsavedQuestion);
    // Answers are consumed in order: leave anyway, then no archive, so this second exit ends the
    // program.
    f.t.dialogs.answerOk(true);  // leave all the same
    f.t.dialogs.answerOk(false); // no archive
    w.Picture7->click();
    EXPECT_EQ(f.ends, 1);
}

TEST(TWorkTest, PenDriveMenuUsesTheMountedMedia) {
    MainFixture f;
    TWork &w = f.open();
    QTemporaryDir drive;
    // Mount-point lookup is replaced by the temporary directory, so the copy lands there.
    w.mountPoints = [&] { return QStringList{drive.path()}; };
    f.t.dialogs.answerInput("d");
    w.cd->trigger();
    EXPECT_EQ(f.t.dialogs.last(), QString::fromUtf8("Cópia Efetuada com sucesso !!!"));
    // cadcli.mdb on the drive shows the copy wrote the data file there.
    EXPECT_TRUE(QFile::exists(drive.path() + "/cadcli.mdb"));
}

TEST(TWorkTest, HelpTourWalksTheMenusAndReloadsTheTexts) {
    MainFixture f;
    QString file;
    // Each text is #NNNN followed by its words; for example, i = 3 gives "#0003Passo 3". The
    // trailing #0011 ends step 10's text.
    for (int i = 1; i <= 10; ++i)
        file += QString("#%1Passo %2").arg(i, 4, 10, QChar('0')).arg(i);
    file += "#0011";
    WriteTextFile(f.t.data("dados5.mdb"), file);
    TWork &w = f.open();
    // An empty base shows the banner, so the first click points at its hint, which uses step 10's
    // text, before step 1.
    ASSERT_TRUE(w.cepBannerShown()); // the fresh base is empty

    struct Step {
        QPoint at;
        const char *text;
    } expected[] = {{{620, 529}, "Passo 10"}, {{28, 2}, "Passo 1"},  {{181, 1}, "Passo 2"},
                    {{330, 1}, "Passo 3"},    {{448, 1}, "Passo 4"}, {{564, 2}, "Passo 5"},
                    {{655, 2}, "Passo 6"},    {{745, 2}, "Passo 7"}, {{706, 210}, "Passo 8"},
                    {{706, 210}, "Passo 9"},  {{28, 2}, "Passo 1"}};
    // With glides off, each click moves the pointer and shows the balloon at once. After step 9
    // the tour wraps back to 1.
    for (const auto &e : expected) {
        w.mouse->click();
        EXPECT_EQ(f.pointer(), e.at) << e.text;
        EXPECT_TRUE(w.ShapeAjuda->isVisible()) << e.text;
        EXPECT_EQ(f.balloon(), e.text);
    }
    // The balloon sits beside the pointer, moved in only where it would leave the window.
    EXPECT_EQ(w.ShapeAjuda->pos(), QPoint(28 + 24, 2));
    EXPECT_EQ(w.TextAjuda->pos(), QPoint(28 + 33, 2 + 8));

    // Texts are read again before each step.
    WriteTextFile(f.t.data("dados5.mdb"), "#0002Texto novo.#0003");
    w.mouse->click();
    EXPECT_EQ(f.balloon(), "Texto novo.");

    // The balloon text taking the focus steps the tour too.
    w.tour.setStep(9);
    w.TextAjuda->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.tour.step(), 1);
}

TEST(TWorkTest, GlideRunsWithoutBlockingAndThePointerAnimates) {
    MainFixture f;
    TWork &w = f.open();
    w.glideMilliseconds = 300;
    w.tour.setStep(1);
    // From step 1 the click still goes to the banner hint first, gliding to (620, 529) with the
    // balloon hidden until it arrives.
    w.mouse->click(); // the banner hint comes first
    EXPECT_TRUE(w.glideRunning());
    EXPECT_FALSE(w.ShapeAjuda->isVisible());
    // The glide lasts 300 ms. Polling with the event loop running for up to 3 s shows the glide
    // does not block.
    QTRY_VERIFY_WITH_TIMEOUT(!w.glideRunning(), 3000);
    EXPECT_EQ(f.pointer(), QPoint(620, 529));
    EXPECT_TRUE(w.ShapeAjuda->isVisible());

    // Frames run 1 2 3 4 3 2 1 2 ..., one per tick of the timer.
    EXPECT_TRUE(w.TimerAjuda->isActive());
    // Stopped so that only the direct calls below advance frames.
    w.TimerAjuda->stop();
    QList<int> frames;
    for (int i = 0; i < 14; ++i) {
        w.animatePointer();
        frames << w.pointerFrame();
    }
    // The frame at the start may lie anywhere in the six-step cycle. Starting from the first 1 at
    // index 5 at worst, fourteen ticks still leave the seven frames 1 to 4 and back.
    EXPECT_EQ(frames.mid(frames.indexOf(1)).mid(0, 7), QList<int>({1, 2, 3, 4, 3, 2, 1}));
}

TEST(TWorkTest, AClickWhileThePointerGlidesShowsTheNewStepOnly) {
    MainFixture f;
    QString file;
    for (int i = 1; i <= 10; ++i)
        file += QString("#%1Passo %2").arg(i, 4, 10, QChar('0')).arg(i);
    WriteTextFile(f.t.data("dados5.mdb"), file + "#0011");
    TWork &w = f.open();
    w.mouse->click(); // the postal-code hint, at once
    ASSERT_EQ(f.balloon(), "Passo 10");

    // An hour-long glide is certainly still running at the next click.
    w.glideMilliseconds = 3600 * 1000; // a glide that is still running whenever the test looks
    w.tour.setStep(8);
    w.mouse->click();
    ASSERT_TRUE(w.glideRunning());
    EXPECT_FALSE(w.ShapeAjuda->isVisible());

    // Step 9 shows where the pointer stands: the glide ends on its target, and its own
    // balloon never comes.
    w.mouse->click();
    // The second click cuts the glide short at its target and shows step 9's balloon; step 8's
    // balloon never appears.
    EXPECT_FALSE(w.glideRunning());
    EXPECT_EQ(f.pointer(), QPoint(706, 210));
    EXPECT_TRUE(w.ShapeAjuda->isVisible());
    EXPECT_EQ(f.balloon(), "Passo 9");
    EXPECT_EQ(w.tour.step(), 1);
}

TEST(ShellWindowsTest, ATerminationSignalEndsTheRunOnTheWindowThreadInsteadOfKillingIt) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        int ended = 0;
        EndOnTerminationSignals([&] { ++ended; });
        ASSERT_EQ(::raise(sig), 0);
        // The callback must run within 5 s, from the event loop rather than inside the signal
        // handler.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 5000)) << sig;
        // An empty callback and SIG_DFL undo the setup, so neither the next signal nor other tests
        // are caught by it.
        EndOnTerminationSignals({});
        std::signal(sig, SIG_DFL);
    }
}

TEST(ShellWindowsTest, PasswordFormLeadsToTheMainWindow) {
    TempInstall t;
    AppState &s = t.startedSession();
    // Fewer digest iterations keep storing and checking the password short.
    s.gates.options.digestIterations = 1000;
    StorePassword(s.gates, Slot::Access, "ENTRA");
    ShellWindows sw(s);
    // Constructing ShellWindows must install the session's end-program service.
    EXPECT_TRUE(s.services.endProgram);
    sw.enter(true);
    ASSERT_TRUE(sw.passwordForm());
    EXPECT_TRUE(sw.passwordForm()->isVisible());
    EXPECT_FALSE(sw.mainWindow());
    // Typed in lower case against the stored ENTRA, and Return is enough to reach the main window.
    sw.passwordForm()->SenhaA->setText("entra");
    QTest::keyClick(sw.passwordForm()->SenhaA, Qt::Key_Return);
    ASSERT_TRUE(sw.mainWindow());
    EXPECT_TRUE(sw.mainWindow()->isVisible());

    ShellWindows direct(s);
    // enter(false) skips the password form and opens the main window directly.
    direct.enter(false);
    EXPECT_FALSE(direct.passwordForm());
    ASSERT_TRUE(direct.mainWindow());
}

} // namespace
