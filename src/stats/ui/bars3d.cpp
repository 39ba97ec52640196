#include "bars3d.h"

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

constexpr double kDepthX = 12, kDepthY = 9;
constexpr double kLabelAngle = 90; // degrees, when the names do not fit side by side

} // namespace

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

QColor StatsGroupColor(qsizetype i) {
    static const std::array<QColor, 12> kColors = {
        QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53), QColor(0xf6, 0xa6, 0x25),
        QColor(0x6d, 0x5f, 0xd5), QColor(0xbf, 0x59, 0x3e), QColor(0x2e, 0x8b, 0x57),
        QColor(0xd9, 0x4f, 0x8a), QColor(0x8c, 0x6d, 0x46), QColor(0x4a, 0x6f, 0xa5),
        QColor(0xe0, 0xc2, 0x1d), QColor(0x5b, 0xb5, 0xa8), QColor(0x99, 0x4c, 0xb3)};
    return kColors[std::size_t(i) % kColors.size()];
}

Bars3d::Bars3d(QWidget *parent) : QWidget(parent) {
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAccessibleName(QStringLiteral("Gráfico de barras 3d"));
}

void Bars3d::setData(const QList<StatsGroup> &groups, bool legend) {
    m_groups = groups;
    m_legend = legend;
    m_bars.clear();
    update();
}

QRectF Bars3d::barRect(qsizetype i) const {
    return i >= 0 && i < m_bars.size() ? m_bars[i] : QRectF();
}

QString Bars3d::hoverText(const QPointF &at) const {
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        // The whole bar with its top and side faces answers.
        const QRectF r = m_bars[i].adjusted(0, -kDepthY, kDepthX, 0);
        if (r.contains(at))
            return QStringLiteral("%1: %2").arg(m_groups[i].key).arg(m_groups[i].count);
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
    m_bars.clear();
    const qsizetype n = m_groups.size();
    QFont small = font();
    small.setPointSizeF(9);
    p.setFont(small);
    const QFontMetricsF fm(small);

    double legendWidth = 0;
    if (m_legend && n > 0) {
        for (const StatsGroup &g : m_groups)
            legendWidth = std::max(legendWidth, fm.horizontalAdvance(g.key));
        legendWidth = std::min(legendWidth + 30, width() * 0.45);
    }
    qint64 max = 1;
    for (const StatsGroup &g : m_groups)
        max = std::max(max, g.count);
    const double step = NiceStep(double(max));
    const double top = std::ceil(double(max) / step) * step;
    const double axisWidth = fm.horizontalAdvance(QString::number(qint64(top))) + 14;

    QRectF plot(axisWidth + 8, 16 + kDepthY, width() - axisWidth - 24 - kDepthX - legendWidth,
                height() - 40);
    const double slot = n > 0 ? plot.width() / double(n) : plot.width();
    // Names lie flat when they fit their slot, slanted otherwise; the plot makes room for them.
    double longest = 0;
    for (const StatsGroup &g : m_groups)
        longest = std::max(longest, fm.horizontalAdvance(g.key));
    const bool slanted = longest > slot - 4;
    const double rad = kLabelAngle * M_PI / 180;
    const double labelRoom =
        slanted ? longest * std::sin(rad) + fm.height() + 6 : fm.height() + 8;
    const double room = std::min(labelRoom, height() * 0.45);
    plot.setBottom(height() - 8 - room);
    if (plot.width() < 20 || plot.height() < 20)
        return;

    // Floor and back wall, set back by the depth, with the grid on the wall.
    const QPointF depth(kDepthX, -kDepthY);
    QPolygonF floor({plot.bottomLeft(), plot.bottomRight(), plot.bottomRight() + depth,
                     plot.bottomLeft() + depth});
    p.setPen(QPen(QColor(190, 190, 190), 1));
    p.setBrush(QColor(235, 235, 235));
    p.drawPolygon(floor);
    for (double v = 0; v <= top + 0.5; v += step) {
        const double y = plot.bottom() - v / top * plot.height();
        p.setPen(QPen(QColor(215, 215, 215), 1));
        p.drawLine(QPointF(plot.left(), y) + depth, QPointF(plot.right(), y) + depth);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.left(), y) + depth);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y - fm.height() / 2, axisWidth, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(qint64(v)));
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());

    const double barWidth = std::max(2.0, slot * 0.6);
    for (qsizetype i = 0; i < n; ++i) {
        const StatsGroup &g = m_groups[i];
        const double x = plot.left() + slot * double(i) + (slot - barWidth) / 2;
        const double h = double(g.count) / top * plot.height();
        const QRectF front(x, plot.bottom() - h, barWidth, h);
        m_bars << front;
        const QColor c = StatsGroupColor(i);
        p.setPen(QPen(c.darker(160), 0.8));
        p.setBrush(c.lighter(130));
        p.drawPolygon(QPolygonF({front.topLeft(), front.topLeft() + depth,
                                 front.topRight() + depth, front.topRight()}));
        p.setBrush(c.darker(130));
        p.drawPolygon(QPolygonF({front.topRight(), front.topRight() + depth,
                                 front.bottomRight() + depth, front.bottomRight()}));
        p.setBrush(c);
        p.drawRect(front);
        // The count above the bar when it fits there.
        const QString count = QString::number(g.count);
        if (fm.horizontalAdvance(count) <= slot) {
            p.setPen(Qt::black);
            p.drawText(QRectF(x - slot, front.top() - kDepthY - fm.height() - 1,
                              barWidth + 2 * slot, fm.height()),
                       Qt::AlignHCenter | Qt::AlignBottom, count);
        }
        // The group's name under its bar.
        p.setPen(Qt::black);
        const QPointF anchor(x + barWidth / 2, plot.bottom() + 4);
        if (slanted) {
            p.save();
            p.translate(anchor + QPointF(-fm.height() / 2, 2));
            p.rotate(-kLabelAngle);
            const QString name = fm.elidedText(g.key, Qt::ElideRight, room - 6);
            const double w = fm.horizontalAdvance(name);
            p.drawText(QRectF(-w, 0, w + 1, fm.height()), Qt::AlignRight | Qt::AlignTop, name);
            p.restore();
        } else {
            p.drawText(QRectF(anchor.x() - slot / 2, anchor.y(), slot, fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop, g.key);
        }
    }

    if (legendWidth > 0) {
        double y = 16;
        const double x = width() - legendWidth - 4;
        for (qsizetype i = 0; i < n; ++i) {
            p.setPen(QPen(StatsGroupColor(i).darker(160), 0.8));
            p.setBrush(StatsGroupColor(i));
            p.drawRect(QRectF(x, y + 2, 12, fm.height() - 4));
            p.setPen(Qt::black);
            p.drawText(QRectF(x + 18, y, legendWidth - 20, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(m_groups[i].key, Qt::ElideRight, legendWidth - 20));
            y += fm.height() + 2;
        }
    }
}

} // namespace votrana
