#!/usr/bin/env bash
# The CI stage `web` (scripts/test.sh runs it under one timeout): builds the bundle with
# scripts/build-web.sh (its last line of output is the bundle folder), proves the browser
# checks on the stand-in page (each of its faults must be caught), then runs the checks on the
# bundle, served with and without the isolation headers, and the keyboard and mouse checks on
# the input probe's page (the same index.html before the probe's build of display-test.js).
# Usage: tests/web/web_stage.sh BUILD_DIR JOBS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dir=$1 jobs=$2
python=/usr/bin/python3  # Debian's, which has selenium and PIL

bash "$root/scripts/install-deps.sh" --web || exit 1
mkdir -p "$(dirname "$dir")"
KIT_WEB_BUILD_DIR=$dir KIT_JOBS=$jobs bash "$root/scripts/build-web.sh" | tee "$dir.build.log" ||
  { echo "web: scripts/build-web.sh failed"; exit 1; }
bundle=$(tail -n 1 "$dir.build.log")
for file in index.html display-test.js display-test.wasm; do
  [ -f "$bundle/$file" ] || { echo "web: the bundle folder '$bundle' has no $file"; exit 1; }
done

echo "---- the suites that need no display, under node"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" || exit 1
echo "---- the checks on the stand-in page"
"$python" "$here/web_checks_test.py" || exit 1
echo "---- the checks on the bundle in $bundle"
"$python" "$here/web_checks.py" "$bundle" --failure-line webgl2 --failure-line shader || exit 1
probe=$dir/tests/input/probe
cp "$root/platform/system/web/index.html" "$probe/" ||
  { echo "web: no input probe's page in $probe"; exit 1; }
echo "---- the keyboard and mouse on the input probe's page in $probe"
"$python" "$here/input_checks.py" "$probe" || exit 1
echo "---- the sound page: the kit's audio heard through the page's tap"
sound=$dir/sound-bundle
rm -rf "$sound" && mkdir -p "$sound" &&
  cp "$root/platform/system/web/index.html" "$dir"/tests/sound/sound_page/display-test.* "$sound/" ||
  { echo "web: the build made no sound page in $dir/tests/sound/sound_page"; exit 1; }
"$python" "$here/sound_checks.py" "$sound" || exit 1
