/*
 * Gives HostRoot's home root, the sorted list of the data directory's .mdb files, and the desktop
 * folder read from the user's XDG settings under that root.
 */
#include "hostroot.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace votrana {

HostRoot HostRoot::home() {
    return HostRoot(QDir::homePath());
}

QStringList DatabaseFiles(const HostRoot &root) {
    QStringList out;
    // QDir::Hidden lets dot-files ending in .mdb count; QDir::Files leaves out folders.
    const QFileInfoList entries =
        QDir(root.dataDir()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : entries)
        if (fi.fileName().endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive))
            out << fi.absoluteFilePath();
    out.sort();
    return out;
}

QString HostRoot::desktopDir() const {
    // The desktop folder named in user-dirs.dirs, relative to this root, else ~/Desktop.
    QFile f(m_root + QStringLiteral("/.config/user-dirs.dirs"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith(QLatin1String("XDG_DESKTOP_DIR="))) {
                // mid(16) drops the sixteen-character "XDG_DESKTOP_DIR=".
                QString v = line.mid(16);
                v.remove(u'"');
                v.replace(QLatin1String("$HOME"), m_root);
                // The value is accepted only under the root: "$HOME/Área de trabalho" becomes root
                // plus "/Área de trabalho", while a path elsewhere falls through to root/Desktop.
                if (v.startsWith(m_root))
                    return v;
            }
        }
    }
    return m_root + QStringLiteral("/Desktop");
}

} // namespace votrana
