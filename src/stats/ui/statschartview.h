#pragma once
// The chart of the statistics screen: columns and pie through Qt Charts, the 3-D bars painted
// by Bars3d, and the note that tells how many groups were left out.

#include "statschart.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QStackedLayout;

namespace votrana {

class Bars3d;

class StatsChartView : public QWidget {
    Q_OBJECT
  public:
    explicit StatsChartView(QWidget *parent = nullptr);

    // Draws the state's type, groups and legend (visibility is the caller's).
    void display(const StatsChartState &state);

    int shownType() const { return m_type; }
    // The names the legend shows, in order; empty when the legend is off.
    QStringList legendNames() const;
    // The names along the category axis (columns, 3-D bars) or on the slices (pie).
    QStringList groupNames() const;
    QList<qint64> values() const;
    QString note() const;
    // The chart as a picture for the printout, at twice the screen's resolution.
    QImage picture() const;

    QChart *chart() const;
    Bars3d *bars3d() const { return m_bars; }

  private:
    void columns(const QList<StatsGroup> &groups, bool legend);
    void pie(const QList<StatsGroup> &groups, bool legend);
    void finish(QChart *chart, bool legend);

    QStackedLayout *m_stack = nullptr;
    QChartView *m_view = nullptr;
    Bars3d *m_bars = nullptr;
    QLabel *m_note = nullptr;
    int m_type = 0;
    QStringList m_names;
    QList<qint64> m_values;
    bool m_legend = false;
};

// Names made distinct for an axis that cannot hold the same name twice.
QStringList DistinctNames(const QList<StatsGroup> &groups);

} // namespace votrana
