#!/usr/bin/env bash
# Builds and runs the benchmarks; each comparison ends with "NAME: RATIO (goal <= GOAL)", the
# median of the ratios of several rounds (--rounds=N, 5 unless given) that run both sides by turns,
# after a "NAME rounds:" line with each round's ratio and a "NAME times:" line with each round's
# two times per iteration.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh --test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVOTRANA_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target votrana_bench
export QT_QPA_PLATFORM=offscreen
# A private PostgreSQL for the pg-* benchmarks; its cluster stays beside the build, so the
# generated registry is copied there once. Stopped, not removed, however the run ends; without
# it the pg-* benchmarks are skipped and say so.
pgdir="$PWD/build-bench/pg"
trap './tests/support/pgserver.sh halt "$pgdir"' EXIT
if VOTRANA_BENCH_PG=$(./tests/support/pgserver.sh start "$pgdir"); then
  export VOTRANA_BENCH_PG
else
  echo "aviso: servidor PostgreSQL dos benchmarks não iniciou; os pg-* serão pulados" >&2
fi
./build-bench/bench/votrana_bench "$@"
