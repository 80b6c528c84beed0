#!/usr/bin/env bash
# Makes the README's screenshot again: builds display-test, runs it on a private Xvfb, waits
# until the frame rate has been read (two cells in the text box), takes the window's client
# area and closes the program. The picture is saved only when the program then ends with
# status 0 and the picture is a whole 1024×768 PNG; otherwise the script fails and the old
# picture stays.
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
e2e_close "$E2E_WID"
e2e_wait_exit
# A program that crashes on its way out still leaves a picture behind: it must not pass.
[ "$E2E_STATUS" = 0 ] || e2e_fail "display-test ended with status $E2E_STATUS after its close box; nothing saved"
size=$("$E2E_CONVERT" "$shot" -format '%w %h' info:- 2>/dev/null)
[ "$size" = "1024 768" ] || e2e_fail "no 1024x768 picture was taken (got '${size:-nothing}'); nothing saved"
mkdir -p "$(dirname "$out")"
cp "$shot" "$out" && [ -s "$out" ] || e2e_fail "could not save the picture to $out"
echo "saved $out"
