#!/usr/bin/env bash
# Sets up and runs every test through CTest under the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 600 -j"$(nproc)" "$@"
