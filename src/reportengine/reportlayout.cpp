/*
 * Lays a report template's bands over the rows one page at a time and produces positioned items in
 * millimetres, without painting. build turns a band and a value lookup into a Block of pieces
 * sorted by top, making memos grow and missing pictures shrink the band. nextPage places the
 * header, first continues any block left from the last page through flow, then fills detail rows,
 * the summary after the last row, and the footer. A block taller than the room left is kept in
 * m_pending, with m_consumed marking where it was cut, and Checkpoint records enough of this state
 * for restore to build the same block again. Header, footer and summary take their values from the
 * first row, which start captures.
 */
#include "reportlayout.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>

namespace votrana {

namespace {

// Positions are compared in millimetres with this margin, so a band ending a hundredth beyond the
// body still counts as fitting.
constexpr double Tolerance = 0.01;
constexpr double SmallestFitSize = 5; // points: below this a label is no longer legible

QString OneLine(QString text) {
    // Windows and Unix line breaks each become one space, so "a\r\nb" prints as "a b" on a single
    // line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    return text;
}

// An image field holds its picture as PNG or JPEG bytes in base64; anything else prints nothing.
QImage PictureOf(const QString &value) {
    // An empty value is not decoded; bytes that are neither PNG nor JPEG give a null image too,
    // which build treats as an absent picture.
    if (value.isEmpty())
        return QImage();
    return QImage::fromData(QByteArray::fromBase64(value.toLatin1()));
}

} // namespace

ReportLayout::ReportLayout(const ReportTemplate &tpl, RowSource &rows) : m_tpl(tpl), m_rows(rows) {
    // Only the fields that header, footer and summary print are listed, so start keeps just those
    // values of the first row.
    for (const auto *band : {&tpl.header, &tpl.footer, &tpl.summary})
        if (*band)
            for (const ReportItem &item : (*band)->items)
                if (!item.field.isEmpty())
                    m_fixedFields << item.field;
}

void ReportLayout::advance() {
    // m_haveRow turns false once the rows run out, which is what makes nextPage move on to the
    // summary.
    m_haveRow = m_rows.next();
}

bool ReportLayout::fits(double cursor, double height) const {
    return cursor + height <= m_tpl.bodyBottom() + Tolerance;
}

// Two passes: the first wraps each memo and decodes each picture to learn how much each grows or
// shrinks the band, the second places every item shifted by the growth of what lies above it.
ReportLayout::Block ReportLayout::build(const ReportBand &band, const Lookup &value, double left,
                                        int pageNumber) const {
    struct Memo {
        const ReportItem *item;
        QStringList lines;
        double spacing, growth;
    };
    QList<Memo> memos;
    QHash<const ReportItem *, QImage> images;
    for (const ReportItem &item : band.items) {
        if (item.kind == ReportItem::Kind::Image) {
            const QImage image = PictureOf(value(item.field));
            if (!image.isNull())
                images.insert(&item, image);
            else // an absent picture takes no room: what lies below moves up
                memos << Memo{&item, {}, 0, -item.h};
            continue;
        }
        if (item.kind != ReportItem::Kind::Memo)
            continue;
        // The memo is wrapped to its column width; it grows only when its lines are taller than
        // its box, so a 10 mm memo of 4 lines at 4 mm spacing grows by 6 mm.
        Memo memo{&item, m_measure.wrap(item.font, value(item.field), item.w),
                  m_measure.lineSpacing(item.font), 0};
        memo.growth = std::max(0.0, memo.lines.size() * memo.spacing - item.h);
        memos << memo;
    }
    // A memo that grows pushes down whatever lies below it, and the band's bottom with it.
    auto shiftOf = [&memos](const ReportItem &item) {
        // An item moves by the growth of every other memo or absent picture whose bottom is at or
        // above the item's top; items beside a memo keep their place.
        double shift = 0;
        for (const Memo &memo : memos)
            if (memo.item != &item && item.y >= memo.item->y + memo.item->h - Tolerance)
                shift += memo.growth;
        return shift;
    };
    Block block;
    // The band's own height plus all growths, so a missing picture of 20 mm makes the band 20 mm
    // shorter.
    block.height = band.height;
    for (const Memo &memo : memos)
        block.height += memo.growth;

    for (const ReportItem &item : band.items) {
        const double y = item.y + shiftOf(item);
        Piece piece;
        piece.item.font = item.font;
        switch (item.kind) {
        case ReportItem::Kind::Line:
            piece.item.kind = LayoutItem::Kind::Line;
            piece.item.line = QLineF(left + item.x, y, left + item.x + item.w, y + item.h);
            piece.item.lineWidth = item.lineWidth;
            // A line may run upward when its height is negative, so its top and bottom are the
            // lesser and greater end.
            piece.top = std::min(y, y + item.h);
            piece.bottom = std::max(y, y + item.h);
            block.pieces.push_back(piece);
            break;
        case ReportItem::Kind::Image:
            if (images.contains(&item)) {
                piece.item.kind = LayoutItem::Kind::Image;
                piece.item.image = images.value(&item);
                piece.item.rect = QRectF(left + item.x, y, item.w, item.h);
                piece.top = y;
                piece.bottom = y + item.h;
                block.pieces.push_back(piece);
            }
            break;
        case ReportItem::Kind::Memo:
            for (const Memo &memo : memos) {
                if (memo.item != &item)
                    continue;
                // Each wrapped line is a piece of its own, so flow can split a memo between pages
                // line by line; an empty line takes its spacing but adds no piece.
                for (qsizetype i = 0; i < memo.lines.size(); ++i) {
                    if (memo.lines[i].isEmpty())
                        continue;
                    Piece line = piece;
                    line.top = y + i * memo.spacing;
                    line.bottom = line.top + memo.spacing;
                    line.item.rect = QRectF(left + item.x, line.top, item.w, memo.spacing);
                    line.item.text = memo.lines[i];
                    // Already broken to the column; a device measuring a hair wider must not cut
                    // it.
                    line.item.flags = int(item.align) | Qt::AlignTop | Qt::TextDontClip;
                    block.pieces.push_back(line);
                }
            }
            break;
        default: {
            QString text = item.text;
            if (item.kind == ReportItem::Kind::Field)
                text = value(item.field);
            else if (item.kind == ReportItem::Kind::PageNumber)
                text.replace(QStringLiteral("{page}"), QString::number(pageNumber));
            // A field or text that comes out empty places nothing.
            if (text.isEmpty())
                break;
            if (item.wrap) {
                wrapField(item, text, left, y, block);
                break;
            }
            text = OneLine(text);
            if (item.fit) {
                const double wide = m_measure.advance(item.font, text);
                if (wide > item.w) {
                    // The font shrinks so the text spans just under the box width: 10 pt text 80
                    // mm wide in a 50 mm box becomes about 6.1 pt, never below SmallestFitSize.
                    const double size = item.font.pointSizeF() * item.w / wide * 0.98;
                    piece.item.font.setPointSizeF(std::max(SmallestFitSize, size));
                }
            }
            piece.item.text = text;
            piece.item.rect = QRectF(left + item.x, y, item.w, item.h);
            piece.item.flags = int(item.align) | Qt::AlignTop | Qt::TextSingleLine;
            piece.top = y;
            piece.bottom = y + item.h;
            block.pieces.push_back(piece);
        }
        }
    }
    // Pieces are ordered by top so flow can cut a block at the first piece that does not fit;
    // equal tops keep the template's order.
    std::stable_sort(block.pieces.begin(), block.pieces.end(),
                     [](const Piece &a, const Piece &b) { return a.top < b.top; });
    return block;
}

void ReportLayout::wrapField(const ReportItem &item, const QString &text, double left, double y,
                             Block &block) const {
    // Broken here rather than by the painter, so that every device prints the same lines.
    QFont font = item.font;
    QStringList lines = m_measure.wrap(font, text, item.w);
    double spacing = m_measure.lineSpacing(font);
    // Each step takes the font down by 8 percent and wraps again, stopping once the lines fit the
    // box height or the size reaches SmallestFitSize.
    while (item.fit && lines.size() * spacing > item.h + Tolerance &&
           font.pointSizeF() > SmallestFitSize) {
        font.setPointSizeF(std::max(SmallestFitSize, font.pointSizeF() * 0.92));
        lines = m_measure.wrap(font, text, item.w);
        spacing = m_measure.lineSpacing(font);
    }
    // Only as many lines as the box holds are placed, at least one: a 12 mm box at 5 mm spacing
    // takes 2 lines and the rest of the text is dropped.
    const int room = std::max(1, int((item.h + Tolerance) / spacing));
    for (int i = 0; i < std::min(room, int(lines.size())); ++i) {
        if (lines[i].isEmpty())
            continue;
        Piece piece;
        piece.item.font = font;
        piece.item.text = lines[i];
        piece.top = y + i * spacing;
        piece.bottom = piece.top + spacing;
        piece.item.rect = QRectF(left + item.x, piece.top, item.w, spacing);
        piece.item.flags = int(item.align) | Qt::AlignTop | Qt::TextDontClip;
        block.pieces.push_back(piece);
    }
}

void ReportLayout::placeWhole(LayoutPage &page, const Block &block, double top) const {
    for (const Piece &piece : block.pieces) {
        LayoutItem item = piece.item;
        // Both the box and the line are moved down to the band's top; each kind is drawn from the
        // one it uses.
        item.rect.translate(0, top);
        item.line.translate(0, top);
        page.items << item;
    }
}

bool ReportLayout::flow(LayoutPage &page, double &cursor, bool pageEmpty) {
    // The pieces are shifted so that the first piece left after a cut lands at the cursor: a block
    // cut at 180 mm continues at the top of the next body.
    const double origin = cursor - m_consumed;
    bool placed = false;
    while (!m_pending.pieces.empty()) {
        const Piece &piece = m_pending.pieces.front();
        // A piece taller than a whole page is printed cut rather than pushed on for ever.
        if (origin + piece.bottom > m_tpl.bodyBottom() + Tolerance && (placed || !pageEmpty)) {
            // Where the next page takes the block up again.
            m_consumed = piece.top;
            return false;
        }
        LayoutItem item = piece.item;
        item.rect.translate(0, origin);
        item.line.translate(0, origin);
        page.items << item;
        placed = true;
        m_pending.pieces.pop_front();
        ++m_pendingPlaced;
    }
    // The block is finished: the cursor goes past its full height and nothing is pending any more.
    cursor = origin + m_pending.height;
    m_consumed = 0;
    m_pendingKind = Checkpoint::Pending::None;
    return true;
}

void ReportLayout::start() {
    // Runs once; the first row is read here so the fixed values exist before any header is built.
    if (m_started)
        return;
    m_started = true;
    advance();
    if (m_haveRow)
        for (const QString &field : std::as_const(m_fixedFields))
            m_firstRow.insert(field, m_rows.value(field));
}

ReportLayout::Checkpoint ReportLayout::checkpoint() const {
    Checkpoint at;
    at.started = m_started;
    at.haveRow = m_haveRow;
    at.summaryDone = m_summaryDone;
    at.done = m_done;
    at.pageNumber = m_pageNumber;
    // The row is recorded only while one is current, since no position exists after the last row.
    at.row = m_haveRow ? m_rows.position() : -1;
    // Pending details are kept only while pieces of a cut block remain; otherwise the checkpoint
    // leaves them at their defaults.
    if (!m_pending.pieces.empty()) {
        at.pending = m_pendingKind;
        at.pendingRow = m_pendingRow;
        at.pendingPage = m_pendingPage;
        at.pendingPlaced = m_pendingPlaced;
        at.consumed = m_consumed;
    }
    return at;
}

bool ReportLayout::restore(const Checkpoint &at) {
    if (!at.started)
        return false; // a layout that has begun cannot go back before its first row
    start();
    m_pending = Block();
    m_pendingKind = at.pending;
    m_pendingRow = at.pendingRow;
    m_pendingPage = at.pendingPage;
    m_pendingPlaced = 0;
    m_consumed = at.consumed;
    // The block is built again from the row and page number it was first built for, and then the
    // pieces already printed are dropped by count, giving the same rest as before.
    if (at.pending == Checkpoint::Pending::Detail) {
        if (!m_rows.seek(at.pendingRow))
            return false;
        m_pending = build(
            m_tpl.detail, [this](const QString &f) { return m_rows.value(f); }, m_tpl.marginLeft,
            at.pendingPage);
    } else if (at.pending == Checkpoint::Pending::Summary && m_tpl.summary) {
        m_pending = build(
            *m_tpl.summary, [this](const QString &f) { return fixed(f); }, m_tpl.marginLeft,
            at.pendingPage);
    }
    for (; m_pendingPlaced < at.pendingPlaced && !m_pending.pieces.empty(); ++m_pendingPlaced)
        m_pending.pieces.pop_front();
    // The current row is sought only after the pending block is built, because building it needed
    // the rows at the pending row.
    if (at.haveRow && !m_rows.seek(at.row))
        return false;
    m_haveRow = at.haveRow;
    m_summaryDone = at.summaryDone;
    m_done = at.done;
    m_pageNumber = at.pageNumber;
    return true;
}

bool ReportLayout::nextPage(LayoutPage &page) {
    if (m_done)
        return false;
    start();
    page = LayoutPage();
    // The number is raised before the header is built, so page-number items in the header show
    // this page.
    page.number = ++m_pageNumber;
    const Lookup fixedValue = [this](const QString &field) { return fixed(field); };
    const Lookup rowValue = [this](const QString &field) { return m_rows.value(field); };
    if (m_tpl.header)
        placeWhole(page, build(*m_tpl.header, fixedValue, m_tpl.marginLeft, page.number),
                   m_tpl.marginTop);

    const ReportBand &detail = m_tpl.detail;
    const double bodyHeight = m_tpl.bodyBottom() - m_tpl.bodyTop();
    double cursor = m_tpl.bodyTop();
    bool empty = true;
    int column = 0;
    bool more = true;
    // The rest of a block cut on the last page comes first, and the page then counts as not empty.
    if (!m_pending.pieces.empty()) {
        more = flow(page, cursor, true);
        empty = false;
    }
    while (more) {
        if (!m_haveRow) {
            // The summary is laid out once after the last row; it waits for the next page when it
            // does not fit here, unless the page is empty or it is taller than a whole body.
            if (m_tpl.summary && !m_summaryDone) {
                Block block = build(*m_tpl.summary, fixedValue, m_tpl.marginLeft, page.number);
                if (!fits(cursor, block.height) && !empty && block.height <= bodyHeight + Tolerance)
                    break;
                m_summaryDone = true;
                m_pending = std::move(block);
                m_pendingKind = Checkpoint::Pending::Summary;
                m_pendingPage = page.number;
                m_pendingPlaced = 0;
                if (!flow(page, cursor, empty))
                    break;
            }
            // Reached only once the summary is placed or there is none, so the next call returns
            // false; a summary cut by flow leaves m_done false and ends on a later page.
            m_done = true;
            break;
        }
        // Rows sit side by side at the band's pitch, with offsets 0, pitch, twice the pitch, and
        // the cursor drops one band height only after a full row of columns or the last record.
        if (detail.columns > 1) {
            if (column == 0 && !fits(cursor, detail.height) && !empty)
                break;
            placeWhole(
                page,
                build(detail, rowValue, m_tpl.marginLeft + column * detail.pitch, page.number),
                cursor);
            empty = false;
            advance();
            if (++column == detail.columns || !m_haveRow) {
                column = 0;
                cursor += detail.height;
            }
            continue;
        }
        // With newPage set, each record begins a page of its own.
        if (detail.newPage && !empty)
            break;
        Block block = build(detail, rowValue, m_tpl.marginLeft, page.number);
        if (fits(cursor, block.height)) {
            placeWhole(page, block, cursor);
            cursor += block.height;
            empty = false;
            advance();
            continue;
        }
        // A block that a fresh page would hold goes there whole; a longer one flows from here.
        if (!empty && block.height <= bodyHeight + Tolerance)
            break;
        m_pending = std::move(block);
        m_pendingKind = Checkpoint::Pending::Detail;
        // The position is taken before advance, so a checkpoint can seek back to the row this
        // block was built from.
        m_pendingRow = m_rows.position();
        m_pendingPage = page.number;
        m_pendingPlaced = 0;
        advance();
        const bool finished = flow(page, cursor, empty);
        empty = false;
        if (!finished)
            break;
    }
    if (m_tpl.footer)
        placeWhole(page, build(*m_tpl.footer, fixedValue, m_tpl.marginLeft, page.number),
                   m_tpl.bodyBottom());
    return true;
}

} // namespace votrana
