#pragma once
// The key beside every chart: a swatch in the group's colour and its whole name, wrapped over as
// many lines as it needs; the letters get smaller before a name would be cut.

#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <functional>

class QFontMetricsF;

namespace votrana {

// The name broken into lines no wider than width: at spaces where it can, inside a word only when
// the word alone is wider. Joining the lines with single spaces gives the name back when it holds
// no runs of spaces.
QStringList WrapName(const QString &name, const QFontMetricsF &fm, double width);

// The largest point size, from start down to 6, at which fits(font) holds; 6 when none does.
QFont ShrinkUntil(QFont font, double start, const std::function<bool(const QFont &)> &fits);

class ChartLegend : public QWidget {
    Q_OBJECT
  public:
    explicit ChartLegend(QWidget *parent = nullptr);

    // Names in group order; group i takes StatsGroupColor(i).
    void setNames(const QStringList &names);
    const QStringList &names() const { return m_names; }
    // The lines of each name as last painted, and the box each entry took.
    const QList<QStringList> &shownLines() const { return m_lines; }
    const QList<QRectF> &entryRects() const { return m_rects; }

  protected:
    void paintEvent(QPaintEvent *) override;

  private:
    QStringList m_names;
    QList<QStringList> m_lines;
    QList<QRectF> m_rects;
};

} // namespace votrana
