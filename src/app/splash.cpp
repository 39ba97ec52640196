/*
 * Does the splash screen's work apart from drawing. It picks the background number and picture
 * into s.look, and copies a desktop launcher if the user has none. On "Iniciar o Sistema" it
 * re-reads the access password into the in-memory settings copy and writes the background number
 * back to tela.mdb.
 */
#include "splash.h"
#include "fields.h"
#include "logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace votrana {

void ChooseSplashBackground(AppState &s) {
    int n = 0;
    // Without tela.mdb the number stays 0.
    if (QFileInfo::exists(s.services.root.data(QStringLiteral("tela.mdb"))))
        n = ReadBackgroundNumber(s.services.root);
    QString path = BackgroundPicture(s.services.root, n);
    // A number whose picture cannot be decoded falls back to number 0, so later screens get
    // background 0's path instead.
    if (!QImageReader(path).canRead()) {
        n = 0;
        path = BackgroundPicture(s.services.root, 0);
    }
    s.look.backgroundNumber = n;
    s.look.backgroundPath = path;
    s.look.backgroundChosen = true;
}

void CopyDesktopLauncher(const HostRoot &root) {
    const QString source = root.data(QStringLiteral("votrana.desktop"));
    const QString dir = root.desktopDir();
    const QString target = dir + QStringLiteral("/votrana.desktop");
    // An existing launcher on the desktop is never overwritten, and nothing is copied when the
    // source or the desktop directory is missing.
    if (!QFileInfo::exists(source) || QFileInfo::exists(target) || !QFileInfo(dir).isDir())
        return;
    if (QFile::copy(source, target))
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
}

bool StartSystemNeedsPassword(AppState &s) {
    // The access password may have been changed at another workstation since the start.
    RunStep(lcStore, "read the access password", [&] {
        auto t = s.services.store.open(Area::Settings);
        t->moveFirst();
        s.settings.copy().s2 = t->text(SettingField::S2);
    });
    WriteBackgroundNumber(s.services.root, s.look.backgroundNumber);
    return !s.settings.copy().s2.isEmpty();
}

} // namespace votrana
