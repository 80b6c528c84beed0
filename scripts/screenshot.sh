#!/usr/bin/env bash
# Makes the README's screenshot again: builds display-test, runs it on a private Xvfb, waits
# until the frame rate has been read (two cells in the text box), saves the window's client
# area and closes the program.
# Usage: scripts/screenshot.sh [OUTPUT.png]   (default docs/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-docs/screenshot.png}")

if [ -z "${KIT_SCREENSHOT_ON_XVFB:-}" ]; then
  bash scripts/install-deps.sh
  build=${KIT_BUILD_DIR:-build}
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target display-test wm-delete
  KIT_SCREENSHOT_ON_XVFB=1 exec bash tests/support/with-xvfb.sh bash "$0" "$out" "$(realpath "$build")"
fi

build=$2
set +e  # lib.sh's steps end the script themselves with a message
. "$root/tests/e2e/lib.sh"
e2e_use_build "$build"
. "$root/tests/drawing/scene_checks.sh"

e2e_start "$E2E_BUILD/demo/display-test"
e2e_wait_window
shot=$E2E_TMP/shot.png
wait_for_frame_rate_text "$shot"
# The first reading covers the start-up's first frames; the next one shows the steady rate.
sleep 1.5
e2e_screenshot "$E2E_WID" "$shot"
mkdir -p "$(dirname "$out")"
cp "$shot" "$out"
e2e_close "$E2E_WID"
e2e_wait_exit
echo "saved $out"
