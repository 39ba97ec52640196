// Opens the reports screen from the main window.
#include "twork.h"

namespace votrana {

void TWork::openReports() { notYetAvailable(relat); }

} // namespace votrana
