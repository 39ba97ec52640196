// Voter lists in and out: a million-row CSV of new voters imported (dry run and write) against
// SQLite's own insert of the same rows into the same table with its indexes; 100,000 rows
// read and classified against a registry of 1,000,000 voters against the same against 10,000
// (and the whole dry run, the registry's walk included, shown beside them); and
// the export of a million voters to CSV against a plain dump of the same columns.
#include "appstate.h"
#include "benchsupport.h"
#include "brazil.h"
#include "connection.h"
#include "fields.h"
#include "generator.h"
#include "importclassifier.h"
#include "install.h"
#include "sheetreader.h"
#include "sheetwriter.h"
#include "voterexport.h"
#include "voterimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace votrana;

namespace {

using bench::NoShell;
using bench::QuietDialogs;

QString BenchFolder() {
    static const QString folder = QFileInfo(bench::Registry(10000).root()).absolutePath();
    return folder;
}

// A word of four syllables for a number: distinct numbers give distinct folded names (no
// particles, no doubled letters, no letters the name key folds together).
QString Syllables(qint64 n) {
    static const char *const kConsonants = "BCFGLMNPRTV";
    static const char *const kVowels = "AEIOU";
    QString out;
    for (int i = 0; i < 4; ++i) {
        const int s = int(n % 55);
        n /= 55;
        out += QLatin1Char(kConsonants[s / 5]);
        out += QLatin1Char(kVowels[s % 5]);
    }
    return out;
}

// A CSV of n new voters as a campaign's spreadsheet holds them, written once.
QString ListCsv(qint64 n) {
    const QString path = BenchFolder() + QStringLiteral("/lista-v1-%1.csv").arg(n);
    if (QFileInfo::exists(path))
        return path;
    std::fprintf(stderr, "gerando a lista de %lld eleitores em %s ...\n", static_cast<long long>(n),
                 qPrintable(path));
    static const char *const kFirst[] = {"Ana",   "José",   "Maria",  "João",  "Antônio",
                                         "Luíza", "Carlos", "Fátima", "Paulo", "Cecília"};
    static const char *const kLast[] = {"Silva",  "Santos", "Oliveira", "Souza",   "Conceição",
                                        "Araújo", "Lima",   "Gomes",    "Ribeiro", "Almeida"};
    static const char *const kBairros[] = {"Centro", "Mooca", "Vila Mariana", "Pinheiros",
                                           "Santana"};
    CsvWriter csv;
    if (!csv.open(path))
        qFatal("%s", qPrintable(csv.error()));
    csv.writeRow({QStringLiteral("Nome"), QStringLiteral("CPF"), QStringLiteral("Celular"),
                  QStringLiteral("Data de nascimento"), QStringLiteral("Endereço"),
                  QStringLiteral("Bairro"), QStringLiteral("CEP"), QStringLiteral("Cidade"),
                  QStringLiteral("UF"), QStringLiteral("E-mail"), QStringLiteral("Profissão")});
    const QDate first(1940, 1, 1);
    for (qint64 j = 0; j < n; ++j) {
        const QString nine = QString::number(100000000 + j);
        const QString phone = QString::number(10000000 + j);
        csv.writeRow(
            {QString::fromUtf8(kFirst[j % 10]) + u' ' + Syllables(j) + u' ' +
                 QString::fromUtf8(kLast[(j / 10) % 10]),
             CpfWithDigits(nine), QStringLiteral("(11) 9%1-%2").arg(phone.left(4), phone.mid(4)),
             first.addDays(j % 25000).toString(QStringLiteral("dd/MM/yyyy")),
             QStringLiteral("Rua %1, %2").arg(Syllables(j / 7)).arg(j % 900 + 1),
             QString::fromUtf8(kBairros[j % 5]), QStringLiteral("01310-100"),
             QStringLiteral("São Paulo"), QStringLiteral("SP"),
             QStringLiteral("eleitor%1@exemplo.com.br").arg(j), QStringLiteral("Professor")});
    }
    if (!csv.finish())
        qFatal("%s", qPrintable(csv.error()));
    return path;
}

// A session over a data directory, its settings read as the start-up reads them.
struct Desk {
    explicit Desk(const HostRoot &root) : session(root, dialogs, clock, shell) {
        session.settings.load();
    }
    QuietDialogs dialogs;
    SystemClock clock;
    NoShell shell;
    AppState session;
};

// An installed data directory with an empty registry, laid out anew for each run.
HostRoot EmptyRegistry() {
    const HostRoot root(BenchFolder() + QStringLiteral("/importacao"));
    QDir(root.root()).removeRecursively();
    QDir().mkpath(root.root());
    InstallDataDirectory(root);
    return root;
}

const QString &Million() {
    static const QString path = ListCsv(1000000);
    return path;
}

void ImportCsv1M(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        const HostRoot root = EmptyRegistry();
        Desk desk(root);
        VoterImport import(desk.session.services);
        if (!import.open(Million()))
            qFatal("%s", qPrintable(import.error()));
        ImportOptions options;
        options.mapping = ProposeMapping(import.headers(0, true, 0));
        state.ResumeTiming();
        const DryRun dry = import.simulate(options);
        const ImportResult result = import.write(options, {});
        state.PauseTiming();
        if (dry.status != DryRun::Done || result.status != ImportResult::Done)
            qFatal("import failed: %s", qPrintable(dry.error + result.error));
        state.counters["new"] = double(dry.counts.fresh);
        state.counters["added"] = double(result.added);
        state.ResumeTiming();
    }
}

// The same rows, read by the same reader, inserted as they stand by one prepared statement in
// one transaction into the registry's table with its indexes.
void ImportCsv1MBaseline(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        const HostRoot root = EmptyRegistry();
        auto db = Database::open(root.data(QStringLiteral("cadcli.MDB")));
        state.ResumeTiming();
        QString error;
        auto reader = OpenSheet(Million(), &error);
        sqlite3 *h = db->handle();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO cad_inq (CODIGO, NOME, cpfcgc, fones, datanasc, "
                           "ENDERECO, bairro, cep, CIDEST, email, prof) VALUES "
                           "(?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &ins, nullptr);
        SheetRow row;
        reader->next(row); // the header
        qint64 code = 0;
        while (reader->next(row)) {
            const QByteArray c = QByteArray::number(++code);
            sqlite3_bind_text(ins, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
            // Nome, CPF, Celular, Nascimento, Endereço, Bairro, CEP, Cidade + UF, E-mail,
            // Profissão.
            static const int kCells[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
            for (int i = 0; i < 10; ++i) {
                QString text = row.cells.value(kCells[i]).text;
                if (i == 7)
                    text += QStringLiteral(" - ") + row.cells.value(8).text;
                const QByteArray v = text.toUtf8();
                sqlite3_bind_text(ins, i + 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.counters["added"] = double(code);
    }
}

// The 100,000 rows read as the import reads them and classified against the registry's keys,
// loaded before the clock runs: what grows with the registry is only the hash tables.
void classifyOn(benchmark::State &state, const HostRoot &registry) {
    static const QString rows = ListCsv(100000);
    Desk desk(registry);
    VoterImport import(desk.session.services);
    if (!import.open(rows))
        qFatal("%s", qPrintable(import.error()));
    ImportOptions options;
    options.mapping = ProposeMapping(import.headers(0, true, 0));
    EntryContext context;
    context.neighbourhoods = ParseNeighbourhoodList(desk.session.settings.text(SettingField::Zona));
    context.defaultCity = desk.session.settings.copy().cidade;
    context.today = QDate::currentDate();
    auto voters = desk.session.services.store.open(Area::Voters);
    std::optional<ImportClassifier> classifier;
    for (auto _ : state) {
        state.PauseTiming();
        classifier.reset();
        classifier.emplace();
        voters->setIndex(QString());
        classifier->reserve(qsizetype(voters->recordCount()));
        AddRegistryKeys(*voters, *classifier, QString());
        state.ResumeTiming();
        QString error;
        auto reader = OpenSheet(rows, &error);
        SheetRow row;
        reader->next(row);
        RowReader read(context, options, row.texts(), nullptr);
        qint64 n = 0, flagged = 0;
        while (reader->next(row)) {
            const ReadRow r = read.read(row);
            if (classifier->classify(ImportRow{row.number, r.keys, r.reason}).kind !=
                ImportClass::New)
                ++flagged;
            ++n;
        }
        state.counters["rows"] = double(n);
        state.counters["flagged"] = double(flagged);
    }
}

void Dedupe1M(benchmark::State &state) {
    classifyOn(state, bench::Registry(1000000));
}
void Dedupe10k(benchmark::State &state) {
    classifyOn(state, bench::Registry(10000));
}

// The whole dry run the screen makes, the registry's walk included (shown, not compared: the
// walk is linear in the registry).
void dryRunOn(benchmark::State &state, const HostRoot &registry) {
    static const QString rows = ListCsv(100000);
    Desk desk(registry);
    VoterImport import(desk.session.services);
    if (!import.open(rows))
        qFatal("%s", qPrintable(import.error()));
    ImportOptions options;
    options.mapping = ProposeMapping(import.headers(0, true, 0));
    for (auto _ : state) {
        const DryRun dry = import.simulate(options);
        if (dry.status != DryRun::Done)
            qFatal("%s", qPrintable(dry.error));
        state.counters["rows"] = double(dry.counts.rows);
    }
}

void DryRun1M(benchmark::State &state) {
    dryRunOn(state, bench::Registry(1000000));
}
void DryRun10k(benchmark::State &state) {
    dryRunOn(state, bench::Registry(10000));
}

QSet<QString> EveryCode(Store &store) {
    QSet<QString> codes;
    auto voters = store.open(Area::Voters);
    for (const QString &c : voters->fieldTexts(VoterField::Codigo))
        codes.insert(c);
    return codes;
}

void ExportCsv1M(benchmark::State &state) {
    Desk desk(bench::Registry(1000000));
    const QSet<QString> codes = EveryCode(desk.session.services.store);
    const QString path = BenchFolder() + QStringLiteral("/exportacao.csv");
    for (auto _ : state) {
        const ExportOutcome out =
            ExportVoterCodes(desk.session.services.store, codes, ExportFormat::Csv, path);
        if (out.status != ExportOutcome::Written)
            qFatal("%s", qPrintable(out.error));
        state.counters["rows"] = double(out.written);
    }
    QFile::remove(path);
}

// Every column of every voter as the database hands it, written out with a separator.
void ExportCsv1MBaseline(benchmark::State &state) {
    auto db = Database::open(bench::Registry(1000000).data(QStringLiteral("cadcli.MDB")));
    const QString path = BenchFolder() + QStringLiteral("/dump.csv");
    QString columns;
    for (const QString &f : Voter::fields())
        columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + u'"' + f + u'"';
    const QByteArray sql =
        (QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM cad_inq")).toUtf8();
    for (auto _ : state) {
        FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db->handle(), sql.constData(), -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        qint64 rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                if (i)
                    std::fputc(';', out);
                std::fwrite(sqlite3_column_text(st, i), 1, size_t(sqlite3_column_bytes(st, i)),
                            out);
            }
            std::fputs("\r\n", out);
            ++rows;
        }
        sqlite3_finalize(st);
        std::fflush(out);
        fsync(fileno(out));
        std::fclose(out);
        state.counters["rows"] = double(rows);
    }
    QFile::remove(path);
}

BENCHMARK(ImportCsv1MBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportCsv1M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Dedupe10k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Dedupe1M)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(DryRun10k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DryRun1M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ExportCsv1MBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ExportCsv1M)->Unit(benchmark::kMillisecond)->Iterations(1);

const bench::Comparison importCsv("import-csv-1m", "ImportCsv1M/iterations:1",
                                  "ImportCsv1MBaseline/iterations:1", 3.0);
const bench::Comparison dedupe("import-dedupe-1m", "Dedupe1M/iterations:2",
                               "Dedupe10k/iterations:2", 2.0);
const bench::Comparison exportCsv("export-csv-1m", "ExportCsv1M/iterations:1",
                                  "ExportCsv1MBaseline/iterations:1", 2.0);

} // namespace
