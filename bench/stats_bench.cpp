// The registry statistics on 1,000,000 generated voters: the walk in name order that builds the
// whole result text, against one prepared statement counting the same groups.
#include "benchsupport.h"
#include "fields.h"
#include "statswalk.h"
#include "store.h"

#include <QDate>

#include <sqlite3.h>

using namespace votrana;

namespace {

// Both the walks and the statements read this one data directory, so each pair in a comparison
// counts the same million voters.
const HostRoot &million() {
    return bench::Registry(bench::kMillion);
}

// The walk the screen runs, to the complete text of the result box.
void Walk(benchmark::State &state, StatsCriterion criterion, int voteChoice) {
    // The store and cursor are opened once, outside the timed loop, so each iteration times only
    // the walk and the building of the result text.
    auto store = OpenFileStore(million());
    auto voters = store->open(Area::Voters);
    // The date is fixed once, so every iteration, and the age grouping in particular, counts
    // against the same day.
    const QDate today = QDate::currentDate();
    for (auto _ : state) {
        const StatsAggregator counted = WalkVoters(*voters, criterion, voteChoice, today);
        const QString text = counted.resultText();
        benchmark::DoNotOptimize(text.size());
        state.counters["groups"] = double(counted.groups().size());
        state.counters["records"] = double(counted.total());
    }
}

// One prepared statement over the same file; every group read back as text and count.
void Sql(benchmark::State &state, const char *sql) {
    sqlite3 *db = nullptr;
    const QByteArray path = million().data(QStringLiteral("cadcli.MDB")).toUtf8();
    // Opened read-only on the same cadcli.MDB the file store reads; if it cannot be opened, the
    // benchmark is skipped rather than failed.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("registry not readable");
        return;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // Bound as yyyy-MM-dd text, the form julianday reads in the age statement; SQLITE_STATIC holds
    // because this array outlives every step.
    const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    for (auto _ : state) {
        // Reset rewinds the statement for each run, and binding only when a parameter exists lets
        // the bairro and cep statements, which have none, share this helper.
        sqlite3_reset(st);
        if (sqlite3_bind_parameter_count(st) > 0)
            sqlite3_bind_text(st, 1, today.constData(), int(today.size()), SQLITE_STATIC);
        qint64 groups = 0, counted = 0;
        // Any result other than a row ends the loop, an error included; groups counts rows and
        // records sums the count column.
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Each key is built as a QString, so the baseline also pays for reading every group's
            // text.
            const QString key =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                  sqlite3_column_bytes(st, 0));
            benchmark::DoNotOptimize(key.size());
            counted += sqlite3_column_int64(st, 1);
            ++groups;
        }
        state.counters["groups"] = double(groups);
        state.counters["records"] = double(counted);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void StatsBairroWalk(benchmark::State &state) {
    Walk(state, {4, false}, kVoteAll);
}
void StatsBairroSql(benchmark::State &state) {
    Sql(state, "SELECT upper(bairro), count(*) FROM cad_inq GROUP BY upper(bairro)");
}
void StatsCepWalk(benchmark::State &state) {
    Walk(state, {5, false}, kVoteAll);
}
void StatsCepSql(benchmark::State &state) {
    Sql(state, "SELECT upper(cep), count(*) FROM cad_inq GROUP BY upper(cep)");
}
// The walk uses kVoteSure, and the age statement keeps only rows whose voto is 0, with null taken
// as 2.
void StatsIdadeWalk(benchmark::State &state) {
    Walk(state, {1, false}, kVoteSure);
}
// The registry's age: days lived read back as a year from 30/12/1899, two digits; no valid
// date, or 00, makes the blank group (-1).
void StatsIdadeSql(benchmark::State &state) {
    // Traced: datanasc 01/01/2000 becomes 2000-01-01; with today 2024-01-01 that is 8766 days, and
    // 1899-12-30 plus 8766 plus 30 days is 1924-01-30, so the group is 24. The GLOB and date(d) =
    // d checks drop malformed or impossible dates such as 31/02.
    Sql(state,
        "SELECT CASE WHEN age IS NULL OR age = 0 THEN -1 ELSE age END AS g, count(*) FROM ("
        " SELECT CASE WHEN d GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND date(d) = d"
        "  THEN CAST(strftime('%Y', julianday('1899-12-30') + julianday(?1) - julianday(d) + 30)"
        "   AS INTEGER) % 100 END AS age"
        " FROM (SELECT substr(datanasc, 7, 4) || '-' || substr(datanasc, 4, 2) || '-' ||"
        "  substr(datanasc, 1, 2) AS d FROM cad_inq"
        "  WHERE coalesce(voto, 2) = 0 AND substr(datanasc, 3, 1) = '/'"
        "  AND substr(datanasc, 6, 1) = '/'))"
        " GROUP BY g");
}

BENCHMARK(StatsBairroSql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StatsBairroWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StatsCepSql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StatsCepWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StatsIdadeSql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StatsIdadeWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

// Google Benchmark appends /iterations:3 to each name because of Iterations(3), so a change to the
// iteration count above must also change these strings.
const bench::Comparison bairro("stats-bairro", "StatsBairroWalk/iterations:3",
                               "StatsBairroSql/iterations:3", 2.0);
const bench::Comparison cep("stats-cep", "StatsCepWalk/iterations:3", "StatsCepSql/iterations:3",
                            2.0);
const bench::Comparison idade("stats-idade", "StatsIdadeWalk/iterations:3",
                              "StatsIdadeSql/iterations:3", 2.0);

} // namespace
