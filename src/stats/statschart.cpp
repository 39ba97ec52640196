/*
 * Turns the chart type list's text into one of three chart types, sets how many groups each type
 * draws, and builds the note about groups left out. StatsChartState::apply stores the type, data
 * and legend on each "Gráfico" click or list pick, and flips visibility, so a second call with the
 * same inputs hides the chart. drawn and omittedText both cut the stored data to the capacity of
 * the stored type.
 */
#include "statschart.h"

namespace votrana {

QStringList StatsChartTypeItems() {
    return {QStringLiteral(" 1  Coluna"), QStringLiteral(" 6  Barra 3d"),
            QStringLiteral(" 14 Pizza")};
}

// Reads the digits after any leading spaces, so " 14 Pizza" gives 14; once the running value
// passes 1000 it returns 0.
int StatsChartTypeFromText(const QString &text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    int n = 0;
    for (; i < text.size() && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9'; ++i) {
        n = n * 10 + (text.at(i).unicode() - '0');
        if (n > 1000)
            return 0;
    }
    return n;
}

int StatsChartCapacity(int chartType) {
    // A pie past a dozen slices, or bars past twenty labels, can no longer be read.
    return chartType == kChartPie ? 12 : 20;
}

QString StatsChartOmittedText(qsizetype shown, qsizetype total) {
    if (shown >= total)
        return QString();
    return QStringLiteral("O gráfico mostra os %1 primeiros de %2 grupos; %3 ficaram de fora.")
        .arg(shown)
        .arg(total)
        .arg(total - shown);
}

void StatsChartState::apply(const QString &typeText, bool legend, const QList<StatsGroup> &groups) {
    const int type = StatsChartTypeFromText(typeText);
    // Any other number, including the 0 of a text with no digits, falls back to the column chart.
    m_type = type == kChartBars3d || type == kChartPie ? type : kChartColumn;
    m_data = groups;
    m_legend = legend;
    // Toggles rather than sets: apply on a shown chart hides it even when the type or data
    // changed.
    m_visible = !m_visible;
}

QList<StatsGroup> StatsChartState::drawn() const {
    return m_data.mid(0, StatsChartCapacity(m_type));
}

QString StatsChartState::omittedText() const {
    return StatsChartOmittedText(drawn().size(), m_data.size());
}

} // namespace votrana
