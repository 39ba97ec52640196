/*
 * Loads the qtbase_pt_BR catalogue from Qt's translations folder and installs it. The translator
 * belongs to app, and it is deleted at once when loading fails.
 */
#include "translations.h"

#include "logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace votrana {

bool InstallQtTranslations(QCoreApplication &app) {
    auto *qtbase = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!qtbase->load(QStringLiteral("qtbase_pt_BR"), folder)) {
        qCWarning(lcApp) << "Qt's Portuguese texts not found in" << folder;
        delete qtbase;
        return false;
    }
    return QCoreApplication::installTranslator(qtbase);
}

} // namespace votrana
