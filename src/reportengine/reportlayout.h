#pragma once
// Lays a template's bands over the rows one page at a time: what to print where, in millimetres
// on the paper, without painting, so that pages can be checked directly and long reports stream.

#include "reporttemplate.h"
#include "rowsource.h"
#include "textmeasure.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <deque>
#include <functional>

namespace votrana {

struct LayoutItem {
    enum class Kind { Text, Line, Image };
    Kind kind = Kind::Text;
    QImage image; // a picture, drawn as large as its box allows, centred
    QRectF rect;  // text box on the paper
    QLineF line;  // a line on the paper
    QString text;
    QFont font;
    int flags = 0; // Qt alignment and text flags for QPainter::drawText
    double lineWidth = 0;
};

struct LayoutPage {
    int number = 0;
    QList<LayoutItem> items;
};

class ReportLayout {
  public:
    // The template and the rows must outlive the layout; rows are read as pages are asked for.
    ReportLayout(const ReportTemplate &tpl, RowSource &rows);
    // Fills the next page; false when the report has no more pages. An empty report still has
    // one page, with its header, summary and footer.
    bool nextPage(LayoutPage &page);

    // Where the layout stands between two pages: enough to lay out the following page again
    // later, with rows that can seek, without keeping any page.
    struct Checkpoint {
        qint64 row = -1;        // the current row's position
        qint64 pendingRow = -1; // the row of a block flowing over pages
        int pageNumber = 0;
        int pendingPage = 0;   // the page the flowing block was laid out for
        int pendingPlaced = 0; // its pieces already printed
        double consumed = 0;
        enum class Pending : unsigned char { None, Detail, Summary } pending = Pending::None;
        bool started = false, haveRow = false, summaryDone = false, done = false;
    };
    // Reads the first row, as the first page does; checkpoints taken after it can be restored.
    void begin() { start(); }
    Checkpoint checkpoint() const;
    // Back to a checkpoint of a layout over the same template and rows; false when the rows
    // cannot go back there.
    bool restore(const Checkpoint &at);

  private:
    using Lookup = std::function<QString(const QString &)>;
    struct Piece {
        LayoutItem item;
        double top = 0, bottom = 0; // within the block
    };
    struct Block {
        std::deque<Piece> pieces;
        double height = 0;
    };

    Block build(const ReportBand &band, const Lookup &value, double left, int pageNumber) const;
    void wrapField(const ReportItem &item, const QString &text, double left, double y,
                   Block &block) const;
    void placeWhole(LayoutPage &page, const Block &block, double top) const;
    bool flow(LayoutPage &page, double &cursor, bool pageEmpty);
    bool fits(double cursor, double height) const;
    void advance();
    void start();
    QString fixed(const QString &field) const { return m_firstRow.value(field); }

    const ReportTemplate &m_tpl;
    RowSource &m_rows;
    TextMeasure m_measure;
    QHash<QString, QString> m_firstRow; // what headers, footers and the summary print
    QStringList m_fixedFields;
    bool m_started = false, m_haveRow = false, m_summaryDone = false, m_done = false;
    int m_pageNumber = 0;
    Block m_pending; // the rest of a block that flows over pages
    double m_consumed = 0;
    // What the flowing block was made from, so that a checkpoint can make it again.
    Checkpoint::Pending m_pendingKind = Checkpoint::Pending::None;
    qint64 m_pendingRow = -1;
    int m_pendingPage = 0, m_pendingPlaced = 0;
};

} // namespace votrana
