// Opens the stats screen from the main window.
#include "twork.h"

namespace votrana {

void TWork::openStatistics() { notYetAvailable(est); }

} // namespace votrana
