// Moves an office between its data directory and a server database, and prepares the server.
#include "migrate.h"
#include "postgres/pgstore.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Printed to stdout for --help and to stderr after a usage error.
const char *const kUsage =
    "Uso: votrana-migrate --init [--papel PAPEL] CONEXÃO\n"
    "     votrana-migrate --para-servidor PASTA CONEXÃO\n"
    "     votrana-migrate --do-servidor CONEXÃO PASTA\n"
    "\n"
    "  --init           prepara o banco do servidor (tabelas e versão; atualiza um banco de\n"
    "                   versão anterior); rodado pelo administrador do banco. Com --papel,\n"
    "                   dá a PAPEL (já criado) o direito de ler e gravar registros, e não o de\n"
    "                   mudar as tabelas: é com esse papel que as estações se conectam.\n"
    "  --para-servidor  copia as áreas da pasta de dados para o banco (que deve estar vazio),\n"
    "                   cada área de uma vez, e compara as contagens no fim\n"
    "  --do-servidor    cria uma pasta de dados nova com as áreas do banco\n"
    "  -h, --help       mostra este texto e sai\n"
    "\n"
    "PASTA é a pasta que contém brumaldo (a pasta pessoal de quem usa o programa).\n"
    "CONEXÃO é o que o servidor.txt das estações contém: um serviço do pg_service.conf\n"
    "(service=votrana) ou uma conexão (host=servidor.escritorio dbname=votrana user=...).\n"
    "A senha fica no ~/.pgpass, nunca na conexão. Pare as estações durante a cópia.\n";

// Returns 2, so each caller can hand it back as main's exit code.
int usage(const char *problem) {
    std::fprintf(stderr, "votrana-migrate: %s\n\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// The counts side by side; false when any area differs.
bool report(const std::vector<votrana::AreaCount> &counts, const char *from, const char *to) {
    // Every area is printed even after a mismatch; a single difference makes the whole result
    // false.
    bool same = true;
    std::printf("%-16s %12s %12s\n", "área", from, to);
    for (const auto &c : counts) {
        const bool ok = c.from == c.to;
        same = same && ok;
        std::printf("%-16s %12lld %12lld%s\n", qPrintable(c.file), static_cast<long long>(c.from),
                    static_cast<long long>(c.to), ok ? "" : "  DIFERENTE");
    }
    std::puts(same ? "Contagens iguais." : "As contagens diferem.");
    return same;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // mid(1) drops the program path, so args holds only the command and its operands.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage("diga o que fazer");
    // A help flag anywhere wins, even after a command, and nothing runs.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The first argument is the command; whatever remains are its operands.
    const QString what = args.takeFirst();
    try {
        if (what == QStringLiteral("--init")) {
            QString role;
            // --papel is recognised only as the first two of exactly three operands: "--init
            // --papel estacoes service=votrana" gives role estacoes and the single operand
            // service=votrana, while "--init service=votrana --papel x" falls to the usage error.
            if (args.size() == 3 && args[0] == QStringLiteral("--papel")) {
                role = args[1];
                args = args.mid(2);
            }
            // Rejects a role that looks like an option, such as "--papel --x CONN".
            if (args.size() != 1 || role.startsWith(u'-'))
                return usage("--init pede a CONEXÃO (e --papel PAPEL, se dado)");
            const QStringList done =
                votrana::InitServerSchema(votrana::ServerConnectionString(args[0]), role);
            for (const QString &line : done)
                std::printf("%s\n", qPrintable(line));
            std::printf("Banco pronto.\n");
            return 0;
        }
        if (what == QStringLiteral("--para-servidor")) {
            if (args.size() != 2)
                return usage("--para-servidor pede a PASTA e a CONEXÃO");
            // The progress callback writes to stderr with a carriage return, so each update
            // overwrites the same line; the flush makes it show at once.
            const auto counts = votrana::MigrateToServer(
                votrana::HostRoot(args[0]), votrana::ServerConnectionString(args[1]),
                [](const QString &file, qint64 copied) {
                    std::fprintf(stderr, "\r%s: %lld registros copiados", qPrintable(file),
                                 static_cast<long long>(copied));
                    std::fflush(stderr);
                });
            // Ends the progress line so that the table starts on a fresh line.
            std::fputs("\n", stderr);
            // Exits 1 when any count differs, even though the copy itself finished.
            return report(counts, "pasta", "servidor") ? 0 : 1;
        }
        if (what == QStringLiteral("--do-servidor")) {
            if (args.size() != 2)
                return usage("--do-servidor pede a CONEXÃO e a PASTA");
            const auto counts = votrana::MigrateFromServer(votrana::ServerConnectionString(args[0]),
                                                           votrana::HostRoot(args[1]));
            return report(counts, "servidor", "pasta") ? 0 : 1;
        }
    } catch (const std::exception &e) {
        // The leading newline ends any half-written progress line before the error.
        std::fprintf(stderr, "\nvotrana-migrate: %s\n", e.what());
        return 1;
    }
    // Reached only by a command that matches none of the three above.
    return usage(qPrintable(QStringLiteral("opção desconhecida: ") + what));
}
