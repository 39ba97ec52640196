// Opens the accounts screen from the main window.
#include "twork.h"

namespace votrana {

void TWork::openAccounts(bool receivable) { notYetAvailable(receivable ? CONTAS : CTAFG); }

} // namespace votrana
