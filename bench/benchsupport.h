#pragma once
// Registries for the benchmarks and the comparisons they report as ratios.

#include "hostroot.h"
#include "seams.h"
#include "services.h"
#include "settings.h"
#include "store.h"
#include "voterselection.h"

#include <QDate>
#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

namespace votrana::bench {

// The size of the registry most comparisons walk.
inline constexpr qint64 kMillion = 1000000;

// A data directory holding n generated voters (one generator, one seed: every size has the same
// distributions), made once on disk and reused by later runs and by every benchmark of this one.
const HostRoot &Registry(qint64 n);

// The root of a workstation whose office keeps Registry(n) on the benchmarks' private server
// (VOTRANA_BENCH_PG, started by ./bench.sh): its servidor.txt names a database that is filled
// once and kept with the server's cluster. nullopt when no server runs. Looked up once per run.
const std::optional<HostRoot> &ServerRegistry(qint64 n);
// The connection string of that database.
QString ServerConnection(qint64 n);
// Why a server benchmark did not run.
inline const char *kNoServer =
    "sem servidor PostgreSQL (VOTRANA_BENCH_PG vazio): benchmark no servidor pulado";

// The day the generated accounts stand on: paid before it, mostly unpaid after it.
inline const QDate kAccountsToday(2026, 6, 15);
// A data directory holding n generated instalments of accounts, made once and reused.
HostRoot Accounts(qint64 n);

// Dialogs that show nothing and answer yes ("S" to every question typed), so a step runs through.
class QuietDialogs : public Dialogs {
  public:
    void message(const QString &, MsgIcon, const QString &) override {}
    bool okCancel(const QString &, MsgIcon, bool, const QString &) override { return true; }
    QString input(const QString &, const QString &, const QString &) override {
        return QStringLiteral("S");
    }
};

// A shell that starts and opens nothing and reports success.
class NoShell : public Shell {
  public:
    bool start(const Command &) override { return true; }
    int run(const Command &) override { return 0; }
    bool openUrl(const QUrl &) override { return true; }
};

// A workstation's services over an office, on the store its data directory names (the files, or
// the server of its servidor.txt), with the consult's selection.
struct Desk {
    explicit Desk(const HostRoot &root);
    QuietDialogs dialogs;
    SystemClock clock;
    NoShell shell;
    std::unique_ptr<Store> store;
    Settings settings;
    Services services;
    VoterSelection selection;
};

// After the run, prints "name: measured/baseline (goal <= goal)": the median of the ratios of
// several rounds, each running both sides by turns.
struct Comparison {
    Comparison(const char *name, const char *measured, const char *baseline, double goal);
};

// After the run, prints "name: value unit (goal <= goal)" from a counter of one benchmark.
struct Figure {
    Figure(const char *name, const char *benchmark, const char *counter, const char *unit,
           double goal);
};

// The most memory resident at once since the last reset, in MB (Linux's high-water mark).
// Walks the voters in name order through the cursor, reading code and name as the registry's
// list does, every iteration; counter names the records counted.
void WalkVotersByName(benchmark::State &state, Table &voters, const char *counter);

double PeakRssMb();
// Hands the heap's free memory back and starts the high-water mark again from what is resident
// now.
void ResetPeakRss();

} // namespace votrana::bench
