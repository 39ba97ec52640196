/*
 * Renders reports to PDF with SaveReportPdf and reads the result back with poppler's command-line
 * tools. The label test turns every printed word into a box in millimetres with its page number
 * and checks that it lies inside its expected label; another test checks the paper size the
 * template asks for. The last test checks that a write to a path that cannot be opened fails with
 * a message and leaves no file. Tests that need pdftotext skip when it cannot be found.
 */
#include "reportrenderer.h"
#include "reporttemplates.h"

#include "printers.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace votrana;

namespace {

// 72 points to the inch over 25.4 mm to the inch, about 2.835 points per millimetre.
constexpr double PtPerMm = 72 / 25.4;

struct Word {
    QString text;
    QRectF box; // millimetres from the paper's top left corner
    // Counted from 1: words before the first page tag would have page 0.
    int page;
};

// The words of a PDF with their boxes, as poppler reads them back.
QList<Word> PdfWords(const QString &pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    tool.waitForFinished(60000);
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    int page = 0;
    qsizetype at = 0;
    for (;;) {
        const qsizetype nextPage = html.indexOf(QStringLiteral("<page "), at);
        const QRegularExpressionMatch m = word.match(html, at);
        // Each step compares where the next page tag and the next word start and takes the earlier
        // one, so "<page><word>A</word><page><word>B</word>" gives A on page 1 and B on page 2.
        if (nextPage >= 0 && (!m.hasMatch() || nextPage < m.capturedStart())) {
            ++page;
            // Moving one character past the tag is enough for the next search to skip it.
            at = nextPage + 1;
            continue;
        }
        if (!m.hasMatch())
            break;
        // The tool's coordinates are in points from the top left; dividing by PtPerMm turns 72
        // into 25.4 mm.
        const QPointF topLeft(m.captured(1).toDouble() / PtPerMm,
                              m.captured(2).toDouble() / PtPerMm);
        const QPointF bottomRight(m.captured(3).toDouble() / PtPerMm,
                                  m.captured(4).toDouble() / PtPerMm);
        words << Word{m.captured(5), QRectF(topLeft, bottomRight), page};
        at = m.capturedEnd();
    }
    return words;
}

bool HavePdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Each of the three columns gets a name in field t1, t6 or t11 (5c-4) and a city in t4, t9 or t14
// (5c-1); every value ends in "row x column", so a word found in the PDF names its own label.
ReportRow LabelRow(int r) {
    ReportRow row;
    for (int c = 1; c <= 3; ++c) {
        row.insert(QStringLiteral("t%1").arg(5 * c - 4), QStringLiteral("NOME%1x%2").arg(r).arg(c));
        row.insert(QStringLiteral("t%1").arg(5 * c - 1),
                   QStringLiteral("CIDADE%1x%2").arg(r).arg(c));
    }
    return row;
}

TEST(ReportRenderer, LabelsPrintInsideThePaperLabels) {
    if (!HavePdfToText())
        GTEST_SKIP() << "poppler-utils not installed";
    const ReportTemplate tpl = ReportTemplate::parse(
        ShippedReportTemplate(QStringLiteral("malad.rpt")), QStringLiteral("malad.rpt"));
    QList<ReportRow> rows;
    for (int r = 0; r < 11; ++r)
        rows << LabelRow(r);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("malad.pdf"));
    VectorRowSource source(rows);
    QString error;
    ASSERT_TRUE(SaveReportPdf(pdf, tpl, source, &error)) << error.toStdString();

    const QList<Word> words = PdfWords(pdf);
    // 11 rows times 3 columns times 2 fields, each value a single word with no spaces.
    ASSERT_EQ(words.size(), 11 * 6);
    for (const Word &w : words) {
        static const QRegularExpression id(QStringLiteral("(\\d+)x(\\d)"));
        const QRegularExpressionMatch m = id.match(w.text);
        ASSERT_TRUE(m.hasMatch());
        const int r = m.captured(1).toInt(), c = m.captured(2).toInt();
        EXPECT_EQ(w.page, r / 10 + 1) << w.text.toStdString();
        // Ten labels a page, so row 10 goes to page 2. For r = 10 and c = 2, the expected box
        // starts at x = 4.8 + 69.85 = 74.65 and y = 12.7, and is 66.7 by 25.4 mm.
        const QRectF label(4.8 + (c - 1) * 69.85, 12.7 + (r % 10) * 25.4, 66.7, 25.4);
        EXPECT_TRUE(label.contains(w.box))
            << w.text.toStdString() << " at " << w.box.x() << "," << w.box.y();
        EXPECT_GT(w.box.x(), label.x() + 2); // clear of the die cut
    }
}

TEST(ReportRenderer, PaperSizeFollowsTheTemplate) {
    if (!HavePdfToText())
        GTEST_SKIP() << "poppler-utils not installed";
    const ReportTemplate tpl = ReportTemplate::parse(
        QStringLiteral("page a4 landscape\nband detail height 5\n text 0 0 50 5 \"x\"\nend\n"),
        QStringLiteral("x.rpt"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    VectorRowSource none({});
    // An empty source still has to produce a page, whose size pdfinfo then reports.
    ASSERT_TRUE(SaveReportPdf(pdf, tpl, none));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    // A4 is 595 by 842 points, so landscape puts the wider side first.
    EXPECT_TRUE(
        QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("842 x 595 pts")));
}

TEST(ReportRenderer, UnwritablePdfLeavesNothingBehind) {
    const ReportTemplate tpl = ReportTemplate::parse(QStringLiteral("band detail height 5\nend\n"),
                                                     QStringLiteral("x.rpt"));
    QTemporaryDir dir;
    // The subdirectory does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("falta/x.pdf"));
    VectorRowSource none({});
    QString error;
    EXPECT_FALSE(SaveReportPdf(path, tpl, none, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
