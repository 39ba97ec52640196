#pragma once
// What the statistics chart shows: the type chosen in the list, the counts of the last consult
// in creation order, the legend switch and the show/hide toggle of the "Gráfico" button.

#include "statistics.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace votrana {

enum StatsChartType : int { kChartColumn = 1, kChartBars3d = 6, kChartPie = 14 };

// The items of the chart type list, " 1  Coluna" first.
QStringList StatsChartTypeItems();
// The leading number of the list's text, leading spaces skipped; 0 when there is none.
int StatsChartTypeFromText(const QString &text);
// How many groups a chart of the type draws legibly; the rest are left out.
int StatsChartCapacity(int chartType);
// The note under a chart that left groups out; empty when every group is drawn.
QString StatsChartOmittedText(qsizetype shown, qsizetype total);

// The properties set on the chart: type, data, legend and visibility.
class StatsChartState {
  public:
    // "Gráfico" or a pick in the list: takes the type, the data and the legend switch, and
    // shows a hidden chart or hides a shown one.
    void apply(const QString &typeText, bool legend, const QList<StatsGroup> &groups);

    int chartType() const { return m_type; }
    bool showLegend() const { return m_legend; }
    bool visible() const { return m_visible; }
    // Every group of the data, in creation order.
    const QList<StatsGroup> &data() const { return m_data; }
    // The groups drawn: the first ones, up to the type's capacity.
    QList<StatsGroup> drawn() const;
    QString omittedText() const;

  private:
    int m_type = kChartColumn;
    bool m_legend = true;
    bool m_visible = false;
    QList<StatsGroup> m_data;
};

} // namespace votrana
