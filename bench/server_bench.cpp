// The office on a server: 1,000,000 generated voters copied to the benchmarks' private
// PostgreSQL. The cursor walk in name order, the substring consult's walk, the report pass with
// a neighbourhood filter and the neighbourhood statistics, each against one SQL statement
// through the same client library; four workstations including at once against one alone; and
// the memory of a workstation after walking the whole registry.
#include "benchsupport.h"
#include "fields.h"
#include "officestore.h"
#include "pgconnection.h"
#include "pgtable.h"
#include "reportpass.h"
#include "schema.h"
#include "services.h"
#include "settings.h"
#include "statswalk.h"
#include "voter.h"
#include "voterselection.h"

#include <QDate>

#include <atomic>
#include <chrono>
#include <thread>

using namespace votrana;

namespace {

constexpr qint64 kVoters = bench::kMillion;

const std::optional<HostRoot> &office() {
    return bench::ServerRegistry(kVoters);
}

// One statement through libpq, every row's columns read as texts.
void Sql(benchmark::State &state, const QString &sql) {
    if (!office()) {
        state.SkipWithError(bench::kNoServer);
        return;
    }
    auto conn = PgConnection::connect(bench::ServerConnection(kVoters));
    for (auto _ : state) {
        qint64 rows = 0, bytes = 0, counted = 0;
        conn->forEachRow(sql, {}, [&](const PgResult &r) {
            for (int c = 0; c < r.columns(); ++c)
                bytes += r.text(0, c).size();
            counted += r.integer(0, r.columns() - 1);
            ++rows;
            return true;
        });
        benchmark::DoNotOptimize(bytes);
        state.counters["rows"] = double(rows);
        state.counters["counted"] = double(counted);
    }
}

QString voterColumns() {
    QStringList cols;
    for (const FieldDef &f : AreaDef(Area::Voters).fields)
        cols << PgQuoted(f.name);
    return cols.join(QStringLiteral(", "));
}

QString byName() {
    return QStringLiteral(" ORDER BY ") + PgKeyColumn(VoterField::Nome) + QStringLiteral(", rid_");
}

void PgStoreWalkBaseline(benchmark::State &state) {
    Sql(state, QStringLiteral("SELECT %1, %2, 1 FROM cadcli")
                       .arg(PgQuoted(VoterField::Codigo), PgQuoted(VoterField::Nome)) +
                   byName());
}

void PgStoreWalkCursor(benchmark::State &state) {
    if (!office()) {
        state.SkipWithError(bench::kNoServer);
        return;
    }
    auto cursor = OpenOfficeStore(*office())->open(Area::Voters);
    bench::WalkVotersByName(state, *cursor, "rows");
}

// The registry's substring consult as it walks the store: every voter whose name holds the
// fragment, in name order, its code, name and field read.
void PgConsultSubstring(benchmark::State &state) {
    if (!office()) {
        state.SkipWithError(bench::kNoServer);
        return;
    }
    auto cursor = OpenOfficeStore(*office())->open(Area::Voters);
    Table &t = *cursor;
    t.setIndex(VoterIndex::Nome);
    const ColumnHandle nome = t.column(VoterField::Nome), codigo = t.column(VoterField::Codigo);
    const FieldFilter filter{VoterField::Nome, QStringLiteral("ANA"), FieldFilter::Contains};
    for (auto _ : state) {
        QStringList codes;
        qint64 bytes = 0;
        t.moveFirst(); // the consult starts from the first voter in name order
        for (bool on = t.nextMatching(filter, true); on; on = t.nextMatching(filter, false)) {
            bytes += t.text(nome).size();
            codes << t.text(codigo);
        }
        benchmark::DoNotOptimize(bytes);
        state.counters["rows"] = double(codes.size());
    }
}

void PgConsultSubstringBaseline(benchmark::State &state) {
    Sql(state, QStringLiteral("SELECT %1, %2, 1 FROM cadcli WHERE upper(%2) LIKE '%ANA%'")
                       .arg(PgQuoted(VoterField::Codigo), PgQuoted(VoterField::Nome)) +
                   byName());
}

// A workstation over the server office, with its report pass.
struct Desk : bench::Desk {
    using bench::Desk::Desk;
    ReportPass pass{services, selection};
};

void PgReportPassBairro(benchmark::State &state) {
    if (!office()) {
        state.SkipWithError(bench::kNoServer);
        return;
    }
    Desk desk(*office());
    ReportCriteria c;
    c.bairro = QStringLiteral("CENTRO");
    c.order = QStringLiteral("Nome");
    for (auto _ : state) {
        const ReportOutcome out = desk.pass.run(ReportKind::Listing, c);
        state.counters["rows"] = double(out.selected);
    }
}

void PgReportPassBairroBaseline(benchmark::State &state) {
    Sql(state, QStringLiteral("SELECT %1, 1 FROM cadcli WHERE %2 LIKE 'CENTRO%'")
                       .arg(voterColumns(), PgQuoted(VoterField::Bairro)) +
                   byName());
}

void PgStatsBairroWalk(benchmark::State &state) {
    if (!office()) {
        state.SkipWithError(bench::kNoServer);
        return;
    }
    auto store = OpenOfficeStore(*office());
    auto voters = store->open(Area::Voters);
    const QDate today = QDate::currentDate();
    for (auto _ : state) {
        const StatsAggregator counted = WalkVoters(*voters, {4, false}, kVoteAll, today);
        const QString text = counted.resultText();
        benchmark::DoNotOptimize(text.size());
        state.counters["rows"] = double(counted.groups().size());
        state.counters["counted"] = double(counted.total());
    }
}

void PgStatsBairroSql(benchmark::State &state) {
    Sql(state, QStringLiteral("SELECT upper(%1), count(*) FROM cadcli GROUP BY upper(%1)")
                   .arg(PgQuoted(VoterField::Bairro)));
}

// Each workstation includes its voters as the registry does: the next code taken and the record
// added under the area's write lock. The time per include is the wall time over every include
// made; the voters added go again before the next round.
constexpr int kIncludesEach = 500;

void includeFrom(int stations, benchmark::State &state) {
    if (!office()) {
        state.SkipWithError(bench::kNoServer);
        return;
    }
    auto admin = PgConnection::connect(bench::ServerConnection(kVoters));
    const qint64 before = admin->exec(QStringLiteral("SELECT max(rid_) FROM cadcli")).integer(0, 0);
    std::vector<std::unique_ptr<Store>> stores;
    std::vector<std::shared_ptr<Table>> tables;
    for (int s = 0; s < stations; ++s) {
        stores.push_back(OpenOfficeStore(*office()));
        tables.push_back(stores.back()->open(Area::Voters));
    }
    for (auto _ : state) {
        std::atomic<int> failures{0};
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> running;
        for (int s = 0; s < stations; ++s)
            running.emplace_back([&, s] {
                Table &t = *tables[size_t(s)];
                for (int i = 0; i < kIncludesEach; ++i) {
                    try {
                        Transaction tx(t);
                        const QString code = NextVoterCode(t);
                        t.addNew();
                        t.setValue(VoterField::Codigo, code);
                        t.setValue(VoterField::Nome, QStringLiteral("ESTAÇÃO %1").arg(s));
                        t.update();
                        tx.commit();
                    } catch (const StoreError &) {
                        ++failures;
                    }
                }
            });
        for (auto &r : running)
            r.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds / (stations * kIncludesEach));
        const PgResult codes =
            admin->exec(QStringLiteral("SELECT count(*), count(DISTINCT %1) FROM cadcli WHERE "
                                       "rid_ > ?")
                            .arg(PgQuoted(VoterField::Codigo)),
                        {before});
        state.counters["duplicates"] = double(codes.integer(0, 0) - codes.integer(0, 1));
        state.counters["failures"] = double(failures.load());
        admin->exec(QStringLiteral("DELETE FROM cadcli WHERE rid_ > ?"), {before});
        // The table goes back to how the other lines found it: without this, the dead rows'
        // index entries and pages no longer all-visible pile up run after run (far below
        // autovacuum's threshold at a million records) and every later count by index fetches
        // them from the table.
        admin->exec(QStringLiteral("VACUUM cadcli"));
    }
}

void PgInclude1ws(benchmark::State &state) {
    includeFrom(1, state);
}
void PgInclude4ws(benchmark::State &state) {
    includeFrom(4, state);
}

// What a workstation holds after walking the whole registry on the server.
void PgWalkMemory(benchmark::State &state) {
    if (!office()) {
        state.SkipWithError(bench::kNoServer);
        return;
    }
    for (auto _ : state) {
        bench::ResetPeakRss();
        auto store = OpenOfficeStore(*office());
        auto cursor = store->open(Area::Voters);
        Table &t = *cursor;
        t.setIndex(VoterIndex::Nome);
        const ColumnHandle code = t.column(VoterField::Codigo);
        const ColumnHandle name = t.column(VoterField::Nome);
        const ColumnHandle bairro = t.column(VoterField::Bairro);
        qint64 bytes = 0;
        for (t.moveFirst(); !t.eof(); t.moveNext())
            bytes += t.text(code).size() + t.text(name).size() + t.text(bairro).size();
        benchmark::DoNotOptimize(bytes);
        state.counters["peak_rss_mb"] = bench::PeakRssMb();
    }
}

BENCHMARK(PgStoreWalkBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PgStoreWalkCursor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PgConsultSubstringBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PgConsultSubstring)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PgReportPassBairroBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PgReportPassBairro)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PgStatsBairroSql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PgStatsBairroWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PgInclude1ws)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(PgInclude4ws)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(PgWalkMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

const bench::Comparison walk("pg-store-walk", "PgStoreWalkCursor/iterations:3",
                             "PgStoreWalkBaseline/iterations:3", 1.5);
const bench::Comparison substring("pg-consult-substring", "PgConsultSubstring/iterations:3",
                                  "PgConsultSubstringBaseline/iterations:3", 1.5);
const bench::Comparison pass("pg-report-pass-bairro", "PgReportPassBairro/iterations:3",
                             "PgReportPassBairroBaseline/iterations:3", 2.0);
const bench::Comparison stats("pg-stats-bairro", "PgStatsBairroWalk/iterations:3",
                              "PgStatsBairroSql/iterations:3", 2.0);
const bench::Comparison include("pg-include-4ws", "PgInclude4ws/iterations:1/manual_time",
                                "PgInclude1ws/iterations:1/manual_time", 2.0);
const bench::Figure duplicates("pg-include-4ws-duplicates", "PgInclude4ws/iterations:1/manual_time",
                               "duplicates", "códigos", 0.0);
const bench::Figure memory("pg-walk-memory", "PgWalkMemory/iterations:1", "peak_rss_mb", "MB",
                           100.0);

} // namespace
