#!/usr/bin/env bash
# The CI stage `web` (scripts/test.sh runs it under one timeout): builds the bundle with
# scripts/build-web.sh (its last line of output is the bundle folder), proves the browser
# checks on the stand-in page (each of its faults must be caught), then runs the checks on the
# bundle, served with and without the isolation headers, the page check's colours and ranges
# (page_checks.py), the keyboard and mouse checks on the input probe's page and the pads' on
# the pad probe's (pad_checks.py); then builds
# examples/ against the kit's package from the bundle's ZIP under emcmake and runs each
# example's page, move_sprite's steered by keys and a click.
# Usage: tests/web/web_stage.sh BUILD_DIR JOBS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dir=$(realpath -m "$1") jobs=$2  # absolute: the examples are unpacked and built elsewhere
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
echo "---- the page check: colours on the canvas, the window's ranges on the web"
"$python" "$here/page_checks.py" "$dir/tests/web/kit-page-check-page" || exit 1
probe=$dir/tests/input/input_probe-page
echo "---- the keyboard and mouse on the input probe's page in $probe"
"$python" "$here/input_checks.py" "$probe" || exit 1
echo "---- the window on the input probe's page at a device scale of 2: fullscreen, the pointer"
"$python" "$here/window_checks.py" "$probe" || exit 1

echo "---- the gamepads on the pad probe's page, navigator.getGamepads scripted"
"$python" "$here/pad_checks.py" "$dir/tests/input/pad_probe-page" || exit 1

echo "---- the sound page: the kit's audio heard through the page's tap"
"$python" "$here/sound_checks.py" "$dir/tests/sound/sound_page-page" || exit 1

# The kit as a web user gets it: unpacked from the ZIP, examples/ copied out of the tree and
# built against it under emcmake as a project of its own, each page run in the browser.
echo "---- examples/ built with emcmake against the kit in the ZIP"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
zip=$(ls "$dir"/display-test-*-web.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || { echo "web: build-web.sh made no ZIP in $dir"; exit 1; }
(cd "$scratch" && cmake -E tar xf "$zip") || { echo "web: cannot unpack $zip"; exit 1; }
prefix=$scratch/display-test-web
for file in include/kit/kit.h lib/libkit.a lib/cmake/Kit/KitConfig.cmake \
    lib/cmake/Kit/kit_web_page.cmake share/kit/web/index.html; do
  [ -f "$prefix/$file" ] || { echo "web: the ZIP's package has no $file"; exit 1; }
done
if grep -rlF -e "$root" -e "$dir" "$prefix/lib/cmake" "$prefix/lib/pkgconfig"; then
  echo "web: the package's files above name the source or build tree"
  exit 1
fi
cp -r "$root/examples" "$scratch/src"
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds its optimiser's acorn there
# Exactly the line a user types: CMAKE_PREFIX_PATH alone finds the kit, as on the desktop
# (build-web.sh put the package's forwarding files into Emscripten's sysroot).
# The pages are then built optimised, as before, by a second configure of the same folder.
(cd "$scratch" && emcmake cmake -S src -B build -DCMAKE_PREFIX_PATH="$prefix" &&
  cmake -S src -B build -DCMAKE_BUILD_TYPE=Release) >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; echo "web: find_package(Kit) failed under emcmake"; exit 1; }
cmake --build "$scratch/build" -j "$jobs" >"$scratch/build.log" 2>&1 ||
  { tail -n 30 "$scratch/build.log"; echo "web: examples/ do not build against the web kit"; exit 1; }
"$python" "$here/example_checks.py" "$scratch"/build/*-page || exit 1
echo "---- move_sprite steered by held arrows, a click and Space in its page"
"$python" "$here/move_sprite_checks.py" "$scratch/build/move_sprite-page" || exit 1
echo "---- ball_room steered into a crate and clicked in its page"
"$python" "$here/ball_room_checks.py" "$scratch/build/ball_room-page" || exit 1
echo "---- the game (examples/game/) played in its page: a round with keys and mouse, one with a pad"
"$python" "$root/tests/game/player.py" web "$scratch/build/game/game-page" --audio-tap \
  --rounds keys,pad
