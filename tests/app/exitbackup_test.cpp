/*
 * Tests the exit backup of the databases, using an install whose clock reads 13/12/2026, so the
 * day's archive is SB261213.arj. The first tests cover the archive name (SB plus year, month and
 * day), the archiver's command line, the sorted list of database files, and the exit question,
 * whose refusal only writes the settings and ends. On OK, the databases are copied into a
 * copia_saida- staging folder in the data directory. The archiver then adds them ("a") to an
 * archive under its own name beside the day's archive, and tests that archive ("t") before it
 * takes the day's name. Failures are reported, and the program still ends. Further tests run the
 * real arj against a concurrent writer and simultaneous exits, which share the .copia_saida.trava
 * lock in the backup folder; they also cover leftovers of a killed exit, the copy to a pen drive
 * and an office kept on a database server.
 */
#include "exitbackup.h"
#include "fakes.h"
#include "fields.h"
#include "history.h"
#include "officestore.h"
#include "postgres/pgstore.h"
#include "schema.h"
#include "serverdb.h"
#include "startup.h"
#include "storecopy.h"
#include "textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace votrana;
using namespace votrana::test;

namespace {

// Hashes the whole file with SHA-256 so that an extracted copy can be compared byte for byte with
// the file it came from. A file that does not open gives an empty array.
QByteArray fileHash(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs what it is asked to start and waits for it, so a test can look at the result.
class WaitingShell : public Shell {
  public:
    // Waits up to 60 seconds. A process still running after that counts as failed; otherwise only
    // exit code 0 counts as success. The standard output is kept in output.
    bool start(const Command &c) override {
        QProcess p;
        p.setWorkingDirectory(c.workingDirectory);
        p.start(c.program, c.arguments);
        if (!p.waitForFinished(60000))
            return false;
        output = p.readAll();
        return p.exitCode() == 0;
    }
    // Works like start, but returns the exit code itself, or -1 when the 60 seconds run out.
    int run(const Command &c) override {
        QProcess p;
        p.setWorkingDirectory(c.workingDirectory);
        p.start(c.program, c.arguments);
        if (!p.waitForFinished(60000))
            return -1;
        output = p.readAll();
        return p.exitCode();
    }
    // Opens nothing and just reports success.
    bool openUrl(const QUrl &) override { return true; }
    QByteArray output;
};

TEST(ExitBackupTest, ArchiveNameAndTheArchiversArguments) {
    // The name is SB followed by the two-digit year, month and day, so 2031-12-31 gives SB311231.
    EXPECT_EQ(ArchiveName(QDate(2026, 3, 5)), "SB260305");
    EXPECT_EQ(ArchiveName(QDate(2031, 12, 31)), "SB311231");

    TempInstall t;
    t.clock.at = QDateTime(QDate(2026, 3, 5), QTime(18, 0));
    AppState &s = t.startedSession();
    WriteTextFile(t.data("Extra.Mdb"), "x");
    WriteTextFile(t.data("notas.mdb.txt"), "x");
    EXPECT_EQ(ArchivePath(t.root(), QDate(2026, 3, 5)), t.root().backupDir() + "/SB260305.arj");
    const Command c =
        ArchiverCommand(s, "/tmp/staging", "/tmp/a.arj", {"cadcli.MDB", "system.MDB"});
    EXPECT_EQ(c.program, "/usr/bin/arj");
    EXPECT_EQ(c.arguments,
              QStringList({"a", "-w/tmp/staging", "/tmp/a.arj", "cadcli.MDB", "system.MDB"}));
    EXPECT_EQ(c.workingDirectory, "/tmp/staging");
    const QStringList files = DatabaseFiles(t.root());
    // DatabaseFiles must come back already sorted.
    QStringList sorted = files;
    sorted.sort();
    EXPECT_EQ(files, sorted);
    // The .mdb extension matches in any case, so Extra.Mdb is listed. A name where .mdb is
    // followed by another extension, such as notas.mdb.txt, is not listed.
    for (const char *name : {"system.MDB", "cadcli.MDB", "cep.mdb", "tela.mdb", "dados5.mdb",
                             "Extra.Mdb", "printer2.mdb", "agendabk.MDB"})
        EXPECT_TRUE(files.contains(t.data(QLatin1String(name)))) << name;
    EXPECT_FALSE(files.contains(t.data("notas.mdb.txt")));
}

TEST(ExitBackupTest, CancelWritesTheSettingsAndEndsWithoutArchiving) {
    TempInstall t;
    AppState &s = t.startedSession();
    int ends = 0;
    s.services.endProgram = [&] { ++ends; };
    s.settings.copy().simp = 7;
    s.settings.copy().lista = 3;
    s.settings.write("valorch", 55.5);
    // With no OK answer queued, the exit asks its one question, starts and runs nothing, and ends
    // once.
    ExitAndBackup(s);
    EXPECT_EQ(t.dialogs.texts(),
              QStringList({QString::fromUtf8(
                  "Deseja efetuar cópia extra de segurança na data de Hoje !!!")}));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(t.shell.started.empty());
    EXPECT_TRUE(t.shell.ran.empty());
    auto sys = OpenArea(t.root(), Area::Settings);
    sys->moveFirst();
    EXPECT_EQ(sys->number("simp"), 7);
    EXPECT_EQ(sys->number("lista"), 3);
    // The exit writes the run's copy of the settings, so simp and lista are stored. The 55.5
    // written straight to valorch before the exit is not there afterwards.
    EXPECT_EQ(sys->number("valorch"), 0);
}

// Staging folders of exits, in the data directory.
QStringList stagingFolders(const TempInstall &t) {
    // Lists only the folders, so that a staging folder left behind by an exit shows up here.
    return QDir(t.root().dataDir()).entryList({"copia_saida*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Everything in the backup folder, hidden files too, but the exits' lock.
QStringList backupFiles(const TempInstall &t) {
    // Hidden files are included so that a hidden partial archive would be seen. The lock file is
    // dropped because it stays in the folder after the exits.
    QStringList files = QDir(t.root().backupDir()).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(".copia_saida.trava");
    return files;
}

// Stands for the archiver: "a" writes a small archive at its archive argument, "t" finds it whole.
void WriteFakeArchiver(const TempInstall &t, AppState &s) {
    // "$1" is the command and "$3" is the archive path, following the order "a", "-w" folder,
    // archive, files. On "t" the script writes nothing and exits 0, so the archive's test passes.
    WriteTextFile(t.data("arquivador.sh"),
                  "#!/bin/sh\nif [ \"$1\" = a ]; then echo arquivo > \"$3\"; fi\n");
    QFile::setPermissions(t.data("arquivador.sh"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Setting cmd_arj makes the exit run this script in place of the archiver.
    s.settings.write("cmd_arj", t.data("arquivador.sh"));
}

TEST(ExitBackupTest, OkArchivesSnapshotsTestsTheArchiveAndEnds) {
    TempInstall t;
    int ends = 0;
    // Records each command it runs and the files in that command's working folder at that moment,
    // so the test can see what the staging folder held while the archiver ran.
    struct Recording : public WaitingShell {
        int run(const Command &c) override {
            ran.push_back(c);
            stagingSeen << QDir(c.workingDirectory).entryList(QDir::Files);
            return WaitingShell::run(c);
        }
        std::vector<Command> ran;
        QStringList stagingSeen;
    } recording;
    // The session is built on the recording shell rather than through startedSession.
    AppState s(t.root(), t.dialogs, t.clock, recording);
    ASSERT_TRUE(StartUp(s, 1280, 1024));
    s.services.endProgram = [&] { ++ends; };
    // With the backup folder gone, the exit has to create it.
    QDir(t.root().backupDir()).removeRecursively();
    WriteFakeArchiver(t, s);
    t.dialogs.answerOk(true);
    ExitAndBackup(s);
    ASSERT_EQ(recording.ran.size(), 2u);
    const QStringList add = recording.ran[0].arguments;
    EXPECT_EQ(add.value(0), "a");
    EXPECT_EQ(add.value(1), "-w" + recording.ran[0].workingDirectory);
    // The staging folder is in the data directory, under a copia_saida- name of its own.
    EXPECT_TRUE(recording.ran[0].workingDirectory.startsWith(t.data("copia_saida-")));
    // The archiver writes beside the day's archive, under a name of its own.
    EXPECT_EQ(QFileInfo(add.value(2)).path(), t.root().backupDir());
    // The archive is written under a temporary name in the backup folder, not straight under the
    // day's name.
    EXPECT_NE(add.value(2), ArchivePath(t.root(), t.clock.today()));
    EXPECT_TRUE(add.contains("cadcli.MDB"));
    EXPECT_TRUE(recording.stagingSeen.contains("cadcli.MDB"));
    // The second run tests ("t") the same temporary archive that the first run wrote.
    EXPECT_EQ(recording.ran[1].arguments, QStringList({"t", add.value(2)}));
    // After the test passes, only the day's archive is left in the backup folder, holding what the
    // script wrote.
    EXPECT_EQ(backupFiles(t), QStringList({"SB261213.arj"}));
    EXPECT_EQ(ReadTextFile(ArchivePath(t.root(), t.clock.today())).value_or(""), "arquivo\n");
    EXPECT_TRUE(stagingFolders(t).isEmpty());
    // The one text is the exit question; a successful exit adds no message.
    EXPECT_EQ(t.dialogs.texts().size(), 1);
    EXPECT_EQ(ends, 1);

    // An archive that fails to be made or to test whole is reported, and the program still ends.
    for (int code : {-1, 2}) {
        TempInstall u;
        AppState &s2 = u.startedSession();
        s2.services.endProgram = [&] { ++ends; };
        u.shell.runExitCode = code;
        u.dialogs.answerOk(true);
        ExitAndBackup(s2);
        EXPECT_EQ(u.dialogs.last(), kArchiveFailed) << code;
        EXPECT_TRUE(stagingFolders(u).isEmpty());
    }
    // One end comes from the successful exit and one from each of the two failed exits.
    EXPECT_EQ(ends, 3);
}

// Adds one voter row with the given CODIGO and NOME and saves it with update.
void addVoter(Table &t, const QString &code, const QString &name) {
    t.addNew();
    t.setValue("CODIGO", code);
    t.setValue("NOME", name);
    t.update();
}

TEST(ExitBackupTest, RealArchiverKeepsEveryDatabaseIntact) {
    if (!QFile::exists("/usr/bin/arj"))
        GTEST_SKIP() << "arj is not installed";
    TempInstall t;
    WaitingShell shell;
    AppState s(t.root(), t.dialogs, t.clock, shell);
    ASSERT_TRUE(StartUp(s, 1280, 1024));
    addVoter(*s.services.store.open(Area::Voters), "000001", QString::fromUtf8("JOSÉ DA SILVA"));
    s.services.endProgram = [] {};

    // Two exits on the same day add to the same archive.
    t.dialogs.answerOk(true);
    // StartUp opens the session again after the first exit, so the second exit runs from a fresh
    // start on the same day.
    ExitAndBackup(s);
    ASSERT_TRUE(StartUp(s, 1280, 1024));
    t.dialogs.answerOk(true);
    ExitAndBackup(s);
    EXPECT_EQ(t.dialogs.texts().size(), 2) << t.dialogs.texts().join('|').toStdString();

    const QStringList archives = QDir(t.root().backupDir()).entryList(QDir::Files);
    // Both exits add to one archive named for the day.
    ASSERT_EQ(archives.size(), 1) << archives.join(' ').toStdString();
    EXPECT_TRUE(archives[0].startsWith("SB261213"));
    const QString archive = t.root().backupDir() + "/" + archives[0];

    QProcess list;
    list.start("/usr/bin/arj", {"l", archive});
    ASSERT_TRUE(list.waitForFinished(60000));
    const QString listing = QString::fromLocal8Bit(list.readAll());
    const QStringList files = DatabaseFiles(t.root());
    ASSERT_GT(files.size(), 10);
    for (const QString &f : files)
        EXPECT_TRUE(listing.contains(QFileInfo(f).fileName())) << f.toStdString();

    QTemporaryDir out;
    QProcess extract;
    extract.setWorkingDirectory(out.path());
    extract.start("/usr/bin/arj", {"e", archive, "-y"});
    ASSERT_TRUE(extract.waitForFinished(60000));
    for (const QString &f : files) {
        const QString copy = out.path() + "/" + QFileInfo(f).fileName();
        ASSERT_TRUE(QFile::exists(copy)) << f.toStdString();
        // These four files must match their originals byte for byte. The other databases are only
        // required to pass the integrity check.
        if (f.endsWith("tela.mdb") || f.endsWith("ajuda.mdb") || f.endsWith("helps.mdb") ||
            f.endsWith("dados5.mdb"))
            EXPECT_EQ(fileHash(copy), fileHash(f)) << f.toStdString();
        else
            EXPECT_EQ(IntegrityCheck(copy), "ok") << f.toStdString();
    }
    // The voter added before the exits is in the extracted voters database.
    EXPECT_EQ(OpenTableAt(out.path() + "/cadcli.MDB", "cad_inq")->recordCount(), 1);
}

// Another workstation keeps including voters while the archive is made; every archive must
// extract to whole databases.
TEST(ExitBackupTest, ArchivesMadeWhileAnotherWorkstationWritesAreWhole) {
    if (!QFile::exists("/usr/bin/arj"))
        GTEST_SKIP() << "arj is not installed";
    TempInstall t;
    WaitingShell shell;
    AppState s(t.root(), t.dialogs, t.clock, shell);
    ASSERT_TRUE(StartUp(s, 1280, 1024));
    s.services.endProgram = [] {};
    {
        auto voters = s.services.store.open(Area::Voters);
        // The 3000 starting voters go in with one transaction.
        Transaction tx(*voters);
        for (int i = 0; i < 3000; ++i)
            addVoter(*voters, QString::number(i + 1),
                     QString("ELEITOR %1 COM UM NOME BEM COMPRIDO").arg(i));
        tx.commit();
    }
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // A second store on the same files, as another workstation would use, commits 20 voters at a
    // time until stop is set.
    std::thread writer([&] {
        auto store = OpenFileStore(t.root());
        auto voters = store->open(Area::Voters);
        int n = 100000;
        while (!stop) {
            Transaction tx(*voters);
            for (int k = 0; k < 20; ++k, ++n)
                addVoter(*voters, QString::number(n), QString("NOVO %1").arg(n));
            tx.commit();
            ++written;
        }
    });
    for (int round = 0; round < 20; ++round) {
        // Removing the backup folder makes each round build its archive from nothing rather than
        // add to the last one.
        QDir(t.root().backupDir()).removeRecursively();
        t.dialogs.clear();
        t.dialogs.answerOk(true);
        ExitAndBackup(s);
        ASSERT_EQ(t.dialogs.texts().size(), 1)
            << round << t.dialogs.texts().join('|').toStdString();
        QTemporaryDir out;
        QProcess extract;
        extract.setWorkingDirectory(out.path());
        extract.start("/usr/bin/arj", {"e", t.root().backupDir() + "/SB261213.arj", "-y"});
        ASSERT_TRUE(extract.waitForFinished(60000));
        EXPECT_EQ(IntegrityCheck(out.path() + "/cadcli.MDB"), "ok") << round;
        // Each extracted copy must hold at least the 3000 voters committed before the writer
        // started, however far the writer has got.
        EXPECT_GE(OpenTableAt(out.path() + "/cadcli.MDB", "cad_inq")->recordCount(), 3000) << round;
    }
    stop = true;
    writer.join();
    // Shows that the writer committed at least once before it was stopped.
    EXPECT_GT(written.load(), 0);
}

// Two workstations leave at the same moment, over and over: every exit archives, and the day's
// archive is always whole and holds every database.
TEST(ExitBackupTest, TwoExitsAtOnceBothArchiveWhole) {
    if (!QFile::exists("/usr/bin/arj"))
        GTEST_SKIP() << "arj is not installed";
    TempInstall t;
    WaitingShell shellA, shellB;
    ScriptedDialogs dialogsB;
    // Two sessions share one install and one clock but each has its own shell; b also has its own
    // dialogs.
    AppState a(t.root(), t.dialogs, t.clock, shellA);
    AppState b(t.root(), dialogsB, t.clock, shellB);
    ASSERT_TRUE(StartUp(a, 1280, 1024));
    ASSERT_TRUE(StartUp(b, 1280, 1024));
    addVoter(*a.services.store.open(Area::Voters), "000001", "ANA");
    for (int round = 0; round < 4; ++round) {
        std::atomic<bool> okB{false};
        // MakeExitArchive archives without asking or ending, so the two sessions can archive at
        // the same moment.
        std::thread other([&] { okB = MakeExitArchive(b); });
        const bool okA = MakeExitArchive(a);
        other.join();
        EXPECT_TRUE(okA) << round;
        EXPECT_TRUE(okB) << round;
        // Both exits leave a single day's archive and no staging folder.
        EXPECT_EQ(backupFiles(t), QStringList({"SB261213.arj"})) << round;
        EXPECT_TRUE(stagingFolders(t).isEmpty()) << round;

        QTemporaryDir out;
        QProcess extract;
        extract.setWorkingDirectory(out.path());
        extract.start("/usr/bin/arj", {"e", ArchivePath(t.root(), t.clock.today()), "-y"});
        ASSERT_TRUE(extract.waitForFinished(60000));
        EXPECT_EQ(extract.exitCode(), 0) << round;
        for (const QString &f : DatabaseFiles(t.root()))
            EXPECT_TRUE(QFile::exists(out.path() + "/" + QFileInfo(f).fileName()))
                << round << f.toStdString();
        EXPECT_EQ(IntegrityCheck(out.path() + "/cadcli.MDB"), "ok") << round;
    }
}

// An exit killed midway left its staging folder, a partial archive and the archiver's temporary
// file; the next exit removes them, and an archiver that fails leaves the day's archive as it was.
TEST(ExitBackupTest, LeftoversGoAndAFailedArchiverKeepsTheDaysArchive) {
    TempInstall t;
    WaitingShell shell;
    AppState s(t.root(), t.dialogs, t.clock, shell);
    ASSERT_TRUE(StartUp(s, 1280, 1024));
    // The day's archive exists beforehand with a known text, so the test can tell whether a failed
    // exit touched it.
    const QString archive = ArchivePath(t.root(), t.clock.today());
    WriteTextFile(archive, "arquivo de hoje");
    // Leaves what a killed exit would: the archiver's temporary file and a hidden partial archive
    // in the backup folder, a staging folder holding a database, and a staging folder holding an
    // archiver temporary file.
    WriteTextFile(t.root().backupDir() + "/ARJTEMP.$00", "x");
    WriteTextFile(t.root().backupDir() + "/.SB261213.5f3a.parcial.arj", "x");
    WriteTextFile(t.root().backupDir() + "/SB261212.arj", "arquivo de ontem");
    QDir().mkpath(t.data("copia_saida-Ab12Cd"));
    WriteTextFile(t.data("copia_saida-Ab12Cd/cadcli.MDB"), "x");
    QDir().mkpath(t.data("copia_saida"));
    WriteTextFile(t.data("copia_saida/ARJTEMP.$01"), "x");

    // The archiver writes half an archive, then dies.
    WriteTextFile(t.data("arquivador.sh"),
                  "#!/bin/sh\nif [ \"$1\" = a ]; then echo meio > \"$3\"; exit 3; fi\n");
    QFile::setPermissions(t.data("arquivador.sh"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    s.settings.write("cmd_arj", t.data("arquivador.sh"));
    // The script writes "meio" to the temporary archive and exits with 3, so the exit fails.
    EXPECT_FALSE(MakeExitArchive(s));
    EXPECT_EQ(ReadTextFile(archive).value_or(""), QString("arquivo de hoje"));
    // The leftovers are gone, while yesterday's archive and today's unchanged archive remain.
    EXPECT_EQ(backupFiles(t), QStringList({"SB261212.arj", "SB261213.arj"}));
    EXPECT_TRUE(stagingFolders(t).isEmpty());

    WriteFakeArchiver(t, s);
    // With the working script, the new archive replaces today's archive, and yesterday's archive
    // is left alone.
    EXPECT_TRUE(MakeExitArchive(s));
    EXPECT_EQ(ReadTextFile(archive).value_or(""), QString("arquivo\n"));
    EXPECT_EQ(ReadTextFile(t.root().backupDir() + "/SB261212.arj").value_or(""),
              QString("arquivo de ontem"));
}

// Another workstation's exit holds the day's archive: this exit waits for it, then archives.
TEST(ExitBackupTest, AnExitWaitsForTheOneArchivingBeforeIt) {
    TempInstall t;
    WaitingShell shell;
    AppState s(t.root(), t.dialogs, t.clock, shell);
    ASSERT_TRUE(StartUp(s, 1280, 1024));
    WriteFakeArchiver(t, s);
    QDir().mkpath(t.root().backupDir());
    // Holds the exits' lock file in the backup folder with an exclusive flock, as another exit
    // archiving would.
    const int other =
        ::open(QFile::encodeName(t.root().backupDir() + "/.copia_saida.trava").constData(),
               O_RDWR | O_CREAT, 0660);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::atomic<int> result{-1};
    // The exit runs on its own thread, and result stays -1 until the exit returns.
    std::thread exiting([&] { result = MakeExitArchive(s) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // After 800 ms the exit is still waiting and has not written the day's archive.
    EXPECT_EQ(result.load(), -1);
    EXPECT_FALSE(QFile::exists(ArchivePath(t.root(), t.clock.today())));
    ::close(other); // the other exit is done
    exiting.join();
    // Closing the descriptor releases the flock, so the waiting exit goes on and succeeds.
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(ReadTextFile(ArchivePath(t.root(), t.clock.today())).value_or(""),
              QString("arquivo\n"));
}

class PenDriveTest : public ::testing::Test {
  protected:
    TempInstall t;
    // t is declared before s, so the install already exists when startedSession is called on it.
    AppState &s = t.startedSession();
    QTemporaryDir first, second;
    // The two temporary folders stand for two mounted drives, D and E.
    QStringList mounts() const { return {first.path(), second.path()}; }
};

TEST_F(PenDriveTest, DrivesGetLettersFromDInMountOrder) {
    // Letters start at D and follow the order of the mount list, so the third mount point gets F.
    const auto drives = PenDrives({"/media/ana/A", "/media/ana/B", "/run/media/ana/C"});
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].letter, 'D');
    EXPECT_EQ(drives[2].letter, 'F');
    EXPECT_EQ(drives[2].mountPoint, "/run/media/ana/C");

    // An empty answer is enough to see the prompt.
    t.dialogs.answerInput("");
    PenDriveCopy(s, mounts());
    // The prompt lists each letter with its mount point, one per line.
    EXPECT_EQ(t.dialogs.shown[0].text,
              QString("Informe qual o drive ou letra do seu Pendrive !!!\r\n\r\nD  =  ") +
                  first.path() + "\r\nE  =  " + second.path());
}

TEST_F(PenDriveTest, OnlyAListedLetterCopiesTheVotersDatabase) {
    const QString failed =
        "Erro ao acessar o Drive , veja no windows explorer a letra do seu pendrive !!! ";
    addVoter(*s.services.store.open(Area::Voters), "000001", "ANA");
    struct Case {
        const char *answer;
        bool ok;
    } cases[] = {{"E:", false}, {"", false},  {"../x", false}, {"F", false},
                 {"DE", false}, {"/", false}, {"E", true},     {"d", true}};
    // Only a bare listed letter, in either case, copies. A colon, a path, the unlisted F, two
    // letters, an empty answer or "/" all fail with the same message.
    for (const auto &c : cases) {
        QFile::remove(first.path() + "/cadcli.mdb");
        QFile::remove(second.path() + "/cadcli.mdb");
        // The old copy on E shows that a success replaces the file and a failure leaves it as it
        // was.
        WriteTextFile(second.path() + "/cadcli.mdb", "cópia antiga"); // replaced on success
        t.dialogs.clear();
        t.dialogs.answerInput(c.answer);
        PenDriveCopy(s, mounts());
        EXPECT_EQ(t.dialogs.last(),
                  c.ok ? QString::fromUtf8("Cópia Efetuada com sucesso !!!") : failed)
            << c.answer;
        // The answer "D" goes to the first folder; every other answer is checked against the
        // second.
        const QString target =
            (QString(c.answer).toUpper() == "D" ? first.path() : second.path()) + "/cadcli.mdb";
        if (c.ok) {
            EXPECT_EQ(OpenTableAt(target, "cad_inq")->recordCount(), 1) << c.answer;
        } else {
            EXPECT_EQ(ReadTextFile(second.path() + "/cadcli.mdb").value_or(""),
                      QString::fromUtf8("cópia antiga"));
            EXPECT_FALSE(QFile::exists(first.path() + "/cadcli.mdb"));
        }
        // After every case, no file with .novo in its name is left on D.
        EXPECT_EQ(QDir(first.path()).entryList(QDir::Files | QDir::Hidden).filter(".novo").size(),
                  0);
    }
}

TEST_F(PenDriveTest, NoDriveListedFails) {
    t.dialogs.answerInput("D");
    // With no mount points, the prompt says there is no pen drive, and even the answer D fails.
    PenDriveCopy(s, {});
    EXPECT_TRUE(t.dialogs.shown[0].text.contains("nenhum pendrive"));
    EXPECT_EQ(t.dialogs.last(),
              "Erro ao acessar o Drive , veja no windows explorer a letra do seu pendrive !!! ");
}

} // namespace

namespace {

// The exit archive of an office on a server holds the same databases, written from the
// server, so that it opens in the embedded mode; the workstation's own out-of-date copies of
// the areas stay out.
TEST(ExitBackupTest, TheArchiveOfAServerOfficeHoldsTheServersRecordsAsFiles) {
    if (!QFile::exists("/usr/bin/arj"))
        GTEST_SKIP() << "arj is not installed";
    ServerDatabase db;
    if (!db.available())
        GTEST_SKIP() << ServerDatabase::skipNotice().toStdString();
    TempInstall t;
    // The server gets the schema and then the office's tables copied from the files. Writing
    // kServerFile makes StartUp open the server.
    InitServerSchema(db.conninfo());
    {
        auto files = OpenFileStore(t.root());
        auto server = OpenServerStore(db.conninfo());
        CopyOffice(*files, *server);
    }
    WriteTextFile(t.data(kServerFile), db.conninfo());
    WaitingShell shell;
    AppState s(t.root(), t.dialogs, t.clock, shell);
    ASSERT_TRUE(StartUp(s, 1280, 1024));
    // The voter goes to the server, so the workstation's own voters file stays empty.
    addVoter(*s.services.store.open(Area::Voters), "000001", QString::fromUtf8("JOSÉ DA SILVA"));
    {
        // The text is added through OpenRecorded, which leaves a history row. The voter was added
        // through the plain store and leaves none.
        auto letter = OpenRecorded(s.services.store, t.clock, Area::Texts);
        letter->addNew();
        letter->setValue(TextField::Nome, "CARTA");
        letter->update();
    }
    s.services.endProgram = [] {};
    t.dialogs.answerOk(true);
    ExitAndBackup(s);
    EXPECT_EQ(t.dialogs.texts().size(), 1) << t.dialogs.texts().join('|').toStdString();

    QTemporaryDir out;
    QProcess extract;
    extract.setWorkingDirectory(out.path());
    extract.start("/usr/bin/arj", {"e", ArchivePath(t.root(), t.clock.today()), "-y"});
    ASSERT_TRUE(extract.waitForFinished(60000));
    for (const QString &f : DatabaseFiles(t.root())) {
        const QString copy = out.path() + "/" + QFileInfo(f).fileName();
        ASSERT_TRUE(QFile::exists(copy)) << f.toStdString();
        // Files named in the table definitions are written from the server and checked whole. The
        // other files are compared byte for byte.
        const bool area = std::any_of(AllTables().begin(), AllTables().end(),
                                      [&](const TableDef &d) { return f.endsWith('/' + d.file); });
        if (area)
            EXPECT_EQ(IntegrityCheck(copy), "ok") << f.toStdString();
        else
            EXPECT_EQ(fileHash(copy), fileHash(f)) << f.toStdString(); // the small switch files
    }
    EXPECT_EQ(OpenTableAt(out.path() + "/cadcli.MDB", "cad_inq")->recordCount(), 1);
    EXPECT_EQ(OpenTableAt(t.data("cadcli.MDB"), "cad_inq")->recordCount(), 0);
    // The settings database in the archive holds one row.
    EXPECT_EQ(OpenTableAt(out.path() + "/system.MDB", "system")->recordCount(), 1);
    // Each area's file carries its history rows, as the files keep them.
    const QString texts = out.path() + "/" + AreaDef(Area::Texts).file;
    // The text's history row is in the texts file. The voters file holds none, and there is no
    // separate history database.
    EXPECT_EQ(OpenTableAt(texts, "historico")->recordCount(), 1);
    EXPECT_EQ(OpenTableAt(out.path() + "/cadcli.MDB", "historico")->recordCount(), 0);
    EXPECT_FALSE(QFile::exists(out.path() + "/historico.MDB"));
}

} // namespace
