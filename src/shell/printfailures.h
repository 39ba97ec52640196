#pragma once
// The two notices every printout gives when it cannot print: the data could not be prepared, or
// the printer refused; the second offers the printer-fix page.

#include "services.h"

namespace votrana {

void TellPrintPreparationFailed(Services &s);
void TellPrintEngineFailed(Services &s);

} // namespace votrana
