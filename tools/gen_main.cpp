// votrana-gen N [SEED]: adds N plausible voters to ~/brumaldo (run votrana-setup first).
#include "generator.h"
#include "store.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const qint64 n = args.size() > 1 ? args.at(1).toLongLong(&ok) : 0;
    if (!ok || n <= 0) {
        std::fprintf(stderr, "uso: votrana-gen QUANTIDADE [SEMENTE]\n");
        return 2;
    }
    const quint32 seed = args.size() > 2 ? args.at(2).toUInt() : 1;
    try {
        votrana::GenerateVoters(votrana::HostRoot::home(), n, seed);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 1;
    }
    std::printf("%lld eleitores incluídos\n", static_cast<long long>(n));
    return 0;
}
