// Lays out ~/brumaldo (and ~/norbel) when missing; never overwrites a file.
#include "hostroot.h"
#include "install.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

const char *const kUsage =
    "Uso: votrana-setup [--help]\n"
    "\n"
    "Prepara a pasta de dados do Votrana na pasta pessoal do usuário: cria ~/brumaldo e\n"
    "~/norbel com os arquivos que faltarem e o atalho do programa na área de trabalho.\n"
    "Nenhum arquivo existente é sobrescrito; cada arquivo criado é listado.\n"
    "\n"
    "  -h, --help   mostra este texto e sai, sem criar nada\n";

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Anything else asked of it is not understood: nothing is laid out on a guess.
    if (!args.isEmpty()) {
        std::fprintf(stderr, "votrana-setup: opção desconhecida: %s\n\n", qPrintable(args.first()));
        std::fputs(kUsage, stderr);
        return 2;
    }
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
