// ODS: content.xml read row by row from the zip. Repeated empty cells and rows only move the
// count on, so the million repeats a spreadsheet program writes after the data cost nothing.
#include "workbookreaders.h"

namespace votrana {

namespace {

const QString kContent = QStringLiteral("content.xml");

// Compares the local name only, so a namespace prefix does not matter; an absent attribute gives
// an empty string.
QString Attribute(const QXmlStreamAttributes &attributes, QStringView name) {
    for (const auto &a : attributes)
        if (a.name() == name)
            return a.value().toString();
    return {};
}

// Absent, zero, negative or non-numeric counts become 1, so each element counts at least once.
qint64 Repeat(const QXmlStreamAttributes &attributes, QStringView name) {
    const qint64 n = Attribute(attributes, name).toLongLong();
    return n > 0 ? n : 1;
}

} // namespace

bool OdsReader::open(const QString &path) {
    QString error;
    if (!m_zip.open(path, &error))
        return fail(error);
    // A missing or empty mimetype member is let through; only a different declared type is
    // refused.
    const QByteArray mime = m_zip.readAll(QStringLiteral("mimetype")).trimmed();
    if (!mime.isEmpty() && mime != "application/vnd.oasis.opendocument.spreadsheet")
        return fail(QStringLiteral("O arquivo é um documento OpenDocument, mas não uma "
                                   "planilha."));
    return selectSheet(0);
}

bool OdsReader::startContent() {
    // Resetting the parser and every row counter lets selectSheet() start again from the top of
    // content.xml.
    m_xml.clear();
    m_device = m_zip.member(kContent);
    if (!m_device)
        return fail(QStringLiteral("A planilha está danificada: falta o seu conteúdo."));
    m_xml.setDevice(m_device.get());
    m_inSheet = false;
    m_rowNumber = 0;
    m_repeatsLeft = 0;
    return true;
}

bool OdsReader::xmlFailed() {
    // The device comes from m_zip.member(), so a failure in the zip stream is reported like an XML
    // error.
    const auto *zip = static_cast<ZipMemberDevice *>(m_device.get());
    if (m_xml.hasError() || (zip && zip->broken()))
        return fail(QStringLiteral("A planilha está danificada ou incompleta: o conteúdo da "
                                   "folha não pode ser lido."));
    return false;
}

QStringList OdsReader::sheetNames() {
    // Built once and cached, even when content.xml cannot be opened and the list stays empty.
    if (m_namesRead)
        return m_names;
    // The names stand on the sheets themselves, so the list costs one pass over the content.
    auto device = m_zip.member(kContent);
    // A separate device and parser leave the row reader's position untouched.
    QXmlStreamReader xml(device.get());
    int depth = 0;
    while (device && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"table") {
            if (depth++ == 0)
                m_names.append(Attribute(xml.attributes(), u"name"));
        } else if (xml.isEndElement() && xml.name() == u"table") {
            --depth;
        }
    }
    m_namesRead = true;
    return m_names;
}

bool OdsReader::selectSheet(int index) {
    // Only a negative index fails here; an index past the last sheet fails in next(), which must
    // read the tables to count them.
    if (index < 0)
        return fail(QStringLiteral("A planilha não tem a folha pedida."));
    m_sheet = index;
    return startContent();
}

bool OdsReader::next(SheetRow &row) {
    if (!m_error.isEmpty() || !m_device)
        return false;
    // Copies of a repeated row come from m_repeated without reading XML, each numbered in turn.
    if (m_repeatsLeft > 0) {
        --m_repeatsLeft;
        row = m_repeated;
        row.number = ++m_rowNumber;
        return true;
    }
    if (!m_inSheet) {
        // Counts top-level tables and skips each one before the chosen index whole; for index 2,
        // tables 0 and 1 are skipped and the third is entered.
        int seen = 0;
        while (!m_xml.atEnd() && !m_inSheet) {
            m_xml.readNext();
            if (m_xml.isStartElement() && m_xml.name() == u"table") {
                if (seen++ == m_sheet)
                    m_inSheet = true;
                else
                    m_xml.skipCurrentElement();
            }
        }
        if (xmlFailed())
            return false;
        if (!m_inSheet)
            return seen == 0 ? fail(QStringLiteral("A planilha não tem nenhuma folha."))
                             : fail(QStringLiteral("A planilha não tem a folha pedida."));
    }
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        // Nested tables are skipped below, so the first table end met here closes the chosen
        // sheet; dropping the device makes later calls return false.
        if (m_xml.isEndElement() && m_xml.name() == u"table") {
            m_device.reset();
            return false;
        }
        if (!m_xml.isStartElement())
            continue;
        if (m_xml.name() == u"table-row") {
            qint64 repeat = 1;
            row.cells.clear();
            if (!readRow(row, &repeat))
                return false;
            // A row without values only moves the count on by its repeat, so a trailing row
            // repeated a million times costs one addition.
            if (row.cells.isEmpty()) {
                m_rowNumber += repeat;
                continue;
            }
            row.number = ++m_rowNumber;
            // A repeated row with values is returned now and cached; the next repeat - 1 calls
            // hand out copies.
            if (repeat > 1) {
                m_repeated = row;
                m_repeatsLeft = repeat - 1;
            }
            return true;
        }
        if (m_xml.name() == u"table" || m_xml.name() == u"shapes" ||
            m_xml.name() == u"named-expressions")
            m_xml.skipCurrentElement();
    }
    // Reaching the end without the table's end tag is an error only if the parser or the zip
    // stream failed.
    xmlFailed();
    return false;
}

bool OdsReader::readRow(SheetRow &row, qint64 *repeat) {
    *repeat = Repeat(m_xml.attributes(), u"number-rows-repeated");
    // Empty cells are held back as a count and written out only when a later cell has a value:
    // "a", three empties, "b" gives five cells, while "a" and a thousand trailing empties gives
    // one.
    qint64 pendingEmpty = 0;
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isEndElement() && m_xml.name() == u"table-row")
            break;
        if (!m_xml.isStartElement())
            continue;
        if (m_xml.name() != u"table-cell" && m_xml.name() != u"covered-table-cell") {
            m_xml.skipCurrentElement();
            continue;
        }
        const auto attributes = m_xml.attributes();
        const qint64 columns = Repeat(attributes, u"number-columns-repeated");
        const QString type = Attribute(attributes, u"value-type");
        QStringList paragraphs;
        // Every child is consumed by readParagraph() or skipped whole, so the first end tag met is
        // the cell's own.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement())
                break;
            if (!m_xml.isStartElement())
                continue;
            // Notes and drawings hang on a cell without being its value.
            if (m_xml.name() == u"p")
                paragraphs.append(readParagraph());
            else
                m_xml.skipCurrentElement();
        }
        SheetCell cell;
        if (type == u"float" || type == u"percentage" || type == u"currency") {
            cell.kind = SheetCell::Kind::Number;
            cell.text = Attribute(attributes, u"value");
        } else if (type == u"date") {
            cell.kind = SheetCell::Kind::Date;
            cell.text = Attribute(attributes, u"date-value");
            // A midnight time part is dropped, leaving the yyyy-mm-dd form.
            if (cell.text.endsWith(u"T00:00:00"))
                cell.text.chop(9);
        } else if (type == u"boolean") {
            cell.kind = SheetCell::Kind::Boolean;
            cell.text = Attribute(attributes, u"boolean-value") == u"true"
                            ? QStringLiteral("VERDADEIRO")
                            : QStringLiteral("FALSO");
        }
        // A typed cell lacking its value attribute falls back to its paragraphs as text, joined by
        // line breaks.
        if (cell.text.isEmpty()) {
            cell.kind = SheetCell::Kind::Text;
            cell.text = paragraphs.join(u'\n');
        }
        if (cell.text.isEmpty()) {
            pendingEmpty += columns;
            continue;
        }
        // Held-back empties count toward the limit since they are about to be added; the row is
        // not yet counted, hence m_rowNumber + 1.
        if (row.cells.size() + pendingEmpty + columns > kSheetMaxColumns)
            return fail(QStringLiteral("A linha %1 da planilha tem mais de %2 colunas.")
                            .arg(m_rowNumber + 1)
                            .arg(kSheetMaxColumns));
        for (; pendingEmpty > 0; --pendingEmpty)
            row.cells.append(SheetCell{});
        for (qint64 k = 0; k < columns; ++k)
            row.cells.append(cell);
    }
    return !xmlFailed();
}

// A paragraph's text: spans and links give their text, text:s its spaces, tabs and line breaks
// their characters.
QString OdsReader::readParagraph() {
    QString text;
    int depth = 1;
    while (depth > 0 && !m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isCharacters()) {
            text += m_xml.text();
        } else if (m_xml.isStartElement()) {
            const auto name = m_xml.name();
            if (name == u"s") {
                // A text:s without a count stands for one space; larger counts stop at 1000.
                text += QString(qMin<qint64>(Repeat(m_xml.attributes(), u"c"), 1000), u' ');
                m_xml.skipCurrentElement();
            } else if (name == u"tab") {
                text += u'\t';
                m_xml.skipCurrentElement();
            } else if (name == u"line-break") {
                text += u'\n';
                m_xml.skipCurrentElement();
            } else if (name == u"note" || name == u"annotation") {
                m_xml.skipCurrentElement();
            } else {
                // Spans, links and other wrappers raise depth, so their text is kept and their end
                // tag does not close the paragraph.
                ++depth;
            }
        } else if (m_xml.isEndElement()) {
            --depth;
        }
    }
    return text;
}

qint64 OdsReader::progress() const {
    const auto *zip = static_cast<const ZipMemberDevice *>(m_device.get());
    // Bytes of the member consumed so far; with no device, as after the sheet's end, the whole
    // size is reported.
    return zip ? zip->consumed() : progressTotal();
}

qint64 OdsReader::progressTotal() const {
    return m_zip.size(kContent);
}

} // namespace votrana
