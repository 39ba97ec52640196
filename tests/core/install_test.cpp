#include "install.h"
#include "schema.h"
#include "store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace votrana;

TEST(InstallTest, LaysOutEveryFileAndNeverOverwrites) {
    QTemporaryDir dir;
    const HostRoot root(dir.path());
    const QStringList created = InstallDataDirectory(root);
    for (const auto &def : AllTables()) {
        auto cursor = OpenFileStore(root)->open(def.area);
        Table &t = *cursor;
        for (const auto &ix : def.indexes)
            EXPECT_NO_THROW(t.setIndex(ix.name))
                << def.file.toStdString() << " " << ix.name.toStdString();
        for (const auto &f : def.fields)
            EXPECT_TRUE(t.hasField(f.name));
        EXPECT_EQ(t.recordCount(), def.table == "system" ? 1 : 0) << def.file.toStdString();
    }
    for (const char *f : {"cand.txt", "tela.mdb", "ajuda.mdb", "helps.mdb", "dados5.mdb",
                          "malad.rpt", "bigben.wav", "votrana.desktop"})
        EXPECT_TRUE(QFileInfo::exists(root.data(f))) << f;
    for (const char *f :
         {"preto.bmp", "base1.bmp", "base2.bmp", "base3.bmp", "seta1.bmp", "seta4.bmp"})
        EXPECT_FALSE(QImage(root.data(f)).isNull()) << f;
    EXPECT_TRUE(QFileInfo(root.backupDir()).isDir());
    EXPECT_TRUE(QFileInfo::exists(root.secondDir() + "/contipo.rpt"));

    auto sysCursor = OpenFileStore(root)->open(Area::Settings);
    Table &sys = *sysCursor;
    sys.moveFirst();
    EXPECT_FALSE(sys.isNull("perf"));
    EXPECT_EQ(sys.text("cmd_arj"), "/usr/bin/arj");
    EXPECT_EQ(sys.text("url_cep").split("\r\n", Qt::SkipEmptyParts).size(), 27);

    // A second run keeps what the office changed.
    QFile f(root.data("cand.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Candidata\r\n\r\n\r\n\r\n");
    f.close();
    sys.edit();
    sys.setValue("cidade", "CAMPINAS - SP");
    sys.update();
    EXPECT_TRUE(InstallDataDirectory(root).isEmpty());
    sys.moveFirst();
    EXPECT_EQ(sys.text("cidade"), "CAMPINAS - SP");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("Candidata"));
    EXPECT_GT(created.size(), 25);
}

namespace {

int ModeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Sets the process umask for one test and puts the earlier one back.
struct Umask {
    explicit Umask(mode_t m) : before(::umask(m)) {}
    ~Umask() { ::umask(before); }
    mode_t before;
};

} // namespace

// The data folder holds personal details of many people: what the installation lays out, and
// what the program writes there later, is its owner's alone, whatever umask the session had.
TEST(InstallTest, TheDataFolderIsItsOwnersAlone) {
    const Umask common(022);
    QTemporaryDir dir;
    const HostRoot root(dir.path());
    QStringList laidOut = InstallDataDirectory(root);
    laidOut << root.dataDir() << root.secondDir() << root.backupDir();
    for (const QString &path : laidOut)
        EXPECT_EQ(ModeOf(path), QFileInfo(path).isDir() ? 0700 : 0600) << path.toStdString();
    const QString copy = root.data(QStringLiteral("copia.MDB"));
    OpenFileStore(root)->backup(Area::Voters, copy);
    EXPECT_EQ(ModeOf(copy), 0600);
}

// An office that gave its folder to a group (setgid folder, umask 007) keeps it shared with
// the group; other users still get nothing.
TEST(InstallTest, AFolderGivenToAGroupStaysTheGroups) {
    for (const mode_t session : {mode_t(007), mode_t(022)}) {
        SCOPED_TRACE(int(session));
        const Umask um(session);
        QTemporaryDir dir;
        const HostRoot root(dir.path());
        ASSERT_TRUE(QDir().mkpath(root.dataDir()));
        ASSERT_EQ(::chmod(QFile::encodeName(root.dataDir()).constData(), 02770), 0);
        InstallDataDirectory(root);
        EXPECT_EQ(ModeOf(root.data(QStringLiteral("cadcli.MDB"))), session == 007 ? 0660 : 0640);
        EXPECT_EQ(ModeOf(root.data(QStringLiteral("cand.txt"))), session == 007 ? 0660 : 0640);
        // The other workstations must be able to write what the store makes later, too.
        const QString copy = root.data(QStringLiteral("copia.MDB"));
        OpenFileStore(root)->backup(Area::Voters, copy);
        EXPECT_EQ(ModeOf(copy), session == 007 ? 0660 : 0640);
        EXPECT_EQ(ModeOf(root.dataDir()), 02770);
    }
}
