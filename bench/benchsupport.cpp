#include "benchsupport.h"
#include "allocator.h"
#include "fields.h"
#include "generator.h"
#include "install.h"
#include "officestore.h"
#include "pgconnection.h"
#include "postgres/pgstore.h"
#include "schema.h"
#include "storecopy.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>

namespace votrana::bench {
namespace {

struct Entry {
    std::string name, measured, baseline;
    double goal;
};

std::vector<Entry> &comparisons() {
    static std::vector<Entry> all;
    return all;
}

struct FigureEntry {
    std::string name, benchmark, counter, unit;
    double goal;
};

std::vector<FigureEntry> &figures() {
    static std::vector<FigureEntry> all;
    return all;
}

// Keeps the real time per iteration of every benchmark run; a quiet one prints nothing.
class Collector : public benchmark::ConsoleReporter {
  public:
    explicit Collector(bool quiet = false) : m_quiet(quiet) {}
    bool ReportContext(const Context &context) override {
        return m_quiet || ConsoleReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run> &runs) override {
        if (!m_quiet)
            ConsoleReporter::ReportRuns(runs);
        for (const auto &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
                for (const auto &[name, counter] : r.counters)
                    counters[r.benchmark_name()][name] = counter.value;
            }
    }
    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;

  private:
    bool m_quiet;
};

// A benchmark's name as a filter that matches it alone.
std::string exactly(const std::string &name) {
    std::string out = "^";
    for (char c : name) {
        if (std::strchr("\\^$.|?*+()[]{}", c))
            out += '\\';
        out += c;
    }
    return out + '$';
}

// Real time per iteration of one benchmark run alone; 0 when it did not run.
double timeOf(const std::string &name) {
    Collector quiet(true);
    benchmark::RunSpecifiedBenchmarks(&quiet, exactly(name));
    const auto t = quiet.times.find(name);
    return t == quiet.times.end() ? 0 : t->second;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

Comparison::Comparison(const char *name, const char *measured, const char *baseline, double goal) {
    comparisons().push_back({name, measured, baseline, goal});
}

Figure::Figure(const char *name, const char *benchmark, const char *counter, const char *unit,
               double goal) {
    figures().push_back({name, benchmark, counter, unit, goal});
}

void WalkVotersByName(benchmark::State &state, Table &t, const char *counter) {
    t.setIndex(VoterIndex::Nome);
    const ColumnHandle code = t.column(VoterField::Codigo);
    const ColumnHandle name = t.column(VoterField::Nome);
    for (auto _ : state) {
        qint64 n = 0, bytes = 0;
        for (t.moveFirst(); !t.eof(); t.moveNext()) {
            bytes += t.text(code).size() + t.text(name).size();
            ++n;
        }
        benchmark::DoNotOptimize(bytes);
        state.counters[counter] = double(n);
    }
}

double PeakRssMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void ResetPeakRss() {
    // Memory an earlier benchmark freed but the heap still holds would count as this one's.
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

namespace {

// A data directory under the benchmarks' data folder, laid out and filled once; a run cut short
// leaves no completion mark, so the next run starts it again.
HostRoot Prepared(const QString &name, const char *what, qint64 n,
                  const std::function<void(const HostRoot &)> &fill) {
    const QString dir = QStringLiteral(VOTRANA_BENCH_DATA) + u'/' + name;
    const HostRoot root(dir);
    const QString done = dir + QStringLiteral("/.complete");
    if (!QFileInfo::exists(done)) {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        std::fprintf(stderr, "gerando %lld %s em %s ...\n", static_cast<long long>(n), what,
                     qPrintable(dir));
        InstallDataDirectory(root);
        fill(root);
        QFile f(done);
        f.open(QIODevice::WriteOnly);
    }
    return root;
}

} // namespace

const HostRoot &Registry(qint64 n) {
    static std::map<qint64, HostRoot> made;
    const auto known = made.find(n);
    if (known != made.end())
        return known->second;
    // The generator's version is part of the name, so a changed generator makes a new registry.
    return made
        .emplace(n, Prepared(QStringLiteral("registry-v2-%1").arg(n), "eleitores", n,
                             [n](const HostRoot &root) { GenerateVoters(root, n, 7); }))
        .first->second;
}

Desk::Desk(const HostRoot &root)
    : store(OpenOfficeStore(root)), settings(*store),
      services(root, dialogs, clock, shell, *store, settings), selection(root) {}

HostRoot Accounts(qint64 n) {
    return Prepared(QStringLiteral("accounts-v2-%1").arg(n), "parcelas de contas", n,
                    [n](const HostRoot &root) { GenerateAccounts(root, n, 11, kAccountsToday); });
}

QString ServerConnection(qint64 n) {
    return qEnvironmentVariable("VOTRANA_BENCH_PG") + QStringLiteral(" dbname=votrana_%1").arg(n);
}

namespace {

std::optional<HostRoot> serverRegistry(qint64 n) {
    const QString base = qEnvironmentVariable("VOTRANA_BENCH_PG");
    if (base.isEmpty())
        return std::nullopt;
    const QString name = QStringLiteral("votrana_%1").arg(n);
    const QString conninfo = ServerConnection(n);
    // Filled in one go and marked when whole, so a run cut short starts it again.
    auto admin = PgConnection::connect(base);
    const bool whole =
        admin->exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).rows() ==
            1 &&
        PgConnection::connect(conninfo)
                ->exec(QStringLiteral("SELECT 1 FROM pg_class WHERE relname = ?"),
                       {QStringLiteral("bench_completo")})
                .rows() == 1;
    if (!whole) {
        std::fprintf(stderr, "copiando %lld eleitores para o servidor ...\n",
                     static_cast<long long>(n));
        const HostRoot files = Registry(n);
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        InitServerSchema(conninfo);
        auto from = OpenFileStore(files);
        auto to = OpenServerStore(conninfo);
        CopyOffice(*from, *to);
        auto db = PgConnection::connect(conninfo);
        db->exec(QStringLiteral("VACUUM ANALYZE"));
        db->exec(QStringLiteral("CREATE TABLE bench_completo ()"));
    }
    const HostRoot root(QStringLiteral(VOTRANA_BENCH_DATA) + QStringLiteral("/servidor-%1").arg(n));
    if (!QFileInfo::exists(root.dataDir()))
        InstallDataDirectory(root);
    // The server's port changes from run to run.
    WriteTextFile(root.data(QLatin1String(kServerFile)), conninfo);
    return root;
}

} // namespace

const std::optional<HostRoot> &ServerRegistry(qint64 n) {
    static std::map<qint64, std::optional<HostRoot>> made;
    const auto known = made.find(n);
    if (known != made.end())
        return known->second;
    return made.emplace(n, serverRegistry(n)).first->second;
}

} // namespace votrana::bench

// Rounds of each comparison: "--rounds=N" (5 unless given), taken off the arguments before the
// benchmark library reads them.
int takeRounds(int &argc, char **argv) {
    int rounds = 5;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return rounds;
}

int main(int argc, char **argv) {
    using namespace votrana::bench;
    // The program runs with the same allocator settings, so every round starts alike.
    votrana::SteadyAllocator();
    QGuiApplication app(argc, argv); // the report benchmarks measure text
    const int rounds = takeRounds(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The benchmarks of no comparison run once, as the filter asks. Without a filter the
    // compared ones are left to the rounds; with one, a compared benchmark it selects runs
    // here too and selects its comparison, and a pair run here counts as the first round.
    std::string filter = benchmark::GetBenchmarkFilter();
    const bool everything = filter.empty() || filter == "." || filter == "all";
    if (everything) {
        std::string negative(1, '-');
        for (const auto &c : comparisons()) {
            if (negative.size() > 1)
                negative += '|';
            negative += exactly(c.measured);
            negative += '|';
            negative += exactly(c.baseline);
        }
        filter = std::move(negative);
    }
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter, filter);
    std::printf("\n");
    int failed = 0;
    // A machine shared with other work runs slower and faster by turns: the two sides of a
    // comparison run by turns, the one first in one round second in the next, and the median
    // of the rounds' ratios is told, with each round's two times per iteration (in the
    // benchmarks' unit) so that a round unlike the others shows which side moved.
    for (const auto &c : comparisons()) {
        if (!everything && !reporter.times.count(c.measured) && !reporter.times.count(c.baseline))
            continue;
        std::vector<double> ratios;
        std::string shown, times;
        const auto keep = [&](double measured, double baseline) {
            ratios.push_back(measured / baseline);
            char one[64];
            std::snprintf(one, sizeof one, " %.2f", measured / baseline);
            shown += one;
            std::snprintf(one, sizeof one, " %.1f/%.1f", measured, baseline);
            times += one;
        };
        const auto m = reporter.times.find(c.measured);
        const auto b = reporter.times.find(c.baseline);
        if (m != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            keep(m->second, b->second);
        for (int r = int(ratios.size()); r < rounds; ++r) {
            double measured = 0, baseline = 0;
            if (r % 2) {
                baseline = timeOf(c.baseline);
                measured = timeOf(c.measured);
            } else {
                measured = timeOf(c.measured);
                baseline = timeOf(c.baseline);
            }
            if (measured <= 0 || baseline <= 0)
                break;
            keep(measured, baseline);
        }
        if (ratios.size() < size_t(rounds)) {
            std::printf("%s: not run (goal <= %.2f)\n", c.name.c_str(), c.goal);
            continue;
        }
        const double ratio = median(ratios);
        if (ratio > c.goal)
            ++failed;
        std::printf("%s rounds:%s\n", c.name.c_str(), shown.c_str());
        std::printf("%s times:%s\n", c.name.c_str(), times.c_str());
        std::printf("%s: %.2f (goal <= %.2f)\n", c.name.c_str(), ratio, c.goal);
        std::fflush(stdout);
    }
    for (const auto &f : votrana::bench::figures()) {
        const auto b = reporter.counters.find(f.benchmark);
        const auto v = b == reporter.counters.end() ? decltype(b->second)::const_iterator()
                                                    : b->second.find(f.counter);
        if (b == reporter.counters.end() || v == b->second.end()) {
            std::printf("%s: not run (goal <= %.0f %s)\n", f.name.c_str(), f.goal, f.unit.c_str());
            continue;
        }
        if (v->second > f.goal)
            ++failed;
        std::printf("%s: %.0f %s (goal <= %.0f %s)\n", f.name.c_str(), v->second, f.unit.c_str(),
                    f.goal, f.unit.c_str());
    }
    benchmark::Shutdown();
    return failed == 0 ? 0 : 1;
}
