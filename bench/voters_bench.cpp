// The registry screen's consults and include on generated registries: the substring consult
// against one prepared statement, and the include and the name consult at 1,000,000 voters
// against the same at 10,000, the include that keeps its history against one that does not, and
// the opening of a voter's history against one indexed query.
#include "appstate.h"
#include "benchsupport.h"
#include "connection.h"
#include "fields.h"
#include "history.h"
#include "install.h"
#include "registry.h"
#include "schema.h"
#include "store.h"
#include "storecopy.h"
#include "voterhistory.h"
#include "voterrecord.h"

#include <QTemporaryDir>

#include <sqlite3.h>

using namespace votrana;

namespace {

using bench::NoShell;
using bench::QuietDialogs;

// A run's state over a generated registry, with the registry's voters open.
struct Desk {
    explicit Desk(const HostRoot &root)
        : session(root, dialogs, clock, shell),
          registry(session.services, session.gates, session.selection, session.currentVoter) {
        registry.voters();
    }
    // A consult of the screen's texts, shown on them as the window does.
    VoterConsult consult() {
        VoterConsult result = registry.Consult(VoterQuery::of(screen));
        ShowOnForm(result, screen, registry.today());
        return result;
    }
    QuietDialogs dialogs;
    SystemClock clock;
    NoShell shell;
    AppState session;
    VoterForm screen;
    VoterRegistry registry;
};

const HostRoot &million() {
    return bench::Registry(bench::kMillion);
}

const HostRoot &tenThousand() {
    return bench::Registry(10000);
}

// The first voter the generator writes: the same in every registry of the same seed.
Voter firstGenerated(const HostRoot &root) {
    auto cursor = OpenFileStore(root)->open(Area::Voters);
    Table &t = *cursor;
    t.setIndex(QString());
    t.moveFirst();
    return Voter::read(t);
}

void ConsultSubstringBaseline(benchmark::State &state) {
    auto db = Database::open(million().data(QStringLiteral("cadcli.MDB")));
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(
            db->handle(),
            "SELECT CODIGO FROM cad_inq WHERE instr(upper(NOME), 'ANA') > 0 ORDER BY NOME", -1, &st,
            nullptr);
        QStringList codes;
        while (sqlite3_step(st) == SQLITE_ROW)
            codes << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                       sqlite3_column_bytes(st, 0));
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(codes);
        state.counters["matches"] = double(codes.size());
    }
}

void ConsultSubstring(benchmark::State &state) {
    Desk desk(million());
    for (auto _ : state) {
        desk.screen.boxes[BoxName] = QStringLiteral("[ana");
        const VoterConsult result = desk.consult();
        benchmark::DoNotOptimize(desk.screen.boxes[BoxCode]);
        state.counters["matches"] = double(result.count);
    }
}

// One include of the generated first voter's twin, and the removal that keeps the registry as
// generated for the next run.
void includeTwin(Desk &desk, const Voter &twin, benchmark::State *state) {
    desk.screen.boxes[BoxName] = twin.nome;
    desk.screen.boxes[BoxCpf] = twin.cpfcgc;
    desk.screen.boxes[BoxAddress] = QStringLiteral("RUA DAS FLORES, 12");
    // As the window includes: the screen's texts as a voter, the code it was given shown.
    const SaveOutcome out = desk.registry.Include(desk.screen.voter(desk.registry.today(), false));
    ShowOnForm(IncludedOnScreen(out), desk.screen, desk.registry.today());
    if (state)
        state->PauseTiming();
    Table &t = desk.registry.voters();
    t.setIndex(VoterIndex::Codigo);
    t.seek(QStringLiteral("="), desk.screen.boxes[BoxCode]);
    if (!t.noMatch())
        t.remove();
    if (state)
        state->ResumeTiming();
}

void includeOn(benchmark::State &state, const HostRoot &root) {
    Desk desk(root);
    const Voter twin = firstGenerated(root); // same name and CPF: both questions are asked
    // Untimed first includes settle the file's pages and journal after the other benchmarks.
    for (int i = 0; i < 5; ++i)
        includeTwin(desk, twin, nullptr);
    for (auto _ : state)
        includeTwin(desk, twin, &state);
}

void Include1M(benchmark::State &state) {
    includeOn(state, million());
}
void Include10k(benchmark::State &state) {
    includeOn(state, tenThousand());
}

// The include's store steps on a cursor that keeps no history: the duplicate search, the code
// and the record under one write lock; the baseline of the include that writes its history row.
void IncludeWithoutHistory1M(benchmark::State &state) {
    Desk desk(million());
    auto plain = OpenVoterArea(desk.session.services.store);
    Voter v = firstGenerated(million());
    v.endereco = QStringLiteral("RUA DAS FLORES, 12");
    v.data0 = desk.registry.today();
    const auto once = [&](benchmark::State *timed) {
        benchmark::DoNotOptimize(FindDuplicates(*plain, v.nome, v.cpfcgc));
        QString code;
        {
            Transaction tx(*plain);
            code = NextVoterCode(*plain);
            plain->addNew();
            plain->setValue(VoterField::Codigo, code);
            v.write(*plain);
            plain->update();
            tx.commit();
        }
        if (timed)
            timed->PauseTiming();
        plain->setIndex(VoterIndex::Codigo);
        plain->seek(QStringLiteral("="), code);
        if (!plain->noMatch())
            plain->remove();
        if (timed)
            timed->ResumeTiming();
    };
    for (int i = 0; i < 5; ++i)
        once(nullptr);
    for (auto _ : state)
        once(&state);
}

void consultNameOn(benchmark::State &state, const HostRoot &root) {
    Desk desk(root);
    const QString name = firstGenerated(root).nome;
    for (auto _ : state) {
        desk.screen.boxes[BoxName] = name;
        const VoterConsult result = desk.consult();
        benchmark::DoNotOptimize(result.resultsText);
    }
}

void ConsultName1M(benchmark::State &state) {
    consultNameOn(state, million());
}
void ConsultName10k(benchmark::State &state) {
    consultNameOn(state, tenThousand());
}

// The voter whose history is opened, among a million others' includes.
const QString kHistoryVoter = QStringLiteral("500000");

// A data directory whose history holds the include of a million voters by an import and then
// twelve alterations of one of them; made once per run.
const HostRoot &millionHistories() {
    static QTemporaryDir dir;
    static const HostRoot root = [] {
        const HostRoot r(dir.path());
        InstallDataDirectory(r);
        const QString area = HistoryAreaName(Area::Voters);
        qint64 n = 0;
        OpenFileStore(r)->bulkAddHistory(
            Area::Voters, AreaFieldNames(Area::History), [&](QVariantList &values) {
                if (n >= 1000012)
                    return false;
                const bool late = n >= 1000000;
                const QString code = late ? kHistoryVoter : QString::number(n + 1);
                const QString op = late ? HistoryOperation::Alter : HistoryOperation::Import;
                values = {QStringLiteral("2026-12-%1T10:%2:00")
                              .arg(late ? 16 : 1)
                              .arg(n % 60, 2, 10, QLatin1Char('0')),
                          QStringLiteral("RECEPCAO"),
                          QStringLiteral("maria"),
                          area,
                          code,
                          op,
                          late ? QStringLiteral("{\"fones\":\"(11) 9%1\"}").arg(n) : QVariant(),
                          QStringLiteral("{\"NOME\":\"PESSOA %1\","
                                         "\"fones\":\"(11) 9%1\"}")
                              .arg(n + 1)};
                ++n;
                return true;
            });
        return r;
    }();
    return root;
}

// One indexed query: the rows of the voter's history by the index on area and code, read whole.
void HistoryQueryBaseline(benchmark::State &state) {
    auto db = Database::open(millionHistories().data(AreaDef(Area::Voters).file));
    const QByteArray area = HistoryAreaName(Area::Voters).toUtf8(), code = kHistoryVoter.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db->handle(),
                           "SELECT quando, estacao, usuario, operacao, antes, depois FROM "
                           "historico WHERE area = ?1 AND codigo = ?2",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, area.constData(), int(area.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, code.constData(), int(code.size()), SQLITE_STATIC);
        qint64 bytes = 0, rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c)
                bytes += sqlite3_column_bytes(st, c);
            ++rows;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
        state.counters["rows"] = double(rows);
    }
}

// One indexed query as the program makes one: a kept cursor's seek by a key of the index, the
// found record's fields read.
void HistorySeekBaseline(benchmark::State &state) {
    auto store = OpenFileStore(millionHistories());
    auto history = store->openHistory(Area::Voters);
    history->setIndex(HistoryIndex::ByRecord);
    const QVariantList key{HistoryAreaName(Area::Voters), kHistoryVoter};
    const QStringList fields = AreaFieldNames(Area::History);
    for (auto _ : state) {
        history->seek(QStringLiteral("="), key);
        qint64 chars = 0;
        for (const QString &f : fields)
            chars += history->text(f).size();
        benchmark::DoNotOptimize(chars);
    }
}

// The registry's "Histórico": the voter's history read through the registry's kept cursor and
// turned into the window's lines.
void HistoryOpen(benchmark::State &state) {
    auto store = OpenFileStore(millionHistories());
    auto history = store->openHistory(Area::Voters);
    for (auto _ : state) {
        const std::vector<VoterHistoryLine> lines = VoterHistoryLines(*history, kHistoryVoter);
        benchmark::DoNotOptimize(lines.data());
        state.counters["lines"] = double(lines.size());
    }
}

BENCHMARK(ConsultSubstringBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ConsultSubstring)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Include10k)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(Include1M)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(IncludeWithoutHistory1M)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(ConsultName10k)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(ConsultName1M)->Unit(benchmark::kMillisecond)->Iterations(50);

const bench::Comparison substring("consult-substring", "ConsultSubstring/iterations:3",
                                  "ConsultSubstringBaseline/iterations:3", 1.2);
const bench::Comparison include("include-1m-vs-10k", "Include1M/iterations:40",
                                "Include10k/iterations:40", 1.5);
const bench::Comparison history("include-history", "Include1M/iterations:40",
                                "IncludeWithoutHistory1M/iterations:40", 1.2);
BENCHMARK(HistoryQueryBaseline)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(HistorySeekBaseline)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(HistoryOpen)->Unit(benchmark::kMicrosecond)->Iterations(200);
const bench::Comparison historyOpen("history-open", "HistoryOpen/iterations:200",
                                    "HistorySeekBaseline/iterations:200", 2.0);
const bench::Comparison prefix("consult-name-prefix", "ConsultName1M/iterations:50",
                               "ConsultName10k/iterations:50", 1.5);

} // namespace
