/*
 * Measures text in millimetres against a one-pixel image set to 1200 dots per inch, so font
 * metrics come from a fixed resolution rather than a screen. Pixel results are converted at
 * 25.4/1200 mm each. wrap breaks text into the lines that a box of a given width holds, expanding
 * tabs and keeping blank lines.
 */
#include "textmeasure.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace votrana {

namespace {

constexpr double Dpi = 1200;
// One pixel is about 0.0212 mm.
constexpr double MmPerPx = 25.4 / Dpi;

// Tabs become blanks up to the next stop of eight, as a fixed-pitch page shows them.
QString ExpandTabs(const QString &line) {
    if (!line.contains(u'\t'))
        return line;
    QString out;
    for (const QChar c : line) {
        if (c == u'\t')
            out += QString(8 - out.size() % 8, u' ');
        else
            out += c;
    }
    return out;
}

} // namespace

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_Mono) {
    // 1200 dpi is about 47244 dots per metre.
    m_device.setDotsPerMeterX(qRound(Dpi / 0.0254));
    m_device.setDotsPerMeterY(qRound(Dpi / 0.0254));
}

double TextMeasure::lineSpacing(const QFont &font) const {
    return QFontMetricsF(font, &m_device).lineSpacing() * MmPerPx;
}

double TextMeasure::advance(const QFont &font, const QString &text) const {
    return QFontMetricsF(font, &m_device).horizontalAdvance(text) * MmPerPx;
}

QStringList TextMeasure::wrap(const QFont &font, const QString &text, double width) const {
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString plain = text;
    plain.remove(u'\r');
    if (plain.endsWith(u'\n'))
        plain.chop(1); // the last line's own break opens no further line
    QTextOption option;
    // A word wider than the box breaks inside itself instead of overflowing.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const double widthPx = width / MmPerPx;
    for (const QString &raw : plain.split(u'\n')) {
        const QString paragraph = ExpandTabs(raw);
        // A blank or whitespace-only paragraph gives one empty line, so it still takes a line's
        // height.
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, &m_device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // Spaces the layout leaves at a break are dropped, so each line holds only its visible
            // text.
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace votrana
