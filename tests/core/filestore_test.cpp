#include "fakes.h"
#include "fields.h"
#include "hostroot.h"
#include "install.h"
#include "schema.h"
#include "store.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

using namespace votrana;

namespace {

// Texts that a numeric column would change: a leading zero, a plus sign, an exponent, a
// trailing zero, more digits than a double holds, blanks around a number.
const QStringList kNumberLikeTexts = {"0800", "+5511987654321",       "1e3", "007",
                                      "1.50", "12345678901234567890", " 42 "};

QString AreaFile(const HostRoot &root, const TableDef &def) {
    return (def.inSecondDir ? root.secondDir() : root.dataDir()) + u'/' + def.file;
}

class FileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallDataDirectory(root); }
    QTemporaryDir dir;
    HostRoot root{dir.path()};
};

// Every text and memo field of every area gives back what was typed, read on another connection.
TEST_F(FileStoreTest, TextFieldsOfEveryAreaKeepNumberLikeTextsByteForByte) {
    // One program's store: its report working table is its own, and lasts as long as the store.
    const auto store = OpenFileStore(root);
    for (const TableDef &def : AllTables()) {
        SCOPED_TRACE(def.file.toStdString());
        QStringList textFields;
        for (const FieldDef &f : def.fields)
            if (f.type == FieldDef::Text || f.type == FieldDef::Memo)
                textFields << f.name;
        {
            auto t = store->open(def.area);
            for (const QString &value : kNumberLikeTexts) {
                t->addNew();
                for (const QString &f : textFields)
                    t->setValue(f, value);
                t->update();
            }
        }
        auto t = store->open(def.area); // a connection of its own
        t->setIndex(QString());
        t->moveLast();
        for (qsizetype i = kNumberLikeTexts.size() - 1; i >= 0; --i, t->movePrevious()) {
            ASSERT_TRUE(t->hasCurrent());
            for (const QString &f : textFields)
                EXPECT_EQ(t->text(f), kNumberLikeTexts[i]) << f.toStdString();
        }
    }
}

// A date field holds the date the store wrote as text, and gives back as written whatever else
// another program left there.
TEST_F(FileStoreTest, DateFieldsKeepTheirTextsByteForByte) {
    for (const TableDef &def : AllTables()) {
        for (const FieldDef &f : def.fields) {
            if (f.type != FieldDef::Date)
                continue;
            SCOPED_TRACE((def.file + u' ' + f.name).toStdString());
            const QString file = AreaFile(root, def);
            for (const QString &value : kNumberLikeTexts)
                test::RawSql(file, QStringLiteral("INSERT INTO %1 (%2) VALUES ('%3')")
                                       .arg(def.table, f.name, value));
            auto t = OpenFileStore(root)->open(def.area);
            t->addNew();
            t->setValue(f.name, QDate(2026, 12, 13));
            t->update();
            EXPECT_EQ(test::RawValue(file, QStringLiteral("SELECT typeof(%1) || ':' || %1 FROM %2 "
                                                          "ORDER BY rowid DESC LIMIT 1")
                                               .arg(f.name, def.table)),
                      "text:2026-12-13");
            t->setIndex(QString());
            t->moveLast();
            EXPECT_EQ(t->value(f.name).toDate(), QDate(2026, 12, 13));
            for (qsizetype i = kNumberLikeTexts.size() - 1; i >= 0; --i) {
                t->movePrevious();
                ASSERT_TRUE(t->hasCurrent());
                EXPECT_EQ(t->text(f.name), kNumberLikeTexts[i]);
            }
        }
    }
}

// A commit the user was told of survives a power cut only when the folder is synced after the
// journal is deleted: every connection the store opens, for whatever task, does so.
TEST_F(FileStoreTest, EveryConnectionSyncsTheFolderAtEachCommit) {
    test::ConnectionWatch watch;
    QTemporaryDir fresh;
    InstallDataDirectory(HostRoot(fresh.path()));
    const qsizetype created = watch.synchronous.size();
    EXPECT_GE(created, qsizetype(AllTables().size()));

    auto store = OpenFileStore(root);
    std::vector<std::shared_ptr<Table>> cursors;
    for (const TableDef &def : AllTables())
        cursors.push_back(store->open(def.area));
    bool added = false;
    store->bulkAdd(Area::Voters, {QStringLiteral("nome")}, [&](QVariantList &row) {
        row << QStringLiteral("ANA");
        return !std::exchange(added, true);
    });
    store->backup(Area::Voters, dir.filePath(QStringLiteral("copia.MDB")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("saida")));
    store->snapshotAll(dir.filePath(QStringLiteral("saida")));
    store->resetReport();
    const QString postal = dir.filePath(QStringLiteral("cep_novo.mdb"));
    ASSERT_TRUE(QFile::copy(AreaFile(root, AreaDef(Area::PostalCodes)), postal));
    EXPECT_EQ(store->takeInPostalCodes(postal), Store::PostalImport::Taken);

    EXPECT_GT(watch.synchronous.size(), created + 2 * qsizetype(AllTables().size()));
    for (qsizetype i = 0; i < watch.synchronous.size(); ++i)
        EXPECT_EQ(watch.synchronous[i], "3") << "connection " << i;
}

// The table as an earlier layout declared it: the first had no lasting counter of adding-order
// numbers, the second gave memo and date fields numeric affinity.
void LayOutOlderVoters(const QString &file, int version, const QStringList &without = {}) {
    QFile::remove(file);
    const TableDef &def = AreaDef(Area::Voters);
    QStringList cols{QStringLiteral("rid_ INTEGER PRIMARY KEY") +
                     (version >= 2 ? QStringLiteral(" AUTOINCREMENT") : QString())};
    for (const FieldDef &f : def.fields) {
        if (without.contains(f.name))
            continue;
        static const char *const types[] = {"TEXT COLLATE PTBR", "MEMO COLLATE PTBR", "INTEGER",
                                            "REAL", "DATE"};
        cols << f.name + u' ' + QLatin1String(types[f.type]);
    }
    test::RawSql(file, QStringLiteral("CREATE TABLE %1 (%2)").arg(def.table, cols.join(u',')));
    for (const IndexDef &ix : def.indexes)
        test::RawSql(file, QStringLiteral("CREATE INDEX ix_%1 ON %2 (%3)")
                               .arg(ix.name, def.table, ix.columns.join(u',')));
    test::RawSql(file, QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// A file of an earlier layout holding records is rebuilt once on opening: every value stays as
// it was stored, adding order and the numbers already given are kept, and from then on text
// fields keep what is typed.
TEST_F(FileStoreTest, OlderFilesAreUpgradedOnceKeepingTheirRecords) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        const QString file = root.data(QStringLiteral("cadcli.MDB"));
        LayOutOlderVoters(file, version);
        const TableDef &def = AreaDef(Area::Voters);
        test::RawSql(
            file,
            QStringLiteral(
                "INSERT INTO %1 (rid_, nome, obs, obs2, data0, voto, zona) VALUES "
                "(1, 'BIA', 'LINHA 1' || char(13, 10) || 'LINHA 2', NULL, '2024-05-01', 3, '007'),"
                "(2, 'ANA', '0800', 'TIA', NULL, NULL, '12'),"
                "(3, 'CAIO', 'x', 'y', '2020-01-31', 1, '1')")
                .arg(def.table));
        test::RawSql(file, QStringLiteral("DELETE FROM %1 WHERE rid_ = 3").arg(def.table));
        const QString storedMemo =
            test::RawValue(file, QStringLiteral("SELECT obs FROM cad_inq WHERE rid_ = 2"));

        auto t = OpenFileStore(root)->open(Area::Voters);
        EXPECT_EQ(test::RawValue(file, "PRAGMA user_version"), QString::number(kFileSchemaVersion));
        EXPECT_EQ(test::IntegrityCheck(file), "ok");
        EXPECT_EQ(t->recordCount(), 2);
        t->setIndex(QString());
        t->moveFirst();
        EXPECT_EQ(t->text("nome"), "BIA");
        EXPECT_EQ(t->text("obs"), "LINHA 1\r\nLINHA 2");
        EXPECT_TRUE(t->isNull("obs2"));
        EXPECT_EQ(t->value("data0").toDate(), QDate(2024, 5, 1));
        EXPECT_EQ(t->number("voto"), 3);
        EXPECT_EQ(t->text("zona"), "007");
        t->moveNext();
        EXPECT_EQ(t->text("nome"), "ANA");
        EXPECT_EQ(t->text("obs"), storedMemo); // what the old layout made of it, not repaired
        t->setIndex("nome");
        t->seek("=", "BIA");
        EXPECT_FALSE(t->noMatch());

        t->addNew();
        t->setValue("nome", "DITO");
        t->setValue("obs", "0800");
        t->update();
        // A second opening finds the file upgraded and leaves it alone.
        auto u = OpenFileStore(root)->open(Area::Voters);
        u->setIndex(QString());
        u->moveLast();
        EXPECT_EQ(u->text("obs"), "0800");
        // The second layout had given number 3; the first never kept it.
        EXPECT_EQ(test::RawValue(file, "SELECT max(rid_) FROM cad_inq"), version == 2 ? "4" : "3");
    }
}

// The third layout had no legal basis nor day of consent: the upgrade adds them, empty, and
// keeps every record as it was.
TEST_F(FileStoreTest, TheThirdLayoutGainsTheLegalBasisAndConsentFields) {
    const QString file = root.data(QStringLiteral("cadcli.MDB"));
    LayOutOlderVoters(file, 3, {VoterField::BaseLegal, VoterField::DataConsent});
    test::RawSql(file, QStringLiteral("INSERT INTO cad_inq (rid_, CODIGO, NOME, fones) VALUES "
                                      "(1, '0800', 'ANA', '+55 0800')"));
    auto t = OpenFileStore(root)->open(Area::Voters);
    EXPECT_EQ(test::RawValue(file, "PRAGMA user_version"), QString::number(kFileSchemaVersion));
    ASSERT_TRUE(t->hasField(VoterField::BaseLegal));
    ASSERT_TRUE(t->hasField(VoterField::DataConsent));
    t->moveFirst();
    EXPECT_EQ(t->text(VoterField::Codigo), "0800");
    EXPECT_EQ(t->text(VoterField::Fones), "+55 0800");
    EXPECT_TRUE(t->isNull(VoterField::BaseLegal));
    t->edit();
    t->setValue(VoterField::BaseLegal, QStringLiteral("Consentimento"));
    t->setValue(VoterField::DataConsent, QStringLiteral("01/02/2026"));
    t->update();
    EXPECT_EQ(test::RawValue(file, "SELECT datacons FROM cad_inq"), "01/02/2026");
}

} // namespace
