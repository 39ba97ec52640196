/*
 * Tests the readers and writers of small text files in a data directory. These cover candidate
 * lines, the network path, the capped access trace, switch files and the background number. The
 * tests check line endings, 8-bit text against a UTF-8 byte order mark, and names that are pipes
 * or folders rather than regular files. They also check how ParseHelpTexts splits help text into
 * numbered slots.
 */
#include "helptexts.h"
#include "smallfiles.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace votrana;

namespace {

class SmallFilesTest : public ::testing::Test {
  protected:
    // The data directory must exist before raw() can write into it.
    void SetUp() override { QDir().mkpath(root.dataDir()); }
    // Writes the bytes exactly as given, so the readers see real CR/LF and 8-bit bytes.
    void raw(const QString &name, const QByteArray &bytes) {
        QFile f(root.data(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes(const QString &name) {
        QFile f(root.data(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QTemporaryDir dir;
    HostRoot root{dir.path()};
};

// Exactly four lines are kept. An unterminated last line reads as "", a lone CR also ends a line,
// lines past the fourth are dropped, and a byte of 8-bit text reads as the expected character.
TEST_F(SmallFilesTest, CandidateDataLinesAndTheirEdges) {
    struct Case {
        QByteArray file;
        CandidateLines want;
    } cases[] = {
        {"Nome\r\nRua A\r\n1234\r\nInfo\r\n", {"Nome", "Rua A", "1234", "Info"}},
        {"Nome\r\nRua A\r\n1234\r\nSem fim", {"Nome", "Rua A", "1234", ""}},
        {"A\rB\r\n\r\nD\r\nE\r\nF\r\n", {"A", "B", "", "D"}},
        {"Jos\xe9\r\n\r\n\r\n\r\n", {QString::fromUtf8("José"), "", "", ""}},
    };
    for (const auto &c : cases) {
        raw("cand.txt", c.file);
        EXPECT_EQ(ReadCandidateData(root), c.want) << c.file.toStdString();
    }
    QFile::remove(root.data("cand.txt"));
    EXPECT_EQ(ReadCandidateData(root), CandidateLines{});
    ASSERT_TRUE(WriteCandidateData(root, {QString::fromUtf8("João"), "Rua", "", "x"}));
    // Writing uses the same 8-bit form with CRLF after each line, empty ones included.
    EXPECT_EQ(bytes("cand.txt"), QByteArray("Jo\xe3o\r\nRua\r\n\r\nx\r\n"));
}

TEST_F(SmallFilesTest, NetworkPathJoinsLines) {
    EXPECT_EQ(ReadNetworkPath(root), "");
    raw("rede.txt", "\\\\servidor\r\n\\brumaldo\r\n");
    // The two lines are joined with nothing between them.
    EXPECT_EQ(ReadNetworkPath(root), "\\\\servidor\\brumaldo");
}

TEST_F(SmallFilesTest, TraceKeepsFirst50000CharactersAndReplacesTheLastLine) {
    StartTrace(root);
    AppendTrace(root, "acesso M03");
    EXPECT_EQ(bytes("acesso.txt"), QByteArray("iniciando  acessos \r\nacesso M03\r\n"));
    // This file is 49990 + 2 + 20 = 50012 bytes. The trace keeps the first 50000, cutting the y
    // line to 8, and "dois" replaces "um" as the last line, giving 50000 + 6.
    raw("acesso.txt", QByteArray(49990, 'x') + "\r\n" + QByteArray(20, 'y'));
    AppendTrace(root, "um");
    AppendTrace(root, "dois");
    const QByteArray b = bytes("acesso.txt");
    EXPECT_EQ(b.size(), 50000 + 6);
    EXPECT_TRUE(b.endsWith("yyyyyyyydois\r\n")) << b.right(20).toStdString();
}

TEST_F(SmallFilesTest, SwitchesAndBackgroundNumber) {
    // A missing switch file is created holding "1" and read as 1.
    EXPECT_EQ(ReadSwitch(root, "ajuda.mdb"), 1); // created with "1" when missing
    EXPECT_EQ(bytes("ajuda.mdb"), QByteArray("1\r\n"));
    WriteSwitch(root, "ajuda.mdb", 0);
    EXPECT_EQ(ReadSwitch(root, "ajuda.mdb"), 0);
    EXPECT_EQ(ReadBackgroundNumber(root), 0);
    raw("tela.mdb", "12\r\n");
    EXPECT_EQ(ReadBackgroundNumber(root), 12);
    EXPECT_TRUE(BackgroundPicture(root, 12).endsWith("/brumaldo/base12.bmp"));
    raw("tela.mdb", "0\r\n");
    EXPECT_EQ(ReadBackgroundNumber(root), 0);
    // Number 0 maps to preto.bmp rather than base0.bmp.
    EXPECT_TRUE(BackgroundPicture(root, 0).endsWith("/brumaldo/preto.bmp"));
}

TEST_F(SmallFilesTest, AByteOrderMarkMeansUtf8) {
    raw("rede.txt", "\xEF\xBB\xBF"
                    "c:\r\n");
    EXPECT_EQ(ReadNetworkPath(root), "c:");
    raw("cand.txt", "\xEF\xBB\xBF"
                    "Jos\xC3\xA9\r\nS\xC3\xA3o Paulo\r\n\r\n\r\n");
    EXPECT_EQ(ReadCandidateData(root),
              (CandidateLines{QString::fromUtf8("José"), QString::fromUtf8("São Paulo"), "", ""}));
    raw("tela.mdb", "\xEF\xBB\xBF"
                    "7\r\n");
    EXPECT_EQ(ReadBackgroundNumber(root), 7);
    // Without the mark the bytes stay 8-bit text.
    raw("rede.txt", "c:\xC3\xA9\r\n");
    // Without the mark, the two UTF-8 bytes read back as two separate characters.
    EXPECT_EQ(ReadNetworkPath(root), QString::fromUtf8("c:Ã©"));
}

// A pipe or a folder under a small file's name reads as a file that cannot be read, at once.
TEST_F(SmallFilesTest, OnlyRegularFilesAreRead) {
    // Each name is made a FIFO, so any attempt to open it for reading would block; every reader
    // must return its empty value at once.
    for (const char *name :
         {"cand.txt", "rede.txt", "tela.mdb", "ajuda.mdb", "dados5.mdb", "acesso.txt"})
        ASSERT_EQ(mkfifo(QFile::encodeName(root.data(name)).constData(), 0600), 0) << name;
    EXPECT_EQ(ReadCandidateData(root), CandidateLines{});
    EXPECT_EQ(ReadNetworkPath(root), "");
    EXPECT_EQ(ReadBackgroundNumber(root), 0);
    EXPECT_EQ(ReadSwitch(root, "ajuda.mdb"), 0);
    EXPECT_FALSE(ReadTextFile(root.data("dados5.mdb")).has_value());
    // Tracing onto a FIFO must not hang either.
    StartTrace(root);
    AppendTrace(root, "acesso M03");
    ASSERT_TRUE(QDir(root.dataDir()).mkdir("pasta.txt"));
    EXPECT_FALSE(ReadTextFile(root.data("pasta.txt")).has_value());
}

TEST(HelpTextsTest, SlotsSentencesAndTheTail) {
    const HelpTexts h =
        ParseHelpTexts(QString::fromUtf8("Início. Fim#0003Segundo\r\ntexto. Mais#\r\nsobra"));
    // A sentence end gains a CRLF before the following space, while CRLF in the source is dropped,
    // joining "Segundo" and "texto". "#0003" chooses slot 3.
    EXPECT_EQ(h[0], QString::fromUtf8("Início.\r\n Fim"));
    EXPECT_EQ(h[3], "Segundotexto.\r\n Mais");
    for (int i : {1, 2, 4, 200})
        EXPECT_TRUE(h[size_t(i)].isEmpty());
    // The built-in default fills at least slots 1, 10, 13 and 40.
    const HelpTexts d = ParseHelpTexts(DefaultHelpFile());
    for (int i : {1, 10, 13, 40})
        EXPECT_FALSE(d[size_t(i)].isEmpty()) << i;
}

} // namespace
