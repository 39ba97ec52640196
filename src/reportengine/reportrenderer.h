#pragma once
// Paints laid-out pages on any paged device: a PDF file, a printer, the print preview.

#include "reportlayout.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <functional>

namespace votrana {

// Paints one page; scale is device pixels per millimetre, the origin the paper's top left corner.
void PaintLayoutPage(QPainter &painter, const LayoutPage &page, double scaleX, double scaleY);

// Told the pages painted so far after each page; returns false to stop the painting.
using RenderProgress = std::function<bool(int pagesPainted)>;

// Sets the device to the template's paper and paints the report page by page, laying out each
// page just before it is painted. False, with the reason in error, when the device cannot print;
// false with an empty error when progress stopped it.
bool RenderReport(QPagedPaintDevice &device, const ReportTemplate &tpl, RowSource &rows,
                  QString *error = nullptr, const RenderProgress &progress = {});

// Writes the report as a PDF file; the file appears only when the whole report was written.
bool SaveReportPdf(const QString &path, const ReportTemplate &tpl, RowSource &rows,
                   QString *error = nullptr, const RenderProgress &progress = {});

} // namespace votrana
