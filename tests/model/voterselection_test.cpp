#include "textfile.h"
#include "voterselection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace votrana {
namespace {

class VoterSelectionTest : public ::testing::Test {
  protected:
    void SetUp() override { QDir(dir.path()).mkpath(QStringLiteral("brumaldo")); }
    QString file() const { return root.data(QStringLiteral("pesquisa.txt")); }
    QTemporaryDir dir;
    HostRoot root{dir.path()};
    VoterSelection selection{root};
};

TEST_F(VoterSelectionTest, ReplaceWritesEveryCodeAndKeepsTheFirstEntries) {
    QStringList codes, entries;
    for (int i = 1; i <= 1200; ++i) {
        codes << QString::number(i);
        entries << QStringLiteral("E%1").arg(i);
    }
    ASSERT_TRUE(selection.replace(codes, entries));
    EXPECT_EQ(ReadTextFile(file()).value_or(QString()).left(9), QStringLiteral("1\r\n2\r\n3\r\n"));
    EXPECT_EQ(selection.codes(), codes);
    EXPECT_EQ(selection.count(), 1200);
    EXPECT_TRUE(selection.foundAny());
    ASSERT_EQ(selection.entries().size(), VoterSelection::kEntriesKept);
    EXPECT_EQ(selection.entries().last(), QStringLiteral("E1000"));
}

TEST_F(VoterSelectionTest, NoFileIsNoCountAndNoCodes) {
    EXPECT_EQ(selection.count(), -1);
    EXPECT_TRUE(selection.codes().isEmpty());
    ASSERT_TRUE(selection.replace({}, {}));
    EXPECT_EQ(selection.count(), 0); // an empty file is a selection of nobody
    EXPECT_FALSE(selection.foundAny());
    selection.replace({QStringLiteral("7")}, {QStringLiteral("ANA | X")});
    selection.clear();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(selection.foundAny());
}

// The count of the reports' caption and the codes of their pass come from one reading: lines
// ended by LF, a CR before it dropped, each trimmed; a last line without its end is no code.
TEST_F(VoterSelectionTest, OneReadingForTheCountAndTheCodes) {
    struct Case {
        const char *text;
        QStringList codes;
    } cases[] = {
        {"A\r\nB\r\n", {"A", "B"}}, {"  C4  \r\n", {"C4"}}, {"A\nB\n", {"A", "B"}},
        {"A\r\nB", {"A"}},          {"\r\n", {""}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteTextFile(file(), QString::fromUtf8(c.text)));
        EXPECT_EQ(selection.codes(), c.codes) << c.text;
        EXPECT_EQ(selection.count(), c.codes.size()) << c.text;
    }
}

TEST_F(VoterSelectionTest, ForgettingTheEntriesLeavesTheFile) {
    selection.replace({QStringLiteral("7")}, {QStringLiteral("ANA | X")});
    selection.forgetEntries();
    EXPECT_FALSE(selection.foundAny());
    EXPECT_EQ(selection.codes(), QStringList{QStringLiteral("7")});
}

} // namespace
} // namespace votrana
