// What the chart is told: the type from the list's text, the toggle, the legend switch and the
// groups it leaves out.
#include "statschart.h"
#include "statsprint.h"

#include "reportlayout.h"
#include "reporttemplates.h"

#include <gtest/gtest.h>

namespace votrana {
namespace {

// Names run from "BAIRRO 0" upward and counts from 1 to n, so each group can be told apart by its
// name and its count.
QList<StatsGroup> Groups(int n) {
    QList<StatsGroup> groups;
    for (int i = 0; i < n; ++i)
        groups.append({QStringLiteral("BAIRRO %1").arg(i), i + 1});
    return groups;
}

// Only the number that leads the list text picks the type; a text with no leading number, or an
// empty one, gives 0, which is none of the three types.
TEST(StatsChartType, LeadingNumberOfTheListText) {
    const QStringList items = StatsChartTypeItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(StatsChartTypeFromText(items[0]), kChartColumn);
    EXPECT_EQ(StatsChartTypeFromText(items[1]), kChartBars3d);
    EXPECT_EQ(StatsChartTypeFromText(items[2]), kChartPie);
    EXPECT_EQ(StatsChartTypeFromText(QStringLiteral("Pizza")), 0);
    EXPECT_EQ(StatsChartTypeFromText(QString()), 0);
}

TEST(StatsChartState, EachApplyTogglesAndTakesTypeLegendAndData) {
    StatsChartState chart;
    EXPECT_FALSE(chart.visible());
    // The first apply on a hidden chart shows it, and the leading 14 of " 14 Pizza" makes it a
    // pie.
    chart.apply(QStringLiteral(" 14 Pizza"), true, Groups(3));
    EXPECT_TRUE(chart.visible());
    EXPECT_EQ(chart.chartType(), kChartPie);
    EXPECT_EQ(chart.data().size(), 3);
    // Another type while shown: applied, and the chart hides until the next click.
    chart.apply(QStringLiteral(" 6  Barra 3d"), false, Groups(4));
    EXPECT_FALSE(chart.visible());
    EXPECT_EQ(chart.chartType(), kChartBars3d);
    EXPECT_FALSE(chart.showLegend());
    EXPECT_EQ(chart.data().size(), 4);
    // The same type again flips the chart back to shown and takes the new legend setting.
    chart.apply(QStringLiteral(" 6  Barra 3d"), true, Groups(4));
    EXPECT_TRUE(chart.visible());
    EXPECT_TRUE(chart.showLegend());
    // Before any consult there is nothing to draw, and nothing breaks.
    StatsChartState empty;
    empty.apply(QStringLiteral(" 1  Coluna"), true, {});
    EXPECT_TRUE(empty.drawn().isEmpty());
    EXPECT_TRUE(empty.omittedText().isEmpty());
}

TEST(StatsChartState, ManyGroupsDrawTheFirstOnesAndSaySo) {
    StatsChartState chart;
    // Thirty groups are more than the pie holds, so only the first `pie` of them, in the order
    // given, are drawn; the rest are counted in the notice.
    chart.apply(QStringLiteral(" 14 Pizza"), true, Groups(30));
    const int pie = StatsChartCapacity(kChartPie);
    ASSERT_EQ(chart.drawn().size(), pie);
    EXPECT_EQ(chart.drawn().first().key, QStringLiteral("BAIRRO 0"));
    EXPECT_EQ(
        chart.omittedText(),
        QString::fromUtf8("O gráfico mostra os %1 primeiros de 30 grupos; %2 ficaram de fora.")
            .arg(pie)
            .arg(30 - pie));
    // Exactly as many groups as the column chart holds is the boundary: nothing is left out, so
    // the notice is empty.
    chart.apply(QStringLiteral(" 1  Coluna"), true, Groups(StatsChartCapacity(kChartColumn)));
    EXPECT_TRUE(chart.omittedText().isEmpty());
}

TEST(StatsPrintout, TemplatePrintsEveryLineAlignedWithHeading) {
    const QString text =
        QStringLiteral("\r\n") + QString(79, u'_') +
        QStringLiteral("\r\n\r\n          Levantamento Estatistico por Sexo\r\n\r\n"
                       "    Feminino                                      - 1     33,33 %\r\n"
                       "\r\n\r\n\r\n   Total de  1 Fichas  e    1 linhas");
    // Split at line breaks, the text gives ten pieces, but the break before the rule yields no
    // row: nine rows come back, with the rule at 0, the heading at 2 and the Feminino line at 4,
    // and each blank line kept as a row of its own.
    const QList<ReportRow> rows =
        StatsReportRows(text, QStringLiteral("Por Sexo - geral de todos"), {});
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0].value(QStringLiteral("t1")), QString(79, u'_'));
    EXPECT_EQ(rows[4].value(QStringLiteral("t1")),
              QStringLiteral("    Feminino                                      - 1     33,33 %"));

    const ReportTemplate tpl = ReportTemplate::parse(
        ShippedReportTemplate(StatsReportTemplateName()), StatsReportTemplateName());
    VectorRowSource source(rows);
    ReportLayout layout(tpl, source);
    LayoutPage page;
    // All nine rows and the heading must fit on one page.
    ASSERT_TRUE(layout.nextPage(page));
    QStringList printed;
    for (const LayoutItem &item : page.items)
        if (item.kind == LayoutItem::Kind::Text)
            printed << item.text;
    EXPECT_TRUE(printed.contains(QStringLiteral("Por Sexo - geral de todos")));
    EXPECT_TRUE(printed.contains(rows[4].value(QStringLiteral("t1"))));
    EXPECT_TRUE(printed.contains(QStringLiteral("   Total de  1 Fichas  e    1 linhas")));
    EXPECT_FALSE(layout.nextPage(page)); // without a chart the summary takes no room
}

} // namespace
} // namespace votrana
