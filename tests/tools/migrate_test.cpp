// An office moved to its server and back, with the programs an administrator runs.
#include "fakes.h"
#include "fields.h"
#include "generator.h"
#include "history.h"
#include "install.h"
#include "officestore.h"
#include "postgres/pgstore.h"
#include "schema.h"
#include "serverdb.h"
#include "startup.h"
#include "storecopy.h"
#include "textfile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace votrana;
using namespace votrana::test;

namespace {

// The exit code and both output streams of one finished run of the program; a code of -1 means it
// did not finish within the wait.
struct Ran {
    int code;
    QString out, err;
};

// Runs the program whose path VOTRANA_MIGRATE holds and waits up to 300000 ms (five minutes). If
// it has not finished by then, or never started, it returns -1 with no output, so the test fails
// on the code instead of hanging.
Ran migrate(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(VOTRANA_MIGRATE), args);
    if (!p.waitForFinished(300000))
        return {-1, {}, {}};
    // Standard output and standard error are kept apart because the tests look for some messages
    // on one stream and others on the other.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Every record of an area in adding order, each value with its type, numbers at full precision.
std::vector<QStringList> records(Store &store, Area area) {
    std::vector<QStringList> out;
    // The returned callable fills the values of the next record in adding order and returns false
    // once there are no more. The fields come in the order AreaFieldNames gives.
    const auto next = RecordsInAddingOrder(store.open(area), AreaFieldNames(area));
    QVariantList values;
    while (next(values)) {
        QStringList row;
        for (const QVariant &v : values)
            row << QString::fromLatin1(v.typeName()) + u':' +
                       (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                        : v.toString());
        out.push_back(row);
    }
    return out;
}

// These are the areas compared after the round trip: every table's area except Report, which the
// round trip does not compare.
std::vector<Area> sharedAreas() {
    std::vector<Area> out;
    for (const TableDef &def : AllTables())
        if (def.area != Area::Report)
            out.push_back(def.area);
    return out;
}

class MigrateTest : public ::testing::Test {
  protected:
    // With no server database the whole fixture is skipped. Otherwise each test starts from a
    // fresh office folder holding the same generated data.
    void SetUp() override {
        if (!db.available())
            GTEST_SKIP() << ServerDatabase::skipNotice().toStdString();
        // An office with generated voters and accounts, and texts typed as people type them.
        InstallDataDirectory(office);
        // The count of 400 voters is the number the test body expects copied and counted on the
        // server.
        GenerateVoters(office, 400, 7);
        GenerateAccounts(office, 300, 7, QDate(2026, 12, 13));
        // The first text has a CRLF, a tab and a non-ASCII letter, and the second has a null text.
        // The copy must keep each of them exactly as it was.
        AddRecords(*OpenFileStore(office), Area::Texts,
                   {{{TextField::Nome, QStringLiteral("CARTA")},
                     {TextField::Texto, QString::fromUtf8("Prezado(a) {NOME},\r\n\tObrigado! ç")}},
                    {{TextField::Nome, QStringLiteral("0800")}, {TextField::Texto, QVariant()}}});
        // History rows of two areas, kept in each area's own file.
        FixedClock clock;
        auto store = OpenFileStore(office);
        // Each of the two areas gets one recorded edit of its first record, which writes one
        // history row per area. The code of the edited record is kept so its history can be found
        // later. These two edits are the two rows HistoryRowCount expects.
        for (Area area : {Area::Voters, Area::Texts}) {
            auto t = OpenRecorded(*store, clock, area);
            t->setIndex(QString());
            t->moveFirst();
            t->edit();
            t->setValue(area == Area::Voters ? VoterField::Fones : TextField::Texto,
                        QStringLiteral("+55 0800"));
            t->update();
            historyCodes[area] = HistoryCode(area, *t);
        }
    }

    ServerDatabase db;
    // home holds the office and back receives the copy from the server. Both are removed when the
    // fixture is destroyed.
    QTemporaryDir home, back;
    // This is declared after home, so home exists before the HostRoot is built from its path.
    // Moving this member above home would hand it a path that does not exist yet.
    HostRoot office{home.path()};
    std::map<Area, QString> historyCodes;
};

TEST_F(MigrateTest, AnOfficeMovesToTheServerAndBackWithTheSameRows) {
    // --init creates the schema and reports each table with the file it mirrors.
    const Ran init = migrate({"--init", db.conninfo()});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    EXPECT_TRUE(init.out.contains(QStringLiteral("criada a tabela cadcli (cadcli.MDB)")))
        << init.out.toStdString();

    // --para-servidor copies the folder into the server. The count check goes to standard output,
    // and the per-file counts go to standard error.
    const Ran to = migrate({"--para-servidor", home.path(), db.conninfo()});
    ASSERT_EQ(to.code, 0) << to.err.toStdString() << to.out.toStdString();
    EXPECT_TRUE(to.out.contains(QStringLiteral("Contagens iguais."))) << to.out.toStdString();
    EXPECT_TRUE(to.err.contains(QStringLiteral("cadcli.MDB: 400 registros copiados")))
        << to.err.toStdString();

    // --do-servidor copies the server's rows back into the second temporary folder.
    const Ran fromServer = migrate({"--do-servidor", db.conninfo(), back.path()});
    ASSERT_EQ(fromServer.code, 0) << fromServer.err.toStdString();
    EXPECT_TRUE(fromServer.out.contains(QStringLiteral("Contagens iguais.")));

    auto files = OpenFileStore(office);
    auto server = OpenServerStore(db.conninfo());
    auto returned = OpenFileStore(HostRoot(back.path()));
    // Every shared area must read the same on the server and in the returned folder as in the
    // original. "The same" means the same rows in adding order, with types and full-precision
    // numbers.
    for (Area area : sharedAreas()) {
        SCOPED_TRACE(AreaDef(area).file.toStdString());
        const auto original = records(*files, area);
        EXPECT_EQ(records(*server, area), original);
        EXPECT_EQ(records(*returned, area), original);
    }
    EXPECT_EQ(records(*server, Area::Voters).size(), 400u);
    // The history rows go to the server's one table and come back into each area's file.
    for (Area area : RecordedAreas()) {
        SCOPED_TRACE(AreaDef(area).file.toStdString());
        // Each history row is reduced to its operation and the after-values of fones and texto.
        // Only the field edited in SetUp for that area is expected to carry the "+55 0800" value,
        // so joining both covers both areas.
        const auto history = [&](Store &store) {
            std::vector<QString> rows;
            for (const HistoryRow &row : HistoryOf(store, area, historyCodes[area]))
                rows.push_back(row.operation + u'|' + row.after.value("fones").toString() +
                               row.after.value("texto").toString());
            return rows;
        };
        EXPECT_EQ(history(*server), history(*files));
        EXPECT_EQ(history(*returned), history(*files));
        // The count of history records in each area's own file must also match after the return
        // trip.
        EXPECT_EQ(returned->openHistory(area)->recordCount(),
                  files->openHistory(area)->recordCount());
    }
    // The two edits made in SetUp make two history rows, whether spread over the area files or
    // held in the server's one table.
    EXPECT_EQ(HistoryRowCount(*files), 2);
    EXPECT_EQ(HistoryRowCount(*server), 2);
    // The server keeps the key order of the files: the same voters by name.
    auto a = files->open(Area::Voters);
    auto b = server->open(Area::Voters);
    a->setIndex(VoterIndex::Nome);
    b->setIndex(VoterIndex::Nome);
    // Both stores are walked by the name index in step, and the codes must match at each position.
    // The loop ends when the file side reaches its end.
    for (a->moveFirst(), b->moveFirst(); !a->eof(); a->moveNext(), b->moveNext())
        ASSERT_EQ(a->text(VoterField::Codigo), b->text(VoterField::Codigo));
    // The server side must then be at its end too, either already or after one more step.
    EXPECT_TRUE(b->eof() || (b->moveNext(), b->eof()));

    // A server that holds records, or a folder that exists, is never copied over.
    const Ran again = migrate({"--para-servidor", home.path(), db.conninfo()});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("já tem registros"))) << again.err.toStdString();
    const Ran over = migrate({"--do-servidor", db.conninfo(), back.path()});
    EXPECT_EQ(over.code, 1);
    EXPECT_TRUE(over.err.contains(QStringLiteral("já existe"))) << over.err.toStdString();
}

// The workstations' role reads and writes records, prints from its own working table and
// starts the program, but cannot change the schema; the program needs no more.
TEST_F(MigrateTest, TheProgramsRoleWorksWithRowsButCannotChangeTheSchema) {
    // --papel makes --init grant the new role its rights on the tables it creates.
    const QString role = db.makeRole();
    ASSERT_EQ(migrate({"--init", "--papel", role, db.conninfo()}).code, 0);
    ASSERT_EQ(migrate({"--para-servidor", home.path(), db.conninfo()}).code, 0);

    QTemporaryDir stationHome;
    const HostRoot station(stationHome.path());
    InstallDataDirectory(station);
    // The station's server file holds the connection string plus user=role, so the program started
    // below connects as that role.
    ASSERT_TRUE(WriteTextFile(station.data(QLatin1String(kServerFile)),
                              db.conninfo() + QStringLiteral(" user=") + role));
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingShell shell;
    AppState s(station, dialogs, clock, shell);
    // If start-up fails, the texts of every dialog shown are printed to explain why.
    ASSERT_TRUE(StartUp(s, 1280, 1024)) << dialogs.texts().join(u'|').toStdString();
    // where() beginning with "servidor " shows that the station opened the server store and not a
    // folder.
    EXPECT_TRUE(s.services.store.where().startsWith(QStringLiteral("servidor ")));
    AddVoters(s, {{{VoterField::Codigo, QStringLiteral("401")},
                   {VoterField::Nome, QStringLiteral("NOVA")}}});
    // The 400 copied voters plus the one just added.
    EXPECT_EQ(s.services.store.open(Area::Voters)->recordCount(), 401);
    // The Report table is reset and then written as the role, showing that the role can use its
    // own working table.
    s.services.store.resetReport();
    AddRecords(s.services.store, Area::Report, {{{ReportField::T(1), QStringLiteral("linha")}}});
    EXPECT_EQ(s.services.store.open(Area::Report)->recordCount(), 1);

    // Each statement changes the schema. Run as the role, each one must throw StoreError.
    for (const char *ddl : {"CREATE TABLE intrusa (a int)", "ALTER TABLE cadcli ADD COLUMN b int",
                            "DROP TABLE contipo", "CREATE INDEX outro ON cadcli (nome)"}) {
        SCOPED_TRACE(ddl);
        EXPECT_THROW(db.exec(QString::fromLatin1(ddl), {}, role), StoreError);
    }
}

// A database made by an older program is refused by the program with what to do; --init
// makes only what is missing and leaves the records alone.
TEST_F(MigrateTest, InitMakesOnlyWhatIsMissingAndTheProgramRefusesAnOlderSchema) {
    ASSERT_EQ(migrate({"--init", db.conninfo()}).code, 0);
    ASSERT_EQ(migrate({"--para-servidor", home.path(), db.conninfo()}).code, 0);
    // After dropping one table, --init must report creating only that table and then the ready
    // line. The 400 voters copied earlier must still be there.
    db.exec(QStringLiteral("DROP TABLE contipo"));
    const Ran init = migrate({"--init", db.conninfo()});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    EXPECT_EQ(init.out, QStringLiteral("criada a tabela contipo (contipo.MDB)\nBanco pronto.\n"));
    EXPECT_EQ(OpenServerStore(db.conninfo())->open(Area::Voters)->recordCount(), 400);

    // The version is set to 2, which the test treats as older than the program. Opening the store
    // must then throw, and the message must name the --init command to run.
    db.exec(QStringLiteral("UPDATE votrana_esquema SET versao = 2"));
    try {
        OpenServerStore(db.conninfo());
        FAIL() << "opened a schema older than the program";
    } catch (const StoreError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("votrana-migrate --init")))
            << e.what();
    }
}

// Each argument list lacks a required argument or uses an unknown option. Each must exit with code
// 2 and print the usage on standard error.
TEST(MigrateProgramTest, WrongArgumentsShowTheUsage) {
    for (const QStringList &args :
         {QStringList{}, QStringList{"--para-servidor", "/tmp"}, QStringList{"--nada"},
          QStringList{"--init", "--papel", "service=votrana"}}) {
        const Ran r = migrate(args);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Uso: votrana-migrate")));
    }
    // A connection string that carries a password is refused with code 1, and the error points to
    // ~/.pgpass.
    const Ran secret = migrate({"--init", "host=db.lan password=segredo"});
    EXPECT_EQ(secret.code, 1);
    EXPECT_TRUE(secret.err.contains(QStringLiteral("~/.pgpass"))) << secret.err.toStdString();
}

} // namespace
