// Walking the registry in name order through a cursor against one prepared statement.
#include "benchsupport.h"
#include "connection.h"
#include "fields.h"
#include "store.h"

#include <sqlite3.h>

using namespace votrana;

namespace {

void StoreWalkBaseline(benchmark::State &state) {
    // The database is opened once; the statement is prepared and finalized inside each iteration,
    // so preparation is part of the measured time.
    auto db = Database::open(bench::Registry(bench::kMillion).data(QStringLiteral("cadcli.MDB")));
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db->handle(), "SELECT CODIGO, NOME FROM cad_inq ORDER BY NOME", -1, &st,
                           nullptr);
        qint64 n = 0, bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Both columns are turned into QString and their sizes summed into bytes, so the
            // baseline pays for building texts and DoNotOptimize keeps that work from being
            // dropped.
            const QString code =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                  sqlite3_column_bytes(st, 0));
            const QString name =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)),
                                  sqlite3_column_bytes(st, 1));
            bytes += code.size() + name.size();
            ++n;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
        state.counters["records"] = double(n);
    }
}

void StoreWalkCursor(benchmark::State &state) {
    // The shared name-order walk reports under "records", the same counter name as the baseline,
    // so the two row counts can be checked side by side.
    auto cursor = OpenFileStore(bench::Registry(bench::kMillion))->open(Area::Voters);
    bench::WalkVotersByName(state, *cursor, "records");
}

BENCHMARK(StoreWalkBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StoreWalkCursor)->Unit(benchmark::kMillisecond)->Iterations(3);
// The names carry /iterations:3 from Iterations(3) above and must change with it.
const bench::Comparison walk("store-walk", "StoreWalkCursor/iterations:3",
                             "StoreWalkBaseline/iterations:3", 1.25);

} // namespace
