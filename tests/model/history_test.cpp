/*
 * Checks the recording cursor, which adds one history row for each insert, change or deletion of a
 * record and keeps each row's before and after fields as JSON. The parameterized tests run the
 * same steps on the file store and, when one is available, on a server store. The fork tests kill
 * a child process part-way through writing, then check that the records and their history rows
 * still agree. The last two tests cover the older layout's single history file: each area's rows
 * move into that area's own file, the move survives a kill at any moment, and the older file is
 * then put aside.
 */
#include "fakes.h"
#include "fields.h"
#include "history.h"
#include "postgres/pgstore.h"
#include "schema.h"
#include "serverdb.h"
#include "storecopy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace votrana::test {
namespace {

// Compact JSON text of an object, used only in failure messages.
QString json(const QJsonObject &o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Every test gets a fresh install with a file store open on it. Because store is declared after
// inst, it is built after the install and destroyed before it.
class HistoryTest : public ::testing::Test {
  protected:
    TempInstall inst;
    std::unique_ptr<Store> store = OpenFileStore(inst.root());
    // Counts every history row in the store currently open.
    qint64 historyRows() { return HistoryRowCount(*store); }
};

enum class Backend { Files, Server };

// The same on the embedded files and on a server (the private one ./test.sh starts; skipped
// without it).
class HistoryBackendTest : public HistoryTest, public ::testing::WithParamInterface<Backend> {
  protected:
    // The file backend keeps the store the fixture opened; the server backend replaces it.
    void SetUp() override {
        if (GetParam() == Backend::Files)
            return;
        server = std::make_unique<ServerDatabase>();
        if (!server->available())
            GTEST_SKIP() << ServerDatabase::skipNotice().toStdString();
        // The schema must exist before a store opens on it.
        InitServerSchema(server->conninfo());
        store = OpenServerStore(server->conninfo());
    }
    std::unique_ptr<ServerDatabase> server;
};

// Gives each instantiation its suffix in the test names.
std::string backendName(const ::testing::TestParamInfo<Backend> &p) {
    return p.param == Backend::Files ? "Arquivos" : "Servidor";
}

INSTANTIATE_TEST_SUITE_P(Backends, HistoryBackendTest,
                         ::testing::Values(Backend::Files, Backend::Server), backendName);

// One record of each recorded area: the field that names it, the field altered.
struct AreaCase {
    Area area;
    // Field and value pairs that together identify the record.
    std::vector<std::pair<QString, QVariant>> keys;
    // The text that history looks the record up by; for Agenda it is the two keys joined by a
    // space.
    QString code;
    // The field that is set on insert and then changed.
    QString field;
};

TEST_P(HistoryBackendTest, InsertAlterationAndDeletionOfEveryAreaLeaveTheirRowsNewestFirst) {
    const std::vector<AreaCase> cases = {
        {Area::Voters,
         {{VoterField::Codigo, QStringLiteral("0800")}, {VoterField::Nome, QStringLiteral("ANA")}},
         QStringLiteral("0800"),
         VoterField::Fones},
        {Area::Accounts, {{AccountField::CodCont, 17}}, QStringLiteral("17"), AccountField::Desc},
        {Area::Agenda,
         {{AgendaField::Medico, QStringLiteral("DR. JOÃO")},
          {AgendaField::Data2, QStringLiteral("2026/12/13")}},
         QStringLiteral("DR. JOÃO 2026/12/13"),
         AgendaField::Pes},
        {Area::Texts,
         {{TextField::Nome, QStringLiteral("carta 1")}},
         QStringLiteral("carta 1"),
         TextField::Texto},
    };
    // Each area goes through an insert, a change, an unchanged store and a deletion, each one
    // minute after the last.
    for (const AreaCase &c : cases) {
        SCOPED_TRACE(HistoryAreaName(c.area).toStdString());
        // A fixed clock makes the times of the rows checkable: the insert is at 10:30, the change
        // at 10:31 and the deletion at 10:32.
        inst.clock.at = QDateTime(QDate(2026, 12, 13), QTime(10, 30));
        auto t = OpenRecorded(*store, inst.clock, c.area);
        t->addNew();
        for (const auto &[field, value] : c.keys)
            t->setValue(field, value);
        t->setValue(c.field, QStringLiteral("+55 (11) 0800"));
        t->update();

        inst.clock.at = inst.clock.at.addSecs(60);
        // With no index set, moveFirst lands on the only record, the one just added.
        t->setIndex(QString());
        t->moveFirst();
        t->edit();
        t->setValue(c.field, QStringLiteral("segundo"));
        t->update();

        t->edit(); // stored again unchanged: nothing new to say
        t->update();

        inst.clock.at = inst.clock.at.addSecs(60);
        t->moveFirst();
        t->remove();
        EXPECT_EQ(t->recordCount(), 0);

        // Rows come newest first, so the deletion is at index 0 and the insert at index 2.
        const std::vector<HistoryRow> rows = HistoryOf(*store, c.area, c.code);
        // Three rows, not four: the unchanged store added nothing.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].operation, HistoryOperation::Delete);
        EXPECT_EQ(rows[1].operation, HistoryOperation::Alter);
        EXPECT_EQ(rows[2].operation, HistoryOperation::Insert);
        EXPECT_EQ(rows[2].when, QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
        EXPECT_EQ(rows[0].when, QDateTime(QDate(2026, 12, 13), QTime(10, 32)));
        EXPECT_EQ(rows[2].workstation, ThisWorkstation());
        EXPECT_EQ(rows[2].user, ThisSystemUser());
        EXPECT_FALSE(rows[2].user.isEmpty());
        // The insert says what was set, the alteration only the field it changed, both ways.
        EXPECT_TRUE(rows[2].before.isEmpty());
        EXPECT_EQ(rows[2].after.value(c.field).toString(), QStringLiteral("+55 (11) 0800"));
        EXPECT_EQ(rows[1].before, (QJsonObject{{c.field, QStringLiteral("+55 (11) 0800")}}))
            << json(rows[1].before).toStdString();
        EXPECT_EQ(rows[1].after, (QJsonObject{{c.field, QStringLiteral("segundo")}}));
        // The deletion keeps what the record held.
        EXPECT_EQ(rows[0].before.value(c.field).toString(), QStringLiteral("segundo"));
        EXPECT_TRUE(rows[0].after.isEmpty());
    }
    // Four areas with three rows each; a thirteenth row would mean an unchanged store wrote one
    // somewhere.
    EXPECT_EQ(historyRows(), 12);
}

TEST_P(HistoryBackendTest, ACodeTypedAsTextStaysByteForByteAndOtherRecordsStayApart) {
    auto t = OpenRecorded(*store, inst.clock, Area::Voters);
    // The codes differ only by a leading zero or by case, so each must have its own history: codes
    // are compared as exact text.
    for (const char *code : {"0800", "800", "800A", "800a"}) {
        t->addNew();
        t->setValue(VoterField::Codigo, QString::fromUtf8(code));
        t->update();
    }
    for (const char *code : {"0800", "800", "800A", "800a"}) {
        const auto rows = HistoryOf(*store, Area::Voters, QString::fromUtf8(code));
        ASSERT_EQ(rows.size(), 1u) << code;
        EXPECT_EQ(rows[0].after.value(VoterField::Codigo).toString(), QString::fromUtf8(code));
    }
    // A voter's code does not reach another area's history.
    EXPECT_TRUE(HistoryOf(*store, Area::Accounts, QStringLiteral("800")).empty());
}

TEST_P(HistoryBackendTest, ChangesInsideTheCallersTransactionGoWithItsRowsOrNotAtAll) {
    auto t = OpenRecorded(*store, inst.clock, Area::Voters);
    {
        Transaction tx(*t);
        t->addNew();
        t->setValue(VoterField::Codigo, QStringLiteral("1"));
        t->update();
        // Rolling back removes the voter and its history row together.
        tx.rollback();
    }
    EXPECT_EQ(t->recordCount(), 0);
    EXPECT_EQ(historyRows(), 0);
    {
        Transaction tx(*t);
        for (const char *code : {"1", "2"}) {
            t->addNew();
            t->setValue(VoterField::Codigo, QString::fromUtf8(code));
            t->update();
        }
        // Committing keeps both records and both rows.
        tx.commit();
    }
    EXPECT_EQ(t->recordCount(), 2);
    EXPECT_EQ(historyRows(), 2);
}

// A child writes voters through the recording cursor, half in transactions of its own and half
// in the cursor's; it is killed at a random moment, several times over.
TEST_F(HistoryTest, KilledDuringIncludesVotersAndTheirRowsStillAgree) {
    // Each round's child adds to what the earlier killed children left behind.
    for (int round = 0; round < 4; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child opens its own store and does not share the parent's.
            auto own = OpenFileStore(inst.root());
            auto t = OpenRecorded(*own, inst.clock, Area::Voters);
            // The loop has no end; the child stops only when it is killed.
            for (int i = 0;; ++i) {
                // "round-i" codes never repeat across rounds.
                const QString code = QStringLiteral("%1-%2").arg(round).arg(i);
                // Odd rows run in a transaction of the child's own; even rows rely on the cursor's
                // own write.
                if (i % 2) {
                    Transaction tx(*t);
                    t->addNew();
                    t->setValue(VoterField::Codigo, code);
                    t->setValue(VoterField::Nome, QStringLiteral("ELEITOR ") + code);
                    t->update();
                    tx.commit();
                } else {
                    t->addNew();
                    t->setValue(VoterField::Codigo, code);
                    t->update();
                }
            }
        }
        // Waits between 150 and 399 ms before the kill.
        QThread::msleep(150 + QRandomGenerator::global()->bounded(250));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child must have died from the signal, not by exiting.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // Every voter that was written must have exactly one insert row, and no row may lack its
    // voter; GT makes sure at least one write landed.
    const qint64 voters = store->open(Area::Voters)->recordCount();
    EXPECT_GT(voters, 0);
    EXPECT_EQ(historyRows(), voters);
    EXPECT_EQ(IntegrityCheck(inst.data(AreaDef(Area::Voters).file)), QStringLiteral("ok"));
}

// The history rows of each recorded area, in adding order, every field as stored.
std::map<Area, std::vector<QStringList>> historyByArea(const HostRoot &root) {
    // A fresh store on each call reads what is on disk now, and may trigger the move.
    auto store = OpenFileStore(root);
    std::map<Area, std::vector<QStringList>> out;
    // Areas without rows are left out, so the map's size counts the areas that have rows.
    for (Area area : RecordedAreas())
        if (auto rows = RowTexts(store->openHistory(area), AreaFieldNames(Area::History));
            !rows.empty())
            out[area] = std::move(rows);
    return out;
}

// Rows of every recorded area, some records with several.
void writeHistoryOfEveryArea(Store &store, const Clock &clock) {
    // Each area's key field and the text field that gets changed.
    const std::vector<std::pair<Area, std::pair<QString, QString>>> records = {
        {Area::Voters, {VoterField::Codigo, VoterField::Fones}},
        {Area::Accounts, {AccountField::CodCont, AccountField::Desc}},
        {Area::AccountNotes, {AccountNoteField::CodCont, AccountNoteField::Texto}},
        {Area::Agenda, {AgendaField::Medico, AgendaField::Pes}},
        {Area::Texts, {TextField::Nome, TextField::Texto}},
    };
    for (const auto &[area, fields] : records) {
        auto t = OpenRecorded(store, clock, area);
        // Three inserts and one change of the first record give each area four rows, two of them
        // for the record keyed 1.
        for (int i = 1; i <= 3; ++i) {
            t->addNew();
            t->setValue(fields.first, i);
            t->setValue(fields.second, QStringLiteral("0800 %1").arg(i));
            t->update();
        }
        t->setIndex(QString());
        t->moveFirst();
        t->edit();
        t->setValue(fields.second, QStringLiteral("+55 depois"));
        t->update();
    }
}

TEST_F(HistoryTest, AnOlderLayoutsHistoryMovesIntoEachAreasFileOnceAndThenGoes) {
    writeHistoryOfEveryArea(*store, inst.clock);
    const auto before = historyByArea(inst.root());
    ASSERT_EQ(before.size(), RecordedAreas().size());
    // Rewrites the install into the older layout, with every area's rows in historico.MDB.
    LayOutOlderHistory(inst.root());
    // Closing the store lets the next opening see the older layout.
    store.reset();
    const QString old = inst.data(QStringLiteral("historico.MDB"));

    // A program ended after its first area was opened leaves the others to move.
    OpenFileStore(inst.root())->openHistory(Area::Voters);
    // Opening only the voters' history moves only that area: its file reaches kFileSchemaVersion
    // while the texts file stays at kSchemaVersion.
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_EQ(RawValue(inst.data(AreaDef(Area::Voters).file), "PRAGMA user_version"),
              QString::number(kFileSchemaVersion));
    EXPECT_EQ(RawValue(inst.data(AreaDef(Area::Texts).file), "PRAGMA user_version"),
              QString::number(kSchemaVersion));

    // The next opens every area: each area's rows are in its file once, the older file gone.
    EXPECT_EQ(historyByArea(inst.root()), before);
    EXPECT_FALSE(QFileInfo::exists(old));
    // Put aside, not removed: an older build's program may have written to it meanwhile.
    EXPECT_EQ(QDir(inst.root().dataDir()).entryList({"historico.MDB.movido-*"}).size(), 1);
    for (Area area : RecordedAreas()) {
        SCOPED_TRACE(AreaDef(area).file.toStdString());
        EXPECT_EQ(RawValue(inst.data(AreaDef(area).file), "PRAGMA user_version"),
                  QString::number(kFileSchemaVersion));
        EXPECT_EQ(IntegrityCheck(inst.data(AreaDef(area).file)), QStringLiteral("ok"));
    }
    // A second opening moves nothing again, so no row is doubled.
    EXPECT_EQ(historyByArea(inst.root()), before);
    // Records' histories read as before, and new rows go beside the moved ones.
    store = OpenFileStore(inst.root());
    // Voter 1 has its insert and its change; text 2 has only its insert.
    EXPECT_EQ(HistoryOf(*store, Area::Voters, QStringLiteral("1")).size(), 2u);
    EXPECT_EQ(HistoryOf(*store, Area::Texts, QStringLiteral("2")).size(), 1u);
    auto t = OpenRecorded(*store, inst.clock, Area::Voters);
    t->addNew();
    t->setValue(VoterField::Codigo, QStringLiteral("4"));
    t->update();
    // Four rows for each area plus the new insert.
    EXPECT_EQ(historyRows(), qint64(RecordedAreas().size()) * 4 + 1);
}

// A program killed while the older layout's rows move, at every moment from its start to its
// end in steps of 10 ms: the next opening finds every row exactly once.
TEST(HistoryMoveTest, AKillWhileTheRowsMoveLeavesThemToMoveOnceOnTheNextOpening) {
    TempInstall inst;
    {
        auto store = OpenFileStore(inst.root());
        writeHistoryOfEveryArea(*store, inst.clock);
        qint64 n = 0;
        // The callback fills one row per call and stops after 20000, which makes the move long
        // enough for kills to land part-way through it.
        store->bulkAddHistory(Area::Voters, AreaFieldNames(Area::History),
                              [&](QVariantList &values) {
                                  if (++n > 20000)
                                      return false;
                                  // Values follow the History field order; codes start at 11,
                                  // clear of the keys 1 to 3 written above.
                                  values = {QStringLiteral("2026-12-01T10:00:00"),
                                            QStringLiteral("RECEPCAO"),
                                            QStringLiteral("maria"),
                                            HistoryAreaName(Area::Voters),
                                            QString::number(n + 10),
                                            HistoryOperation::Import,
                                            QVariant(),
                                            QStringLiteral("{\"NOME\":\"ANA\"}")};
                                  return true;
                              });
    }
    const auto before = historyByArea(inst.root());
    // 20000 bulk rows plus the four written by writeHistoryOfEveryArea.
    ASSERT_EQ(before.at(Area::Voters).size(), 20004u);
    LayOutOlderHistory(inst.root());
    const QDir data(inst.root().dataDir());
    // A copy of the unmoved older layout; every round restores it, so each kill starts from the
    // same state.
    QTemporaryDir kept;
    const QStringList files = data.entryList(QDir::Files);
    for (const QString &f : files)
        ASSERT_TRUE(QFile::copy(data.filePath(f), kept.filePath(f)));
    bool finished = false;
    // Delays grow by 10 ms up to 5 s and stop at the first child that finished before its kill.
    for (int delay = 0; !finished && delay < 5000; delay += 10) {
        SCOPED_TRACE(delay);
        // Clears everything, including any renamed leftovers of the older file, before restoring
        // the copy.
        for (const QString &f : data.entryList(QDir::Files))
            QFile::remove(data.filePath(f));
        for (const QString &f : files)
            ASSERT_TRUE(QFile::copy(kept.filePath(f), data.filePath(f)));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child opens every area's history to start the move, then leaves with _exit, which
        // skips destructors and atexit handlers.
        if (child == 0) {
            auto own = OpenFileStore(inst.root());
            for (Area area : RecordedAreas())
                own->openHistory(area);
            ::_exit(0);
        }
        QThread::msleep(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child exited on its own, so the move completed before the kill.
        finished = WIFEXITED(status);
        // Whenever the kill came, the next opening must find every row exactly once.
        ASSERT_EQ(historyByArea(inst.root()), before);
        EXPECT_FALSE(QFileInfo::exists(inst.data(QStringLiteral("historico.MDB"))));
    }
    // Some delay must be long enough for a whole move to finish.
    EXPECT_TRUE(finished);
}

} // namespace
} // namespace votrana::test
