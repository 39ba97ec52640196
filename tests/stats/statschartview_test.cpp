// Every chart writes every group's whole name once, under its own distinct name, with no name
// over another and none outside the chart.
#include "bars3d.h"
#include "chartlegend.h"
#include "statschartview.h"
#include "workscreen.h"

#include <QApplication>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace votrana {
namespace {

// This one name must be wrapped: WrapName splits it into three lines at the width of its first
// three words.
const QString kLong = QStringLiteral("JARDIM DAS FLORES DO CAMPO ALEGRE DE S RITA"); // 43 letters

struct ChartCase {
    const char *type;
    bool legend;
    int groups;
};

void PrintTo(const ChartCase &c, std::ostream *os) {
    *os << c.type << (c.legend ? " com legenda, " : " sem legenda, ") << c.groups << " grupos";
}

// The worst names a consult gives: a long one, the same name twice, and many long ones.
QList<StatsGroup> Groups(int n) {
    // The two CENTRO entries are the duplicate that DistinctNames must tell apart, and the first
    // group's count of 40 is the largest.
    QList<StatsGroup> groups = {{kLong, 40},
                                {QStringLiteral("CENTRO"), 30},
                                {QStringLiteral("CENTRO"), 3},
                                {QStringLiteral("VILA"), 2}};
    // Filler names start after the four fixed groups, and mid trims the list when fewer than four
    // are asked for.
    for (int i = int(groups.size()); i < n; ++i)
        groups.append(
            {QStringLiteral("BAIRRO %1 COM UM NOME BEM COMPRIDO DE VERDADE").arg(i), 1 + i % 3});
    return groups.mid(0, n);
}

// Each rectangle must lie inside the chart grown by one pixel on every side, and no two may
// overlap once shrunk by half a pixel, so rectangles that only touch along an edge still pass.
void ExpectApart(const QList<QRectF> &rects, const QRectF &inside, const char *what) {
    for (qsizetype i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(inside.adjusted(-1, -1, 1, 1).contains(rects[i]))
            << what << " " << i << " sai do gráfico";
        for (qsizetype j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].adjusted(0.5, 0.5, -0.5, -0.5).intersects(rects[j]))
                << what << " " << i << " cobre " << j;
    }
}

// Wrapped names come back as lines; joining them with single spaces restores the whole name only
// if the wrap broke at spaces and dropped no word.
QStringList Joined(const QList<QStringList> &lines) {
    QStringList names;
    for (const QStringList &l : lines)
        names << l.join(u' ');
    return names;
}

class ChartNames : public ::testing::TestWithParam<ChartCase> {};

TEST_P(ChartNames, EveryNameWholeDistinctAndApart) {
    const ChartCase c = GetParam();
    const QList<StatsGroup> groups = Groups(c.groups);
    // Index 2 is the second CENTRO, so the second of two equal names gets " (2)".
    const QStringList distinct = DistinctNames(groups);
    ASSERT_EQ(distinct[2], QStringLiteral("CENTRO (2)"));
    StatsChartState state;
    state.apply(QString::fromLatin1(c.type), c.legend, groups);
    StatsChartView view;
    view.resize(650, 616); // the result area of the statistics screen
    view.display(state);
    view.show();
    QApplication::processEvents();
    (void)view.picture(); // paints every part once

    EXPECT_EQ(view.groupNames(), distinct);
    const QRectF inside(view.rect());
    if (c.legend) {
        EXPECT_EQ(Joined(view.legendLines()), distinct);
        ExpectApart(view.legendRects(), inside, "legenda");
    } else {
        EXPECT_TRUE(view.legendLines().isEmpty());
    }
    // The pie with a legend leaves the names to the legend; everything else writes them too.
    if (state.chartType() == kChartPie && c.legend) {
        EXPECT_TRUE(view.writtenNames().isEmpty());
    } else {
        EXPECT_EQ(Joined(view.writtenNames()), distinct);
        ExpectApart(view.writtenNameRects(), inside, "nome");
    }
    // Legend and written names must not cover each other; with no legend the legend list is empty
    // and this loop checks nothing.
    for (const QRectF &legend : view.legendRects())
        for (const QRectF &name : view.writtenNameRects())
            EXPECT_FALSE(legend.intersects(name));
}

// Each type is tried with and without a legend, with a few groups and with many; the pie's larger
// case is 12 groups rather than 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartNames,
    ::testing::Values(ChartCase{" 1  Coluna", true, 5}, ChartCase{" 1  Coluna", false, 5},
                      ChartCase{" 1  Coluna", true, 20}, ChartCase{" 1  Coluna", false, 20},
                      ChartCase{" 6  Barra 3d", true, 5}, ChartCase{" 6  Barra 3d", false, 5},
                      ChartCase{" 6  Barra 3d", true, 20}, ChartCase{" 6  Barra 3d", false, 20},
                      ChartCase{" 14 Pizza", true, 5}, ChartCase{" 14 Pizza", false, 5},
                      ChartCase{" 14 Pizza", true, 12}, ChartCase{" 14 Pizza", false, 12}));

// On a screen scaled for a large desktop the letters grow, and the count over the tallest bar
// still stands inside the chart.
TEST(ChartOnAScaledScreen, CountsAboveTheBarsStayInside) {
    QWidget screen;
    screen.setFixedSize(1010, 640);
    auto *view = new StatsChartView(&screen);
    // The view is placed inside a wider parent, and ScaleAsOnePiece is applied to that parent.
    view->setGeometry(344, 12, 650, 616);
    const double f = 1.875;
    ScaleAsOnePiece(&screen, f);
    for (const char *type : {" 1  Coluna", " 6  Barra 3d"}) {
        StatsChartState state;
        state.apply(QString::fromLatin1(type), true, Groups(5));
        view->display(state);
        screen.show();
        QApplication::processEvents();
        (void)view->picture();
        // Plain columns and 3d bars are both Bars3d objects, fetched from different accessors of
        // the view.
        const Bars3d *bars = state.chartType() == kChartBars3d ? view->bars3d() : view->columns();
        QFont font = bars->font();
        // The count's font is taken as 9 points scaled by f: 9 * 1.875 = 16.875 points.
        font.setPointSizeF(9 * f);
        const double depth = state.chartType() == kChartBars3d ? 9 : 0;
        // Bar 0 is the tallest, since its count of 40 is the largest of the five (40, 30, 3, 2,
        // 2); above it there must be room for the 3d depth of 9, the text height and one more
        // pixel.
        EXPECT_GE(bars->barRect(0).top() - depth - QFontMetricsF(font).height() - 1, 0) << type;
        EXPECT_EQ(Joined(bars->shownLines()), DistinctNames(Groups(5)));
    }
}

TEST(WrapName, BreaksAtSpacesAndCutsOnlyAWordTooWide) {
    const QFontMetricsF fm(QFont(QStringLiteral("DejaVu Sans"), 9));
    // At the width of its first three words, the long name breaks at spaces into exactly three
    // lines.
    const double width = fm.horizontalAdvance(QStringLiteral("JARDIM DAS FLORES"));
    EXPECT_EQ(WrapName(kLong, fm, width),
              QStringList({"JARDIM DAS FLORES", "DO CAMPO ALEGRE", "DE S RITA"}));
    EXPECT_EQ(WrapName(QStringLiteral("VILA"), fm, width), QStringList({"VILA"}));
    // A word wider than the line is the one case that is cut inside a word: at an eight-letter
    // width the alphabet is split into pieces that rejoin, with no separator, into the whole, and
    // each piece fits the width.
    const QStringList cut = WrapName(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), fm,
                                     fm.horizontalAdvance(QStringLiteral("ABCDEFGH")));
    EXPECT_EQ(cut.join(QString()), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    for (const QString &line : cut)
        EXPECT_LE(fm.horizontalAdvance(line), fm.horizontalAdvance(QStringLiteral("ABCDEFGH")));
}

} // namespace
} // namespace votrana
