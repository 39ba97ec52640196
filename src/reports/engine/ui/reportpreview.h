#pragma once
// The print preview of a report: zoom, paging, Print to any printer and "Salvar PDF".

#include "reporttemplate.h"
#include "rowsource.h"

#include <functional>

class QPrinter;
class QWidget;

namespace votrana {

using ReportWarning = std::function<void(const QString &message)>;

// Shows the report modally. Every painting (the preview itself, each print) reads a fresh row
// source from the factory. Returns false when printing failed (no printer, a printer that
// refused the job), so that the caller can show its own message. A PDF that cannot be written is
// told through warn (a message box when none is given).
bool ShowReportPreview(QWidget *parent, const ReportTemplate &tpl, const RowSourceFactory &rows,
                       const QString &title, const ReportWarning &warn = {});

// Prints at once on the given printer, without a window; false with the reason on failure.
bool PrintReport(QPrinter &printer, const ReportTemplate &tpl, const RowSourceFactory &rows,
                 QString *error = nullptr);

} // namespace votrana
