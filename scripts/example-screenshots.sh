#!/usr/bin/env bash
# Makes the README's pictures of the examples again: builds the kit, then runs the Linux
# install test (tests/install/install_test.sh) on a private Xvfb, which keeps a picture of
# each example it checked. They go to docs/examples/NAME.png only when the whole test passed.
# Usage: scripts/example-screenshots.sh   (KIT_BUILD_DIR: the build folder, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${KIT_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${KIT_JOBS:-4}"
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
KIT_EXAMPLE_SHOTS=$shots tests/support/with-xvfb.sh bash tests/install/install_test.sh linux "$build"
mkdir -p docs/examples
cp "$shots"/*.png docs/examples/
ls docs/examples/*.png
