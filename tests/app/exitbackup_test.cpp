#include "exitbackup.h"
#include "fakes.h"
#include "startup.h"
#include "textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::test;

namespace {

QByteArray fileHash(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs what it is asked to start and waits for it, so a test can look at the result.
class WaitingShell : public Shell {
public:
    bool start(const Command &c) override {
        QProcess p;
        p.setWorkingDirectory(c.workingDirectory);
        p.start(c.program, c.arguments);
        if (!p.waitForFinished(60000))
            return false;
        output = p.readAll();
        return p.exitCode() == 0;
    }
    bool openUrl(const QUrl &) override { return true; }
    QByteArray output;
};

TEST(ExitBackupTest, ArchiveNameAndTheArchiversArguments) {
    EXPECT_EQ(ArchiveName(QDate(2026, 3, 5)), "SB260305");
    EXPECT_EQ(ArchiveName(QDate(2031, 12, 31)), "SB311231");

    TempInstall t;
    t.clock.at = QDateTime(QDate(2026, 3, 5), QTime(18, 0));
    Session &s = t.startedSession();
    WriteTextFile(t.data("Extra.Mdb"), "x");
    WriteTextFile(t.data("notas.mdb.txt"), "x");
    const Command c = ArchiverCommand(s);
    EXPECT_EQ(c.program, "/usr/bin/arj");
    ASSERT_GE(c.arguments.size(), 3);
    EXPECT_EQ(c.arguments[0], "a");
    EXPECT_EQ(c.arguments[1], t.root().backupDir() + "/SB260305");
    const QStringList files = c.arguments.mid(2);
    QStringList sorted = files;
    sorted.sort();
    EXPECT_EQ(files, sorted);
    for (const char *name : {"system.MDB", "cadcli.MDB", "cep.mdb", "tela.mdb", "dados5.mdb", "Extra.Mdb",
                             "printer2.mdb", "agendabk.MDB"})
        EXPECT_TRUE(files.contains(t.data(QLatin1String(name)))) << name;
    EXPECT_FALSE(files.contains(t.data("notas.mdb.txt")));
    for (const QString &f : files)
        EXPECT_TRUE(f.endsWith(".mdb", Qt::CaseInsensitive));
}

TEST(ExitBackupTest, CancelWritesTheSettingsAndEndsWithoutArchiving) {
    TempInstall t;
    Session &s = t.startedSession();
    int ends = 0;
    s.endProgram = [&] { ++ends; };
    s.settings.simp = 7;
    s.settings.lista = 3;
    s.writeSetting("valorch", 55.5);
    ExitAndBackup(s);
    EXPECT_EQ(t.dialogs.texts(),
              QStringList({QString::fromUtf8("Deseja efetuar cópia extra de segurança na data de Hoje !!!")}));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(t.shell.started.empty());
    Table sys(Database::open(t.data("system.MDB")), "system");
    sys.moveFirst();
    EXPECT_EQ(sys.number("simp"), 7);
    EXPECT_EQ(sys.number("lista"), 3);
    EXPECT_EQ(sys.number("valorch"), 0);
}

TEST(ExitBackupTest, OkClosesEveryTableAndStartsTheArchiver) {
    TempInstall t;
    Session &s = t.startedSession();
    int ends = 0;
    s.endProgram = [&] { ++ends; };
    QDir(t.root().backupDir()).removeRecursively();
    t.dialogs.answerOk(true);
    ExitAndBackup(s);
    ASSERT_EQ(t.shell.started.size(), 1u);
    EXPECT_EQ(t.shell.started[0].arguments.value(1), t.root().backupDir() + "/SB261213");
    EXPECT_TRUE(QDir(t.root().backupDir()).exists());
    for (auto *p : {&s.system, &s.voters, &s.contas, &s.context, &s.contipo, &s.agenda, &s.agendaBackup, &s.padtxt})
        EXPECT_FALSE(*p);
    EXPECT_EQ(ends, 1);

    // An archiver that cannot start still ends the program.
    TempInstall u;
    Session &s2 = u.startedSession();
    s2.endProgram = [&] { ++ends; };
    u.shell.startSucceeds = false;
    u.dialogs.answerOk(true);
    ExitAndBackup(s2);
    EXPECT_EQ(ends, 2);
}

TEST(ExitBackupTest, RealArchiverKeepsEveryDatabaseIntact) {
    if (!QFile::exists("/usr/bin/arj"))
        GTEST_SKIP() << "arj is not installed";
    TempInstall t;
    WaitingShell shell;
    Session s(t.root(), t.dialogs, t.clock, shell);
    ASSERT_TRUE(StartUp(s, 1280, 1024));
    s.voters->addNew();
    s.voters->setValue("CODIGO", "000001");
    s.voters->setValue("NOME", QString::fromUtf8("JOSÉ DA SILVA"));
    s.voters->update();
    s.endProgram = [] {};

    // Two exits on the same day add to the same archive.
    t.dialogs.answerOk(true);
    ExitAndBackup(s);
    ASSERT_TRUE(StartUp(s, 1280, 1024));
    t.dialogs.answerOk(true);
    ExitAndBackup(s);

    const QStringList archives = QDir(t.root().backupDir()).entryList(QDir::Files);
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
        EXPECT_EQ(fileHash(copy), fileHash(f)) << f.toStdString();
    }
    Table voters(Database::open(out.path() + "/cadcli.MDB"), "cad_inq");
    EXPECT_EQ(voters.recordCount(), 1);
}

class PenDriveTest : public ::testing::Test {
protected:
    TempInstall t;
    Session &s = t.startedSession();
    QTemporaryDir first, second;
    QStringList mounts() const { return {first.path(), second.path()}; }
};

TEST_F(PenDriveTest, DrivesGetLettersFromDInMountOrder) {
    const auto drives = PenDrives({"/media/ana/A", "/media/ana/B", "/run/media/ana/C"});
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].letter, 'D');
    EXPECT_EQ(drives[2].letter, 'F');
    EXPECT_EQ(drives[2].mountPoint, "/run/media/ana/C");

    t.dialogs.answerInput("");
    PenDriveCopy(s, mounts());
    EXPECT_EQ(t.dialogs.shown[0].text, QString("Informe qual o drive ou letra do seu Pendrive !!!\r\n\r\nD  =  ") +
                                           first.path() + "\r\nE  =  " + second.path());
}

TEST_F(PenDriveTest, OnlyAListedLetterCopiesTheVotersDatabase) {
    const QString failed = "Erro ao acessar o Drive , veja no windows explorer a letra do seu pendrive !!! ";
    s.voters->addNew();
    s.voters->setValue("CODIGO", "000001");
    s.voters->setValue("NOME", "ANA");
    s.voters->update();
    struct Case {
        const char *answer;
        bool ok;
    } cases[] = {{"E:", false}, {"", false}, {"../x", false}, {"F", false}, {"DE", false},
                 {"/", false},  {"E", true}, {"d", true}};
    for (const auto &c : cases) {
        QFile::remove(first.path() + "/cadcli.mdb");
        QFile::remove(second.path() + "/cadcli.mdb");
        WriteTextFile(second.path() + "/cadcli.mdb", "cópia antiga"); // replaced on success
        t.dialogs.clear();
        t.dialogs.answerInput(c.answer);
        PenDriveCopy(s, mounts());
        EXPECT_EQ(t.dialogs.last(), c.ok ? QString::fromUtf8("Cópia Efetuada com sucesso !!!") : failed)
            << c.answer;
        const QString target = (QString(c.answer).toUpper() == "D" ? first.path() : second.path()) + "/cadcli.mdb";
        if (c.ok) {
            Table copy(Database::open(target), "cad_inq");
            EXPECT_EQ(copy.recordCount(), 1) << c.answer;
        } else {
            EXPECT_EQ(ReadTextFile(second.path() + "/cadcli.mdb").value_or(""), QString::fromUtf8("cópia antiga"));
            EXPECT_FALSE(QFile::exists(first.path() + "/cadcli.mdb"));
        }
        EXPECT_EQ(QDir(first.path()).entryList(QDir::Files | QDir::Hidden).filter(".novo").size(), 0);
    }
}

TEST_F(PenDriveTest, NoDriveListedFails) {
    t.dialogs.answerInput("D");
    PenDriveCopy(s, {});
    EXPECT_TRUE(t.dialogs.shown[0].text.contains("nenhum pendrive"));
    EXPECT_EQ(t.dialogs.last(), "Erro ao acessar o Drive , veja no windows explorer a letra do seu pendrive !!! ");
}

} // namespace
