#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# Usage: scripts/test.sh [ctest arguments...]   e.g. scripts/test.sh -LE display
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
build=${KIT_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
