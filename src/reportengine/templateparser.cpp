// The reader of the .rpt text: one statement a line, bands between "band ..." and "end".
#include "templateparser.h"

#include <QStringList>

#include <cmath>

namespace votrana {

namespace rpt {

// Splits a line into tokens. Whitespace separates them, and # starts a comment running to the end
// of the line. A double-quoted run becomes one token with quoted set, and a backslash inside it
// takes the next character literally. For example, `text 0 0 50 5 "a \"b\""` gives six tokens, the
// last being a "b".
QList<Token> Parser::tokenize(const QString &line) const {
    QList<Token> tokens;
    int i = 0;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'#') {
            break;
        } else if (c == u'"') {
            Token t{QString(), true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // A backslash as the last character has nothing to escape and is kept as text.
                if (line[i] == u'\\' && i + 1 < line.size()) {
                    t.text += line[i + 1];
                    i += 2;
                } else if (line[i] == u'"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    t.text += line[i++];
                }
            }
            if (!closed)
                fail(QStringLiteral("aspas sem fechamento"));
            tokens << t;
        } else {
            Token t;
            // A bare word also ends at a quote or a #, so abc"x" splits into abc and a quoted x.
            while (i < line.size() && !line[i].isSpace() && line[i] != u'"' && line[i] != u'#')
                t.text += line[i++];
            tokens << t;
        }
    }
    return tokens;
}

// A comma is read as the decimal separator, so 2,5 gives 2.5. A quoted token is refused even when
// it holds a number.
double Parser::number(const Token &token) const {
    bool ok = false;
    QString text = token.text;
    const double value = text.replace(u',', u'.').toDouble(&ok);
    // "nan" and "inf" read as numbers but slip past every comparison below and lay out nothing.
    if (!ok || token.quoted || !std::isfinite(value))
        fail(QStringLiteral("esperava um número em vez de '%1'").arg(token.text));
    return value;
}

double Parser::positive(const Token &token, const QString &what) const {
    const double value = number(token);
    if (value <= 0)
        fail(QStringLiteral("%1 deve ser maior que zero").arg(what));
    return value;
}

void Parser::need(int count, const QString &form) const {
    // Fails with the expected form of the statement when the line has fewer tokens than count.
    if (m_tokens.size() < count)
        fail(QStringLiteral("faltam valores; o formato é: %1").arg(form));
}

// Sets the paper size. For example, "page a4 landscape" turns 210 x 297 into 297 x 210 with
// Landscape orientation. "page 100 x 50" keeps 100 x 50, which counts as landscape.
void Parser::page() {
    need(2, QStringLiteral("page letter|a4|legal|LARGURA x ALTURA [portrait|landscape]"));
    const QString size = word(1);
    QSizeF paper;
    int i = 2;
    if (size == u"letter")
        paper = {215.9, 279.4};
    else if (size == u"a4")
        paper = {210, 297};
    else if (size == u"legal")
        paper = {215.9, 355.6};
    else if (word(2) == u"x" && m_tokens.size() >= 4) {
        paper = {positive(m_tokens[1], QStringLiteral("a largura")),
                 positive(m_tokens[3], QStringLiteral("a altura"))};
        i = 4;
    } else
        fail(QStringLiteral("tamanho de papel desconhecido: '%1' (use letter, a4, legal ou "
                            "LARGURA x ALTURA)")
                 .arg(m_tokens[1].text));
    // An orientation word transposes the paper only when the paper disagrees with it, so naming
    // the orientation the paper already has changes nothing.
    if (i < m_tokens.size()) {
        if (word(i) == u"landscape" && paper.width() < paper.height())
            paper.transpose();
        else if (word(i) == u"portrait" && paper.width() > paper.height())
            paper.transpose();
        else if (word(i) != u"landscape" && word(i) != u"portrait")
            fail(QStringLiteral("orientação desconhecida: '%1' (use portrait ou landscape)")
                     .arg(m_tokens[i].text));
        ++i;
    }
    if (i < m_tokens.size())
        fail(QStringLiteral("valor a mais: '%1'").arg(m_tokens[i].text));
    m_tpl.pageSize = paper;
    // Orientation follows the final size; a square page counts as portrait.
    m_tpl.orientation =
        paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Takes side and value pairs in any order, and any subset of the sides. need(3) demands at least
// one pair, and a side named twice keeps its last value. For example, "margins top 5 left 12"
// leaves bottom and right as they were.
void Parser::margins() {
    need(3, QStringLiteral("margins top N bottom N left N right N"));
    for (int i = 1; i < m_tokens.size(); i += 2) {
        if (i + 1 >= m_tokens.size())
            fail(QStringLiteral("falta o valor da margem '%1'").arg(m_tokens[i].text));
        const double value = number(m_tokens[i + 1]);
        if (value < 0)
            fail(QStringLiteral("a margem não pode ser negativa"));
        const QString side = word(i);
        if (side == u"top")
            m_tpl.marginTop = value;
        else if (side == u"bottom")
            m_tpl.marginBottom = value;
        else if (side == u"left")
            m_tpl.marginLeft = value;
        else if (side == u"right")
            m_tpl.marginRight = value;
        else
            fail(QStringLiteral("margem desconhecida: '%1' (use top, bottom, left ou right)")
                     .arg(m_tokens[i].text));
    }
}

// Opens a band for the item lines that follow until end. It refuses a band inside another and any
// band name used twice. detail is not optional, so m_hasDetail records whether it has been seen.
void Parser::openBand() {
    if (m_band)
        fail(QStringLiteral("falta o 'end' da banda '%1' aberta na linha %2")
                 .arg(m_bandName)
                 .arg(m_band->sourceLine));
    need(2, QStringLiteral("band header|detail|summary|footer height N"));
    m_bandName = word(1);
    std::optional<ReportBand> *slot = nullptr;
    if (m_bandName == u"header")
        slot = &m_tpl.header;
    else if (m_bandName == u"footer")
        slot = &m_tpl.footer;
    else if (m_bandName == u"summary")
        slot = &m_tpl.summary;
    else if (m_bandName != u"detail")
        fail(QStringLiteral("banda desconhecida: '%1' (use header, detail, summary ou footer)")
                 .arg(m_tokens[1].text));
    if ((slot && slot->has_value()) || (!slot && m_hasDetail))
        fail(QStringLiteral("banda '%1' repetida").arg(m_bandName));
    if (slot) {
        slot->emplace();
        // m_band points into m_tpl, which stays in place until run returns its copy.
        m_band = &**slot;
    } else {
        m_hasDetail = true;
        m_band = &m_tpl.detail;
    }
    m_band->sourceLine = m_line;
    bool hasHeight = false;
    // newpage takes no value; every other band option reads the next token.
    for (int i = 2; i < m_tokens.size(); ++i) {
        const QString key = word(i);
        if (key == u"newpage") {
            m_band->newPage = true;
            continue;
        }
        if (i + 1 >= m_tokens.size())
            fail(QStringLiteral("falta o valor de '%1'").arg(m_tokens[i].text));
        if (key == u"height") {
            m_band->height = positive(m_tokens[++i], QStringLiteral("a altura da banda"));
            hasHeight = true;
        } else if (key == u"columns") {
            const double n = positive(m_tokens[++i], QStringLiteral("o número de colunas"));
            // Refuses a fractional count, so "columns 2.5" fails.
            if (n != int(n))
                fail(QStringLiteral("o número de colunas deve ser inteiro"));
            m_band->columns = int(n);
        } else if (key == u"pitch") {
            m_band->pitch = positive(m_tokens[++i], QStringLiteral("o passo das colunas"));
        } else {
            fail(QStringLiteral("opção de banda desconhecida: '%1'").arg(m_tokens[i].text));
        }
    }
    if (!hasHeight)
        fail(QStringLiteral("falta a altura da banda (height N)"));
    // A band with more than one column needs a pitch to place its columns apart.
    if (m_band->columns > 1 && m_band->pitch <= 0)
        fail(QStringLiteral("banda com colunas precisa do passo (pitch N)"));
}

// Reads the text line by line, keeping m_line one-based for error messages. It starts from a
// default font of DejaVu Sans at 9 pt, which font statements change for the items after them. It
// then checks the whole template.
ReportTemplate Parser::run(const QString &text) {
    m_tpl.fileName = m_fileName;
    m_font = QFont(QStringLiteral("DejaVu Sans"));
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPointSizeF(9);
    m_font.setHintingPreference(QFont::PreferNoHinting);
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        m_line = n + 1;
        m_tokens = tokenize(lines[n]);
        if (m_tokens.isEmpty())
            continue;
        const QString command = word(0);
        // A line must begin with a bare command word; a quoted first token is refused.
        if (m_tokens[0].quoted)
            fail(QStringLiteral("a linha deve começar por um comando, não por um texto"));
        if (command == u"end") {
            if (!m_band)
                fail(QStringLiteral("'end' sem 'band'"));
            m_band = nullptr;
        } else if (command == u"band") {
            openBand();
        } else if (command == u"text" || command == u"field" || command == u"page" ||
                   command == u"memo" || command == u"line" || command == u"image") {
            // "page" outside a band sets the paper; inside it prints the page number.
            if (command == u"page" && !m_band)
                page();
            else
                item();
        } else if (m_band) {
            // Inside a band only item commands and end are accepted, so report, margins and font
            // there are refused as unknown items.
            fail(QStringLiteral("item desconhecido: '%1'").arg(m_tokens[0].text));
        } else if (command == u"report") {
            need(2, QStringLiteral("report \"título\""));
            m_tpl.title = m_tokens[1].text;
        } else if (command == u"margins") {
            margins();
        } else if (command == u"font") {
            // The loop starts at token 0, so the word font itself is read as the family option.
            // "font Arial size 10" sets family Arial, then size 10.
            for (int i = 0; i < m_tokens.size(); ++i)
                fontOption(m_font, i);
        } else {
            fail(QStringLiteral("comando desconhecido: '%1'").arg(m_tokens[0].text));
        }
    }
    // Whole-file checks run after the last line. A line of 0 in fail makes the message name no
    // line.
    if (m_band)
        fail(QStringLiteral("banda '%1' sem 'end'").arg(m_bandName), m_band->sourceLine);
    if (!m_hasDetail)
        fail(QStringLiteral("falta a banda detail"), 0);
    // Fails when the margins with the header and footer leave no height for the body, or the side
    // margins leave no width.
    if (m_tpl.bodyBottom() - m_tpl.bodyTop() <= 0 || m_tpl.bandWidth() <= 0)
        fail(QStringLiteral("as margens e as bandas não deixam espaço na página"), 0);
    if (m_tpl.header)
        check(m_tpl, *m_tpl.header, QStringLiteral("header"), false);
    check(m_tpl, m_tpl.detail, QStringLiteral("detail"), true);
    if (m_tpl.summary)
        check(m_tpl, *m_tpl.summary, QStringLiteral("summary"), true);
    if (m_tpl.footer)
        check(m_tpl, *m_tpl.footer, QStringLiteral("footer"), false);
    return m_tpl;
}

} // namespace rpt

// Carriage returns are stripped first so CRLF text splits cleanly on newline.
ReportTemplate ReportTemplate::parse(const QString &text, const QString &fileName) {
    QString plain = text;
    plain.remove(u'\r');
    return rpt::Parser(fileName).run(plain);
}

} // namespace votrana
