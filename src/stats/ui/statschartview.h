#pragma once
// The chart of the statistics screen: columns and 3-D bars painted by Bars3d, the pie through Qt
// Charts with its names placed apart, the key beside them, and the note that tells how many groups
// were left out.

#include "statschart.h"

#include <QImage>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;
class QGraphicsItem;
class QLabel;
class QStackedLayout;

namespace votrana {

class Bars3d;
class ChartLegend;

class StatsChartView : public QWidget {
    Q_OBJECT
  public:
    explicit StatsChartView(QWidget *parent = nullptr);

    // Draws the state's type, groups and legend (visibility is the caller's).
    void display(const StatsChartState &state);

    int shownType() const { return m_type; }
    // The names the legend shows, in order; empty when the legend is off.
    QStringList legendNames() const;
    // The names along the axis (columns, 3-D bars) or of the slices (pie).
    QStringList groupNames() const;
    // The names as written on the chart itself (under the bars, beside the pie), each in its
    // lines, with the box each took in this widget's coordinates, as last laid out; the pie with
    // a legend writes none.
    QList<QStringList> writtenNames() const;
    QList<QRectF> writtenNameRects() const;
    // The same for the legend.
    QList<QStringList> legendLines() const;
    QList<QRectF> legendRects() const;
    QList<qint64> values() const;
    QString note() const;
    // The chart as a picture for the printout, at twice the screen's resolution.
    QImage picture() const;

    QChart *chart() const;
    Bars3d *bars3d() const { return m_bars; }
    Bars3d *columns() const { return m_columns; }

  private:
    void pie(const QList<StatsGroup> &groups);
    void placePieNames();

    QStackedLayout *m_stack = nullptr;
    QChartView *m_view = nullptr;
    Bars3d *m_columns = nullptr;
    Bars3d *m_bars = nullptr;
    ChartLegend *m_key = nullptr;
    QLabel *m_note = nullptr;
    QList<QGraphicsItem *> m_pieItems;
    QList<QStringList> m_pieLines;
    QList<QRectF> m_pieRects; // chart coordinates
    int m_type = 0;
    QStringList m_names;
    QList<qint64> m_values;
    bool m_legend = false;
};

} // namespace votrana
