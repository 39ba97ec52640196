// The items of a band, their options, and the checks that keep them on the paper.
#include "templateparser.h"

#include <QRegularExpression>

#include <algorithm>

namespace votrana::rpt {

// Applies one font option at token i and leaves i on the last token it used, so the caller's loop
// resumes after any value. bold and italic take no value; font and size take the next token.
void Parser::fontOption(QFont &font, int &i) {
    const QString key = word(i);
    if (key == u"bold") {
        font.setBold(true);
    } else if (key == u"italic") {
        font.setItalic(true);
    } else if (key == u"font" || key == u"size") {
        if (i + 1 >= m_tokens.size())
            fail(QStringLiteral("falta o valor de '%1'").arg(m_tokens[i].text));
        if (key == u"size") {
            font.setPointSizeF(positive(m_tokens[++i], QStringLiteral("o tamanho da letra")));
        } else {
            font.setFamily(m_tokens[++i].text);
            // A family name containing "mono" is hinted as typewriter, so a substitute face keeps
            // a fixed pitch; any other name is hinted as sans serif.
            font.setStyleHint(m_tokens[i].text.contains(u"mono", Qt::CaseInsensitive)
                                  ? QFont::TypeWriter
                                  : QFont::SansSerif);
        }
    } else {
        fail(QStringLiteral("opção desconhecida: '%1'").arg(m_tokens[i].text));
    }
}

// Reads item options from token from to the end of the line. Keys this item accepts are handled
// here; anything else goes to fontOption, which fails on an unknown word. Every token is consumed
// or fails, so the token count is returned.
int Parser::options(ReportItem &item, int from) {
    for (int i = from; i < m_tokens.size(); ++i) {
        const QString key = word(i);
        const bool isField = item.kind == ReportItem::Kind::Field;
        // align with no value, or wrap and fit on an item that is not a field, falls through to
        // fontOption and is reported as an unknown option.
        if (key == u"align" && i + 1 < m_tokens.size()) {
            const QString a = word(++i);
            if (a == u"left")
                item.align = Qt::AlignLeft;
            else if (a == u"right")
                item.align = Qt::AlignRight;
            else if (a == u"center")
                item.align = Qt::AlignHCenter;
            else
                fail(QStringLiteral("alinhamento desconhecido: '%1' (use left, right ou center)")
                         .arg(m_tokens[i].text));
        } else if (key == u"wrap" && isField) {
            item.wrap = true;
        } else if (key == u"fit" && isField) {
            item.fit = true;
        } else if (key == u"width" && item.kind == ReportItem::Kind::Line &&
                   i + 1 < m_tokens.size()) {
            item.lineWidth = positive(m_tokens[++i], QStringLiteral("a espessura da linha"));
        } else {
            fontOption(item.font, i);
        }
    }
    return int(m_tokens.size());
}

// Parses one item statement into the open band. Each item takes a copy of the font current at that
// line, so a later font statement does not change it.
void Parser::item() {
    const QString kind = word(0);
    if (!m_band)
        fail(QStringLiteral("'%1' fora de uma banda (falta 'band ...')").arg(m_tokens[0].text));
    ReportItem item;
    item.font = m_font;
    item.sourceLine = m_line;
    if (kind == u"line") {
        item.kind = ReportItem::Kind::Line;
        need(5, QStringLiteral("line X1 Y1 X2 Y2 [width N]"));
        item.x = number(m_tokens[1]);
        item.y = number(m_tokens[2]);
        item.w = number(m_tokens[3]) - item.x;
        item.h = number(m_tokens[4]) - item.y;
        options(item, 5);
        m_band->items << item;
        return;
    }
    const QString form =
        QStringLiteral("%1 X Y LARGURA ALTURA %2")
            .arg(kind, kind == u"text" || kind == u"page" ? QStringLiteral("\"texto\"")
                                                          : QStringLiteral("campo"));
    need(6, form);
    item.x = number(m_tokens[1]);
    item.y = number(m_tokens[2]);
    item.w = positive(m_tokens[3], QStringLiteral("a largura"));
    item.h = number(m_tokens[4]);
    // Only a memo may have a height of zero; every other item needs a positive height.
    if (item.h < 0 || (item.h == 0 && kind != u"memo"))
        fail(QStringLiteral("a altura deve ser maior que zero"));
    if (kind == u"text" || kind == u"page") {
        item.kind = kind == u"text" ? ReportItem::Kind::Text : ReportItem::Kind::PageNumber;
        item.text = m_tokens[5].text;
    } else {
        item.kind = kind == u"field"   ? ReportItem::Kind::Field
                    : kind == u"image" ? ReportItem::Kind::Image
                                       : ReportItem::Kind::Memo;
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (m_tokens[5].quoted)
            fail(QStringLiteral("o nome do campo vai sem aspas: '%1'").arg(m_tokens[5].text));
        if (!name.match(m_tokens[5].text).hasMatch())
            fail(QStringLiteral("nome de campo inválido: '%1'").arg(m_tokens[5].text));
        // The field name must be a bare identifier. It is lowered to match row sources, which
        // compare field names without regard to case.
        item.field = m_tokens[5].text.toLower();
    }
    options(item, 6);
    // A memo is refused outside the detail and summary bands. A memo or an image is refused in a
    // band with more than one column.
    if (item.kind == ReportItem::Kind::Memo && m_bandName != u"detail" && m_bandName != u"summary")
        fail(QStringLiteral("memo só é permitido nas bandas detail e summary"));
    if (item.kind == ReportItem::Kind::Memo && m_band->columns > 1)
        fail(QStringLiteral("memo não é permitido em banda com colunas"));
    if (item.kind == ReportItem::Kind::Image && m_band->columns > 1)
        fail(QStringLiteral("image não é permitido em banda com colunas"));
    m_band->items << item;
}

// Checks that every item stays inside its band, using the normalized box so a line drawn leftward
// or upward is judged by its true extent. One column's width is the band width less the span of
// the other columns. For example, a band width of 195.9 with 3 columns at pitch 66 leaves 63.9 mm.
void Parser::check(const ReportTemplate &t, const ReportBand &band, const QString &name,
                   bool body) const {
    const double width = t.bandWidth() - (band.columns - 1) * band.pitch;
    for (const ReportItem &item : band.items) {
        const double left = std::min(item.x, item.x + item.w),
                     right = std::max(item.x, item.x + item.w);
        const double top = std::min(item.y, item.y + item.h),
                     bottom = std::max(item.y, item.y + item.h);
        // Tolerance (0.01 mm) lets an item that ends exactly at an edge pass despite rounding.
        if (left < -Tolerance || top < -Tolerance)
            fail(QStringLiteral("posição negativa"), item.sourceLine);
        if (right > width + Tolerance)
            fail(QStringLiteral("o item passa da largura da banda (%1 mm, a banda tem %2 mm)")
                     .arg(right, 0, 'f', 2)
                     .arg(width, 0, 'f', 2),
                 item.sourceLine);
        if (bottom > band.height + Tolerance)
            fail(QStringLiteral("o item passa da altura da banda '%1' (%2 mm, a banda tem %3 mm)")
                     .arg(name)
                     .arg(bottom, 0, 'f', 2)
                     .arg(band.height, 0, 'f', 2),
                 item.sourceLine);
    }
    // A body band taller than the space between bodyTop and bodyBottom could not be placed on any
    // page. Header and footer are not tested here.
    if (body && band.height > t.bodyBottom() - t.bodyTop() + Tolerance)
        fail(QStringLiteral("a banda '%1' não cabe na página").arg(name), band.sourceLine);
}

} // namespace votrana::rpt
