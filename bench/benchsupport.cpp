#include "benchsupport.h"
#include "generator.h"
#include "install.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

// Keeps the real time per iteration of every benchmark run.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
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
};

} // namespace

Comparison::Comparison(const char *name, const char *measured, const char *baseline, double goal) {
    comparisons().push_back({name, measured, baseline, goal});
}

Figure::Figure(const char *name, const char *benchmark, const char *counter, const char *unit,
               double goal) {
    figures().push_back({name, benchmark, counter, unit, goal});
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

HostRoot Registry(qint64 n) {
    // The generator's version is part of the name, so a changed generator makes a new registry.
    return Prepared(QStringLiteral("registry-v2-%1").arg(n), "eleitores", n,
                    [n](const HostRoot &root) { GenerateVoters(root, n, 7); });
}

HostRoot Accounts(qint64 n) {
    return Prepared(QStringLiteral("accounts-v2-%1").arg(n), "parcelas de contas", n,
                    [n](const HostRoot &root) { GenerateAccounts(root, n, 11, kAccountsToday); });
}

} // namespace votrana::bench

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv); // the report benchmarks measure text
    benchmark::Initialize(&argc, argv);
    votrana::bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    int failed = 0;
    for (const auto &c : votrana::bench::comparisons()) {
        const auto m = reporter.times.find(c.measured);
        const auto b = reporter.times.find(c.baseline);
        if (m == reporter.times.end() || b == reporter.times.end() || b->second <= 0) {
            std::printf("%s: not run (goal <= %.1f)\n", c.name.c_str(), c.goal);
            continue;
        }
        const double ratio = m->second / b->second;
        if (ratio > c.goal)
            ++failed;
        std::printf("%s: %.2f (goal <= %.1f)\n", c.name.c_str(), ratio, c.goal);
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
