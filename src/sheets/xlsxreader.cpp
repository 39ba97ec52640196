// XLSX: the workbook's sheet list, the shared strings and the date styles are read on opening;
// the chosen sheet's XML is then read row by row straight from the zip.
#include "workbookreaders.h"

namespace votrana {

namespace {

const QString kWorkbook = QStringLiteral("xl/workbook.xml");

// Reported when the sheet's XML stops parsing or its zip data breaks off in the middle of reading.
QString Damaged() {
    return QStringLiteral("A planilha está danificada ou incompleta: o conteúdo da folha não "
                          "pode ser lido.");
}

// The column of a reference such as "C5", counted from 0; -1 when it has no letters.
int ColumnOf(QStringView ref) {
    // Only uppercase letters count, and reading stops at the first other character. For example,
    // "C5" gives 3 - 1 = 2 and "AA1" gives 1*26 + 1 - 1 = 26. A fourth letter gives -1.
    int column = 0;
    int letters = 0;
    for (QChar c : ref) {
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c.unicode() - u'A' + 1);
        else
            break;
        if (++letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

// Whether a number format shows a date or a time: it has day, month, year, hour or second
// letters outside its quoted texts and bracketed colours or locales.
bool IsDateFormat(QStringView code) {
    // A quote toggles literal text and a backslash skips the next character, so "0\d" and "0\"d\""
    // are not dates. Brackets are counted, so "[Red]0" is not a date either.
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = qMax(0, bracket - 1);
        } else if (bracket == 0) {
            const QChar l = c.toLower();
            // Returns on the first such letter found outside quotes and brackets. An "a" counts
            // only when it starts "am/pm"; any other "a" ends the scan with false.
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's' || l == u'a')
                return l != u'a' || code.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0;
        }
    }
    return false;
}

// The built-in number formats that show dates and times.
bool IsBuiltInDate(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// A string's characters that XML cannot carry, such as a CR, stand as "_x000D_"; "_x005F_"
// stands for the underscore that would otherwise start one.
QString DecodeEscapes(const QString &text) {
    // A fast path returns the text unchanged when no escape could start.
    if (!text.contains(u"_x"))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is exactly "_x" plus four hex digits plus "_". When the four characters are
        // not hex, the underscore is copied and scanning goes on.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a string item, its phonetic runs left out.
QString ReadStringItem(QXmlStreamReader &xml) {
    // Expects to be positioned on the start tag of the item, such as si or is. It returns once
    // that element's end tag is reached.
    QString text;
    int phonetic = 0;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Rich-text runs are joined by taking every t element's text. The counter skips any t
            // nested inside rPh.
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += DecodeEscapes(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// Compares local names only, so "r:id" is found under "id". Returns empty text when the attribute
// is absent.
QString AttributeNamed(const QXmlStreamAttributes &attributes, QStringView name) {
    for (const auto &a : attributes)
        if (a.name() == name)
            return a.value().toString();
    return {};
}

} // namespace

bool XlsxReader::open(const QString &path) {
    QString error;
    if (!m_zip.open(path, &error))
        return fail(error);
    // The shared strings must load before any cell is read, since "s" cells index into them.
    // Styles only refine number cells into dates and never fail the open.
    if (!readWorkbook() || !readSharedStrings())
        return false;
    readStyles();
    // Sheet 0 is selected so that next() works straight after a successful open.
    return selectSheet(0);
}

bool XlsxReader::readWorkbook() {
    QHash<QString, QString> relTargets;
    {
        QXmlStreamReader xml(m_zip.readAll(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                relTargets.insert(AttributeNamed(xml.attributes(), u"Id"),
                                  AttributeNamed(xml.attributes(), u"Target"));
        }
    }
    QXmlStreamReader xml(m_zip.readAll(kWorkbook));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"workbookPr") {
            const QString date1904 = AttributeNamed(xml.attributes(), u"date1904");
            m_date1904 = date1904 == u"1" || date1904 == u"true";
        }
        if (xml.isStartElement() && xml.name() == u"sheet") {
            QString target = relTargets.value(AttributeNamed(xml.attributes(), u"id"));
            // A leading "/" marks a path from the archive root; any other target is relative to
            // "xl/". For example, "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
            if (target.startsWith(u'/'))
                target = target.mid(1);
            else if (!target.isEmpty())
                target = QStringLiteral("xl/") + target;
            m_names.append(AttributeNamed(xml.attributes(), u"name"));
            m_targets.append(target);
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("A planilha está danificada: a lista de folhas não pode ser "
                                   "lida."));
    if (m_names.isEmpty())
        return fail(QStringLiteral("A planilha não tem nenhuma folha."));
    return true;
}

bool XlsxReader::readSharedStrings() {
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    auto device = m_zip.member(name);
    // A workbook without a shared-strings part is valid; it just has no "s" cells to resolve.
    if (!device)
        return true;
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        xml.readNext();
        // Each si appends in order, so the list position equals the index that cells use.
        if (xml.isStartElement() && xml.name() == u"si")
            m_shared.append(ReadStringItem(xml));
    }
    if (xml.hasError())
        return fail(QStringLiteral("A planilha está danificada ou incompleta: os textos da "
                                   "planilha não podem ser lidos."));
    return true;
}

// A style that cannot be read only loses the telling of dates from numbers: the cells still
// read as their numbers.
void XlsxReader::readStyles() {
    QXmlStreamReader xml(m_zip.readAll(QStringLiteral("xl/styles.xml")));
    QSet<int> dateFormats;
    bool inCellXfs = false;
    int xf = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                // Custom numFmt entries are collected first. This relies on them preceding cellXfs
                // in the document, as styles.xml orders them.
                if (IsDateFormat(AttributeNamed(xml.attributes(), u"formatCode")))
                    dateFormats.insert(AttributeNamed(xml.attributes(), u"numFmtId").toInt());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = AttributeNamed(xml.attributes(), u"numFmtId").toInt();
                if (IsBuiltInDate(id) || dateFormats.contains(id))
                    m_dateStyles.insert(xf);
                ++xf;
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
}

bool XlsxReader::selectSheet(int index) {
    if (index < 0 || index >= m_names.size())
        return fail(QStringLiteral("A planilha não tem a folha pedida."));
    // The reader is cleared before the old device is replaced, so it never holds a pointer to a
    // destroyed device.
    m_xml.clear();
    m_device = m_zip.member(m_targets[index]);
    if (!m_device)
        return fail(QStringLiteral("A planilha está danificada: a folha \"%1\" não está no "
                                   "arquivo.")
                        .arg(m_names[index]));
    m_xml.setDevice(m_device.get());
    // Row numbering restarts for the new sheet.
    m_lastRow = 0;
    return true;
}

bool XlsxReader::xmlFailed() {
    // The device only ever comes from ZipArchive::member, which makes a ZipMemberDevice. A member
    // whose data broke off is reported as damage even if its XML parsed so far.
    const auto *zip = static_cast<ZipMemberDevice *>(m_device.get());
    if (m_xml.hasError() || (zip && zip->broken()))
        return fail(Damaged());
    return false;
}

bool XlsxReader::next(SheetRow &row) {
    if (!m_error.isEmpty() || !m_device)
        return false;
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (!m_xml.isStartElement() || m_xml.name() != u"row")
            continue;
        const QString r = AttributeNamed(m_xml.attributes(), u"r");
        // A row without "r" follows the previous one. For example, rows with r="3" and then none
        // are numbered 3 and 4.
        row.number = r.isEmpty() ? m_lastRow + 1 : r.toLongLong();
        m_lastRow = row.number;
        row.cells.clear();
        bool hasText = false;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement() && m_xml.name() == u"c") {
                if (!readCell(row))
                    return false;
                // A row counts only if some cell has text. Rows of empty cells are skipped and the
                // scan goes on to the next row.
                hasText = hasText || !row.cells.last().text.isEmpty();
            } else if (m_xml.isEndElement() && m_xml.name() == u"row") {
                break;
            }
        }
        if (xmlFailed())
            return false;
        if (hasText) {
            // Trailing empty cells are dropped, but leading and inner ones stay so that column
            // positions hold. For example, "", "x", "" becomes "", "x".
            while (!row.cells.isEmpty() && row.cells.last().text.isEmpty())
                row.cells.removeLast();
            return true;
        }
    }
    // The end of the sheet records damage when the XML or zip broke off, and returns false either
    // way.
    xmlFailed();
    return false;
}

bool XlsxReader::readCell(SheetRow &row) {
    const auto attributes = m_xml.attributes();
    const QString ref = AttributeNamed(attributes, u"r");
    const QString type = AttributeNamed(attributes, u"t");
    const QString style = AttributeNamed(attributes, u"s");
    int column = ref.isEmpty() ? int(row.cells.size()) : ColumnOf(ref);
    // A column that is unreadable, beyond kSheetMaxColumns, or not after the cells already read is
    // damage. The last case covers repeated and backwards references.
    if (column < 0 || column >= kSheetMaxColumns || column < row.cells.size())
        return fail(QStringLiteral("A planilha está danificada: a célula \"%1\" da linha %2 não "
                                   "pode ser lida.")
                        .arg(ref)
                        .arg(row.number));
    // Skipped columns are filled with empty cells. For example, a cell "D1" read after "A1"
    // appends empty cells for B and C first.
    while (row.cells.size() < column)
        row.cells.append(SheetCell{});
    QString value;
    QString inline_;
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isStartElement()) {
            if (m_xml.name() == u"v")
                value = m_xml.readElementText();
            else if (m_xml.name() == u"is")
                inline_ = ReadStringItem(m_xml);
            else if (m_xml.name() == u"f")
                m_xml.skipCurrentElement();
        } else if (m_xml.isEndElement() && m_xml.name() == u"c") {
            break;
        }
    }
    if (xmlFailed())
        return false;
    SheetCell cell;
    if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        // A shared-string index must be numeric and inside m_shared, or the cell is damage.
        if (!ok || index < 0 || index >= m_shared.size())
            return fail(QStringLiteral("A planilha está danificada: a célula \"%1\" aponta um "
                                       "texto que não existe.")
                            .arg(ref));
        cell.text = m_shared[index];
    } else if (type == u"inlineStr") {
        cell.text = inline_;
    } else if (type == u"b") {
        cell.kind = SheetCell::Kind::Boolean;
        // A boolean with no value stays empty. "0" reads FALSO and any other value reads
        // VERDADEIRO.
        cell.text = value.isEmpty() ? QString()
                    : value == u"0" ? QStringLiteral("FALSO")
                                    : QStringLiteral("VERDADEIRO");
    } else if (type == u"str" || type == u"e" || type == u"d") {
        cell.text = value;
    } else {
        cell.text = value;
        // An untyped cell is a number, or a date when its style is in m_dateStyles. An empty value
        // keeps the default kind.
        if (!value.isEmpty())
            cell.kind = !style.isEmpty() && m_dateStyles.contains(style.toInt())
                            ? SheetCell::Kind::Date
                            : SheetCell::Kind::Number;
        bool ok = false;
        const double serial = value.toDouble(&ok);
        // A 1904-system serial is shifted by 1462 days into the 1900 system, and 15 significant
        // digits keep its fraction. For example, 43000.5 becomes "44462.5".
        if (cell.kind == SheetCell::Kind::Date && m_date1904 && ok)
            cell.text = QString::number(serial + 1462, 'g', 15);
    }
    row.cells.append(cell);
    return true;
}

qint64 XlsxReader::progress() const {
    // Progress counts uncompressed bytes of the sheet member read so far; both values are 0
    // without a selected sheet.
    const auto *zip = static_cast<const ZipMemberDevice *>(m_device.get());
    return zip ? zip->consumed() : 0;
}

qint64 XlsxReader::progressTotal() const {
    const auto *zip = static_cast<const ZipMemberDevice *>(m_device.get());
    return zip ? zip->total() : 0;
}

} // namespace votrana
