#pragma once
// A screen's printout from its template's name to the preview: the one way a screen prints.

#include "reportpreview.h"
#include "services.h"

#include <functional>

class QWidget;

namespace votrana {

// What a screen tells the user when its printout cannot be shown; each screen keeps its own
// messages.
struct PrintNotices {
    // The template file is not there, the rows could not be read, or the engine could not print
    // (no printer, a printer that refused the job).
    std::function<void()> failed;
    // A file the preview could not write (a PDF); a message box when empty.
    ReportWarning warn;
};

// Stands in for the preview window (tests); returns false when printing failed.
using ReportPreviewer =
    std::function<bool(const ReportTemplate &, const RowSourceFactory &, const QString &title)>;

// Where the template of that file name lives: the second directory for the templates installed
// there, the data directory for every other.
QString ReportTemplatePath(const HostRoot &root, const QString &templateName);

// Reads the template templateName ("malad.rpt"), lays out the rows and shows the preview titled
// title. A template that is there but broken is shown with its line, and the shipped one is
// offered in its place. Returns true when the preview was shown and nothing failed.
bool PrintReport(Services &services, QWidget *parent, const QString &templateName,
                 const QString &title, const RowSourceFactory &rows, const PrintNotices &notices,
                 const ReportPreviewer &preview = {});

} // namespace votrana
