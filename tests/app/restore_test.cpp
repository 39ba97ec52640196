#include "dbcheck.h"
#include "exitbackup.h"
#include "fakes.h"
#include "fields.h"
#include "fileswap.h"
#include "gates.h"
#include "history.h"
#include "officestore.h"
#include "otherprogram.h"
#include "postgres/pgstore.h"
#include "qtseams.h"
#include "restore.h"
#include "schema.h"
#include "serverdb.h"
#include "startup.h"
#include "storecopy.h"
#include "textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace votrana;
using namespace votrana::test;

namespace {

bool haveArchiver() {
    return QFile::exists("/usr/bin/arj");
}

void addVoter(Store &store, const QString &code, const QString &name) {
    AddRecords(store, Area::Voters, {{{"CODIGO", code}, {"NOME", name}}});
}

QStringList voterNames(const HostRoot &root) {
    QStringList out;
    auto t = OpenFileStore(root)->open(Area::Voters);
    for (t->moveFirst(); !t->eof(); t->moveNext())
        out << t->text("NOME");
    out.sort();
    return out;
}

qint64 accountCount(const HostRoot &root) {
    return OpenFileStore(root)->open(Area::Accounts)->recordCount();
}

QString slot(const HostRoot &root, const QString &field) {
    auto t = OpenFileStore(root)->open(Area::Settings);
    t->moveFirst();
    return t->text(field);
}

std::set<RestorePart> allParts() {
    std::set<RestorePart> out;
    for (const RestorePartInfo &p : RestoreParts())
        out.insert(p.part);
    return out;
}

// A started session over a fresh installation whose archiver really runs.
struct RestoreFixture : ::testing::Test {
    TempInstall t;
    ProcessShell shell;
    AppState s{t.root(), t.dialogs, t.clock, shell};
    void SetUp() override {
        if (!haveArchiver())
            GTEST_SKIP() << "arj is not installed";
        // Tests run with their sessions on the server leave the file path to the plain run.
        if (QFileInfo::exists(t.data("servidor.txt")))
            GTEST_SKIP() << "an office on the server does not restore from files yet";
        ASSERT_TRUE(StartUp(s, 1280, 1024));
        s.services.endProgram = [] {};
    }
    // The day's exit archive of the data as it is now.
    BackupEntry exitArchive() {
        EXPECT_TRUE(MakeExitArchive(s));
        const QString path = ArchivePath(t.root(), t.clock.today());
        return {BackupEntry::ExitArchive, path, QFileInfo(path).lastModified(),
                QFileInfo(path).size()};
    }
};

} // namespace

TEST(RestoreListTest, ArchivesAndPenDriveCopiesNewestFirstWithKindDateAndSize) {
    TempInstall t;
    QTemporaryDir pen;
    QDir().mkpath(t.root().backupDir());
    const auto put = [](const QString &file, const QByteArray &bytes, int daysAgo) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const time_t at = time(nullptr) - daysAgo * 86400;
        utimbuf times{at, at};
        ::utime(QFile::encodeName(file).constData(), &times);
    };
    put(t.root().backupDir() + "/SB261210.arj", QByteArray(2048, 'a'), 3);
    put(t.root().backupDir() + "/AR261212103000.arj", QByteArray(10, 'b'), 1);
    put(t.root().backupDir() + "/notas.txt", "x", 0);
    put(t.root().backupDir() + "/ARJTEMP.$01", "x", 0);
    put(pen.path() + "/CADCLI.MDB", QByteArray(3 * 1024 * 1024, 'c'), 0);
    put(pen.path() + "/SB261201.arj", "d", 15);
    put(pen.path() + "/outro.mdb", "e", 0);

    const auto listed = ListBackups(t.root(), pen.path());
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].kind, BackupEntry::PenDriveCopy);
    EXPECT_EQ(listed[0].path, pen.path() + "/CADCLI.MDB");
    EXPECT_EQ(listed[0].size, 3 * 1024 * 1024);
    EXPECT_EQ(listed[1].kind, BackupEntry::SafetyArchive);
    EXPECT_EQ(listed[2].kind, BackupEntry::ExitArchive);
    EXPECT_EQ(QFileInfo(listed[2].path).fileName(), "SB261210.arj");
    EXPECT_EQ(QFileInfo(listed[3].path).fileName(), "SB261201.arj");
    EXPECT_EQ(ListBackups(t.root()).size(), 2u);
    EXPECT_EQ(SizeCaption(2048), "2,0 KB");
    EXPECT_EQ(SizeCaption(3 * 1024 * 1024 + 512 * 1024), "3,5 MB");
    EXPECT_EQ(SafetyArchiveName(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7))),
              "AR261216090507.arj");
}

TEST(RestorePartsTest, EveryAreaFileBelongsToOnePart) {
    EXPECT_EQ(PartOfFile("CADCLI.mdb"), RestorePart::Voters);
    EXPECT_EQ(PartOfFile("system.MDB"), RestorePart::Settings);
    for (const char *f : {"contas.MDB", "context.MDB", "contipo.MDB"})
        EXPECT_EQ(PartOfFile(f), RestorePart::Accounts) << f;
    // The agenda's pages and their versions only come back together.
    EXPECT_EQ(PartOfFile("agenda.MDB"), RestorePart::Agenda);
    EXPECT_EQ(PartOfFile("agendabk.MDB"), RestorePart::Agenda);
    EXPECT_EQ(PartOfFile("padtxt.MDB"), RestorePart::Texts);
    for (const char *f : {"cep.mdb", "printer2.mdb", "tela.mdb"})
        EXPECT_EQ(PartOfFile(f), RestorePart::Others) << f;
}

TEST_F(RestoreFixture, CheckTellsAWholeBackupFromADamagedOne) {
    addVoter(s.services.store, "000001", "ANA");
    const BackupEntry whole = exitArchive();
    const RestoreContext c = MakeRestoreContext(s);
    int told = 0;
    BackupCheck ok = CheckBackup(c, whole, {[&](const QString &, int, int) { ++told; }, {}});
    EXPECT_EQ(ok.state, BackupCheck::Whole) << ok.problem.toStdString();
    EXPECT_TRUE(ok.files.contains("cadcli.MDB"));
    EXPECT_TRUE(ok.files.contains("system.MDB"));
    EXPECT_GT(told, 3);
    EXPECT_FALSE(QFileInfo::exists(RestoreStagingFolder(c)));

    // Cut short: the archiver's own test fails.
    QFile::copy(whole.path, t.data("cortado.arj"));
    QFile::resize(t.data("cortado.arj"), whole.size / 3);
    BackupCheck cut = CheckBackup(c, {BackupEntry::ExitArchive, t.data("cortado.arj"), {}, 0}, {});
    EXPECT_EQ(cut.state, BackupCheck::Damaged);
    EXPECT_TRUE(cut.problem.contains("cortado.arj")) << cut.problem.toStdString();

    // Whole as an archive, but a database in it is damaged: its integrity check names it.
    QTemporaryDir bad;
    QFile::copy(t.data("cadcli.MDB"), bad.path() + "/cadcli.MDB");
    {
        QFile f(bad.path() + "/cadcli.MDB");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The second page holds a table's or an index's root.
        f.seek(4096);
        f.write(QByteArray(1000, '\x5a'));
    }
    Command add = ArchiverProgram(s);
    add.arguments << "a"
                  << "-w" + bad.path() << bad.path() + "/SB261201.arj"
                  << "cadcli.MDB";
    add.workingDirectory = bad.path();
    ASSERT_EQ(shell.run(add), 0);
    BackupCheck broken =
        CheckBackup(c, {BackupEntry::ExitArchive, bad.path() + "/SB261201.arj", {}, 0}, {});
    EXPECT_EQ(broken.state, BackupCheck::Damaged);
    EXPECT_TRUE(broken.problem.startsWith("cadcli.MDB")) << broken.problem.toStdString();

    // A pen-drive copy is checked as the voters' database; a cancelled check says so.
    QTemporaryDir pen;
    s.services.store.backup(Area::Voters, pen.path() + "/cadcli.mdb");
    const BackupEntry penCopy{BackupEntry::PenDriveCopy, pen.path() + "/cadcli.mdb", {}, 0};
    BackupCheck penOk = CheckBackup(c, penCopy, {});
    EXPECT_EQ(penOk.state, BackupCheck::Whole) << penOk.problem.toStdString();
    EXPECT_EQ(penOk.files, QStringList({"cadcli.MDB"}));
    EXPECT_EQ(CheckBackup(c, whole, {{}, [] { return true; }}).state, BackupCheck::Cancelled);
}

TEST_F(RestoreFixture, RestoresOnlyTheChosenPartsAndKeepsThePasswordsUnlessAsked) {
    addVoter(s.services.store, "000001", "ANA");
    StorePassword(s.gates, Slot::Alterations, "ANTIGA");
    const QString archivedSlot = slot(t.root(), SettingField::S1);
    const BackupEntry archive = exitArchive();

    addVoter(s.services.store, "000002", "BRUNO");
    AddRecords(s.services.store, Area::Accounts, {{{"desc", "LUZ"}}});
    StorePassword(s.gates, Slot::Alterations, "NOVA");
    const QString currentSlot = slot(t.root(), SettingField::S1);
    ASSERT_NE(currentSlot, archivedSlot);

    RestoreChoice choice;
    choice.parts = {RestorePart::Voters, RestorePart::Settings};
    const RestoreOutcome done = RestoreBackup(MakeRestoreContext(s), archive, choice, {});
    ASSERT_TRUE(done.restored) << done.message.toStdString();
    EXPECT_TRUE(done.message.startsWith(kRestoreDone));
    EXPECT_EQ(voterNames(t.root()), QStringList({"ANA"}));
    EXPECT_EQ(accountCount(t.root()), 1); // not chosen: as it was
    EXPECT_EQ(slot(t.root(), SettingField::S1), currentSlot);
    EXPECT_EQ(DatabaseIntegrity(t.data("system.MDB")), "ok");

    // The data as it was before the restore is kept in a tested archive of its own.
    const auto listed = ListBackups(t.root());
    const auto safety = std::find_if(listed.begin(), listed.end(), [](const BackupEntry &e) {
        return e.kind == BackupEntry::SafetyArchive;
    });
    ASSERT_NE(safety, listed.end());
    EXPECT_TRUE(done.message.contains(QFileInfo(safety->path).fileName()));
    EXPECT_EQ(CheckBackup(MakeRestoreContext(s), *safety, {}).state, BackupCheck::Whole);

    // Asked for, the passwords come back with the settings.
    choice.parts = {RestorePart::Settings};
    choice.passwords = true;
    ASSERT_TRUE(RestoreBackup(MakeRestoreContext(s), archive, choice, {}).restored);
    EXPECT_EQ(slot(t.root(), SettingField::S1), archivedSlot);
    // And the safety archive brings back what the first restore replaced.
    choice.parts = {RestorePart::Voters};
    ASSERT_TRUE(RestoreBackup(MakeRestoreContext(s), *safety, choice, {}).restored);
    EXPECT_EQ(voterNames(t.root()), QStringList({"ANA", "BRUNO"}));
    // Nothing is left of the work in the data directory.
    EXPECT_TRUE(QDir(t.root().dataDir())
                    .entryList({".restauracao-*", "copia_saida*", "restauracao.diario*"},
                               QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
}

// An archive made before each area kept its own history: the voters restored alone come back
// with their history rows as archived (the history goes with the area's file), the other areas
// keep theirs, and no history file of the older layout is left.
TEST_F(RestoreFixture, AnOlderArchiveRestoresAnAreaWithItsHistory) {
    const auto change = [&](Area area, const QString &field, const QString &value) {
        auto cursor = OpenRecorded(s.services.store, t.clock, area);
        cursor->addNew();
        cursor->setValue(field, value);
        cursor->update();
        return value; // the code the history names both areas' records by
    };
    const QString ana = change(Area::Voters, VoterField::Codigo, QStringLiteral("000001"));
    const QString letter = change(Area::Texts, TextField::Nome, QStringLiteral("CARTA"));
    LayOutOlderHistory(t.root());
    const BackupEntry archive = exitArchive();
    QProcess list;
    list.start("/usr/bin/arj", {"l", archive.path});
    ASSERT_TRUE(list.waitForFinished(60000));
    ASSERT_TRUE(QString::fromLocal8Bit(list.readAll()).contains("historico.MDB"));

    const QString bruno = change(Area::Voters, VoterField::Codigo, QStringLiteral("000002"));
    const QString other = change(Area::Texts, TextField::Nome, QStringLiteral("OUTRA"));
    for (Area area : RecordedAreas()) // each area's rows move in as the area is opened
        OpenFileStore(t.root())->openHistory(area);
    ASSERT_FALSE(QFileInfo::exists(t.data("historico.MDB")));

    RestoreChoice choice;
    choice.parts = {RestorePart::Voters};
    const RestoreOutcome done = RestoreBackup(MakeRestoreContext(s), archive, choice, {});
    ASSERT_TRUE(done.restored) << done.message.toStdString();
    auto store = OpenFileStore(t.root());
    EXPECT_EQ(HistoryOf(*store, Area::Voters, ana).size(), 1u);
    EXPECT_TRUE(HistoryOf(*store, Area::Voters, bruno).empty());
    EXPECT_EQ(HistoryOf(*store, Area::Texts, letter).size(), 1u);
    EXPECT_EQ(HistoryOf(*store, Area::Texts, other).size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(t.data("historico.MDB")));
    EXPECT_EQ(DatabaseIntegrity(t.data("cadcli.MDB")), "ok");
}

TEST_F(RestoreFixture, RefusedWhileAnotherWorkstationIsInNamingIt) {
    addVoter(s.services.store, "000001", "ANA");
    const BackupEntry archive = exitArchive();
    addVoter(s.services.store, "000002", "BRUNO");
    RestoreChoice choice;
    choice.parts = allParts();

    // Another program of this machine, and one of another machine with a fresh heartbeat.
    TempInstall other;
    ProcessShell otherShell;
    {
        AppState second(t.root(), other.dialogs, other.clock, otherShell);
        ASSERT_TRUE(StartUp(second, 1280, 1024));
        const RestoreOutcome refused = RestoreBackup(MakeRestoreContext(s), archive, choice, {});
        EXPECT_FALSE(refused.restored);
        EXPECT_TRUE(refused.message.startsWith("Não é possível restaurar a cópia enquanto outras "
                                               "estações estão no sistema:"))
            << refused.message.toStdString();
        EXPECT_TRUE(refused.message.contains(QSysInfo::machineHostName()));
        EXPECT_TRUE(
            refused.message.contains(QStringLiteral("usuário ") + second.presence->self().user));
    }
    WriteTextFile(Presence::folder(t.root()) + "/RECEPCAO-9.estacao",
                  "estacao=RECEPCAO\nusuario=julia\nmaquina=RECEPCAO\npid=9\n");
    RestoreOutcome refused = RestoreBackup(MakeRestoreContext(s), archive, choice, {});
    EXPECT_FALSE(refused.restored);
    EXPECT_TRUE(refused.message.contains("RECEPCAO (usuário julia)"))
        << refused.message.toStdString();
    EXPECT_EQ(voterNames(t.root()), QStringList({"ANA", "BRUNO"}));
    QFile::remove(Presence::folder(t.root()) + "/RECEPCAO-9.estacao");

    // Once they have left, the restore goes ahead.
    EXPECT_TRUE(RestoreBackup(MakeRestoreContext(s), archive, choice, {}).restored);
    EXPECT_EQ(voterNames(t.root()), QStringList({"ANA"}));
}

TEST_F(RestoreFixture, NothingChosenOrAServerOutOfReachIsRefusedWithoutChange) {
    addVoter(s.services.store, "000001", "ANA");
    const BackupEntry archive = exitArchive();
    addVoter(s.services.store, "000002", "BRUNO");
    RestoreOutcome none = RestoreBackup(MakeRestoreContext(s), archive, {}, {});
    EXPECT_FALSE(none.restored);
    EXPECT_EQ(none.message, "Marque ao menos uma parte dos dados para restaurar.");
    // A pen-drive copy holds the voters alone.
    QTemporaryDir pen;
    s.services.store.backup(Area::Voters, pen.path() + "/cadcli.mdb");
    RestoreChoice agenda;
    agenda.parts = {RestorePart::Agenda};
    RestoreOutcome nothing =
        RestoreBackup(MakeRestoreContext(s),
                      {BackupEntry::PenDriveCopy, pen.path() + "/cadcli.mdb", {}, 0}, agenda, {});
    EXPECT_EQ(nothing.message, "A cópia escolhida não tem arquivos das partes marcadas.");

    // An office moved to a server that cannot be reached: told, and nothing is touched.
    WriteTextFile(t.data("servidor.txt"), "host=/nenhum-servidor port=1\n");
    RestoreChoice all;
    all.parts = allParts();
    const RestoreOutcome unreachable = RestoreBackup(MakeRestoreContext(s), archive, all, {});
    EXPECT_FALSE(unreachable.restored);
    EXPECT_TRUE(unreachable.message.startsWith("A restauração falhou: Não foi possível conectar "
                                               "ao servidor"))
        << unreachable.message.toStdString();
    EXPECT_EQ(voterNames(t.root()), QStringList({"ANA", "BRUNO"}));
}

// The start-up finishes a swap a killed restore left, before any database opens; a swap it
// cannot finish stops it, so old and restored files are never opened together.
TEST(RestoreStartUpTest, ALeftSwapIsFinishedFirstOrTheProgramDoesNotOpen) {
    for (bool blocked : {false, true}) {
        TempInstall t;
        if (QFileInfo::exists(t.data("servidor.txt")))
            GTEST_SKIP() << "an office on the server does not restore from files yet";
        const QString incoming = t.data(".restauracao-morta/brumaldo");
        QDir().mkpath(incoming);
        ASSERT_TRUE(QFile::copy(t.data("cadcli.MDB"), incoming + "/cadcli.MDB"));
        AddRecords(*OpenFileStore(HostRoot(t.data(".restauracao-morta"))), Area::Voters,
                   {{{"CODIGO", "000009"}, {"NOME", "RESTAURADA"}}});
        WriteTextFile(t.data("restauracao.diario"),
                      "entrada=" + incoming + "\narquivo=cadcli.MDB\nfim\n");
        if (blocked) {
            // A folder where the file should go: the rename cannot be done.
            QFile::remove(t.data("cadcli.MDB"));
            QDir().mkpath(t.data("cadcli.MDB/dentro"));
        }
        AppState &s = t.session();
        const bool started = StartUp(s, 1280, 1024);
        EXPECT_EQ(started, !blocked);
        if (blocked) {
            EXPECT_TRUE(t.dialogs.last().startsWith(
                "Uma restauração de cópia de segurança foi interrompida"))
                << t.dialogs.last().toStdString();
            EXPECT_TRUE(SwapInterrupted(t.root()));
        } else {
            EXPECT_FALSE(SwapInterrupted(t.root()));
            EXPECT_EQ(voterNames(t.root()), QStringList({"RESTAURADA"}));
            EXPECT_NE(s.presence, nullptr);
        }
    }
}

namespace {

// Every record of an area as the office's store reads it, all fields, in adding order.
std::vector<QStringList> officeRows(const HostRoot &root, Area area) {
    return RowTexts(OpenOfficeStore(root)->open(area), AreaFieldNames(area));
}

// A started session of an office whose areas live on the private test server.
struct ServerRestoreFixture : ::testing::Test {
    ServerDatabase server;
    TempInstall t;
    ProcessShell shell;
    std::unique_ptr<AppState> s;
    void SetUp() override {
        if (!haveArchiver())
            GTEST_SKIP() << "arj is not installed";
        if (!server.available())
            GTEST_SKIP() << ServerDatabase::skipNotice().toStdString();
        // A run whose every session is on the server has moved this office already.
        if (!QFileInfo::exists(t.data("servidor.txt"))) {
            InitServerSchema(server.conninfo());
            auto files = OpenFileStore(t.root());
            auto office = OpenServerStore(server.conninfo());
            CopyOffice(*files, *office);
            WriteTextFile(t.data("servidor.txt"), server.conninfo());
        }
        s = std::make_unique<AppState>(t.root(), t.dialogs, t.clock, shell);
        ASSERT_TRUE(StartUp(*s, 1280, 1024));
        s->services.endProgram = [] {};
    }
    BackupEntry exitArchive() {
        EXPECT_TRUE(MakeExitArchive(*s));
        const QString path = ArchivePath(t.root(), t.clock.today());
        return {BackupEntry::ExitArchive, path, QFileInfo(path).lastModified(),
                QFileInfo(path).size()};
    }
};

} // namespace

// The same restore brings an exit archive of a server office back into the server: the chosen
// areas hold the archived records field for field, the others and the passwords stay, and the
// data as it was is kept in a safety archive that brings it back in turn.
TEST_F(ServerRestoreFixture, RestoresTheChosenAreasIntoTheServerRowForRow) {
    Store &office = s->services.store;
    AddRecords(office, Area::Voters,
               {{{"CODIGO", "000001"}, {"NOME", "ANA"}, {"fones", "0800 +55"}},
                {{"CODIGO", "000002"}, {"NOME", "ÁUREA"}, {"email", ""}}});
    AddRecords(office, Area::Accounts, {{{"desc", "LUZ"}, {"valor", 10.25}}});
    StorePassword(s->gates, Slot::Alterations, "ANTIGA");
    const auto votersArchived = officeRows(t.root(), Area::Voters);
    const auto accountsArchived = officeRows(t.root(), Area::Accounts);
    const BackupEntry archive = exitArchive();
    EXPECT_EQ(CheckBackup(MakeRestoreContext(*s), archive, {}).state, BackupCheck::Whole);

    AddRecords(office, Area::Voters, {{{"CODIGO", "000003"}, {"NOME", "BRUNO"}}});
    AddRecords(office, Area::Accounts, {{{"desc", "ÁGUA"}}});
    AddRecords(office, Area::Texts, {{{"nome", "CONVITE"}}});
    StorePassword(s->gates, Slot::Alterations, "NOVA");
    const auto votersNow = officeRows(t.root(), Area::Voters);
    const auto textsNow = officeRows(t.root(), Area::Texts);
    const auto settingsNow = officeRows(t.root(), Area::Settings);

    RestoreChoice choice;
    choice.parts = {RestorePart::Voters, RestorePart::Accounts, RestorePart::Settings};
    const RestoreOutcome done = RestoreBackup(MakeRestoreContext(*s), archive, choice, {});
    ASSERT_TRUE(done.restored) << done.message.toStdString();
    EXPECT_TRUE(done.message.startsWith(kRestoreDone));
    EXPECT_EQ(officeRows(t.root(), Area::Voters), votersArchived);
    EXPECT_EQ(officeRows(t.root(), Area::Accounts), accountsArchived);
    EXPECT_EQ(officeRows(t.root(), Area::Texts), textsNow); // not chosen
    // The settings came back with the current passwords.
    EXPECT_EQ(officeRows(t.root(), Area::Settings), settingsNow);

    const auto listed = ListBackups(t.root());
    const auto safety = std::find_if(listed.begin(), listed.end(), [](const BackupEntry &e) {
        return e.kind == BackupEntry::SafetyArchive;
    });
    ASSERT_NE(safety, listed.end());
    choice.parts = {RestorePart::Voters};
    ASSERT_TRUE(RestoreBackup(MakeRestoreContext(*s), *safety, choice, {}).restored);
    EXPECT_EQ(officeRows(t.root(), Area::Voters), votersNow);
}

// Workstations of a server office share no folder: another program on the server is named
// from the server's sessions and nothing changes; once it is killed the restore goes ahead.
TEST_F(ServerRestoreFixture, RefusedWhileAnotherProgramIsOnTheServerNamingIt) {
    AddRecords(s->services.store, Area::Voters, {{{"CODIGO", "000001"}, {"NOME", "ANA"}}});
    const BackupEntry archive = exitArchive();
    AddRecords(s->services.store, Area::Voters, {{{"CODIGO", "000002"}, {"NOME", "BRUNO"}}});
    const auto votersNow = officeRows(t.root(), Area::Voters);
    RestoreChoice choice;
    choice.parts = {RestorePart::Voters};

    test::OtherProgram in([&](const test::OtherProgram::Stand &stand) {
        const auto other = OpenOfficeStore(t.root());
        stand("x");
    });
    ASSERT_EQ(in.said(), "x");

    const RestoreOutcome refused = RestoreBackup(MakeRestoreContext(*s), archive, choice, {});
    EXPECT_FALSE(refused.restored);
    EXPECT_TRUE(refused.message.startsWith("Não é possível restaurar a cópia enquanto outras "
                                           "estações estão no sistema:"))
        << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(QSysInfo::machineHostName().left(20)));
    EXPECT_EQ(officeRows(t.root(), Area::Voters), votersNow);

    in.kill();
    RestoreOutcome done;
    for (int i = 0; i < 50 && !done.restored; ++i) {
        done = RestoreBackup(MakeRestoreContext(*s), archive, choice, {});
        if (!done.restored)
            QThread::msleep(100);
    }
    EXPECT_TRUE(done.restored) << done.message.toStdString();
    EXPECT_EQ(officeRows(t.root(), Area::Voters).size(), 1u);
}
