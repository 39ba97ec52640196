/*
 * Paints the statistics counts as bars drawn by hand, flat or with top and side faces offset by a
 * fixed depth, with a value axis at round steps and each group's name under its bar. Each paint
 * recomputes the bar rectangles, the name line breaks and the name boxes from the widget size and
 * stores them, so barRect, hoverText, shownLines and nameRects answer for the last paint only and
 * are empty after setData until the next paint. StatsGroupColor is shared with the legend, so a
 * group keeps its colour in every chart type.
 */
#include "bars3d.h"

#include "chartlegend.h"
#include "workscreen.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

namespace votrana {
namespace {

// Pixel offset, rightward and upward, of the top and side faces from the front face; used only
// when the chart has depth.
constexpr double kDepthX = 12, kDepthY = 9;
constexpr int kFlatLines = 3; // a name lies flat under its bar in at most this many lines

} // namespace

// Aims at about five steps: max 37 gives raw 7.4 and magnitude 1, and the first of 1, 2, 2.5, 5
// and 10 that reaches 7.4 is 10. Max 120 gives raw 24, magnitude 10, step 25. The step is never
// below 1.
double NiceStep(double max) {
    if (max <= 5)
        return 1;
    const double raw = max / 5;
    const double mag = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * mag)
            return std::max(1.0, m * mag);
    return 10 * mag;
}

QStringList DistinctNames(const QList<StatsGroup> &groups) {
    QStringList names;
    for (const StatsGroup &g : groups) {
        QString name = g.key;
        // A repeated key gets the lowest free suffix from 2 up: keys A, A, A give "A", "A (2)", "A
        // (3)".
        for (int n = 2; names.contains(name); ++n)
            name = QStringLiteral("%1 (%2)").arg(g.key).arg(n);
        names << name;
    }
    return names;
}

QColor StatsGroupColor(qsizetype i) {
    static const std::array<QColor, 12> kColors = {
        QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53), QColor(0xf6, 0xa6, 0x25),
        QColor(0x6d, 0x5f, 0xd5), QColor(0xbf, 0x59, 0x3e), QColor(0x2e, 0x8b, 0x57),
        QColor(0xd9, 0x4f, 0x8a), QColor(0x8c, 0x6d, 0x46), QColor(0x4a, 0x6f, 0xa5),
        QColor(0xe0, 0xc2, 0x1d), QColor(0x5b, 0xb5, 0xa8), QColor(0x99, 0x4c, 0xb3)};
    // Twelve colours in a cycle, so group 12 takes the colour of group 0; twelve is also the pie's
    // capacity.
    return kColors[std::size_t(i) % kColors.size()];
}

Bars3d::Bars3d(bool depth, QWidget *parent) : QWidget(parent), m_depth(depth) {
    // Mouse tracking delivers move events with no button held, which the hover tooltips need.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAccessibleName(depth ? QStringLiteral("Gráfico de barras 3d")
                            : QStringLiteral("Gráfico de colunas"));
}

// Clears the painted geometry so that the accessors report nothing until the new data is painted.
void Bars3d::setData(const QList<StatsGroup> &groups) {
    m_groups = groups;
    m_names = DistinctNames(groups);
    m_bars.clear();
    m_lines.clear();
    m_nameRects.clear();
    update();
}

QRectF Bars3d::barRect(qsizetype i) const {
    return i >= 0 && i < m_bars.size() ? m_bars[i] : QRectF();
}

QString Bars3d::hoverText(const QPointF &at) const {
    const double dx = m_depth ? kDepthX : 0, dy = m_depth ? kDepthY : 0;
    // The first hit returns, so where a grown box overlaps the next bar, the earlier bar answers.
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        // The whole bar with its top and side faces answers.
        const QRectF r = m_bars[i].adjusted(0, -dy, dx, 0);
        if (r.contains(at))
            return QStringLiteral("%1: %2").arg(m_names[i]).arg(m_groups[i].count);
    }
    return QString();
}

void Bars3d::mouseMoveEvent(QMouseEvent *e) {
    const QString text = hoverText(e->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(e->globalPosition().toPoint(), text, this);
}

void Bars3d::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    // Each paint rebuilds all the stored geometry, so a resize leaves no stale rectangles behind.
    m_bars.clear();
    m_lines.clear();
    m_nameRects.clear();
    const qsizetype n = m_groups.size();
    const double dx = m_depth ? kDepthX : 0, dy = m_depth ? kDepthY : 0;
    // Letters grow with the screen, as everything else on it does.
    const double k = WindowScale(this);
    QFont small = font();
    small.setPointSizeF(9 * k);
    p.setFont(small);
    const QFontMetricsF fm(small);

    // Starting at 1 keeps the axis top above zero when every count is 0, so the divisions by top
    // below never divide by zero.
    qint64 max = 1;
    for (const StatsGroup &g : m_groups)
        max = std::max(max, g.count);
    const double step = NiceStep(double(max));
    // The axis top is max rounded up to a whole step: max 37 with step 10 gives 40.
    const double top = std::ceil(double(max) / step) * step;
    // The axis column is as wide as its widest label, the top one, plus a margin.
    const double axisWidth = fm.horizontalAdvance(QString::number(qint64(top))) + 14;

    // Room above for the count over the tallest bar.
    QRectF plot(axisWidth + 8, fm.height() + 4 + dy, width() - axisWidth - 24 - dx, height() - 40);
    // Each group gets an equal share of the plot width; with no groups the slot is the whole width
    // and no bar is drawn.
    const double slot = n > 0 ? plot.width() / double(n) : plot.width();

    // Every name is written whole: flat under its bar when it wraps there in a few lines
    // without cutting a word, otherwise upright in as many lines as the slot holds; the letters
    // get smaller before a name would be cut.
    const double maxRoom = height() * 0.45;
    auto flatFits = [&](const QFont &f) {
        const QFontMetricsF m(f);
        for (const QString &name : m_names) {
            const QStringList lines = WrapName(name, m, slot - 4);
            // A name fails flat layout if it needs more than three lines, or if WrapName had to
            // cut a word, which shows as the rejoined lines differing from the name with its
            // spaces simplified.
            if (lines.size() > kFlatLines || lines.join(u' ') != name.simplified())
                return false;
        }
        return true;
    };
    auto uprightFits = [&](const QFont &f) {
        const QFontMetricsF m(f);
        // Upright, the slot width limits how many lines stand side by side: a 40-pixel slot with
        // 14-pixel line spacing holds 2.
        const qsizetype across = std::max<qsizetype>(1, qsizetype((slot - 2) / m.lineSpacing()));
        for (const QString &name : m_names)
            if (WrapName(name, m, maxRoom - 6).size() > across)
                return false;
        return true;
    };
    QFont nameFont = small;
    // Flat is tried at 9 points and then at 8 points, both scaled, before going upright, where
    // ShrinkUntil steps down from 9 points until every name fits.
    bool flat = flatFits(nameFont);
    if (!flat) {
        nameFont.setPointSizeF(8 * k);
        flat = flatFits(nameFont);
    }
    if (!flat)
        nameFont = ShrinkUntil(small, 9 * k, uprightFits);
    const QFontMetricsF nfm(nameFont);
    double room = 0;
    for (const QString &name : m_names) {
        // The lines are kept per group, for the drawing below and for shownLines, wrapped at the
        // width the chosen layout uses.
        m_lines << WrapName(name, nfm, flat ? slot - 4 : maxRoom - 6);
        if (flat) {
            // Flat, the name band is as tall as the tallest block of lines; upright, as tall as
            // the widest line, since the lines run vertically.
            room = std::max(room, double(m_lines.last().size()) * nfm.lineSpacing() + 8);
        } else {
            for (const QString &line : m_lines.last())
                room = std::max(room, nfm.horizontalAdvance(line) + 8);
        }
    }
    // At least one line of the small font, so the band keeps a height when there are no names.
    room = std::max(room, fm.height() + 8);
    // The bottom is set only now because the band's height depends on the wrap, which depended on
    // the slot width taken from the first plot rectangle.
    plot.setBottom(height() - 8 - room);
    // A widget too small for a plot gets only the white fill, and the stored bars stay empty, so
    // hoverText finds nothing.
    if (plot.width() < 20 || plot.height() < 20)
        return;

    // Floor and back wall, set back by the depth, with the grid on the wall.
    const QPointF depth(dx, -dy);
    if (m_depth) {
        QPolygonF floor({plot.bottomLeft(), plot.bottomRight(), plot.bottomRight() + depth,
                         plot.bottomLeft() + depth});
        p.setPen(QPen(QColor(190, 190, 190), 1));
        p.setBrush(QColor(235, 235, 235));
        p.drawPolygon(floor);
    }
    // The extra half keeps the line at the top value drawn even if the running sum falls slightly
    // short of it.
    for (double v = 0; v <= top + 0.5; v += step) {
        const double y = plot.bottom() - v / top * plot.height();
        p.setPen(QPen(QColor(215, 215, 215), 1));
        // Grid lines lie on the back wall, shifted by the depth; in the flat chart the shift is
        // zero and they lie on the plot.
        p.drawLine(QPointF(plot.left(), y) + depth, QPointF(plot.right(), y) + depth);
        if (m_depth)
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.left(), y) + depth);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y - fm.height() / 2, axisWidth, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(qint64(v)));
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());

    // Bars take 60% of a slot with depth, leaving room for the side face, and 70% flat, but never
    // less than 2 pixels.
    const double barWidth = std::max(2.0, slot * (m_depth ? 0.6 : 0.7));
    for (qsizetype i = 0; i < n; ++i) {
        const StatsGroup &g = m_groups[i];
        const double x = plot.left() + slot * double(i) + (slot - barWidth) / 2;
        // Heights scale against the rounded top, not max, so a count of 37 on a top of 40 reaches
        // 92.5% of the plot.
        const double h = double(g.count) / top * plot.height();
        const QRectF front(x, plot.bottom() - h, barWidth, h);
        m_bars << front;
        const QColor c = StatsGroupColor(i);
        p.setPen(QPen(c.darker(160), 0.8));
        // The lighter top and darker side are drawn first, so the front face drawn next covers
        // their shared edges.
        if (m_depth) {
            p.setBrush(c.lighter(130));
            p.drawPolygon(QPolygonF({front.topLeft(), front.topLeft() + depth,
                                     front.topRight() + depth, front.topRight()}));
            p.setBrush(c.darker(130));
            p.drawPolygon(QPolygonF({front.topRight(), front.topRight() + depth,
                                     front.bottomRight() + depth, front.bottomRight()}));
        }
        p.setBrush(c);
        p.drawRect(front);
        // The count above the bar when it fits there.
        p.setFont(small);
        const QString count = QString::number(g.count);
        // The label box spans three slots so that a count wider than its bar is not clipped, yet
        // it is drawn only when it fits one slot, keeping clear of the neighbours' counts.
        if (fm.horizontalAdvance(count) <= slot) {
            p.setPen(Qt::black);
            p.drawText(QRectF(x - slot, front.top() - dy - fm.height() - 1, barWidth + 2 * slot,
                              fm.height()),
                       Qt::AlignHCenter | Qt::AlignBottom, count);
        }
        // The group's name under its bar.
        p.setFont(nameFont);
        p.setPen(Qt::black);
        const QStringList &lines = m_lines[i];
        const double centre = x + barWidth / 2;
        const double block = double(lines.size()) * nfm.lineSpacing();
        double wide = 0;
        for (const QString &line : lines)
            wide = std::max(wide, nfm.horizontalAdvance(line));
        if (flat) {
            p.drawText(QRectF(centre - slot / 2, plot.bottom() + 4, slot, block),
                       Qt::AlignHCenter | Qt::AlignTop, lines.join(u'\n'));
            // The stored box is as wide as the text itself rather than the slot, so nameRects
            // shows what the name really took.
            m_nameRects << QRectF(centre - wide / 2, plot.bottom() + 4, wide, block);
        } else {
            // Read from the bottom up, ending at the axis.
            p.save();
            p.translate(centre - block / 2, plot.bottom() + 4);
            // After this turn, local x runs up the screen and local y to the right, so the box
            // from -wide to 0 hangs below the axis and the lines stack across the bar's centre;
            // the stored rectangle is that footprint in widget coordinates.
            p.rotate(-90);
            p.drawText(QRectF(-wide, 0, wide + 1, block), Qt::AlignRight | Qt::AlignTop,
                       lines.join(u'\n'));
            p.restore();
            m_nameRects << QRectF(centre - block / 2, plot.bottom() + 4, block, wide);
        }
    }
}

} // namespace votrana
