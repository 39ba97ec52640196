#!/usr/bin/env bash
# Sets up and starts Votrana: packages, a Release build, the data directory, the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target votrana votrana-setup votrana-gen
./build/tools/votrana-setup
exec ./build/votrana "$@"
