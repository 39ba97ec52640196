/*
 * Provides the word wrapping and font shrinking used by the bar chart and the legend, and the
 * legend widget, which lists each name beside a swatch of its group's colour. The legend wraps
 * every name to its width and shrinks the font until all the wrapped names fit its height. It then
 * centres the block vertically and records each text box, so m_lines and m_rects reflect only the
 * last paint.
 */
#include "chartlegend.h"

#include "bars3d.h"
#include "workscreen.h"

#include <QFontMetricsF>
#include <QPainter>

namespace votrana {

// Greedy: words join the current line while the joined text fits, so "RUA DAS FLORES" at a width
// holding two words gives "RUA DAS" and "FLORES". Runs of spaces are dropped, and an empty name
// gives one empty line.
QStringList WrapName(const QString &name, const QFontMetricsF &fm, double width) {
    QStringList lines;
    QString line;
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    for (QString word : words) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (fm.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        // A word wider than the line is cut where the line ends, so nothing is lost.
        while (fm.horizontalAdvance(word) > width && word.size() > 1) {
            // n starts at one character, so a piece takes at least one character even when that
            // character alone is wider than the width, and the loop always moves on.
            qsizetype n = 1;
            while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= width)
                ++n;
            lines << word.left(n);
            word = word.mid(n);
        }
        // The rest of a cut word starts the next line, so later words may still join it.
        line = word;
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

QFont ShrinkUntil(QFont font, double start, const std::function<bool(const QFont &)> &fits) {
    // Steps down by half a point from start and returns the first size that fits, or 6 points when
    // no size above 6 does, including a start of 6 or less.
    for (double size = start; size > 6; size -= 0.5) {
        font.setPointSizeF(size);
        if (fits(font))
            return font;
    }
    font.setPointSizeF(6);
    return font;
}

ChartLegend::ChartLegend(QWidget *parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Legenda do gráfico"));
}

void ChartLegend::setNames(const QStringList &names) {
    m_names = names;
    setAccessibleDescription(names.join(QStringLiteral("; ")));
    update();
}

void ChartLegend::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = WindowScale(this);
    const double swatch = 12 * k, indent = 18 * k, gap = 4 * k;
    // The text column keeps at least 20 pixels, however narrow the legend is.
    const double textWidth = std::max(20.0, width() - indent - 2);
    auto layOut = [&](const QFont &font) {
        const QFontMetricsF fm(font);
        m_lines.clear();
        double total = 0;
        for (const QString &name : m_names) {
            m_lines << WrapName(name, fm, textWidth);
            total += double(m_lines.last().size()) * fm.lineSpacing() + gap;
        }
        // layOut fills m_lines as a side effect, so each trial leaves its own wrapping behind.
        return total <= height();
    };
    QFont font = this->font();
    font = ShrinkUntil(font, 9 * k, layOut);
    // ShrinkUntil can return the 6-point floor without having tried it, so the layout is redone at
    // the chosen font for m_lines to match what is painted.
    layOut(font);
    p.setFont(font);
    const QFontMetricsF fm(font);
    m_rects.clear();
    // The key stands in the middle of the height, as the chart beside it does.
    double total = 0;
    for (const QStringList &lines : m_lines)
        total += double(lines.size()) * fm.lineSpacing() + gap;
    // Starts at the top when the names are taller than the widget.
    double y = std::max(0.0, (height() - total) / 2);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const double h = double(m_lines[i].size()) * fm.lineSpacing();
        p.setPen(QPen(StatsGroupColor(i).darker(160), 0.8));
        p.setBrush(StatsGroupColor(i));
        // The swatch is centred on the first line of its name.
        p.drawRect(QRectF(2, y + (fm.lineSpacing() - swatch) / 2, swatch, swatch));
        p.setPen(Qt::black);
        const QRectF box(indent, y, textWidth, h);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, m_lines[i].join(u'\n'));
        m_rects << box;
        y += h + gap;
    }
}

} // namespace votrana
