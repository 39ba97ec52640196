#pragma once
// A list of rows as a spreadsheet program saves it, for the tests that read lists in: a CSV of
// the Windows code page and the content of an ODS workbook.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace votrana::testing {

// Cells split by semicolons, quoted where they hold one or a line end; CR LF after each row.
inline QByteArray Cp1252Csv(const QList<QStringList> &rows) {
    QByteArray out;
    for (const auto &row : rows) {
        QStringList cells;
        for (const auto &cell : row)
            cells.append(cell.contains(u';') || cell.contains(u'\n')
                             ? u'"' + QString(cell).replace(u'"', "\"\"") + u'"'
                             : cell);
        out += cells.join(u';').toLatin1() + "\r\n";
    }
    return out;
}

// How the program that saved the workbook wrote what is not plain text.
struct OdsLayout {
    // Cells of five digits are numbers, as a spreadsheet program keeps a date it shows as a
    // serial.
    bool serialNumbers = false;
    // Each line of a cell is a paragraph of its own; otherwise the cell is one paragraph.
    bool linesAsParagraphs = false;
    // The sheet ends with the empty rows and columns a program repeats to its last row.
    bool emptyRowsToTheEnd = false;
};

// content.xml of a one-sheet ODS workbook ("Planilha1") holding the rows.
inline QByteArray OdsContent(const QList<QStringList> &rows, const OdsLayout &layout = {}) {
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>
<table:table table:name="Planilha1">)";
    for (const auto &row : rows) {
        xml += "<table:table-row>";
        for (const auto &cell : row) {
            bool number = layout.serialNumbers && cell.size() == 5;
            for (QChar c : cell)
                number = number && c.isDigit();
            if (number) {
                xml += "<table:table-cell office:value-type=\"float\" office:value=\"" +
                       cell.toUtf8() + "\"><text:p>" + cell.toUtf8() +
                       "</text:p></table:table-cell>";
                continue;
            }
            xml += "<table:table-cell office:value-type=\"string\">";
            const QStringList paragraphs =
                layout.linesAsParagraphs ? cell.split(u'\n') : QStringList{cell};
            for (const auto &paragraph : paragraphs)
                xml += "<text:p>" + paragraph.toHtmlEscaped().toUtf8() + "</text:p>";
            xml += "</table:table-cell>";
        }
        xml += "</table:table-row>";
    }
    if (layout.emptyRowsToTheEnd)
        xml +=
            R"(<table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)";
    return xml + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

} // namespace votrana::testing
