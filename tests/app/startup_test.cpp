/*
 * Tests start-up over throwaway installations. Start-up writes one trace line to acesso.txt as
 * each stage opens, so the last line shows where a failing start stopped. A 640-pixel-wide screen,
 * a broken database or an unreachable server stops it with a single dialog. A missing data
 * directory is laid out first, but one whose databases are gone is not rebuilt. Other cases cover
 * resetting the print table and rewriting report templates.
 */
#include "fakes.h"
#include "install.h"
#include "officestore.h"
#include "startup.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::test;

namespace {

// Lines end in CRLF. Skipping empty parts drops the piece after the final CRLF, and a missing file
// gives an empty list.
QStringList traceLines(const TempInstall &t) {
    return ReadTextFile(t.data("acesso.txt")).value_or(QString()).split("\r\n", Qt::SkipEmptyParts);
}

TEST(StartUpTest, WritesEveryTraceLineAndOpensEveryTable) {
    TempInstall t;
    AppState &s = t.startedSession();
    // A full start writes all nine lines in this order. The last line comes after the last stage.
    EXPECT_EQ(traceLines(t),
              QStringList({"iniciando  acessos ", "acesso M03", "acesso M04", "acesso M05",
                           "acesso M06 cli", "acesso M07 cont", "acesso M08 agend",
                           "acesso M09 padroes", "acesso M10  seg"}));
    // Each subsystem opens its own cursors after the start; every area must open.
    for (Area a :
         {Area::Settings, Area::Voters, Area::Accounts, Area::AccountNotes, Area::AccountTypes,
          Area::Agenda, Area::AgendaVersions, Area::Texts, Area::PostalCodes, Area::Report})
        EXPECT_TRUE(s.services.store.open(a)->isOpen());
    EXPECT_EQ(s.settings.copy().perf, 1.0);
    EXPECT_EQ(s.startCode, "M03");
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST(StartUpTest, ScreenOf640PixelsStopsWithTheScreenMessage) {
    // Only a width of exactly 640 fails: 641 starts, and the height is 480 in every case.
    for (int width : {640, 800, 1024, 641}) {
        TempInstall t;
        AppState &s = t.session();
        const bool ok = StartUp(s, width, 480);
        EXPECT_EQ(ok, width != 640) << width;
        if (width == 640) {
            ASSERT_EQ(t.dialogs.shown.size(), 1u);
            EXPECT_TRUE(t.dialogs.last().startsWith(
                QString::fromUtf8("A resolução do seu monitor é de 640 x 480")));
            EXPECT_TRUE(t.dialogs.last().contains("\r\n\r\nTalvez"));
            EXPECT_TRUE(t.dialogs.last().contains("suporte@votrana.com.br"));
            // The screen check follows the first trace line, so nothing later is written.
            EXPECT_EQ(traceLines(t).last(), "acesso M03");
        }
    }
}

// Each case breaks the data directory in one way and names the trace line start-up stops at.
TEST(StartUpTest, FailuresStopWithCodeM03AndTheNetworkHintRule) {
    // Each case names the trace line start-up stops at, what rede.txt holds and whether the
    // network hint appears. By these cases, the hint appears when rede.txt is missing or names a
    // network share, and not for "c:".
    struct Case {
        const char *what;
        std::function<void(TempInstall &)> breakIt;
        const char *lastTrace;
        const char *rede; // nullptr: no rede.txt
        bool hint;
    } cases[] = {
        {"null perf",
         [](TempInstall &t) {
             auto cursor = OpenArea(t.root(), Area::Settings);
             Table &sys = *cursor;
             sys.moveFirst();
             sys.edit();
             // A null perf in the only settings record stops start-up at the M05 stage.
             sys.setValue("perf", QVariant());
             sys.update();
         },
         "acesso M05", nullptr, true},
        {"missing voters", [](TempInstall &t) { QFile::remove(t.data("cadcli.MDB")); },
         "acesso M06 cli", "c:", false},
        {"settings without its record",
         [](TempInstall &t) { RawSql(t.data("system.MDB"), "DELETE FROM system"); }, "acesso M05",
         "\\\\servidor\\c", true},
        {"accounts lacking a field",
         [](TempInstall &t) {
             RawSql(t.data("contas.MDB"), "ALTER TABLE contas DROP COLUMN codvend");
         },
         "acesso M07 cont", "c:", false},
        {"missing agenda index",
         [](TempInstall &t) { RawSql(t.data("agendabk.MDB"), "DROP INDEX ix_vagenda2"); },
         "acesso M08 agend", "c:", false},
        {"standard texts not a database",
         [](TempInstall &t) {
             QFile f(t.data("padtxt.MDB"));
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write("texto solto");
         },
         "acesso M09 padroes", "c:", false},
    };
    // Each case gets a fresh installation, and rede.txt is rewritten only when the case gives a
    // path.
    for (auto &c : cases) {
        TempInstall t;
        QFile::remove(t.data("rede.txt"));
        if (c.rede)
            WriteTextFile(t.data("rede.txt"), QString::fromLatin1(c.rede) + "\r\n");
        c.breakIt(t);
        EXPECT_FALSE(StartUp(t.session(), 1280, 1024)) << c.what;
        ASSERT_EQ(t.dialogs.shown.size(), 1u) << c.what;
        const QString m = t.dialogs.last();
        EXPECT_TRUE(m.startsWith("Algo de errado aconteceu !!!")) << c.what;
        EXPECT_TRUE(m.endsWith(" Codigo do erro : M03")) << c.what;
        // The hint is the paragraph asking the user to check the network path just entered.
        EXPECT_EQ(m.contains("caminho da rede agora"), c.hint) << c.what;
        EXPECT_EQ(traceLines(t).last(), c.lastTrace) << c.what;
    }
}

TEST(StartUpTest, EmptyVoterAccountTypeAndTextTablesStillStart) {
    TempInstall t; // the installation leaves them empty
    AppState &s = t.startedSession();
    // Empty tables are valid, and start-up does not insist on any record in them.
    EXPECT_EQ(s.services.store.open(Area::Voters)->recordCount(), 0);
    EXPECT_EQ(s.services.store.open(Area::AccountTypes)->recordCount(), 0);
}

TEST(StartUpTest, ANewAccountGetsItsDataDirectoryLaidOutFirst) {
    TempInstall t;
    // With both directories gone, start-up lays them out again, shows no dialog and reaches the
    // last trace line.
    ASSERT_TRUE(QDir(t.root().dataDir()).removeRecursively());
    ASSERT_TRUE(QDir(t.root().secondDir()).removeRecursively());
    AppState &s = t.session();
    EXPECT_TRUE(StartUp(s, 1024, 768));
    EXPECT_TRUE(t.dialogs.shown.empty()) << t.dialogs.last().toStdString();
    EXPECT_EQ(s.services.store.open(Area::Voters)->recordCount(), 0);
    EXPECT_TRUE(QFile::exists(t.data("system.MDB")));
    EXPECT_EQ(traceLines(t).last(), "acesso M10  seg");
}

TEST(StartUpTest, ADataDirectoryWithoutItsDatabasesStillFails) {
    TempInstall t;
    QDir data(t.root().dataDir());
    // The directory still exists, so it is not laid out again. Start-up fails and does not create
    // system.MDB.
    for (const QString &f : data.entryList({"*.MDB", "*.mdb"}, QDir::Files))
        ASSERT_TRUE(data.remove(f));
    EXPECT_FALSE(StartUp(t.session(), 1024, 768));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.dialogs.last().endsWith(" Codigo do erro : M03"));
    EXPECT_FALSE(QFile::exists(t.data("system.MDB")));
}

// A scaled screen reports fewer pixels than it has; the 640 check is about the real ones.
TEST(StartUpTest, ScreenSizeIsTakenInDevicePixels) {
    struct Case {
        QSize logical;
        qreal ratio;
        QSize device;
    } cases[] = {
        {{640, 512}, 2.0, {1280, 1024}},
        {{640, 480}, 1.0, {640, 480}},
        {{853, 480}, 1.5, {1280, 720}},
        {{1024, 768}, 1.25, {1280, 960}},
    };
    // The logical size is multiplied by the ratio: 640x512 at 2.0 gives 1280x1024, and 853x480 at
    // 1.5 gives 1279.5 wide, which becomes 1280.
    for (const auto &c : cases)
        EXPECT_EQ(DevicePixelSize(c.logical, c.ratio), c.device)
            << c.logical.width() << " x" << c.ratio;
    TempInstall t;
    const QSize scaled = DevicePixelSize({640, 512}, 2.0);
    // A screen reporting 640 logical pixels at ratio 2 is 1280 device pixels wide, so it starts.
    EXPECT_TRUE(StartUp(t.session(), scaled.width(), scaled.height()));
}

TEST(StartUpTest, FailureMessageWording) {
    // With "c:" as the path, the message has no network paragraph and ends with the error code.
    const QString local = StartUpFailureMessage("c:", "M03");
    EXPECT_EQ(
        local,
        QString::fromUtf8(
            "Algo de errado aconteceu !!!\r\nSe os programas abaixo estiverem ligados ou ativos "
            "feche-os \r\n - Crystal Reports  Relatórios \r\n - Graphics Server Graficos\r\n\r\n"
            "Feche todos os programa para que o sistema possa iniciar corretamente.\r\n\r\n"
            "Se ainda não funcionar desligue seu computador e ligue novamente.\r\n\r\n"
            " Codigo do erro : M03"));
    // An empty path puts the network paragraph right after the first line.
    const QString net = StartUpFailureMessage("", "M03");
    EXPECT_TRUE(net.startsWith(
        QString::fromUtf8("Algo de errado aconteceu !!!\r\n\r\nSe o Sr(a) colocou o caminho da "
                          "rede agora ele possivelmente "
                          "está incorreto,\r\n veja se o arquivo de caminho de rede está correto "
                          "\r\n (dentro da pasta "
                          "brumaldo o arquivo de nome rede.txt)\r\nSe os programas")));
}

TEST(StartUpTest, ResetPrintTableEmptiesTheWorkingTable) {
    TempInstall t;
    AppState &s = t.startedSession();
    ResetPrintTable(s);
    auto printer = s.services.store.open(Area::Report);
    for (int i = 0; i < 5; ++i) {
        printer->addNew();
        printer->setValue("t1", QString::number(i));
        printer->update();
    }
    ResetPrintTable(s);
    EXPECT_EQ(s.services.store.open(Area::Report)->recordCount(), 0);
    // Removing printer2.mdb makes the copy step fail, but the reset still deletes the rows.
    QFile::remove(t.data("printer2.mdb")); // a failing copy is skipped; the rows are still deleted
    printer = s.services.store.open(Area::Report);
    printer->addNew();
    printer->setValue("t1", "x");
    printer->update();
    ResetPrintTable(s);
    EXPECT_EQ(s.services.store.open(Area::Report)->recordCount(), 0);
    // A working table that is not there at all comes back from its copy.
    QFile::remove(t.data("printer.MDB"));
    // Reinstalling brings back printer2.mdb. Deleting printer.MDB again leaves only that copy, and
    // the reset rebuilds the working table from it.
    InstallDataDirectory(t.root());
    QFile::remove(t.data("printer.MDB"));
    ResetPrintTable(s);
    EXPECT_EQ(s.services.store.open(Area::Report)->recordCount(), 0);
}

} // namespace

namespace {

TEST(StartUpTest, MissingAndStandInReportTemplatesAreWrittenAtStartKeepingEditedOnes) {
    TempInstall t;
    // The missing malad.rpt must be written. relres.rpt still holds the installation's prepared
    // header and must be replaced. reltot.rpt has been edited and must stay byte for byte.
    QFile::remove(t.data("malad.rpt"));
    WriteTextFile(t.data("relres.rpt"),
                  "# modelo de relatório relres.rpt\r\n# preparado pela instalação; o "
                  "leiaute é definido pelo gerador de relatórios\r\n");
    WriteTextFile(t.data("reltot.rpt"), "# a nossa versão\r\n");
    EXPECT_TRUE(StartUp(t.session(), 1280, 1024));
    EXPECT_TRUE(QFile::exists(t.data("malad.rpt")));
    EXPECT_FALSE(ReadTextFile(t.data("relres.rpt")).value_or("").contains("preparado pela"));
    EXPECT_EQ(ReadTextFile(t.data("reltot.rpt")).value_or(""), "# a nossa versão\r\n");
}

} // namespace

namespace {

// An office whose servidor.txt names a server that does not answer never starts half-connected:
// the session is not made, and the reason names the server.
TEST(StartUpTest, AnOfficeWhoseServerIsUnreachableDoesNotStart) {
    QTemporaryDir dir;
    const HostRoot root(dir.path());
    InstallDataDirectory(root);
    ASSERT_TRUE(WriteTextFile(root.data(QLatin1String(kServerFile)),
                              QStringLiteral("host=/nao/existe port=1 dbname=votrana")));
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingShell shell;
    try {
        // Building the session connects to the server, so an unreachable one throws StoreError
        // from the constructor and no session exists.
        AppState s(root, dialogs, clock, shell);
        FAIL() << "a session started without its server";
    } catch (const StoreError &e) {
        // The shown reason names the host from servidor.txt and points the user to that file.
        const QString shown = ServerFailureMessage(QString::fromUtf8(e.what()));
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Não foi possível conectar ao servidor "
                                                    "/nao/existe:")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("servidor.txt"))) << shown.toStdString();
    }
}

} // namespace
