#!/usr/bin/env bash
# Installs what is missing, builds the display test and starts it; with --example game, the
# game (examples/game/) instead, built as a user would build it: against the kit installed into
# the build folder (BUILD/kit), in BUILD/game, started from there (it opens assets/ there).
# On a machine with no display it says so and runs the program for a few seconds on a virtual X
# server (Xvfb) instead, saving a screenshot of its window (out/display-test.png or
# out/game.png, or the path in KIT_SCREENSHOT) and printing where.
#
#   bash scripts/run.sh [--example game]
#   KIT_BUILD_DIR=DIR  the build folder (default build); KIT_JOBS=N parallel jobs (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KIT_BUILD_DIR:-build}
case $build in /*) ;; *) build=$PWD/$build ;; esac
seconds=5
jobs=${KIT_JOBS:-$(nproc)}

# Inside the virtual X server: start the program, let it run, take the picture, press Escape.
if [ "${1:-}" = --on-virtual-display ]; then
  shot=$2 size=$3 folder=$4
  shift 4
  set +e +o pipefail  # lib.sh checks each step itself
  . tests/e2e/lib.sh
  E2E_BUILD=$build
  cd "$folder" || e2e_fail "no folder $folder"
  full_size() { [ "$(e2e_client_geometry "$E2E_WID" | cut -d' ' -f3-)" = "$size" ]; }
  e2e_start "$@"
  e2e_wait_window
  e2e_wait_until "the program's $size window" full_size
  sleep "$seconds"
  e2e_screenshot "$E2E_WID" "$shot"
  e2e_key "$E2E_WID" Escape
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$1 ended with status $E2E_STATUS"
  echo "screenshot of the program's window: $shot"
  exit 0
fi

example=
case ${1:-} in
  --example)
    example=${2:-}
    [ "$example" = game ] || { echo "run.sh: --example game is the one example it runs" >&2; exit 2; } ;;
  "") ;;
  *) echo "usage: bash scripts/run.sh [--example game]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$example" = game ]; then
  # The install step puts the display test in place too, so it is built as well.
  cmake --build "$build" -j "$jobs" --target kit kit_core kit_main display-test
  cmake --install "$build" --prefix "$build/kit" >/dev/null
  cmake -S examples/game -B "$build/game" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$build/kit" >/dev/null
  cmake --build "$build/game" -j "$jobs"
  program=(./game) name=game size="640 480" folder=$build/game
else
  cmake --build "$build" -j "$jobs" --target display-test
  program=("$build/demo/display-test") name=display-test size="1024 768" folder=$PWD
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  shot=${KIT_SCREENSHOT:-$PWD/out/$name.png}
  mkdir -p "$(dirname "$shot")"
  echo "run.sh: no display found; running $name on a virtual X server (Xvfb) for" \
    "${seconds} s instead"
  exec bash tests/support/with-xvfb.sh bash scripts/run.sh \
    --on-virtual-display "$shot" "$size" "$folder" "${program[@]}"
fi
cd "$folder"
exec "${program[@]}"
