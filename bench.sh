#!/usr/bin/env bash
# Builds and runs the benchmarks; each comparison ends with "NAME: RATIO (goal <= GOAL)", the
# median of the ratios of several rounds (--rounds=N, 5 unless given) that run both sides by turns.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh --test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVOTRANA_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target votrana_bench
export QT_QPA_PLATFORM=offscreen
exec ./build-bench/bench/votrana_bench "$@"
