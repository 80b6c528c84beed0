#!/usr/bin/env bash
# Builds the web bundle (installing what is missing, through scripts/build-web.sh) and serves
# it on 127.0.0.1 at a free port with the cross-origin isolation headers the page's worker
# threads need (scripts/serve-web.py), printing the URL to open in a browser on this machine.
# With --example game, the game (examples/game/) instead, built with emcmake against the web
# kit that build-web.sh installs (BUILD/kit), in BUILD/game; its page is BUILD/game/game-page.
# Serves until Ctrl+C.
#
#   bash scripts/run-web.sh [--example game]
#   KIT_WEB_BUILD_DIR=DIR, KIT_JOBS=N  as for scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."

case ${1:-} in
  --example)
    [ "${2:-}" = game ] ||
      { echo "run-web.sh: --example game is the one example it serves" >&2; exit 2; } ;;
  "") ;;
  *) echo "usage: bash scripts/run-web.sh [--example game]" >&2; exit 2 ;;
esac

bundle=$(bash scripts/build-web.sh | tail -n 1)
what="The display test"
if [ "${1:-}" = --example ]; then
  dir=$(dirname "$bundle")
  export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds its optimiser's acorn there
  # Emscripten's toolchain looks for packages only under its find roots, so the kit is one.
  emcmake cmake -S examples/game -B "$dir/game" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$dir/kit" -DCMAKE_FIND_ROOT_PATH="$dir/kit" >"$dir/game.log" 2>&1 ||
    { tail -n 30 "$dir/game.log" >&2; exit 1; }
  cmake --build "$dir/game" -j "${KIT_JOBS:-4}" >>"$dir/game.log" 2>&1 ||
    { tail -n 30 "$dir/game.log" >&2; exit 1; }
  bundle=$dir/game/game-page
  what="The game"
fi
# serve-web.py prints its URL first; the line below says what to do with it.
python3 -u scripts/serve-web.py "$bundle" | {
  read -r url
  echo "$what is served at $url (open it in a browser; Ctrl+C stops the server)"
  cat
}
