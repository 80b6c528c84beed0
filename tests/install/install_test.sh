#!/usr/bin/env bash
# The kit as a user gets it: installed into a scratch prefix (and unpacked from the archive
# CPack makes), examples/ built from a copy outside the source tree as a project of its own
# that finds the kit through the prefix alone, and each example run for a second on the X
# server it is given: its 640×480 window must show more than the backdrop, and Escape must end
# it with status 0. So must the README's first program, built from its code blocks. A program
# whose DemoMain is empty must link both ways and end with status 0 on its own. The game
# (examples/game/) is played to its game over screen by tests/game/player.py, with its sound
# going to a file through SDL's disk driver, and its test build from this tree one round more
# with a virtual pad. Every failure says what is missing.
#
# Usage (on with-xvfb.sh's Xvfb):
#   install_test.sh linux BUILD_DIR      the native build: cmake --install and the .tar.gz,
#                                        find_package(Kit) and kit.pc
#   install_test.sh windows BUILD_DIR    the mingw-w64 cross build: its ZIP, examples
#                                        cross-built against it and run under Wine
# KIT_EXAMPLE_SHOTS=DIR keeps a picture of each example built against the installed prefix,
# taken a second later, as DIR/NAME.png (scripts/example-screenshots.sh, for the README).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/../e2e/lib.sh"
mode=${1:?usage: install_test.sh linux|windows BUILD_DIR}
build=${2:?usage: install_test.sh linux|windows BUILD_DIR}
build=$(cd "$build" && pwd) || e2e_fail "no build folder $2"
jobs=${KIT_JOBS:-4}
examples=(spinning_cube sprite_field frame_rate sheet_walk)
interactive=move_sprite  # driven with keys and the mouse: run_move_sprite
ball_room=ball_room      # steered and clicked: run_ball_room
work=$E2E_TMP/work
mkdir -p "$work"

# step NAME LOG COMMAND...: the command's output to LOG; on failure its end and NAME.
step() {
  local name=$1 log=$2
  shift 2
  "$@" >"$log" 2>&1 && return 0
  tail -n 30 "$log" >&2
  e2e_fail "$name failed (log above)"
}

# check_layout PREFIX: the files a program needs are there, and no internal header is.
check_layout() {
  local prefix=$1 file missing=() extra
  for file in include/kit/kit.h include/kit/version.h lib/libkit.a lib/libkit_core.a \
      lib/cmake/Kit/KitConfig.cmake lib/cmake/Kit/KitConfigVersion.cmake \
      lib/cmake/Kit/KitTargets.cmake lib/pkgconfig/kit.pc; do
    [ -f "$prefix/$file" ] || missing+=("$file")
  done
  [ ${#missing[@]} -eq 0 ] || e2e_fail "not installed in $prefix: ${missing[*]}"
  ls "$prefix"/lib/kit/main.cpp.o* >/dev/null 2>&1 ||
    e2e_fail "not installed in $prefix: the kit's process entry (lib/kit/main.cpp.o*)"
  extra=$(cd "$prefix/include" && find . -type f ! -path ./kit/kit.h ! -path ./kit/version.h)
  [ -z "$extra" ] || e2e_fail "headers installed that are the kit's own business: $extra"
  # A path into this tree or its build would work here and nowhere else.
  extra=$(grep -rlF -e "$root" -e "$build" "$prefix/lib/cmake" "$prefix/lib/pkgconfig")
  [ -z "$extra" ] || e2e_fail "installed files name the source or build tree: $extra"
}

# build_project NAME SOURCE DIR CMAKE_OPTIONS...: the project SOURCE copied to DIR/src and
# built in DIR/build.
build_project() {
  local name=$1 source=$2 dir=$3
  shift 3
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$source" "$dir/src"
  if ! cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release "$@" \
      >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    e2e_fail "$name: find_package(Kit) failed (the configure log above says what it missed)"
  fi
  if ! cmake --build "$dir/build" -j "$jobs" >"$dir/build.log" 2>&1; then
    grep -E 'fatal error|No such file|undefined reference|cannot find' "$dir/build.log" |
      head -n 20 >&2
    tail -n 20 "$dir/build.log" >&2
    e2e_fail "$name: the project $(basename "$source")/ does not build against the installed kit (above: what was missing)"
  fi
}

# build_examples NAME DIR CMAKE_OPTIONS...: examples/ built in DIR.
build_examples() { build_project "$1" "$root/examples" "${@:2}"; }

# A program that calls nothing: the examples call so much of the kit that a link line in the
# wrong order (the entry after the libraries, kit_core before kit) still resolves for them.
empty=$work/empty
mkdir -p "$empty"
echo 'void DemoMain() {}' >"$empty/empty.cpp"
cat >"$empty/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(empty LANGUAGES CXX)
find_package(Kit 1 REQUIRED)
add_executable(empty empty.cpp)
target_link_libraries(empty PRIVATE kit::kit)
CMAKE

# The README's first program, as a reader copies it: its first cmake and cpp blocks.
readme=$work/readme
mkdir -p "$readme"
# block LANGUAGE: the README's first code block in LANGUAGE.
block() {
  awk -v open='```'"$1" '$0 == open { inside = 1; next } inside && /^```$/ { exit } inside' \
    "$root/README.md"
}
block cmake >"$readme/CMakeLists.txt"
block cpp >"$readme/hello.cpp"
[ -s "$readme/CMakeLists.txt" ] && [ -s "$readme/hello.cpp" ] ||
  e2e_fail "README.md has no cmake and cpp blocks for its first program"

# run_empty LABEL COMMAND...: the kit opens its window, DemoMain returns, the process ends
# with status 0 on its own.
run_empty() {
  local label=$1
  shift
  e2e_start "$@"
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] ||
    { cat "$E2E_TMP/stderr" >&2; e2e_fail "$label: exit status $E2E_STATUS, want 0"; }
  echo "$label: linked, ended on its own with status 0"
}

# drawn FILE: more than the backdrop: at least 1 % of the pixels differ from the commonest
# colour (a blank window, a frame never shown, are all one colour).
drawn() {
  local total commonest
  total=$("$E2E_CONVERT" "$1" -format '%[fx:w*h]' info:)
  commonest=$("$E2E_CONVERT" "$1" -format %c histogram:info:- | sort -rn | head -n 1 |
    awk -F: '{ print $1 + 0 }')
  [ -n "$commonest" ] && [ $((total - commonest)) -ge $((total / 100)) ]
}

# The window as the screen shows it: the root's pixels where the window is, whatever draws it.
shot=$E2E_TMP/window.png
window_drawn() {
  local x y w h
  read -r x y w h <<<"$(e2e_client_geometry "$E2E_WID")"
  [ "${w:-} ${h:-}" = "640 480" ] || return 1
  "$E2E_IMPORT" -window root -crop "${w}x${h}+${x}+${y}" +repage "png:$shot" 2>/dev/null &&
    drawn "$shot"
}

# run_example LABEL COMMAND...: start it, let it run a second, look, press Escape, status 0.
# The examples run from their build folder, where their files are (examples/assets/).
run_example() {
  local label=$1
  shift
  e2e_start "$@"
  e2e_wait_until "$label: a visible window" e2e_find_program_window
  sleep 1
  e2e_wait_until "$label: a 640x480 window showing more than the backdrop" window_drawn
  if [ -n "${KIT_EXAMPLE_SHOTS:-}" ] && [ -n "${shot_name:-}" ]; then
    sleep 1
    window_drawn || e2e_fail "$label: the window no longer shows more than the backdrop"
    cp "$shot" "$KIT_EXAMPLE_SHOTS/$shot_name.png" || e2e_fail "cannot save $shot_name.png"
  fi
  if [[ $label == sheet_walk* ]]; then
    # The figure (96x128 from (272, 176)) is picked where it shows, not in its transparent corner.
    xdotool mousemove --window "$E2E_WID" 320 240 click 1
    e2e_wait_until "$label: a click on the figure picks it" \
      grep -q '^picked: the walker at 320 240' "$E2E_TMP/stdout"
    xdotool mousemove --window "$E2E_WID" 274 178 click 1
    e2e_wait_until "$label: a click in its transparent corner picks nothing" \
      grep -q '^picked: nothing at 274 178' "$E2E_TMP/stdout"
  fi
  e2e_key "$E2E_WID" Escape
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$label: exit status $E2E_STATUS after Escape, want 0"
  if grep -q 'GL error' "$E2E_TMP/stderr"; then e2e_fail "$label: the kit reported GL errors"; fi
  # The examples' files (assets/, put beside them by kit_package_files) must be found.
  if grep -E 'kit: Load(Image|Sound)' "$E2E_TMP/stderr" >&2; then
    e2e_fail "$label: a file it names was not read"
  fi
  echo "$label: drew, ended by Escape with status 0"
}

# play_game LABEL FOLDER AUDIO_FILE_FOR_THE_PROGRAM COMMAND...: the game (examples/game/),
# started from its folder (it opens assets/ there), played by tests/game/player.py to its game
# over screen, then ended by Escape with status 0. SDL's disk audio driver writes what the game
# plays to $work/game-audio.raw (AUDIO_FILE_FOR_THE_PROGRAM is that path as the program names
# it): it must not be silence, which is all zero bytes in the kit's sample formats.
play_game() {
  local label=$1 folder=$2 audio=$3 sound
  shift 3
  rm -f "$work/game-audio.raw"
  pushd "$folder" >/dev/null || e2e_fail "no folder $folder"
  e2e_start env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" "$@"
  popd >/dev/null
  e2e_wait_until "$label: a visible window" e2e_find_program_window
  local keep=()
  [ -n "${KIT_EXAMPLE_SHOTS:-}" ] && [ -n "${shot_name:-}" ] &&
    keep=(--shot "$KIT_EXAMPLE_SHOTS/$shot_name.png")
  /usr/bin/python3 "$root/tests/game/player.py" x11 "$E2E_WID" "$E2E_TMP/stdout" "${keep[@]}" ||
    e2e_fail "$label: the player's checks failed (above)"
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$label: exit status $E2E_STATUS after Escape, want 0"
  sound=$(tr -d '\0' <"$work/game-audio.raw" 2>/dev/null | wc -c)
  [ "$sound" -gt 1000 ] ||
    e2e_fail "$label: the disk audio file holds silence ($sound bytes not zero): no sound played"
  echo "$label: played to the game over screen, $sound bytes of sound, Escape gave status 0"
}

# play_game_pad LABEL FOLDER FEED_FOR_THE_PROGRAM COMMAND...: the game's test build from this
# tree (tests/game/: the game with a virtual pad behind the kit's test seam, which the installed
# kit does not have), one round played with the pad by tests/game/player.py through the feed
# file $work/pad-feed (FEED_FOR_THE_PROGRAM is that path as the program names it), then Escape.
play_game_pad() {
  local label=$1 folder=$2 feed=$3
  shift 3
  : >"$work/pad-feed"
  pushd "$folder" >/dev/null || e2e_fail "no folder $folder"
  e2e_start env SDL_AUDIODRIVER=dummy KIT_TEST_PAD_FEED="$feed" "$@"
  popd >/dev/null
  e2e_wait_until "$label: a visible window" e2e_find_program_window
  /usr/bin/python3 "$root/tests/game/player.py" x11 "$E2E_WID" "$E2E_TMP/stdout" --rounds pad \
    --pad-feed "$work/pad-feed" || e2e_fail "$label: the player's checks failed (above)"
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$label: exit status $E2E_STATUS after Escape, want 0"
  if grep -q 'pad feed:' "$E2E_TMP/stderr"; then e2e_fail "$label: a feed line was not understood"; fi
  echo "$label: played a round with the virtual pad, Escape gave status 0"
}

# box COLOUR: the bounding box "W H X Y" of the window's pixels of exactly that colour in a new
# screenshot; "0 0 0 0" when there are none.
box() {
  local x y w h
  read -r x y w h <<<"$(e2e_client_geometry "$E2E_WID")"
  "$E2E_IMPORT" -window root -crop "${w}x${h}+${x}+${y}" +repage "png:$shot" 2>/dev/null ||
    { echo "0 0 0 0"; return; }
  # None of the colour gives a 0x0 box (and a warning).
  "$E2E_CONVERT" "$shot" -fill black +opaque "$1" -fill white -opaque "$1" -format '%@' info: \
      2>/dev/null | sed -E 's/^([1-9][0-9]*)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\1 \2 \3 \4/; t; s/.*/0 0 0 0/'
}
sprite_colour="rgb(255,220,0)"
marker_colour="rgb(255,0,255)"

# hold KEY SECONDS: the key down that long, as one press and release.
hold() {
  xdotool windowfocus --sync "$E2E_WID" 2>/dev/null || xdotool windowfocus "$E2E_WID"
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.3  # a few frames for the picture to follow
}

# run_move_sprite LABEL COMMAND...: examples/move_sprite under injected keys and clicks: the
# arrows move its sprite that way (and only that way), a click puts the marker where it was
# made, Space takes it away, typed text shows, and after Escape the position it prints is
# where the sprite was last seen. Distances are only bounded below: how far a held key moves
# the sprite follows how long the machine let it be held.
run_move_sprite() {
  local label=$1 w h x y x0 y0 mx my
  shift
  e2e_start "$@"
  e2e_wait_until "$label: a visible window" e2e_find_program_window
  e2e_wait_until "$label: the sprite on screen" eval '[ "$(box "$sprite_colour")" = "24 24 308 228" ]'
  read -r w h x0 y0 <<<"$(box "$sprite_colour")"
  hold Right 0.5
  read -r w h x y <<<"$(box "$sprite_colour")"
  { [ "$x" -ge $((x0 + 24)) ] && [ "$y" = "$y0" ]; } ||
    e2e_fail "$label: Right held moved the sprite from ($x0, $y0) to ($x, $y), want rightwards only"
  x0=$x
  hold Down 0.5
  read -r w h x y <<<"$(box "$sprite_colour")"
  { [ "$y" -ge $((y0 + 24)) ] && [ "$x" = "$x0" ]; } ||
    e2e_fail "$label: Down held moved the sprite from ($x0, $y0) to ($x, $y), want downwards only"
  y0=$y
  hold Left 0.3
  read -r w h x y <<<"$(box "$sprite_colour")"
  { [ "$x" -le $((x0 - 12)) ] && [ "$y" = "$y0" ]; } ||
    e2e_fail "$label: Left held moved the sprite from ($x0, $y0) to ($x, $y), want leftwards only"

  xdotool mousemove --window "$E2E_WID" 100 400 click 1
  e2e_wait_until "$label: the marker where the click was" \
    eval 'read -r w h mx my <<<"$(box "$marker_colour")"; [ "$w $h $mx $my" = "12 12 94 394" ]'
  hold space 0.05
  e2e_wait_until "$label: Space takes the marker away" eval '[ "$(box "$marker_colour")" = "0 0 0 0" ]'

  "$E2E_IMPORT" -window "$E2E_WID" -crop 640x24+0+0 +repage "png:$E2E_TMP/before.png" 2>/dev/null
  xdotool type --delay 50 "ok"
  sleep 0.3
  "$E2E_IMPORT" -window "$E2E_WID" -crop 640x24+0+0 +repage "png:$E2E_TMP/after.png" 2>/dev/null
  [ "$("$E2E_CONVERT" "$E2E_TMP/before.png" "$E2E_TMP/after.png" -compose difference \
      -composite -format '%[fx:maxima]' info: 2>/dev/null)" != 0 ] ||
    e2e_fail "$label: typing changed nothing in the text line"
  if [ -n "${KIT_EXAMPLE_SHOTS:-}" ] && [ -n "${shot_name:-}" ]; then
    # For the README: the marker put down again, beside the typed text (box keeps its look).
    xdotool mousemove --window "$E2E_WID" 200 300 click 1
    e2e_wait_until "$label: the marker again, for the picture" \
      eval '[ "$(box "$marker_colour")" = "12 12 194 294" ]'
    cp "$shot" "$KIT_EXAMPLE_SHOTS/$shot_name.png" || e2e_fail "cannot save $shot_name.png"
  fi

  e2e_key "$E2E_WID" Escape
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$label: exit status $E2E_STATUS after Escape, want 0"
  grep -q "^sprite at $x $y" "$E2E_TMP/stdout" ||
    e2e_fail "$label: printed '$(head -c 80 "$E2E_TMP/stdout")', want 'sprite at $x $y' (where it was seen)"
  if grep -q 'GL error' "$E2E_TMP/stderr"; then e2e_fail "$label: the kit reported GL errors"; fi
  echo "$label: moved right, down and left under held arrows, marker placed and removed, text typed, ended at ($x, $y)"
}

# run_ball_room LABEL COMMAND...: examples/ball_room under an injected held key and a click:
# Right held rolls the ball from x 0 into the crate on its right, where ObjectsCollide stops it
# (the crate's left face at 50 − 15, the ball's radius 7: x 28 at most, 27 after whole steps);
# a click on the tall crate (centre (−50, 15, 60) seen from (0, 40, −120): pixel (209, 305))
# picks it through ObjectAtPoint. After Escape the program prints where the ball stopped.
run_ball_room() {
  local label=$1 x z stops
  shift
  e2e_start "$@"
  e2e_wait_until "$label: a visible window" e2e_find_program_window
  e2e_wait_until "$label: a 640x480 window showing more than the backdrop" window_drawn
  hold Right 2.5
  xdotool mousemove --window "$E2E_WID" 209 305 click 1
  # No end anchor: a Windows program's lines end in CR LF.
  e2e_wait_until "$label: the click picks the tall crate" grep -q '^picked crate 2' "$E2E_TMP/stdout"
  if [ -n "${KIT_EXAMPLE_SHOTS:-}" ] && [ -n "${shot_name:-}" ]; then
    window_drawn || e2e_fail "$label: the window no longer shows more than the backdrop"
    cp "$shot" "$KIT_EXAMPLE_SHOTS/$shot_name.png" || e2e_fail "cannot save $shot_name.png"
  fi
  e2e_key "$E2E_WID" Escape
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$label: exit status $E2E_STATUS after Escape, want 0"
  read -r x z stops <<<"$(tr -d '\r' <"$E2E_TMP/stdout" |
    sed -nE 's/^ball at (-?[0-9]+) (-?[0-9]+), stopped ([0-9]+) times$/\1 \2 \3/p')"
  { [ -n "$x" ] && [ "$x" -ge 20 ] && [ "$x" -le 28 ] && [ "$z" = 20 ] && [ "$stops" -gt 0 ]; } ||
    e2e_fail "$label: printed '$(head -c 120 "$E2E_TMP/stdout")', want the ball stopped at the crate (x 20…28, z 20)"
  if grep -q 'GL error' "$E2E_TMP/stderr"; then e2e_fail "$label: the kit reported GL errors"; fi
  if grep -E 'kit: LoadImage' "$E2E_TMP/stderr" >&2; then e2e_fail "$label: a texture it names was not read"; fi
  echo "$label: rolled right into the crate and stopped at x $x, picked the tall crate"
}

# archive BUILD GLOB: makes the build's CPack archive and prints its path.
archive() {
  step "cpack ($1)" "$work/package.log" cmake --build "$1" --target package
  local file
  file=$(ls "$1"/$2 2>/dev/null | head -n 1)
  [ -n "$file" ] || e2e_fail "the package target made no $2 in $1"
  echo "$file"
}

linux() {
  local prefix=$work/prefix file
  step "cmake --install" "$work/install.log" cmake --install "$build" --prefix "$prefix"
  check_layout "$prefix"

  build_examples "installed prefix" "$work/examples" -DCMAKE_PREFIX_PATH="$prefix"
  build_project "installed prefix" "$empty" "$work/empty-cmake" -DCMAKE_PREFIX_PATH="$prefix"
  run_empty "empty DemoMain (CMake)" "$work/empty-cmake/build/empty"
  build_project "installed prefix" "$readme" "$work/readme-cmake" -DCMAKE_PREFIX_PATH="$prefix"
  run_example "the README's first program" "$work/readme-cmake/build/hello"
  cd "$work/examples/build" || exit 1
  for example in "${examples[@]}"; do
    shot_name=$example run_example "$example (installed)" "$work/examples/build/$example"
  done
  shot_name=$interactive run_move_sprite "$interactive (installed)" \
    "$work/examples/build/$interactive"
  shot_name=$ball_room run_ball_room "$ball_room (installed)" "$work/examples/build/$ball_room"
  shot_name=game play_game "game (installed)" "$work/examples/build/game" "$work/game-audio.raw" \
    ./game
  play_game_pad "game's test build, with a pad" "$build/tests/game" "$work/pad-feed" \
    ./game_pad_build
  cd "$root" || exit 1

  # pkg-config's way: one compiler line.
  PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --static --cflags --libs kit \
    >"$work/pc-flags" 2>"$work/pc.log" || e2e_fail "pkg-config kit: $(cat "$work/pc.log")"
  # shellcheck disable=SC2046
  step "g++ with pkg-config --static kit" "$work/pc-build.log" \
    g++ -std=c++17 -o "$work/pc_frame_rate" "$root/examples/frame_rate.cpp" $(cat "$work/pc-flags")
  run_example "frame_rate (pkg-config)" "$work/pc_frame_rate"
  # shellcheck disable=SC2046
  step "g++ with pkg-config --static kit, empty DemoMain" "$work/pc-empty.log" \
    g++ -std=c++17 -o "$work/pc_empty" "$empty/empty.cpp" $(cat "$work/pc-flags")
  run_empty "empty DemoMain (pkg-config)" "$work/pc_empty"

  # A dependency the package cannot find is named, with where Debian keeps it.
  if PKG_CONFIG_LIBDIR=$work/nowhere PKG_CONFIG_PATH= cmake -S "$work/examples/src" \
      -B "$work/no-deps" -DCMAKE_PREFIX_PATH="$prefix" >"$work/no-deps.log" 2>&1; then
    e2e_fail "find_package(Kit) succeeded with pkg-config finding none of the kit's dependencies"
  fi
  # CMake wraps the message, so its lines are joined first.
  tr -s ' \n' '  ' <"$work/no-deps.log" |
    grep -q 'pkg-config does not find what the kit links: .*sdl2 (Debian: libsdl2-dev)' ||
    { cat "$work/no-deps.log" >&2;
    e2e_fail "find_package(Kit) without SDL2 did not name what was missing"; }
  echo "find_package(Kit) without SDL2: names sdl2 and libsdl2-dev"

  # The archive, unpacked elsewhere.
  file=$(archive "$build" 'display-test-*-linux-x86_64.tar.gz') || exit 1
  mkdir -p "$work/tgz"
  tar -xzf "$file" -C "$work/tgz" || e2e_fail "cannot unpack $file"
  prefix=$(ls -d "$work"/tgz/*/ | head -n 1)
  check_layout "$prefix"
  build_examples "unpacked $(basename "$file")" "$work/examples-tgz" -DCMAKE_PREFIX_PATH="$prefix"
  cd "$work/examples-tgz/build" || exit 1
  for example in "${examples[@]}"; do
    run_example "$example (tar.gz)" "$work/examples-tgz/build/$example"
  done
  run_move_sprite "$interactive (tar.gz)" "$work/examples-tgz/build/$interactive"
  run_ball_room "$ball_room (tar.gz)" "$work/examples-tgz/build/$ball_room"
  cd "$root" || exit 1
}

windows() {
  local file prefix sysroot
  file=$(archive "$build" 'display-test-*-windows-x86_64.zip') || exit 1
  mkdir -p "$work/zip"
  (cd "$work/zip" && cmake -E tar xf "$file") || e2e_fail "cannot unpack $file"
  prefix=$(ls -d "$work"/zip/*/ | head -n 1)
  check_layout "$prefix"
  [ -f "$prefix/display-test.exe" ] || e2e_fail "the ZIP has no display-test.exe at its top"
  sysroot=$(sed -n 's/^KIT_WINDOWS_SYSROOT:PATH=//p' "$build/CMakeCache.txt")
  [ -d "$sysroot" ] || e2e_fail "$build names no Windows sysroot (scripts/build-windows.sh)"
  # The toolchain file searches packages in its sysroot only; Kit_DIR names the kit's.
  build_examples "unpacked $(basename "$file")" "$work/examples-zip" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKIT_WINDOWS_SYSROOT="$sysroot" \
    -DKit_DIR="$prefix/lib/cmake/Kit"
  build_project "unpacked $(basename "$file")" "$empty" "$work/empty-zip" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKIT_WINDOWS_SYSROOT="$sysroot" \
    -DKit_DIR="$prefix/lib/cmake/Kit"

  # The kit's entry brings the manifest (DPI awareness) as a resource no symbol refers to.
  for example in "${examples[@]}" "$interactive" "$ball_room"; do
    x86_64-w64-mingw32-objdump -h "$work/examples-zip/build/$example.exe" | grep -q '\.rsrc' ||
      e2e_fail "$example.exe has no resources: the kit's manifest (lib/kit/*.res) was not linked"
    # Its text, stored as it is: per-monitor DPI awareness, so the picture is drawn at the
    # screen's real pixels on a scaled display.
    grep -aq '<dpiAwareness[^>]*>PerMonitorV2' "$work/examples-zip/build/$example.exe" ||
      e2e_fail "$example.exe's manifest does not ask for per-monitor DPI awareness (v2)"
  done

  . "$root/scripts/wine-env.sh"
  wine_env_start "$work/wine" || e2e_fail "no Wine prefix"
  trap 'wine_env_stop; _e2e_cleanup' EXIT
  run_empty "empty DemoMain .exe (ZIP, Wine)" "$KIT_WINE" "$work/empty-zip/build/empty.exe"
  cd "$work/examples-zip/build" || exit 1
  for example in "${examples[@]}"; do
    run_example "$example.exe (ZIP, Wine)" "$KIT_WINE" "$work/examples-zip/build/$example.exe"
  done
  run_move_sprite "$interactive.exe (ZIP, Wine)" "$KIT_WINE" "$work/examples-zip/build/$interactive.exe"
  run_ball_room "$ball_room.exe (ZIP, Wine)" "$KIT_WINE" "$work/examples-zip/build/$ball_room.exe"
  play_game "game.exe (ZIP, Wine)" "$work/examples-zip/build/game" \
    "Z:${work//\//\\}\\game-audio.raw" "$KIT_WINE" game.exe
  play_game_pad "game's test build .exe, with a pad (Wine)" "$build/tests/game" \
    "Z:${work//\//\\}\\pad-feed" "$KIT_WINE" game_pad_build.exe
  cd "$root" || exit 1
}

case $mode in
  linux) linux ;;
  windows) windows ;;
  *) e2e_fail "unknown mode $mode (linux or windows)" ;;
esac
echo PASS
