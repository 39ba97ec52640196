/*
 * Tests two things. The first is how running programs register in a shared presence folder: each
 * gets a *.estacao entry, which others() reads and sweeps. Dead entries are told apart by a lock
 * on this machine and by file age on other machines, and an exclusive "alone" mode keeps new
 * programs out. The second is how SwapInFiles replaces data files from an incoming folder, so that
 * a swap stopped at any step is finished by the next Presence::enter. TempInstall supplies the
 * install root for each test.
 */
#include "fakes.h"
#include "fileswap.h"
#include "presence.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace votrana;
using namespace votrana::test;

namespace {

// Counts every entry file on disk, including ones not yet swept, so the totals show exactly what
// was removed.
QStringList entries(const HostRoot &root) {
    return QDir(Presence::folder(root)).entryList({"*.estacao"}, QDir::Files);
}

// Writes an entry as a program of another machine leaves it, its heartbeat ageSeconds old.
void foreignEntry(const HostRoot &root, const QString &host, int ageSeconds) {
    // The host-77 name is the one the loop body deletes again, so each case leaves only the test's
    // own entry behind.
    const QString file = Presence::folder(root) + "/" + host + "-77.estacao";
    WriteTextFile(file, "estacao=" + host + "\nusuario=ana\nmaquina=" + host +
                            "\npid=77\ninicio=2026-12-16T09:00:00Z\n");
    // Sets both file times to now minus ageSeconds (age 10 means 10 s in the past), which is how a
    // heartbeat's age is staged for others().
    const time_t at = time(nullptr) - ageSeconds;
    utimbuf times{at, at};
    ::utime(QFile::encodeName(file).constData(), &times);
}

} // namespace

TEST(PresenceTest, EachProgramSeesTheOthersUntilTheyLeave) {
    TempInstall t;
    auto first = Presence::enter(t.root());
    EXPECT_TRUE(first->others().empty());
    EXPECT_EQ(first->self().host, QSysInfo::machineHostName());
    EXPECT_FALSE(first->self().user.isEmpty());
    {
        // Scoped so that destroying second at the block's end removes its entry; the checks after
        // the block depend on that.
        auto second = Presence::enter(t.root());
        ASSERT_EQ(first->others().size(), 1u);
        EXPECT_EQ(first->others()[0].pid, second->self().pid);
        EXPECT_EQ(first->others()[0].user, second->self().user);
        EXPECT_EQ(second->others().size(), 1u);
        EXPECT_EQ(entries(t.root()).size(), 2);
    }
    EXPECT_TRUE(first->others().empty());
    EXPECT_EQ(entries(t.root()).size(), 1);
}

TEST(PresenceTest, DeadProgramsAreRecognisedByLockOnThisMachineAndByHeartbeatElsewhere) {
    TempInstall t;
    auto self = Presence::enter(t.root());
    const QString host = QSysInfo::machineHostName();
    // The stale case is kPresenceStaleAfter plus 60 seconds, a minute past the limit. A same-host
    // entry counts as dead at age 0 because no process holds its lock.
    struct Case {
        QString host;
        int age;
        bool live;
    } cases[] = {
        {host, 0, false},            // same machine, lock free: its program is gone
        {"OUTRA-ESTACAO", 10, true}, // another machine, fresh heartbeat
        {"VELHA-ESTACAO", int(kPresenceStaleAfter.count()) + 60, false},
    };
    for (const Case &c : cases) {
        foreignEntry(t.root(), c.host, c.age);
        // others() both judges the entries and deletes the dead ones, so the entry count below is
        // taken after this call.
        const auto others = self->others();
        EXPECT_EQ(others.size(), c.live ? 1u : 0u) << c.host.toStdString();
        if (c.live) {
            EXPECT_EQ(others[0].name, c.host);
            EXPECT_EQ(others[0].user, "ana");
        }
        // A dead entry is swept; a live one is left for its program to remove.
        EXPECT_EQ(entries(t.root()).size(), c.live ? 2 : 1) << c.host.toStdString();
        // Clears a live entry by hand, since the program it stands for will never remove it.
        QFile::remove(Presence::folder(t.root()) + "/" + c.host + "-77.estacao");
    }
}

TEST(PresenceTest, AloneOnlyWhenNoOtherProgramIsInAndNobodyEntersMeanwhile) {
    TempInstall t;
    auto restorer = Presence::enter(t.root());
    {
        auto other = Presence::enter(t.root());
        EXPECT_FALSE(restorer->takeAlone());
        EXPECT_FALSE(restorer->alone());
    }
    ASSERT_TRUE(restorer->takeAlone());
    // While one program has the directory alone, another cannot enter.
    EXPECT_THROW(Presence::enter(t.root(), std::chrono::milliseconds(300)), StoreError);
    // Until releaseAlone, enter with a 300 ms limit gives up with StoreError instead of waiting.
    restorer->releaseAlone();
    EXPECT_NO_THROW(Presence::enter(t.root(), std::chrono::milliseconds(300)));
}

TEST(PresenceTest, DescriptionNamesStationUserAndStart) {
    Workstation w;
    w.name = "RECEPCAO";
    w.user = "maria";
    // 12:15 UTC is expected to be shown as 09:15, three hours earlier.
    w.started = QDateTime(QDate(2026, 12, 16), QTime(12, 15), Qt::UTC);
    EXPECT_EQ(DescribeWorkstation(w), "RECEPCAO (usuário maria, desde 16/12/2026 09:15)");
}

namespace {

// A data directory with three files and an incoming folder holding their new versions.
struct SwapFixture {
    TempInstall t;
    QString incoming;
    // Mixed-case extensions check that names are taken as given.
    QStringList names{"a.MDB", "b.MDB", "c.mdb"};
    SwapFixture() {
        // The incoming folder sits inside the data directory; a folder outside it is refused by
        // the refusal test.
        incoming = t.data(".entrada");
        QDir().mkpath(incoming);
        for (const QString &n : names) {
            WriteTextFile(t.data(n), "velho " + n);
            WriteTextFile(incoming + "/" + n, "novo " + n);
        }
    }
    QStringList contents() const {
        QStringList out;
        for (const QString &n : names)
            out << ReadTextFile(t.data(n)).value_or("sumiu");
        return out;
    }
    QStringList all(const QString &age) const {
        QStringList out;
        for (const QString &n : names)
            out << age + " " + n;
        return out;
    }
};

} // namespace

TEST(FileSwapTest, AStopAfterAnyStepIsFinishedByTheNextProgram) {
    int steps = 0;
    {
        SwapFixture f;
        // A leftover journal of the old b.MDB; the swap must delete it along with the files.
        WriteTextFile(f.t.data("b.MDB-journal"), "diário quente do arquivo velho");
        SwapInFiles(f.t.root(), f.incoming, f.names, [&](int s) { steps = s; });
        EXPECT_EQ(f.contents(), f.all("novo"));
        EXPECT_FALSE(QFile::exists(f.t.data("b.MDB-journal")));
        EXPECT_FALSE(QFile::exists(f.incoming));
        EXPECT_FALSE(SwapInterrupted(f.t.root()));
    }
    // The unbroken run records the last step number, so the loop below stops once after each step
    // in turn.
    ASSERT_GT(steps, 5);
    for (int stop = 1; stop <= steps; ++stop) {
        SwapFixture f;
        struct Stop {};
        try {
            SwapInFiles(f.t.root(), f.incoming, f.names, [&](int s) {
                // Throwing from the progress callback aborts SwapInFiles right after step stop, as
                // a crash there would.
                if (s == stop)
                    throw Stop{};
            });
        } catch (const Stop &) {
            SUCCEED();
        }
        // The next program to enter finishes the swap before anything opens.
        auto p = Presence::enter(f.t.root());
        EXPECT_FALSE(SwapInterrupted(f.t.root())) << stop;
        EXPECT_EQ(f.contents(), f.all("novo")) << stop;
    }
}

TEST(FileSwapTest, RefusedBeforeTheJournalNothingChanges) {
    SwapFixture f;
    // A file named that is not in the incoming folder: nothing moves.
    QStringList names = f.names;
    names << "falta.MDB";
    // A name missing from the incoming folder is refused before any file moves, so no interrupted
    // swap is left.
    EXPECT_THROW(SwapInFiles(f.t.root(), f.incoming, names), StoreError);
    EXPECT_EQ(f.contents(), f.all("velho"));
    EXPECT_FALSE(SwapInterrupted(f.t.root()));
    // Nor from a folder outside the data directory, nor with a path for a name.
    EXPECT_THROW(SwapInFiles(f.t.root(), f.t.root().root(), {"x"}), StoreError);
    EXPECT_THROW(SwapInFiles(f.t.root(), f.incoming, {"../a.MDB"}), StoreError);
    EXPECT_EQ(f.contents(), f.all("velho"));
}
