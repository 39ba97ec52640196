// Two workstations on one data folder, each a program of its own: what one prints comes from its
// own pass only, whatever the other runs meanwhile, and working folders left by a program that
// ended badly are cleared by the next one.
#include "reportstesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <iostream>
#include <string>

namespace votrana::test {
namespace {

using namespace VoterField;

constexpr const char *kOtherRoot = "VOTRANA_OTHER_WORKSTATION";
constexpr const char *kOtherWaits = "VOTRANA_OTHER_WAITS";

// The other workstation: starts on the data folder it is given, prints zone 266 and, when asked,
// stays running until its input closes.
TEST(OtherWorkstation, DISABLED_PrintsZone266) {
    const QString root = qEnvironmentVariable(kOtherRoot);
    ASSERT_FALSE(root.isEmpty());
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingShell shell;
    AppState s(HostRoot(root), dialogs, clock, shell);
    s.services.store.resetReport(); // as every program does when it starts
    ReportCriteria c;
    c.zone = "266";
    ReportPass pass(s.services, s.selection);
    ASSERT_EQ(pass.run(ReportKind::Listing, c).status, ReportOutcome::Done);
    EXPECT_EQ(s.services.store.open(Area::Report)->recordCount(), 2);
    if (qEnvironmentVariableIsSet(kOtherWaits)) {
        std::cout << "pronto" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    }
}

class PrintoutIsolationTest : public ReportsTest {
  protected:
    void SetUp() override {
        ReportsTest::SetUp();
        AddVoters(*s,
                  {VoterRow("1", "ANA", {{Zona, "1"}}), VoterRow("2", "BIA", {{Zona, "1"}}),
                   VoterRow("3", "CAIO", {{Zona, "266"}}), VoterRow("4", "DAVI", {{Zona, "266"}})});
    }

    // The other workstation's program on this data folder, started with extra environment.
    void startOther(QProcess &p, const QProcessEnvironment &extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kOtherRoot), inst.dir.path());
        for (const QString &k : extra.keys())
            env.insert(k, extra.value(k));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=OtherWorkstation.DISABLED_PrintsZone266",
                 "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    // The names of the listing blocks, as each painting of the preview reads them.
    static QStringList namesIn(const RowSourceFactory &rows) {
        QStringList names;
        auto source = rows();
        while (source->next())
            names << source->value(ReportField::Memo1).section(u'|', 0, 0).trimmed();
        return names;
    }
};

TEST_F(PrintoutIsolationTest, AnotherWorkstationsPassLeavesAnOpenPrintoutAsItWas) {
    ReportCriteria c;
    c.zone = "1";
    ASSERT_EQ(run(ReportKind::Listing, c).status, ReportOutcome::Done);
    const RowSourceFactory rows = PrinterRowSourceFactory(s->services);
    const QStringList mine = {"Nome: ANA", "Nome: BIA"};
    ASSERT_EQ(namesIn(rows), mine);

    QProcess other;
    startOther(other);
    ASSERT_TRUE(other.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(other.readAll());
    ASSERT_EQ(other.exitCode(), 0) << said.toStdString();
    ASSERT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();

    EXPECT_EQ(namesIn(rows), mine);
    EXPECT_EQ(printerRows().size(), 2u);
}

TEST_F(PrintoutIsolationTest, WorkingFoldersOfEndedProgramsGoAndThoseOfRunningOnesStay) {
    QTemporaryDir cache;
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QProcessEnvironment extra;
    extra.insert("XDG_CACHE_HOME", cache.path());
    extra.insert(QString::fromLatin1(kOtherWaits), "1");
    const QString base = cache.path() + "/votrana-impressao";
    const auto folders = [&] { return QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot); };
    const auto waitReady = [](QProcess &p) {
        while (!p.readAll().contains("pronto") && p.state() == QProcess::Running)
            p.waitForReadyRead(1000);
    };

    QProcess crashed, running;
    startOther(crashed, extra);
    waitReady(crashed);
    const QString crashedPid = QString("%1-").arg(crashed.processId());
    crashed.kill(); // ends without removing anything
    ASSERT_TRUE(crashed.waitForFinished(10000));
    ASSERT_EQ(folders().size(), 1);
    EXPECT_TRUE(folders().constFirst().startsWith(crashedPid));
    startOther(running, extra);
    waitReady(running);
    ASSERT_EQ(running.state(), QProcess::Running);
    const QString runningPid = QString("%1-").arg(running.processId());
    // The program that started after the crash cleared the folder left behind.
    ASSERT_EQ(folders().size(), 1);
    EXPECT_TRUE(folders().constFirst().startsWith(runningPid));

    {
        ScriptedDialogs dialogs;
        AppState third(inst.root(), dialogs, inst.clock, inst.shell);
        third.services.store.resetReport();
        const QStringList now = folders();
        EXPECT_EQ(now.size(), 2); // the running one's and this one's
        const auto holds = [&](const QString &pid) {
            return std::any_of(now.begin(), now.end(),
                               [&](const QString &f) { return f.startsWith(pid); });
        };
        EXPECT_TRUE(holds(runningPid));
        EXPECT_FALSE(holds(crashedPid));
    }
    running.closeWriteChannel();
    ASSERT_TRUE(running.waitForFinished(30000));
    EXPECT_EQ(running.exitCode(), 0);
    EXPECT_TRUE(folders().isEmpty()); // each program removes its own as it ends
    if (before.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", before);
}

} // namespace
} // namespace votrana::test
