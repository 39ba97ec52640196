// Lays out ~/brumaldo (and ~/norbel) when missing; never overwrites a file.
#include "hostroot.h"
#include "install.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QString program =
        QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/votrana")).absoluteFilePath();
    const QStringList created = votrana::InstallDataDirectory(votrana::HostRoot::home(), program);
    for (const auto &p : created)
        std::printf("criado: %s\n", qPrintable(QDir::toNativeSeparators(p)));
    return 0;
}
