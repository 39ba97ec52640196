/*
 * Paints laid-out pages on a paged device and writes whole reports to a printer or a PDF file.
 * RenderReport sets the template's paper, lays out each page with ReportLayout just before
 * painting it, and calls the progress function after each page. SaveReportPdf renders into a PDF
 * writer over a QSaveFile, so the file is replaced only after the whole report was written.
 */
#include "reportrenderer.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPdfWriter>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcReportRender, "votrana.report.render")

namespace votrana {

void PaintLayoutPage(QPainter &painter, const LayoutPage &page, double scaleX, double scaleY) {
    for (const LayoutItem &item : page.items) {
        if (item.kind == LayoutItem::Kind::Line) {
            // A line's width is in millimetres like its ends and is scaled by the vertical factor.
            QPen pen(Qt::black);
            pen.setWidthF(item.lineWidth * scaleY);
            painter.setPen(pen);
            painter.drawLine(QLineF(item.line.x1() * scaleX, item.line.y1() * scaleY,
                                    item.line.x2() * scaleX, item.line.y2() * scaleY));
            continue;
        }
        if (item.kind == LayoutItem::Kind::Image) {
            const QRectF box(item.rect.x() * scaleX, item.rect.y() * scaleY,
                             item.rect.width() * scaleX, item.rect.height() * scaleY);
            // The picture is scaled to fit its box with its proportions kept and then centred in
            // the box.
            QSizeF size = item.image.size();
            size.scale(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.x() + (box.width() - size.width()) / 2,
                                box.y() + (box.height() - size.height()) / 2, size.width(),
                                size.height());
            painter.drawImage(target, item.image);
            continue;
        }
        painter.setPen(Qt::black);
        painter.setFont(item.font);
        // The box is scaled from millimetres to device pixels; the font keeps its point size,
        // which the device resolves on its own.
        const QRectF box(item.rect.x() * scaleX, item.rect.y() * scaleY, item.rect.width() * scaleX,
                         item.rect.height() * scaleY);
        painter.drawText(box, item.flags, item.text);
    }
}

bool RenderReport(QPagedPaintDevice &device, const ReportTemplate &tpl, RowSource &rows,
                  QString *error, const RenderProgress &progress) {
    auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // A printer that refuses the template's paper still prints, every item at its place from
    // the paper's corner; the labels then may not meet their stock, which the log tells.
    if (!device.setPageLayout(tpl.pageLayout()))
        qCWarning(lcReportRender) << "paper of" << tpl.fileName << "refused by the device";
    QPainter painter;
    if (!painter.begin(&device))
        return failed(QStringLiteral("Não foi possível começar a impressão."));
    painter.setRenderHint(QPainter::Antialiasing);
    // Device pixels per millimetre: at 1200 dpi that is about 47.2.
    const double scaleX = device.logicalDpiX() / 25.4;
    const double scaleY = device.logicalDpiY() / 25.4;
    ReportLayout layout(tpl, rows);
    LayoutPage page;
    bool first = true;
    while (layout.nextPage(page)) {
        // The device opens the first page itself, so a new page is asked for only before the
        // second and later ones.
        if (!first && !device.newPage()) {
            painter.end();
            return failed(QStringLiteral("A impressão parou na página %1.").arg(page.number));
        }
        first = false;
        PaintLayoutPage(painter, page, scaleX, scaleY);
        // A progress function that returns false stops the print with an empty error, telling a
        // stop apart from a failure.
        if (progress && !progress(page.number)) {
            painter.end();
            return failed(QString());
        }
    }
    if (!painter.end())
        return failed(QStringLiteral("Não foi possível terminar a impressão."));
    return true;
}

bool SaveReportPdf(const QString &path, const ReportTemplate &tpl, RowSource &rows, QString *error,
                   const RenderProgress &progress) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path);
        return false;
    }
    {
        // The writer lives in its own scope so its last page is finished in the file before the
        // file is committed.
        QPdfWriter writer(&file);
        // Positions are painted at 1200 dots per inch, fine enough for millimetre placement.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Votrana"));
        writer.setTitle(tpl.title.isEmpty() ? QFileInfo(tpl.fileName).baseName() : tpl.title);
        if (!RenderReport(writer, tpl, rows, error, progress)) {
            // The partly written output is discarded and an existing file at the path is left as
            // it was.
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path);
        return false;
    }
    return true;
}

} // namespace votrana
