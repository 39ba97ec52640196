// Whole areas replaced from another store in one commit, as a restore does, on the embedded
// files and on a server (the private one ./test.sh starts; skipped without it).
#include "fakes.h"
#include "fields.h"
#include "hostroot.h"
#include "install.h"
#include "logging.h"
#include "otherprogram.h"
#include "postgres/pgstore.h"
#include "schema.h"
#include "serverdb.h"
#include "store.h"
#include "storecopy.h"

#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace votrana;
using namespace votrana::test;

namespace {

enum class Backend { Files, Server };

// Every record of an area, each as the texts of all its fields in definition order, in adding
// order.
std::vector<QStringList> rowsOf(Store &store, Area area) {
    return RowTexts(store.open(area), AreaFieldNames(area));
}

class ReplaceAreasTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        InstallDataDirectory(HostRoot(incoming.path()));
        if (GetParam() == Backend::Files) {
            InstallDataDirectory(HostRoot(office.path()));
        } else {
            if (!server.available())
                GTEST_SKIP() << ServerDatabase::skipNotice().toStdString();
            // The program runs as the office's role, which may write records but not the schema.
            const QString role = server.makeRole();
            InitServerSchema(server.conninfo(), role);
            conninfo = server.conninfo() + QStringLiteral(" user=") + role;
        }
        store = openStore();
        AddRecords(*store, Area::Voters,
                   {{{VoterField::Codigo, "000001"}, {VoterField::Nome, "ANTIGA"}},
                    {{VoterField::Codigo, "000002"}, {VoterField::Nome, "VELHO"}}});
        AddRecords(*store, Area::Accounts, {{{AccountField::Desc, "LUZ"}}});
        AddRecords(*store, Area::Agenda, {{{AgendaField::Data2, "2026-12-01"}}});
        // The incoming copy: texts kept byte for byte, a null apart from an empty text.
        auto from = OpenFileStore(HostRoot(incoming.path()));
        AddRecords(*from, Area::Voters,
                   {{{VoterField::Codigo, "000007"},
                     {VoterField::Nome, "NOVA"},
                     {VoterField::Fones, "0800 +55 (11)"},
                     {VoterField::Email, ""}},
                    {{VoterField::Codigo, "000003"}, {VoterField::Nome, "ÁUREA ÇÃ"}}});
        AddRecords(*from, Area::Accounts,
                   {{{AccountField::Desc, "ÁGUA"}, {AccountField::Valor, 12.5}},
                    {{AccountField::Desc, "ALUGUEL"}}});
        AddRecords(*from, Area::Agenda, {{{AgendaField::Data2, "2027-01-02"}}});
    }
    std::unique_ptr<Store> openStore() const {
        if (GetParam() == Backend::Files)
            return OpenFileStore(HostRoot(office.path()));
        return OpenServerStore(conninfo);
    }
    std::unique_ptr<Store> incomingStore() const {
        return OpenFileStore(HostRoot(incoming.path()));
    }

    QTemporaryDir office;
    QTemporaryDir incoming;
    ServerDatabase server;
    QString conninfo;
    std::unique_ptr<Store> store;
};

INSTANTIATE_TEST_SUITE_P(Backends, ReplaceAreasTest,
                         ::testing::Values(Backend::Files, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend> &p) {
                             return p.param == Backend::Files ? "Arquivos" : "Servidor";
                         });

// The chosen areas hold exactly the incoming records afterwards, in the incoming adding order;
// an area not chosen keeps its own; the walks of an open cursor see the new records.
TEST_P(ReplaceAreasTest, TheChosenAreasHoldTheIncomingRecordsAndTheOthersTheirOwn) {
    auto walk = store->open(Area::Voters);
    const auto agendaBefore = rowsOf(*store, Area::Agenda);
    const auto from = incomingStore();
    std::vector<qint64> told;
    EXPECT_TRUE(store
                    ->replaceAreas(*from, {Area::Voters, Area::Accounts},
                                   [&](qint64 copied) { told.push_back(copied); })
                    .isEmpty());
    EXPECT_EQ(rowsOf(*store, Area::Voters), rowsOf(*from, Area::Voters));
    EXPECT_EQ(rowsOf(*store, Area::Accounts), rowsOf(*from, Area::Accounts));
    EXPECT_EQ(rowsOf(*store, Area::Agenda), agendaBefore);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), 4);

    walk->setIndex(VoterIndex::Nome);
    QStringList names;
    for (walk->moveFirst(); !walk->eof(); walk->moveNext())
        names << walk->text(VoterField::Nome);
    EXPECT_EQ(names, QStringList({"ÁUREA ÇÃ", "NOVA"}));
    // The keys of the new records order and find them as the store's own.
    walk->setIndex(VoterIndex::Codigo);
    walk->seek("=", QStringLiteral("000007"));
    ASSERT_FALSE(walk->noMatch());
    EXPECT_EQ(walk->text(VoterField::Fones), "0800 +55 (11)");

    // With no areas, nothing changes.
    EXPECT_TRUE(store->replaceAreas(*from, {}).isEmpty());
    EXPECT_EQ(rowsOf(*store, Area::Voters), rowsOf(*from, Area::Voters));
}

// A program killed at any point of the replacement, even with one area already refilled,
// leaves every area as it was: the replacement is one commit.
TEST_P(ReplaceAreasTest, AKillInTheMiddleLeavesEveryAreaAsItWas) {
    const auto votersBefore = rowsOf(*store, Area::Voters);
    const auto accountsBefore = rowsOf(*store, Area::Accounts);
    store.reset();
    // Killed after the first area is refilled, and while the second is being copied.
    for (int killAt : {1, 2}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                const auto target = openStore();
                const auto from = incomingStore();
                int calls = 0;
                target->replaceAreas(*from, {Area::Voters, Area::Accounts}, [&](qint64) {
                    if (++calls == killAt)
                        ::raise(SIGKILL);
                });
            } catch (const std::exception &e) {
                qCWarning(lcStore) << "the killed replacement failed before its kill:" << e.what();
            }
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << killAt;
        const auto after = openStore();
        EXPECT_EQ(rowsOf(*after, Area::Voters), votersBefore) << killAt;
        EXPECT_EQ(rowsOf(*after, Area::Accounts), accountsBefore) << killAt;
    }
    // And the next replacement goes through whole.
    store = openStore();
    const auto from = incomingStore();
    EXPECT_TRUE(store->replaceAreas(*from, {Area::Voters, Area::Accounts}).isEmpty());
    EXPECT_EQ(rowsOf(*store, Area::Voters), rowsOf(*from, Area::Voters));
}

class ServerReplaceTest : public ReplaceAreasTest {};
INSTANTIATE_TEST_SUITE_P(Backends, ServerReplaceTest, ::testing::Values(Backend::Server),
                         [](const ::testing::TestParamInfo<Backend> &) { return "Servidor"; });

// On a server the workstations share no folder: the server's own sessions tell who is in. A
// program of another process is named (machine, user) and nothing changes; once it is killed
// its session is gone and the replacement goes ahead.
TEST_P(ServerReplaceTest, RefusedWhileAnotherProgramIsInUntilItIsKilled) {
    const auto votersBefore = rowsOf(*store, Area::Voters);
    test::OtherProgram in([&](const test::OtherProgram::Stand &stand) {
        const auto other = openStore();
        stand("x");
    });
    ASSERT_EQ(in.said(), "x");

    const auto from = incomingStore();
    // Asked with no areas, and asked to replace: both name it, and nothing changes.
    for (const std::vector<Area> &areas :
         {std::vector<Area>{}, std::vector<Area>{Area::Voters, Area::Accounts}}) {
        const QStringList others = store->replaceAreas(*from, areas);
        ASSERT_EQ(others.size(), 1) << others.join('|').toStdString();
        EXPECT_TRUE(others[0].startsWith(QSysInfo::machineHostName().left(20)))
            << others[0].toStdString();
        EXPECT_TRUE(others[0].contains(QStringLiteral("(usuário "))) << others[0].toStdString();
        EXPECT_TRUE(others[0].contains(QStringLiteral(", desde "))) << others[0].toStdString();
    }
    EXPECT_EQ(rowsOf(*store, Area::Voters), votersBefore);

    in.kill();
    // The server notices the closed connection at once; a moment is allowed for it.
    QStringList others;
    for (int i = 0; i < 50; ++i) {
        others = store->replaceAreas(*from, {Area::Voters});
        if (others.isEmpty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(others.isEmpty()) << others.join('|').toStdString();
    EXPECT_EQ(rowsOf(*store, Area::Voters), rowsOf(*from, Area::Voters));
}

} // namespace
