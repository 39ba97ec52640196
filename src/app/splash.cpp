#include "splash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace votrana {

void ChooseSplashBackground(Session &s) {
    int n = 0;
    if (QFileInfo::exists(s.root.data(QStringLiteral("tela.mdb"))))
        n = ReadBackgroundNumber(s.root);
    QString path = BackgroundPicture(s.root, n);
    if (!QImageReader(path).canRead()) {
        n = 0;
        path = BackgroundPicture(s.root, 0);
    }
    s.backgroundNumber = n;
    s.backgroundPath = path;
    s.backgroundChosen = true;
}

void CopyDesktopLauncher(const HostRoot &root) {
    const QString source = root.data(QStringLiteral("votrana.desktop"));
    const QString dir = root.desktopDir();
    const QString target = dir + QStringLiteral("/votrana.desktop");
    if (!QFileInfo::exists(source) || QFileInfo::exists(target) || !QFileInfo(dir).isDir())
        return;
    if (QFile::copy(source, target))
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
}

bool StartSystemNeedsPassword(Session &s) {
    try {
        s.system->moveFirst();
        s.settings.s2 = s.system->text(QStringLiteral("s2"));
    } catch (const StoreError &) {
    }
    WriteBackgroundNumber(s.root, s.backgroundNumber);
    return !s.settings.s2.isEmpty();
}

} // namespace votrana
