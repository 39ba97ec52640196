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

// Keeps the real time per iteration of every benchmark run.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

Comparison::Comparison(const char *name, const char *measured, const char *baseline, double goal) {
    comparisons().push_back({name, measured, baseline, goal});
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
    benchmark::Shutdown();
    return failed == 0 ? 0 : 1;
}
