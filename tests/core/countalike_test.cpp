// Counting records alike in some fields in one read must give what a walk in index order gives:
// the same combinations, the same counts, each placed where its first record stands.
#include "fakes.h"
#include "hostroot.h"
#include "install.h"
#include "store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace votrana;
using votrana::test::OpenTableAt;
using votrana::test::RawSql;

namespace {

using Counted = QList<QPair<QString, qint64>>;

QString Joined(const QByteArrayView *v, qsizetype n) {
    QStringList parts;
    for (qsizetype i = 0; i < n; ++i)
        parts << (v[i].data() ? u'[' + QString::fromUtf8(v[i]) + u']' : QStringLiteral("null"));
    return parts.join(u'/');
}

// What a walk in index order counts, each combination placed by its first appearance.
Counted WalkedInIndexOrder(const Table &t, const QStringList &fields) {
    Counted out;
    QHash<QString, qsizetype> at;
    t.scanUtf8(fields, [&](const QByteArrayView *v) {
        const QString key = Joined(v, fields.size());
        const auto it = at.constFind(key);
        if (it != at.cend()) {
            ++out[*it].second;
        } else {
            at.insert(key, out.size());
            out.append({key, 1});
        }
    });
    return out;
}

Counted CountedAlike(const Table &t, const QStringList &fields) {
    Counted out;
    t.countAlike(fields, [&](const QByteArrayView *v, qint64 n) {
        out.append({Joined(v, fields.size()), n});
    });
    return out;
}

class CountAlikeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallDataDirectory(HostRoot(dir.path()));
        store = OpenFileStore(HostRoot(dir.path()));
        voters = store->open(Area::Voters);
        // Added out of name order, with names that tie (case), that differ only by an accent,
        // null, empty and blank names, and counted values differing in case, null, empty, blank.
        const QVariant null;
        const QList<QVariantList> rows = {
            {"maria", "Centro", "1", 0},
            {"MARIA", "CENTRO", "1", null},
            {QString::fromUtf8("MARÍA"), "Centro", "2", 1},
            {null, "CENTRO", null, 0},
            {"", "Centro", "2", 0},
            {"  ", null, "1", 2},
            {"ana", "", null, null},
            {"Ana", "  ", "1", 0},
            {QString::fromUtf8("ZÉ"), null, "2", 1},
            {"ana", "centro", "1", 0},
            {"abel", "Centro", "", 0},
            {"MARIA", "Centro", "1", 0},
        };
        for (const QVariantList &r : rows) {
            voters->addNew();
            voters->setValue("nome", r[0]);
            voters->setValue("bairro", r[1]);
            voters->setValue("zona", r[2]);
            voters->setValue("voto", r[3]);
            voters->update();
        }
    }
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    std::shared_ptr<Table> voters;
};

TEST_F(CountAlikeTest, CombinationsComeInTheNameOrderOfTheirFirstRecord) {
    voters->setIndex("nome");
    // Null name first, then the empty and the blank one; equal names by adding order.
    const Counted expected = {{"[CENTRO]", 2}, {"[Centro]", 5}, {"null", 2},
                              {"[]", 1},       {"[  ]", 1},     {"[centro]", 1}};
    EXPECT_EQ(CountedAlike(*voters, {"bairro"}), expected);
}

TEST_F(CountAlikeTest, SameAsTheWalkInIndexOrder) {
    struct Case {
        const char *index;
        QStringList fields;
    };
    const Case cases[] = {
        {"nome", {"bairro"}}, {"nome", {"bairro", "voto"}},
        {"nome", {"nome"}},   {"nome", {"zona", "bairro"}},
        {"x5", {"bairro"}},   {"x11", {"nome", "zona"}},
        {"", {"bairro"}},     {"nome", {"voto"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.index) + " " + c.fields.join(',').toStdString());
        voters->setIndex(c.index);
        EXPECT_EQ(CountedAlike(*voters, c.fields), WalkedInIndexOrder(*voters, c.fields));
    }
}

TEST_F(CountAlikeTest, ProgressIsToldEveryRecordAndTheCursorStays) {
    voters->setIndex("nome");
    voters->seek("=", QStringLiteral("ana"));
    ASSERT_FALSE(voters->noMatch());
    QList<qint64> told;
    voters->countAlike(
        {"bairro"}, [](const QByteArrayView *, qint64) {}, [&](qint64 read) { told << read; });
    QList<qint64> each;
    for (qint64 i = 1; i <= 12; ++i)
        each << i;
    EXPECT_EQ(told, each);
    EXPECT_EQ(voters->text("nome"), "ana");
    EXPECT_EQ(voters->text("bairro"), "");
    EXPECT_THROW(voters->countAlike({"nao_existe"}, [](const QByteArrayView *, qint64) {}),
                 StoreError);
}

// Keys of every storage class in a table made elsewhere, in a bytewise order and in one that
// is followed by reading in index order.
TEST(CountAlikeForeignTest, EveryKindOfKeyOrdersAsTheIndexDoes) {
    for (const char *collation : {"", " COLLATE NOCASE"}) {
        SCOPED_TRACE(collation);
        QTemporaryDir dir;
        const QString file = dir.filePath("alheio.db");
        RawSql(file, QStringLiteral("CREATE TABLE t (k%1, v TEXT)").arg(QLatin1String(collation)));
        RawSql(file, "CREATE INDEX ix_k ON t (k)");
        RawSql(file, "INSERT INTO t VALUES ('b', 'x'), (3, 'y'), (2.5, 'x'), ('B', 'z'), "
                     "(x'00', 'y'), (NULL, 'w'), (10, 'z'), ('10', 'w'), (2, 'v'), ('a', 'v'), "
                     "(2.0, 'u'), (NULL, 'u'), ('A', 'y'), (x'', 'x')");
        auto t = OpenTableAt(file, "t");
        t->setIndex("k");
        const Counted walked = WalkedInIndexOrder(*t, {"v"});
        ASSERT_EQ(walked.size(), 6);
        EXPECT_EQ(CountedAlike(*t, {"v"}), walked);
    }
}

} // namespace
