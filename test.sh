#!/usr/bin/env bash
# Sets up and runs every test through CTest under the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh --test
# An unformatted source fails the run before anything is built.
./scripts/format.sh --check
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# A private PostgreSQL for the store suite, stopped however the tests end; without one the
# server runs of the suite are skipped and say so.
pgdir=$(mktemp -d)
trap './tests/support/pgserver.sh stop "$pgdir"' EXIT
if VOTRANA_TEST_PG=$(./tests/support/pgserver.sh start "$pgdir"); then
  export VOTRANA_TEST_PG
else
  echo "aviso: servidor PostgreSQL de teste não iniciou; os testes no servidor serão pulados" >&2
fi
ctest --test-dir build --output-on-failure --timeout 600 -j"$(nproc)" "$@"
