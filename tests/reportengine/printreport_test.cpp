// A screen's printout by its template's name: which of the screen's notices the user sees when
// the template is missing or broken, or the engine fails.
#include "fakes.h"
#include "previewwatch.h"
#include "printreport.h"
#include "reporttemplates.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace votrana::test {
namespace {

enum class Preview { Prints, PrinterFails, RowsUnreadable };

// One case: the template to print, how its file is altered first, the answer to any offer, and the
// counts the print must produce.
struct PrintCase {
    const char *name;
    const char *templateName;
    QByteArray fileText; // "-" removes the file; empty keeps the shipped one
    bool acceptShipped;  // the answer to the offer of the shipped template
    Preview preview;
    bool printed;
    // How many times the previewer ran.
    int previews;
    // How many times the screen's failure notice fired.
    int failedNotices;
    int questions; // the offer of the shipped template
};

// Lets gtest name a failing case by its name field rather than by the struct's bytes.
void PrintTo(const PrintCase &c, std::ostream *os) {
    *os << c.name;
}

class PrintReportCases : public ::testing::TestWithParam<PrintCase> {
  protected:
    TempInstall inst;
    Services &services = inst.session().services;
};

TEST_P(PrintReportCases, TellsTheScreensNotice) {
    const PrintCase c = GetParam();
    const QString name = QString::fromLatin1(c.templateName);
    const QString path = ReportTemplatePath(services.root, name);
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    // Removes the template or overwrites it with the given text; an empty fileText leaves the
    // installed file as it is.
    if (c.fileText == "-") {
        ASSERT_TRUE(QFile::remove(path));
    } else if (!c.fileText.isEmpty()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.fileText);
    }
    // The answer is set before printing because the offer of the shipped template is asked during
    // PrintReport.
    inst.dialogs.answerOk(c.acceptShipped);
    int failed = 0;
    int previews = 0;
    QString shownFile;
    // The first notice counts failures; the warning notice is left empty here.
    const PrintNotices notices{[&] { ++failed; }, {}};
    const ReportPreviewer preview = [&](const ReportTemplate &tpl, const RowSourceFactory &,
                                        const QString &title) {
        ++previews;
        shownFile = tpl.fileName;
        EXPECT_EQ(title, QStringLiteral("Título"));
        // Throwing from inside the previewer checks that PrintReport turns a store error into the
        // failure notice and a false result.
        if (c.preview == Preview::RowsUnreadable)
            throw StoreError(QStringLiteral("tabela printer ausente"), StoreError::Missing);
        return c.preview == Preview::Prints;
    };

    EXPECT_EQ(PrintReport(services, nullptr, name, QStringLiteral("Título"),
                          VectorRowSourceFactory({}), notices, preview),
              c.printed);
    EXPECT_EQ(previews, c.previews);
    EXPECT_EQ(failed, c.failedNotices);
    ASSERT_EQ(int(inst.dialogs.shown.size()), c.questions)
        << inst.dialogs.texts().join('|').toStdString();
    if (c.questions) {
        EXPECT_EQ(inst.dialogs.shown[0].kind, Shown::OkCancel);
        // The offer shows the template's path with native separators.
        EXPECT_TRUE(inst.dialogs.last().contains(QDir::toNativeSeparators(path)));
    }
    if (c.previews) {
        EXPECT_EQ(shownFile, name);
    }
}

// A missing template gives the failure notice without an offer. A broken one brings the offer:
// declining it prints nothing and gives no failure notice. A printer failure or unreadable rows
// give the failure notice after one preview.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintReportCases,
    ::testing::Values(
        PrintCase{"shown", "malad.rpt", "", true, Preview::Prints, true, 1, 0, 0},
        PrintCase{"second directory", "contipo.rpt", "", true, Preview::Prints, true, 1, 0, 0},
        PrintCase{"missing", "contas.rpt", "-", true, Preview::Prints, false, 0, 1, 0},
        PrintCase{"missing in second directory", "contipo.rpt", "-", true, Preview::Prints, false,
                  0, 1, 0},
        PrintCase{"broken, shipped one declined", "mail.rpt", "band detail height nan\n", false,
                  Preview::Prints, false, 0, 0, 1},
        PrintCase{"broken, shipped one taken", "recibo.rpt", "band detail height nan\n", true,
                  Preview::Prints, true, 1, 0, 1},
        PrintCase{"printer fails", "estat.rpt", "", true, Preview::PrinterFails, false, 1, 1, 0},
        PrintCase{"rows unreadable", "relres.rpt", "", true, Preview::RowsUnreadable, false, 1, 1,
                  0}),
    [](const ::testing::TestParamInfo<PrintCase> &param) {
        // Parameter names may hold only letters, digits and underscores, so "broken, shipped one
        // declined" becomes broken__shipped_one_declined.
        std::string n = param.param.name;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// Without a stand-in the real preview comes up, and what it cannot write reaches the screen's
// own warning.
TEST(PrintReportPreview, ShowsThePreviewAndPassesItsWarningsOn) {
    TempInstall inst;
    Services &services = inst.session().services;
    PreviewWatch watch;
    // The PDF is to be saved inside a subfolder, and the test expects that save to fail and come
    // back as one warning.
    watch.savePdfAs(inst.dir.filePath(QStringLiteral("sem-pasta/contas.pdf")));
    QStringList warned;
    int failed = 0;
    const PrintNotices notices{[&] { ++failed; }, [&](const QString &m) { warned << m; }};
    // No previewer is passed, so PrintReport uses the real preview; the print still counts as done
    // despite the failed save.
    EXPECT_TRUE(PrintReport(
        services, nullptr, QStringLiteral("contas.rpt"), QStringLiteral("Contas"),
        VectorRowSourceFactory({{{QStringLiteral("t1"), QStringLiteral("A")}}}), notices));
    EXPECT_EQ(watch.previews, 1);
    EXPECT_EQ(failed, 0);
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0].startsWith(QStringLiteral("Não foi possível gravar o arquivo ")));
    // The warning reaches the screen only through its callback, with no dialog shown.
    EXPECT_TRUE(inst.dialogs.shown.empty());
}

} // namespace
} // namespace votrana::test
