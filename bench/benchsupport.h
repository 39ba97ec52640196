#pragma once
// Registries for the benchmarks and the comparisons they report as ratios.

#include "hostroot.h"

#include <benchmark/benchmark.h>

namespace votrana::bench {

// A data directory holding n generated voters, made once and reused by later runs.
HostRoot Registry(qint64 n);

// After the run, prints "name: measured/baseline (goal <= goal)".
struct Comparison {
    Comparison(const char *name, const char *measured, const char *baseline, double goal);
};

} // namespace votrana::bench
