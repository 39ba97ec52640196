// votrana-gen N [SEED] [ACCOUNTS]: adds N plausible voters to ~/brumaldo (run votrana-setup
// first) and instalments of accounts: ACCOUNTS of them, or 1500 while there are none yet.
#include "generator.h"
#include "store.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Used only when no count is given and the accounts area is still empty.
constexpr qint64 kFirstAccounts = 1500;

// A fourth argument always decides, so an explicit 0 adds no accounts even to an empty store;
// without it the store is opened and 1500 is returned only when the accounts area holds no record.
// ok reports whether a given argument parsed.
qint64 AccountsToAdd(const votrana::HostRoot &root, const QStringList &args, bool &ok) {
    ok = true;
    if (args.size() > 3)
        return args.at(3).toLongLong(&ok);
    auto accounts = votrana::OpenFileStore(root)->open(votrana::Area::Accounts);
    return accounts->recordCount() == 0 ? kFirstAccounts : 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const qint64 n = args.size() > 1 ? args.at(1).toLongLong(&ok) : 0;
    if (!ok || n <= 0) {
        std::fprintf(stderr, "uso: votrana-gen QUANTIDADE [SEMENTE] [PARCELAS DE CONTAS]\n");
        return 2;
    }
    // A seed that does not parse becomes 0 through toUInt; the default 1 applies only when no seed
    // is given at all.
    const quint32 seed = args.size() > 2 ? args.at(2).toUInt() : 1;
    const votrana::HostRoot root = votrana::HostRoot::home();
    qint64 accounts = 0;
    try {
        // Inside the try because opening the store can throw; the count is checked before any
        // voter is written, so a bad count adds nothing.
        accounts = AccountsToAdd(root, args, ok);
        if (!ok || accounts < 0) {
            std::fprintf(stderr, "uso: votrana-gen QUANTIDADE [SEMENTE] [PARCELAS DE CONTAS]\n");
            return 2;
        }
        votrana::GenerateVoters(root, n, seed);
        if (accounts > 0)
            votrana::GenerateAccounts(root, accounts, seed);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 1;
    }
    std::printf("%lld eleitores incluídos\n", static_cast<long long>(n));
    if (accounts > 0)
        std::printf("%lld parcelas de contas incluídas\n", static_cast<long long>(accounts));
    return 0;
}
