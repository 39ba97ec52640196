// The accounts screen on generated accounts: the consult of 120 days of 200,000 instalments into
// the grid, against one prepared statement selecting the same instalments, and an entry of 60
// instalments into 200,000 against the same entry into 2,000.
#include "accountconsult.h"
#include "accountentry.h"
#include "accountsgrid.h"
#include "benchsupport.h"
#include "connection.h"
#include "fields.h"
#include "services.h"
#include "settings.h"
#include "store.h"

#include <sqlite3.h>

using namespace votrana;

namespace {

// The two file sizes. The entry comparison divides the time of an entry into 200,000 by the time
// of the same entry into 2,000. A goal of 2.0 lets a file 100 times larger cost at most twice as
// much.
constexpr qint64 kLarge = 200000, kSmall = 2000;
// The range runs from 60 days before kAccountsToday (2026-06-15), which is 2026-04-16, to 119 days
// later, 2026-08-13. That is 120 days, since BETWEEN includes both ends, spanning both sides of
// the day the accounts stand on.
const QDate kRangeStart = bench::kAccountsToday.addDays(-60);
const QDate kRangeEnd = kRangeStart.addDays(119);
// Both the baseline query and the consult filter on this kind, so they select the same
// instalments.
constexpr char kKind = 'P';

// Function-local static, so the directory is prepared at most once per process, on first use;
// Prepared reuses a completed directory from an earlier run.
const HostRoot &large() {
    static const HostRoot root = bench::Accounts(kLarge);
    return root;
}

const HostRoot &small() {
    static const HostRoot root = bench::Accounts(kSmall);
    return root;
}

using bench::Desk;

// The same 20 columns, range and kind, read straight from SQLite with each value turned into a
// QString. This is what the consult is measured against.
void AccountsConsultBaseline(benchmark::State &state) {
    auto db = Database::open(large().data(QStringLiteral("contas.MDB")));
    sqlite3_stmt *st = nullptr;
    // A failed prepare skips the benchmark with SQLite's message instead of stepping a null
    // statement.
    if (sqlite3_prepare_v2(db->handle(),
                           "SELECT codcont, tipo, datapag1, datapag2, tc, fp, obs, desc, valor,"
                           " posicao, origem, dest, extras, obs2, X1, X2, X3, X4, endereco, seg"
                           " FROM contas WHERE datapag1 BETWEEN ?1 AND ?2 AND tipo = ?3"
                           " ORDER BY datapag1",
                           -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db->handle()));
        return;
    }
    // ISO dates such as "2026-04-16" order as text in date order, so BETWEEN on the bound strings
    // selects by date.
    const QByteArray from = kRangeStart.toString(Qt::ISODate).toUtf8();
    const QByteArray to = kRangeEnd.toString(Qt::ISODate).toUtf8();
    // Not NUL-terminated; the bind below passes its length, 1, explicitly. SQLITE_STATIC is valid
    // because from, to and kind outlive every step up to the finalize.
    const char kind[] = {kKind};
    for (auto _ : state) {
        // Reset lets the one prepared statement run again, keeping the prepare outside the timed
        // loop.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, from.constData(), int(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, to.constData(), int(to.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, kind, 1, SQLITE_STATIC);
        std::vector<QStringList> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            // 20 is the number of selected columns. A NULL column yields a null pointer with 0
            // bytes, hence an empty string.
            for (int c = 0; c < 20; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                         sqlite3_column_bytes(st, c));
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.data());
        state.counters["accounts"] = double(rows.size());
    }
    sqlite3_finalize(st);
}

// The application's consult with the same kind and range, its rows then handed to the grid. The
// grid's listed rows are counted apart from the consulted accounts.
void AccountsConsult(benchmark::State &state) {
    Desk desk(large());
    AccountConsult consult(desk.services);
    AccountsGridModel grid;
    // Follows the kind, so with 'P' the grid is set as not receivable.
    grid.setReceivable(kKind == 'R');
    ConsultCriteria c;
    c.kind = QLatin1Char(kKind);
    // The criteria take dates as typed, e.g. "16/04/2026" for kRangeStart.
    c.start = kRangeStart.toString(QStringLiteral("dd/MM/yyyy"));
    c.end = kRangeEnd.toString(QStringLiteral("dd/MM/yyyy"));
    c.status = StatusFilter::All;
    c.grouping = Grouping::Day;
    c.subTotal = true;
    for (auto _ : state) {
        const ConsultResult res = consult.run(c);
        grid.setRows(res.rows, false);
        benchmark::DoNotOptimize(grid.listedRows());
        state.counters["accounts"] = double(res.count);
        state.counters["rows"] = double(grid.listedRows());
    }
}

// An account of five years of monthly instalments, as typed in the entry panel.
EntryInput FiveYears() {
    // Sixty instalments, matching the count enterAndRemove checks. The amount uses the typed form
    // with "." for thousands and "," for decimals.
    EntryInput in;
    in.kind = QLatin1Char(kKind);
    in.date = QStringLiteral("10/01/2026");
    in.count = QStringLiteral("60");
    in.titleMark = QStringLiteral("T");
    in.payForm = QStringLiteral("Boleto");
    in.description = QStringLiteral("Aluguel comitê central");
    in.amount = QStringLiteral("2.500,00");
    in.document = QStringLiteral("5000");
    return in;
}

// One entry, and the removal that keeps the file as generated for the next run.
void enterAndRemove(AccountEntry &entry, Table &accounts, benchmark::State *state) {
    // Only the store is timed; the timer is paused before the checks and the removal.
    const EntryResult res = entry.store(FiveYears());
    if (state)
        state->PauseTiming();
    if (!res.stored || res.records.size() != 60) {
        if (state)
            state->SkipWithError("entry not stored");
        return;
    }
    // Removes, in code order, every record from the first stored code onward, inside one
    // transaction. When the seek finds nothing, on is false and nothing is removed.
    Transaction tx(accounts);
    accounts.setIndex(AccountIndex::ByCode);
    accounts.seek(QStringLiteral(">="), res.records.front().code);
    for (bool on = !accounts.noMatch(); on && accounts.hasCurrent(); accounts.moveNext())
        accounts.remove();
    tx.commit();
    if (state)
        state->ResumeTiming();
}

// Shared by both sizes, so the two sides of the entry comparison differ only in the file they
// enter into.
void entryOn(benchmark::State &state, const HostRoot &root) {
    Desk desk(root);
    AccountEntry entry(desk.services);
    auto accounts = desk.store->open(Area::Accounts);
    // Untimed first entries settle the file's pages and journal after the other benchmarks.
    for (int i = 0; i < 3; ++i)
        enterAndRemove(entry, *accounts, nullptr);
    for (auto _ : state)
        enterAndRemove(entry, *accounts, &state);
    // Read after the last removal, so it counts the file as left after the timed entries.
    state.counters["records"] = double(accounts->recordCount());
}

void AccountsEntry200k(benchmark::State &state) {
    entryOn(state, large());
}
void AccountsEntry2k(benchmark::State &state) {
    entryOn(state, small());
}

// The comparisons name benchmarks as "Name/iterations:N", so their strings must follow these
// iteration counts.
BENCHMARK(AccountsConsultBaseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(AccountsConsult)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(AccountsEntry2k)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(AccountsEntry200k)->Unit(benchmark::kMillisecond)->Iterations(30);

// Fails the run when the median of the consult/baseline ratios exceeds 2.0, or the 200,000/2,000
// entry ratio exceeds 2.0.
const bench::Comparison consult("accounts-consult", "AccountsConsult/iterations:10",
                                "AccountsConsultBaseline/iterations:10", 2.0);
const bench::Comparison entry("accounts-entry", "AccountsEntry200k/iterations:30",
                              "AccountsEntry2k/iterations:30", 2.0);

} // namespace
