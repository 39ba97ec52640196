#pragma once
// Qt's own texts (standard buttons, the print and file dialogs, the print preview's tools) in
// Brazilian Portuguese, as every other text of the program.

class QCoreApplication;

namespace votrana {

// Installs Qt's Brazilian Portuguese catalogue on the application; false, after a line on
// standard error, when the installation lacks it (Qt then speaks English).
bool InstallQtTranslations(QCoreApplication &app);

} // namespace votrana
