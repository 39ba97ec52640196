/*
 * Shows one chart state in a white panel. A stacked layout switches between two Bars3d widgets
 * (columns and 3-D bars) and a Qt Charts pie view; the ChartLegend key sits on the right, and a
 * wrapping note sits below. display copies the drawn groups, their names and counts, then either
 * hands the groups to the matching Bars3d or rebuilds the pie. For a pie without a key,
 * placePieNames writes each slice's name in a column beside the pie and links it with a leader
 * line. It shrinks the font until both columns fit, and it reruns on every plot-area change. The
 * query methods report what was last laid out, in this widget's coordinates, and picture renders
 * the whole panel.
 */
#include "statschartview.h"

#include "bars3d.h"
#include "chartlegend.h"
#include "workscreen.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace votrana {
namespace {

constexpr double kArm = 14;    // leader line beyond the pie's edge
constexpr double kNameGap = 3; // between two names on one side of the pie

// One pie name being placed. edge and elbow are the leader's points on the pie and just outside
// it. wanted is the top that would centre the text on the elbow, and y is where Spread puts it.
struct PieName {
    qsizetype slice;
    QPointF edge, elbow;
    bool right;
    QStringList lines;
    double height = 0, wanted = 0, y = 0;
};

// Spreads the names of one side down the column so that none covers another, keeping each as
// near its slice as it can; false when they do not fit between top and bottom.
bool Spread(QList<PieName *> side, double top, double bottom) {
    // Only this copy of the pointers is reordered. The forward pass pushes each name below the one
    // above it, starting at top, and the backward pass pulls names up from bottom. Example: top 0,
    // bottom 100, three names 40 high wanting 10, 20 and 30. Forward gives 10, 53, 96; backward
    // gives 60, 17, -26. Since -26 lies above top, the result is false.
    std::sort(side.begin(), side.end(),
              [](const PieName *a, const PieName *b) { return a->wanted < b->wanted; });
    double next = top;
    for (PieName *n : side) {
        n->y = std::max(n->wanted, next);
        next = n->y + n->height + kNameGap;
    }
    double limit = bottom;
    for (auto it = side.rbegin(); it != side.rend(); ++it) {
        (*it)->y = std::min((*it)->y, limit - (*it)->height);
        limit = (*it)->y - kNameGap;
    }
    // Half a pixel of slack absorbs rounding, and an empty side always fits.
    return side.isEmpty() || side.first()->y >= top - 0.5;
}

} // namespace

StatsChartView::StatsChartView(QWidget *parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Gráfico"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *holder = new QWidget(this);
    m_stack = new QStackedLayout(holder);
    m_view = new QChartView(new QChart, holder);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAccessibleName(QStringLiteral("Gráfico de pizza"));
    m_columns = new Bars3d(false, holder);
    m_bars = new Bars3d(true, holder);
    m_stack->addWidget(m_columns);
    m_stack->addWidget(m_bars);
    m_stack->addWidget(m_view);
    m_key = new ChartLegend(this);
    m_key->hide();
    row->addWidget(holder, 64);
    row->addWidget(m_key, 36);
    outer->addLayout(row, 1);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->setAccessibleName(QStringLiteral("Grupos fora do gráfico"));
    m_note->hide();
    outer->addWidget(m_note);
}

QChart *StatsChartView::chart() const {
    return m_view->chart();
}

void StatsChartView::display(const StatsChartState &state) {
    const QList<StatsGroup> groups = state.drawn();
    m_type = state.chartType();
    m_legend = state.showLegend();
    // m_names is indexed like groups; the slices, the written pie names and the key all take their
    // text from it.
    m_names = DistinctNames(groups);
    m_values.clear();
    for (const StatsGroup &g : groups)
        m_values << g.count;
    if (m_type == kChartPie) {
        pie(groups);
        m_stack->setCurrentWidget(m_view);
    } else {
        Bars3d *bars = m_type == kChartBars3d ? m_bars : m_columns;
        bars->setData(groups);
        m_stack->setCurrentWidget(bars);
    }
    m_key->setNames(m_names);
    m_key->setVisible(m_legend);
    m_note->setText(state.omittedText());
    // With nothing omitted the text is empty, and the hidden note takes no room.
    m_note->setVisible(!m_note->text().isEmpty());
}

void StatsChartView::pie(const QList<StatsGroup> &groups) {
    // The previous pie's name items are deleted here, while their chart still exists.
    qDeleteAll(m_pieItems);
    m_pieItems.clear();
    m_pieLines.clear();
    m_pieRects.clear();
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(false); // the key beside the chart names the slices
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto *series = new QPieSeries;
    // Room on both sides for the names when they are written beside the pie.
    series->setPieSize(m_legend ? 0.8 : 0.5);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        auto *slice = new QPieSlice(m_names[i], double(groups[i].count));
        slice->setColor(StatsGroupColor(i));
        // Qt's own labels are placed without regard to each other; ours are spread apart.
        slice->setLabelVisible(false);
        const QString tip = QStringLiteral("%1: %2").arg(m_names[i]).arg(groups[i].count);
        connect(slice, &QPieSlice::hovered, this, [slice, tip](bool on) {
            slice->setExploded(on);
            if (on)
                QToolTip::showText(QCursor::pos(), tip);
            else
                QToolTip::hideText();
        });
        series->append(slice);
    }
    chart->addSeries(series);
    // Plot-area changes, such as a resize, rebuild the names; the direct call below handles the
    // first layout.
    connect(chart, &QChart::plotAreaChanged, this, &StatsChartView::placePieNames);
    QChart *old = m_view->chart();
    // The view takes the new chart before the old one is deleted, so it never holds a freed chart.
    m_view->setChart(chart);
    delete old;
    placePieNames();
}

void StatsChartView::placePieNames() {
    QChart *c = chart();
    // The items belong to the chart and went with an earlier one.
    if (!m_pieItems.isEmpty() && m_pieItems.first()->parentItem() == c)
        qDeleteAll(m_pieItems);
    m_pieItems.clear();
    m_pieLines.clear();
    m_pieRects.clear();
    const auto *series = qobject_cast<QPieSeries *>(c->series().value(0));
    // A pie with a key, or with no slices, gets no names beside it, and the lists stay empty for
    // writtenNames.
    if (m_type != kChartPie || m_legend || !series || series->count() == 0)
        return;
    const QRectF area = c->plotArea();
    const QRectF whole = c->rect().adjusted(2, 2, -2, -2);
    if (area.width() < 20 || area.height() < 20)
        return;
    const QPointF centre = area.center();
    // For example, a 400 x 300 plot area with pie size 0.5 gives a radius of 300 / 2 × 0.5 = 75.
    const double radius = std::min(area.width(), area.height()) / 2 * series->pieSize();
    // This is the narrower of the two side columns, measured from the chart's edge to 6 px past
    // the arm, and never under 30. With whole spanning 2..598, centre x 300 and radius 100, both
    // sides give 300 − 100 − 14 − 6 − 2 = 178.
    const double columnWidth =
        std::max(30.0, std::min(centre.x() - radius - kArm - 6 - whole.left(),
                                whole.right() - (centre.x() + radius + kArm + 6)));
    QList<PieName> names;
    for (qsizetype i = 0; i < series->count(); ++i) {
        const QPieSlice *slice = series->slices()[i];
        // Qt turns clockwise from twelve o'clock.
        const double a = (slice->startAngle() + slice->angleSpan() / 2) * M_PI / 180;
        // This is a unit vector toward the slice's middle, with y pointing down. 0° gives (0, −1),
        // straight up, and 90° gives (1, 0), to the right. A middle at exactly 0° or 180° goes to
        // the right column.
        const QPointF ray(std::sin(a), -std::cos(a));
        PieName n;
        n.slice = i;
        n.edge = centre + ray * radius;
        n.elbow = centre + ray * (radius + kArm);
        n.right = ray.x() >= 0;
        names << n;
    }
    // Wraps every name to the column width, centres it on its elbow, splits the names by side and
    // spreads each side. It writes into names, so the last call decides the lines and positions
    // drawn below.
    auto layOut = [&](const QFont &font) {
        const QFontMetricsF fm(font);
        QList<PieName *> left, right;
        for (PieName &n : names) {
            n.lines = WrapName(m_names[n.slice], fm, columnWidth);
            n.height = double(n.lines.size()) * fm.lineSpacing();
            n.wanted = n.elbow.y() - n.height / 2;
            (n.right ? right : left) << &n;
        }
        return Spread(left, whole.top(), whole.bottom()) &&
               Spread(right, whole.top(), whole.bottom());
    };
    QFont font = this->font();
    font = ShrinkUntil(font, 8 * WindowScale(this), layOut);
    // The layout is run once more at the returned size, so every name's lines, height and y belong
    // to that font whichever size was tried last.
    layOut(font);
    const QFontMetricsF fm(font);
    for (const PieName &n : names) {
        double wide = 0;
        for (const QString &line : n.lines)
            wide = std::max(wide, fm.horizontalAdvance(line));
        const double x =
            n.right ? centre.x() + radius + kArm + 6 : centre.x() - radius - kArm - 6 - wide;
        auto *text = new QGraphicsSimpleTextItem(n.lines.join(u'\n'), c);
        text->setFont(font);
        text->setPos(x, n.y);
        QPainterPath leader(n.edge);
        leader.lineTo(n.elbow);
        // The leader ends 2 px short of the text, level with the middle of its first line.
        leader.lineTo(QPointF(n.right ? x - 2 : x + wide + 2, n.y + fm.lineSpacing() / 2));
        auto *line = new QGraphicsPathItem(leader, c);
        line->setPen(QPen(QColor(90, 90, 90), 0.8));
        m_pieItems << text << line;
        m_pieLines << n.lines;
        m_pieRects << QRectF(x, n.y, wide, n.height);
    }
}

QStringList StatsChartView::legendNames() const {
    return m_legend ? m_key->names() : QStringList();
}

QStringList StatsChartView::groupNames() const {
    if (m_type == kChartBars3d)
        return m_bars->names();
    if (m_type == kChartColumn)
        return m_columns->names();
    QStringList names;
    // The chart built in pie holds one QPieSeries, whose slice labels are the entries of m_names.
    for (QAbstractSeries *series : chart()->series())
        for (QPieSlice *slice : static_cast<QPieSeries *>(series)->slices())
            names << slice->label();
    return names;
}

QList<QStringList> StatsChartView::writtenNames() const {
    if (m_type == kChartPie)
        return m_pieLines;
    return (m_type == kChartBars3d ? m_bars : m_columns)->shownLines();
}

QList<QRectF> StatsChartView::writtenNameRects() const {
    QList<QRectF> rects;
    if (m_type == kChartPie) {
        for (const QRectF &r : m_pieRects) {
            // The rectangle is mapped from chart item coordinates to the scene, then to the view.
            // The bounding box of the resulting polygon is then moved into this widget's
            // coordinates.
            const QPolygon inView = m_view->mapFromScene(chart()->mapToScene(r));
            rects << QRectF(m_view->mapTo(this, inView.boundingRect().topLeft()),
                            inView.boundingRect().size());
        }
        return rects;
    }
    const Bars3d *bars = m_type == kChartBars3d ? m_bars : m_columns;
    for (const QRectF &r : bars->nameRects())
        rects << r.translated(bars->mapTo(this, QPoint(0, 0)));
    return rects;
}

QList<QStringList> StatsChartView::legendLines() const {
    return m_legend ? m_key->shownLines() : QList<QStringList>();
}

QList<QRectF> StatsChartView::legendRects() const {
    QList<QRectF> rects;
    if (m_legend)
        for (const QRectF &r : m_key->entryRects())
            rects << r.translated(m_key->mapTo(this, QPoint(0, 0)));
    return rects;
}

QList<qint64> StatsChartView::values() const {
    return m_values;
}

QString StatsChartView::note() const {
    // isVisible also requires this widget to be shown, so the note reads as empty while the chart
    // is hidden.
    return m_note->isVisible() ? m_note->text() : QString();
}

QImage StatsChartView::picture() const {
    // The image is twice the widget's size with a pixel ratio of 2, so render paints in logical
    // coordinates at double density. The white fill replaces undefined starting pixels.
    QImage image(size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    const_cast<StatsChartView *>(this)->render(&painter);
    return image;
}

} // namespace votrana
