// Opens the texts screen from the main window.
#include "twork.h"

namespace votrana {

void TWork::openTexts() { notYetAvailable(editcli); }

} // namespace votrana
