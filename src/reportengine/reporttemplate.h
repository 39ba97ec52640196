#pragma once
// A parsed report template (.rpt): page, margins and bands of positioned items, all in millimetres.

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <optional>
#include <stdexcept>

namespace votrana {

// The one error of the report engine: a template that cannot be read or understood.
class ReportTemplateError : public std::runtime_error {
  public:
    // line 0 means the whole file ("malad.rpt: ..."), otherwise "malad.rpt, linha 12: ...".
    ReportTemplateError(const QString &fileName, int line, const QString &message);
    QString fileName() const { return m_fileName; }
    int line() const { return m_line; }
    QString message() const { return m_message; }
    QString text() const { return QString::fromUtf8(what()); }

  private:
    QString m_fileName;
    int m_line;
    QString m_message;
};

struct ReportItem {
    enum class Kind { Text, Field, PageNumber, Memo, Line, Image };
    Kind kind = Kind::Text;
    double x = 0, y = 0, w = 0, h = 0; // for a line: from (x, y) to (x + w, y + h)
    QString text;                      // literal, or the page-number pattern with {page}
    QString field;                     // row field name, lower case (an image: its picture)
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
    bool wrap = false;       // a field that word-wraps inside its box
    bool fit = false;        // a field whose font shrinks until the text fits its width
    double lineWidth = 0.25; // pen width of a line, mm
    int sourceLine = 0;
};

struct ReportBand {
    double height = 0;    // also the row pitch of a column layout
    int columns = 1;      // blocks placed side by side before moving down
    double pitch = 0;     // horizontal distance between columns
    bool newPage = false; // every block starts a page of its own
    QList<ReportItem> items;
    int sourceLine = 0;
    bool hasMemo() const;
};

class ReportTemplate {
  public:
    // Throws ReportTemplateError naming fileName and the line at fault.
    static ReportTemplate parse(const QString &text, const QString &fileName);
    // Reads the file (UTF-8, or Windows-1252 when it is not valid UTF-8) and parses it.
    static ReportTemplate load(const QString &path);

    QString fileName;
    QString title;
    QSizeF pageSize{215.9, 279.4}; // paper as it lies, orientation applied
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginTop = 10, marginBottom = 10, marginLeft = 10, marginRight = 10;
    std::optional<ReportBand> header, footer, summary;
    ReportBand detail;

    double bandWidth() const { return pageSize.width() - marginLeft - marginRight; }
    double bodyTop() const { return marginTop + (header ? header->height : 0); }
    double bodyBottom() const;
    // The paper the template asks for, full page, for the device the report is painted on.
    QPageLayout pageLayout() const;
};

} // namespace votrana
