#pragma once
// Bars drawn with a visible depth (front, top and side faces), painted by hand so that they
// look the same on screen, offscreen and in print.

#include "statistics.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

namespace votrana {

class Bars3d : public QWidget {
    Q_OBJECT
  public:
    explicit Bars3d(QWidget *parent = nullptr);

    void setData(const QList<StatsGroup> &groups, bool legend);
    const QList<StatsGroup> &data() const { return m_groups; }
    bool legendShown() const { return m_legend; }
    // The front face of bar i in widget coordinates, as last painted; empty when not painted.
    QRectF barRect(qsizetype i) const;
    // "key: count" of the bar under the point; empty when none.
    QString hoverText(const QPointF &at) const;

  protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;

  private:
    QList<StatsGroup> m_groups;
    bool m_legend = true;
    QList<QRectF> m_bars;
};

// A round whole step for about five grid lines from 0 up to max.
double NiceStep(double max);

// The colour of group i, the same in every chart type.
QColor StatsGroupColor(qsizetype i);

} // namespace votrana
