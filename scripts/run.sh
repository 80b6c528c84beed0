#!/usr/bin/env bash
# Installs what is missing, builds the display test and starts it.
# On a machine with no display it says so and runs the test for a few seconds on a virtual X
# server (Xvfb) instead, saving a screenshot of its window (out/display-test.png, or the path
# in KIT_SCREENSHOT) and printing where.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KIT_BUILD_DIR:-build}
seconds=5

# Inside the virtual X server: start the test, let it run, take the picture, press Escape.
if [ "${1:-}" = --on-virtual-display ]; then
  shot=$2
  set +e +o pipefail  # lib.sh checks each step itself
  . tests/e2e/lib.sh
  E2E_BUILD=$build
  full_size() { [ "$(e2e_client_geometry "$E2E_WID" | cut -d' ' -f3-)" = "1024 768" ]; }
  e2e_start "$build/demo/display-test"
  e2e_wait_window
  e2e_wait_until "the display test's 1024x768 window" full_size
  sleep "$seconds"
  e2e_screenshot "$E2E_WID" "$shot"
  e2e_key "$E2E_WID" Escape
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "display-test ended with status $E2E_STATUS"
  echo "screenshot of the display test's window: $shot"
  exit 0
fi

bash scripts/install-deps.sh

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target display-test

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  shot=${KIT_SCREENSHOT:-$PWD/out/display-test.png}
  mkdir -p "$(dirname "$shot")"
  echo "run.sh: no display found; running the display test on a virtual X server (Xvfb) for" \
    "${seconds} s instead"
  exec bash tests/support/with-xvfb.sh bash scripts/run.sh --on-virtual-display "$shot"
fi
exec "$build/demo/display-test"
