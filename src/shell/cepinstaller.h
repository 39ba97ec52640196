#pragma once
// The postal-code installer: asks the city and the state, records them and hands the state's
// installer address to the browser, then ends the program so the base is taken in at next start.

#include "services.h"

namespace votrana {

// The installer address of one state from the setting url_cep ("UF=url" lines); empty if none.
QString CepInstallerUrl(const Services &s, const QString &stateCode);
void RunCepInstaller(Services &s);

} // namespace votrana
