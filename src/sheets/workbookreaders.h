/*
 * Declares two SheetReader implementations for zipped workbooks, one for XLSX and one for ODS.
 * Each keeps its ZipArchive open for its whole life and owns, in m_device, the member device that
 * m_xml pulls the selected sheet's XML from. selectSheet swaps that device and restarts parsing;
 * next then yields one row per call. XlsxReader reports progress as bytes consumed of that member
 * against its uncompressed size.
 */
#pragma once
// The readers of zipped workbooks, reached through OpenSheet.

#include "sheetreader.h"
#include "zipentry.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace votrana {

class XlsxReader : public SheetReader {
  public:
    bool open(const QString &path);
    QStringList sheetNames() override { return m_names; }
    bool selectSheet(int index) override;
    bool next(SheetRow &row) override;
    qint64 progress() const override;
    qint64 progressTotal() const override;

  private:
    bool readWorkbook();
    bool readSharedStrings();
    void readStyles();
    bool readCell(SheetRow &row);
    bool xmlFailed();

    ZipArchive m_zip;
    QStringList m_names;
    // The zip path of each sheet's XML, at the same index as its name in m_names. It is empty when
    // the relationships give no target.
    QStringList m_targets;
    // Shared strings in document order; a cell of type "s" holds an index into this list.
    QStringList m_shared;
    // Positions in the cellXfs list whose number format shows a date or a time. A cell's "s"
    // attribute is looked up here.
    QSet<int> m_dateStyles;
    std::unique_ptr<QIODevice> m_device;
    QXmlStreamReader m_xml;
    // The number of the last row read, used for a row that carries no "r" attribute.
    qint64 m_lastRow = 0;
    // Workbooks from the Mac count days from 1904; their serials are handed out in the 1900
    // system every other workbook uses.
    bool m_date1904 = false;
};

class OdsReader : public SheetReader {
  public:
    bool open(const QString &path);
    QStringList sheetNames() override;
    bool selectSheet(int index) override;
    bool next(SheetRow &row) override;
    qint64 progress() const override;
    qint64 progressTotal() const override;

  private:
    bool startContent();
    bool readRow(SheetRow &row, qint64 *repeat);
    QString readParagraph();
    bool xmlFailed();

    ZipArchive m_zip;
    std::unique_ptr<QIODevice> m_device;
    QXmlStreamReader m_xml;
    QStringList m_names;
    bool m_namesRead = false;
    int m_sheet = 0;
    bool m_inSheet = false;
    qint64 m_rowNumber = 0;
    SheetRow m_repeated;
    qint64 m_repeatsLeft = 0;
};

} // namespace votrana
