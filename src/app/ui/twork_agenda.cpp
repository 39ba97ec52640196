// Opens the agenda screens from the main window.
#include "twork.h"

namespace votrana {

void TWork::openAgenda() { notYetAvailable(AGENDA); }

void TWork::openAgendaTemplate() { notYetAvailable(wewww); }

} // namespace votrana
