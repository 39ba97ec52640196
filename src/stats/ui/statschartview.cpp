#include "statschartview.h"

#include "bars3d.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QStackedLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace votrana {

QStringList DistinctNames(const QList<StatsGroup> &groups) {
    QStringList names;
    for (const StatsGroup &g : groups) {
        QString name = g.key;
        for (int n = 2; names.contains(name); ++n)
            name = QStringLiteral("%1 (%2)").arg(g.key).arg(n);
        names << name;
    }
    return names;
}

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
    auto *holder = new QWidget(this);
    m_stack = new QStackedLayout(holder);
    m_view = new QChartView(new QChart, holder);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAccessibleName(QStringLiteral("Gráfico de colunas ou pizza"));
    m_bars = new Bars3d(holder);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_bars);
    outer->addWidget(holder, 1);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->setAccessibleName(QStringLiteral("Grupos fora do gráfico"));
    m_note->hide();
    outer->addWidget(m_note);
}

QChart *StatsChartView::chart() const { return m_view->chart(); }

void StatsChartView::display(const StatsChartState &state) {
    const QList<StatsGroup> groups = state.drawn();
    m_type = state.chartType();
    m_legend = state.showLegend();
    m_names = DistinctNames(groups);
    m_values.clear();
    for (const StatsGroup &g : groups)
        m_values << g.count;
    if (m_type == kChartBars3d) {
        m_bars->setData(groups, m_legend);
        m_stack->setCurrentWidget(m_bars);
    } else {
        if (m_type == kChartPie)
            pie(groups, m_legend);
        else
            columns(groups, m_legend);
        m_stack->setCurrentWidget(m_view);
    }
    m_note->setText(state.omittedText());
    m_note->setVisible(!m_note->text().isEmpty());
}

void StatsChartView::columns(const QList<StatsGroup> &groups, bool legend) {
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    // One set per group, each standing only on its own category, so that the legend names
    // every group in its own colour.
    auto *series = new QStackedBarSeries;
    series->setBarWidth(0.7);
    qint64 max = 1;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        auto *set = new QBarSet(m_names[i]);
        set->setColor(StatsGroupColor(i));
        set->setBorderColor(StatsGroupColor(i).darker(150));
        for (qsizetype j = 0; j < groups.size(); ++j)
            *set << (j == i ? double(groups[i].count) : 0.0);
        const QString tip = QStringLiteral("%1: %2").arg(m_names[i]).arg(groups[i].count);
        connect(set, &QBarSet::hovered, this, [tip](bool on, int) {
            if (on)
                QToolTip::showText(QCursor::pos(), tip);
            else
                QToolTip::hideText();
        });
        series->append(set);
        max = std::max(max, groups[i].count);
    }
    chart->addSeries(series);
    auto *names = new QBarCategoryAxis;
    names->append(m_names);
    if (groups.size() > 6)
        names->setLabelsAngle(-90);
    // Every group's name whole: the chart gives the axis the room it needs.
    names->setTruncateLabels(false);
    QFont small = names->labelsFont();
    small.setPointSizeF(8);
    names->setLabelsFont(small);
    chart->addAxis(names, Qt::AlignBottom);
    series->attachAxis(names);
    auto *counts = new QValueAxis;
    counts->setLabelFormat(QStringLiteral("%d"));
    // Whole counts on round grid lines, also for a chart without points yet.
    const double step = NiceStep(double(max));
    counts->setTickType(QValueAxis::TicksDynamic);
    counts->setTickAnchor(0);
    counts->setTickInterval(step);
    counts->setRange(0, std::ceil(double(max) / step) * step);
    chart->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);
    finish(chart, legend);
}

void StatsChartView::finish(QChart *chart, bool legend) {
    QFont small = chart->legend()->font();
    small.setPointSizeF(8);
    chart->legend()->setFont(small);
    chart->legend()->setVisible(legend);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QChart *old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

void StatsChartView::pie(const QList<StatsGroup> &groups, bool legend) {
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *series = new QPieSeries;
    // Small enough that the names around it are written whole.
    series->setPieSize(legend ? 0.36 : 0.5);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        auto *slice = new QPieSlice(m_names[i], double(groups[i].count));
        slice->setColor(StatsGroupColor(i));
        slice->setLabelVisible(true);
        slice->setLabelArmLengthFactor(0.08);
        QFont small = slice->labelFont();
        small.setPointSizeF(7.5);
        slice->setLabelFont(small);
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
    finish(chart, legend);
}

QStringList StatsChartView::legendNames() const {
    QStringList names;
    if (m_type == kChartBars3d) {
        if (m_bars->legendShown())
            for (const StatsGroup &g : m_bars->data())
                names << g.key;
        return names;
    }
    if (!chart()->legend()->isVisible())
        return names;
    for (QLegendMarker *marker : chart()->legend()->markers())
        names << marker->label();
    return names;
}

QStringList StatsChartView::groupNames() const {
    if (m_type == kChartBars3d) {
        QStringList names;
        for (const StatsGroup &g : m_bars->data())
            names << g.key;
        return names;
    }
    if (m_type == kChartPie) {
        QStringList names;
        for (QAbstractSeries *series : chart()->series())
            for (QPieSlice *slice : static_cast<QPieSeries *>(series)->slices())
                names << slice->label();
        return names;
    }
    const QList<QAbstractAxis *> axes = chart()->axes(Qt::Horizontal);
    return axes.isEmpty() ? QStringList() : static_cast<QBarCategoryAxis *>(axes.first())->categories();
}

QList<qint64> StatsChartView::values() const { return m_values; }

QString StatsChartView::note() const { return m_note->isVisible() ? m_note->text() : QString(); }

QImage StatsChartView::picture() const {
    QImage image(size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    const_cast<StatsChartView *>(this)->render(&painter);
    return image;
}

} // namespace votrana
