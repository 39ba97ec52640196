// Lays out ~/brumaldo (and ~/norbel) when missing; never overwrites a file.
#include "hostroot.h"
#include "install.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // The program is built one folder up from the tools.
    const QDir here(QCoreApplication::applicationDirPath());
    QString program = QFileInfo(here.filePath(QStringLiteral("../votrana"))).canonicalFilePath();
    if (program.isEmpty())
        program = here.filePath(QStringLiteral("votrana"));
    const QStringList created = votrana::InstallDataDirectory(votrana::HostRoot::home(), program);
    for (const auto &p : created)
        std::printf("criado: %s\n", qPrintable(QDir::toNativeSeparators(p)));
    return 0;
}
