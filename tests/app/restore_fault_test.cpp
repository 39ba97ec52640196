/*
 * Checks that a restore is all or nothing. An archive of the current store is built with `arj`,
 * then the data is changed in every database it holds. A child program restores the archive and is
 * killed after step 1, 2 and so on, until a run finishes unkilled. After each run
 * `Presence::enter` is called, and every file must then match either the old data or the archive,
 * with each database whole. A second test shows that a live program holding the data directory
 * blocks a restore until it is killed.
 */
#include "dbcheck.h"
#include "fakes.h"
#include "fileswap.h"
#include "presence.h"
#include "qtseams.h"
#include "restore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

#include <csignal>

using namespace votrana;
using namespace votrana::test;

namespace {

// A missing file gives a value that no SHA-256 equals, so it counts as neither old nor restored.
QByteArray fileHash(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "sumiu";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The code is padded to six digits: i = 42 gives "000042".
std::vector<Fields> voters(int from, int count) {
    std::vector<Fields> out;
    for (int i = from; i < from + count; ++i)
        out.push_back({{"CODIGO", QString::number(i).rightJustified(6, u'0')},
                       {"NOME", QStringLiteral("ELEITOR %1").arg(i)},
                       {"fones", "0800" + QString::number(i)}});
    return out;
}

} // namespace

// A restore killed after any of its steps leaves, once the next program has entered, either
// every file as it was or every file as the archive has it, each database whole.
TEST(RestoreFaultTest, KilledAtAnyStepTheDataIsAllOldOrAllRestored) {
    if (!QFile::exists("/usr/bin/arj"))
        GTEST_SKIP() << "arj is not installed";
    TempInstall t;
    if (QFileInfo::exists(t.data("servidor.txt")))
        GTEST_SKIP() << "an office on the server does not restore from files yet";
    Store &store = t.session().services.store;
    AddRecords(store, Area::Voters, voters(1, 300));

    // The archive to restore, and what each of its files holds.
    QTemporaryDir work;
    const QString snap = work.path() + "/copia";
    QDir().mkpath(snap);
    // Writes a copy of each store file into `snap` and returns their names. These are the
    // archive's contents and the files compared later.
    const QStringList names = store.snapshotAll(snap);
    const QString archive = work.path() + "/SB261201.arj";
    QProcess arj;
    arj.setWorkingDirectory(snap);
    arj.start("/usr/bin/arj", QStringList{"a", "-w" + snap, archive} + names);
    ASSERT_TRUE(arj.waitForFinished(60000));
    ASSERT_EQ(arj.exitCode(), 0);
    // Both maps are keyed by file name: `restored` holds the archive's hashes and `old` the
    // pre-restore hashes.
    std::map<QString, QByteArray> restored, old;
    for (const QString &n : names)
        restored[n] = fileHash(snap + "/" + n);

    // The data as it is now, different in every database the archive holds.
    AddRecords(store, Area::Voters, voters(301, 500));
    // The accounts and texts records make these databases differ as well. If a file were the same
    // in both states, `allOld` and `allRestored` could both be true.
    AddRecords(store, Area::Accounts, {{{"desc", "LUZ"}}});
    AddRecords(store, Area::Texts, {{{"nome", "CARTA"}, {"texto", "Prezado"}}});
    const QString kept = work.path() + "/atual";
    QDir().mkpath(kept);
    for (const QString &n : names) {
        ASSERT_TRUE(QFile::copy(t.data(n), kept + "/" + n));
        old[n] = fileHash(t.data(n));
    }
    // Every round starts from the same old data. Journals and the backup directory from the last
    // run are removed as well.
    const auto putOldBack = [&] {
        for (const QString &n : names) {
            QFile::remove(t.data(n));
            QFile::remove(t.data(n) + "-journal");
            ASSERT_TRUE(QFile::copy(kept + "/" + n, t.data(n)));
        }
        QDir(t.root().backupDir()).removeRecursively();
    };

    int killed = 0, endedOld = 0, endedRestored = 0;
    // Step N kills the child after its Nth step. The first run that exits on its own ends the
    // loop, and 99 caps it.
    for (int step = 1; step < 100; ++step) {
        putOldBack();
        QProcess child;
        child.start(RESTORE_FAULT_CHILD, {t.root().root(), archive, QString::number(step)});
        ASSERT_TRUE(child.waitForFinished(120000)) << step;
        // `SIGKILL` makes the child's exit a `CrashExit`. A normal exit must return 0, meaning
        // restored.
        const bool wasKilled = child.exitStatus() == QProcess::CrashExit;
        if (!wasKilled) {
            ASSERT_EQ(child.exitCode(), 0) << step << child.readAllStandardError().toStdString();
        }

        // The next program to start finishes what the killed one left.
        EXPECT_NO_THROW(Presence::enter(t.root(), std::chrono::seconds(5))) << step;
        EXPECT_FALSE(SwapInterrupted(t.root()));
        bool allOld = true, allRestored = true;
        for (const QString &n : names) {
            const QByteArray h = fileHash(t.data(n));
            allOld = allOld && h == old[n];
            allRestored = allRestored && h == restored[n];
            if (IsDatabaseFile(t.data(n))) {
                EXPECT_EQ(DatabaseIntegrity(t.data(n)), "ok") << n.toStdString() << " " << step;
            }
        }
        // Exactly one of the two must hold; a mix of old and restored files fails.
        EXPECT_TRUE(allOld != allRestored) << "step " << step << ": a mix of old and restored";
        endedOld += allOld;
        endedRestored += allRestored;
        if (!wasKilled)
            break;
        ++killed;
    }
    // At least 20 killed runs, some ending old and some restored. The unkilled last run accounts
    // for one restored ending, so more than one is required.
    EXPECT_GE(killed, 20);
    EXPECT_GT(endedOld, 0);
    EXPECT_GT(endedRestored, 1);
}

// Another program that has the data directory open blocks a restore, named by its entry; once
// it is killed, its entry is known for a dead one and the restore goes ahead.
TEST(RestoreFaultTest, AnotherProgramInRefusesTheRestoreUntilItIsKilled) {
    if (!QFile::exists("/usr/bin/arj"))
        GTEST_SKIP() << "arj is not installed";
    TempInstall t;
    if (QFileInfo::exists(t.data("servidor.txt")))
        GTEST_SKIP() << "an office on the server does not restore from files yet";
    AppState &s = t.startedSession();
    QTemporaryDir work;
    // The files go straight into the work directory, where `arj` runs.
    const QStringList names = s.services.store.snapshotAll(work.path());
    QProcess arj;
    arj.setWorkingDirectory(work.path());
    arj.start("/usr/bin/arj", QStringList{"a", work.path() + "/SB261201.arj"} + names);
    ASSERT_TRUE(arj.waitForFinished(60000));

    QProcess other;
    // `--fica` makes the child enter and stay until killed, like a second workstation.
    other.start(RESTORE_FAULT_CHILD, {t.root().root(), "--fica"});
    ASSERT_TRUE(other.waitForStarted());
    // Waits up to 20 s for the child's presence entry to appear.
    QTRY_COMPARE_WITH_TIMEOUT(s.presence->others().size(), size_t(1), 20000);
    EXPECT_EQ(s.presence->others()[0].pid, other.processId());

    ProcessShell shell;
    RestoreContext c = MakeRestoreContext(s);
    RestoreContext real{c.root, shell, c.archiver, c.presence, false};
    RestoreChoice voters;
    voters.parts = {RestorePart::Voters};
    const BackupEntry archive{BackupEntry::ExitArchive, work.path() + "/SB261201.arj", {}, 0};
    const RestoreOutcome refused = RestoreBackup(real, archive, voters, {});
    EXPECT_FALSE(refused.restored);
    // The refusal names the other program's host and user. Here these equal this session's own,
    // since both run on the same machine as the same user.
    EXPECT_TRUE(refused.message.contains(
        QStringLiteral("%1 (usuário %2").arg(s.presence->self().host, s.presence->self().user)))
        << refused.message.toStdString();

    ::kill(pid_t(other.processId()), SIGKILL);
    ASSERT_TRUE(other.waitForFinished(10000));
    // After the kill, the child's entry is no longer counted among the others.
    EXPECT_TRUE(s.presence->others().empty());
    // The same restore now succeeds.
    const RestoreOutcome done = RestoreBackup(real, archive, voters, {});
    EXPECT_TRUE(done.restored) << done.message.toStdString();
}
