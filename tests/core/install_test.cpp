#include "install.h"
#include "schema.h"
#include "store.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace votrana;

TEST(InstallTest, LaysOutEveryFileAndNeverOverwrites) {
    QTemporaryDir dir;
    const HostRoot root(dir.path());
    const QStringList created = InstallDataDirectory(root);
    for (const auto &def : AllTables()) {
        auto cursor = OpenFileStore(root)->open(def.area);
        Table &t = *cursor;
        for (const auto &ix : def.indexes)
            EXPECT_NO_THROW(t.setIndex(ix.name)) << def.file.toStdString() << " " << ix.name.toStdString();
        for (const auto &f : def.fields)
            EXPECT_TRUE(t.hasField(f.name));
        EXPECT_EQ(t.recordCount(), def.table == "system" ? 1 : 0) << def.file.toStdString();
    }
    for (const char *f : {"cand.txt", "tela.mdb", "ajuda.mdb", "helps.mdb", "dados5.mdb",
                          "malad.rpt", "bigben.wav", "votrana.desktop"})
        EXPECT_TRUE(QFileInfo::exists(root.data(f))) << f;
    for (const char *f : {"preto.bmp", "base1.bmp", "base2.bmp", "base3.bmp", "seta1.bmp", "seta4.bmp"})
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
