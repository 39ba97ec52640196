#pragma once
// Bars drawn by hand, flat (the column chart) or with a visible depth (front, top and side faces),
// so that they look the same on screen, offscreen and in print, and every group's name is written
// whole under its bar.

#include "statistics.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

namespace votrana {

class Bars3d : public QWidget {
    Q_OBJECT
  public:
    // depth false: flat columns.
    explicit Bars3d(bool depth, QWidget *parent = nullptr);

    void setData(const QList<StatsGroup> &groups);
    const QList<StatsGroup> &data() const { return m_groups; }
    // The groups' names as the axis writes them, made distinct.
    const QStringList &names() const { return m_names; }
    // The lines each name was written in, and the box it took, as last painted.
    const QList<QStringList> &shownLines() const { return m_lines; }
    const QList<QRectF> &nameRects() const { return m_nameRects; }
    // The front face of bar i in widget coordinates, as last painted; empty when not painted.
    QRectF barRect(qsizetype i) const;
    // "name: count" of the bar under the point; empty when none.
    QString hoverText(const QPointF &at) const;

  protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;

  private:
    bool m_depth;
    QList<StatsGroup> m_groups;
    QStringList m_names;
    QList<QRectF> m_bars;
    QList<QStringList> m_lines;
    QList<QRectF> m_nameRects;
};

// Names made distinct for an axis that cannot hold the same name twice: "CENTRO", "CENTRO (2)".
QStringList DistinctNames(const QList<StatsGroup> &groups);

// A round whole step for about five grid lines from 0 up to max.
double NiceStep(double max);

// The colour of group i, the same in every chart type.
QColor StatsGroupColor(qsizetype i);

} // namespace votrana
