// What only the embedded files have: a write that the disk refuses halfway through, an area's
// file removed from the folder, and tables made by other programs. Every other rule of the store
// is shown on both backends in pgstore_test.cpp.
#include "fakes.h"
#include "faultydisk.h"
#include "fields.h"
#include "hostroot.h"
#include "install.h"
#include "store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace votrana;

namespace {

class FilesOnlyStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallDataDirectory(HostRoot(dir.path()));
        store = OpenFileStore(HostRoot(dir.path()));
    }
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
};

TEST_F(FilesOnlyStoreTest, CursorsOpenedTogetherCommitBothFilesOrNeither) {
    const auto addDay = [](Table &t, const QString &day) {
        t.addNew();
        t.setValue(AgendaField::Data2, day);
        t.setValue(AgendaField::Medico, QStringLiteral("Candidato"));
        t.update();
    };
    const auto counts = [&] {
        return std::pair(store->open(Area::Agenda)->recordCount(),
                         store->open(Area::AgendaVersions)->recordCount());
    };
    auto together = store->openTogether({Area::Agenda, Area::AgendaVersions});
    ASSERT_EQ(together.size(), 2u);
    {
        Transaction tx(*together[0]);
        addDay(*together[0], QStringLiteral("01/02/2026"));
        addDay(*together[1], QStringLiteral("01/02/2026"));
    } // not committed
    EXPECT_EQ(counts(), std::pair(qint64(0), qint64(0)));
    {
        // The second file cannot take its part: the first keeps nothing either.
        test::FaultyDisk disk(QStringLiteral("agendabk"), test::FaultyDisk::Full);
        auto failing = store->openTogether({Area::Agenda, Area::AgendaVersions});
        try {
            Transaction tx(*failing[0]);
            addDay(*failing[0], QStringLiteral("02/02/2026"));
            addDay(*failing[1], QStringLiteral("02/02/2026"));
            tx.commit();
            ADD_FAILURE() << "committed on a full disk";
        } catch (const StoreError &e) {
            EXPECT_EQ(e.kind(), StoreError::Full) << e.what();
        }
    }
    EXPECT_EQ(counts(), std::pair(qint64(0), qint64(0)));
    {
        Transaction tx(*together[0]);
        addDay(*together[0], QStringLiteral("03/02/2026"));
        addDay(*together[1], QStringLiteral("03/02/2026"));
        tx.commit();
    }
    EXPECT_EQ(counts(), std::pair(qint64(1), qint64(1)));
    // The attached file's cursor seeks through its own index.
    together[1]->setIndex(AgendaIndex::ByDay);
    together[1]->seek(QStringLiteral("="), QStringLiteral("03/02/2026"));
    EXPECT_FALSE(together[1]->noMatch());
    // A missing area is missing, and joining it does not make an empty file in its place.
    ASSERT_TRUE(QFile::remove(dir.filePath("brumaldo/contas.MDB")));
    EXPECT_THROW(store->openTogether({Area::Agenda, Area::Accounts}), StoreError);
    EXPECT_FALSE(QFile::exists(dir.filePath("brumaldo/contas.MDB")));
}

} // namespace

namespace {

using votrana::test::OpenTableAt;
using votrana::test::RawSql;

// A table made elsewhere, without the store's own adding-order column, still walks to its end.
TEST(ForeignTableTest, WalksFollowTheFilesOwnOrderAndEnd) {
    QTemporaryDir dir;
    const QString file = dir.filePath("alheio.db");
    RawSql(file, "CREATE TABLE cep (cep TEXT, bairro TEXT)");
    RawSql(file, "INSERT INTO cep VALUES ('1', 'B'), ('2', 'A'), ('3', 'C')");
    auto t = OpenTableAt(file, "cep");
    t->setIndex(QString());
    QStringList seen;
    for (t->moveFirst(); !t->eof() && seen.size() < 10; t->moveNext())
        seen << t->text("cep");
    EXPECT_EQ(seen, QStringList({"1", "2", "3"}));
    t->moveLast();
    t->movePrevious();
    EXPECT_EQ(t->text("cep"), "2");
}

} // namespace
