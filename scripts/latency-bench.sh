#!/usr/bin/env bash
# Key-to-screen latency, measured from outside: bench/latency/key_patch (a patch white while
# Space is held, paced at 60 fps, on the kit) and its peer bench/latency/naive_patch (the same
# patch in a naive SDL2 + OpenGL loop: poll, draw, swap, sleep to 1/60 s after the frame
# began), under Xvfb + openbox, interleaved in blocks in one invocation. Space is pressed
# through XTest and the window's pixel is polled on the X server until the patch shows white
# (bench/latency/press_keys.c --watch, the outside observer: no hook in the program). Every
# swap is also logged with the patch's pixel read just before it (bench/pacing/swap_shim.c,
# SWAP_SHIM_PIXEL), for the swap hook's figure beside it. Two configurations: vsync refused
# (Xvfb's own answer: the cap alone paces) and the emulated 60 Hz retrace
# (tests/support/retrace_shim.c: vsync granted, the swap returns at the retrace that shows the
# frame; the observer's moment is moved on to the retrace at or after it, the one the frame
# is shown on). Then the game (examples/game, built against the kit installed into the build
# folder) at its own cap, played: the arrows pressed in turn and the saucer's move watched
# the same way (press_keys --game). Prints p50 / p99 / max per program and configuration,
# writes every latency to the run folder and draws docs/bench/latency.png.
#
# Usage: scripts/latency-bench.sh [--inside]
#   LATENCY_PRESSES  presses per program and configuration (default 200; about 90 s each)
#   LATENCY_BLOCKS   blocks they are interleaved in (default 4: kit, naive, naive, kit, ...)
#   LATENCY_GAME_PRESSES  presses for the game (default 200; 0: no game run)
#   KIT_BUILD_DIR    build folder (default build)
#   BENCH_RUN_DIR    run folder (default build/bench-runs/TIME; printed)
#   LATENCY_PLOT     the picture (default docs/bench/latency.png; empty for none)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KIT_BUILD_DIR:-build}

if [ "${1:-}" != "--inside" ]; then
  bash scripts/install-deps.sh --bench
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j 4 >/dev/null
  # The game as a user builds it: against the installed kit.
  cmake --install "$build" --prefix "$build/latency-kit" >/dev/null
  cmake -S examples/game -B "$build/latency-game" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$(realpath "$build/latency-kit")" >/dev/null
  cmake --build "$build/latency-game" -j 4 >/dev/null
  exec tests/support/with-xvfb.sh --wm bash scripts/latency-bench.sh --inside
fi

presses=${LATENCY_PRESSES:-200}
blocks=${LATENCY_BLOCKS:-4}
run_dir=$(realpath -m "${BENCH_RUN_DIR:-$build/bench-runs/$(date -u +%Y%m%dT%H%M%SZ)}")
plot=${LATENCY_PLOT-docs/bench/latency.png}
mkdir -p "$run_dir"
kit_program=$(realpath "$build/bench/latency/key_patch")
naive_program=$(realpath "$build/bench/latency/naive_patch")
press=$(realpath "$build/bench/latency/press_keys")
swap_shim=$(realpath "$build/bench/pacing/swap_shim.so")
retrace_shim=$(realpath "$build/tests/support/retrace_shim.so")
report=bench/latency/latency_report.py
tmp=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
note() { echo "latency-bench: $*" >&2; }
field() { sed -n "s/^$1=//p" "$2"; }

# focus_window NAME: waits (20 s at most) for the window of process $pid, whose output is
# $tmp/NAME.out, focuses it and sets wid; leaves the bench when none comes.
focus_window() {
  local deadline=$((SECONDS + 20))
  until wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) && [ -n "$wid" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { note "$1: no window"; cat "$tmp/$1.out" >&2; exit 1; }
    sleep 0.1
  done
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
}

# block CONFIG PROGRAM COUNT [ENV...]: one run of PROGRAM (kit or naive) with the swap shim
# first (it sees the whole swap, the emulated retrace's wait included), COUNT presses watched
# from outside; its lines are added to the configuration's files.
block() {
  local config=$1 which=$2 count=$3 program retrace=()
  shift 3
  program=$kit_program
  [ "$which" = naive ] && program=$naive_program
  local name=$config-$which
  note "$name: $count presses"
  env SWAP_SHIM_FILE="$tmp/block.swaps" SWAP_SHIM_PIXEL=32,32 "$@" "$program" \
    >"$tmp/$name.out" 2>&1 &
  pid=$!
  focus_window "$name"
  sleep 2  # past start-up and the pacing's first measures
  [ "$config" = retrace-60hz ] && retrace=(--retrace 60)
  "$press" "$count" "$tmp/block.seen" --watch "$wid" 32,32 "${retrace[@]}"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  cat "$tmp/block.seen" >>"$tmp/$name.seen"
  cut -d' ' -f1 "$tmp/block.seen" >>"$tmp/$name.presses"
  cat "$tmp/block.swaps" >>"$tmp/$name.swaps"
}

# config NAME [ENV...]: both programs, interleaved in blocks, the order turned each block.
config() {
  local name=$1 b per first second
  shift
  per=$(((presses + blocks - 1) / blocks))
  for b in $(seq 1 "$blocks"); do
    first=kit second=naive
    [ $((b % 2)) = 0 ] && first=naive second=kit
    block "$name" "$first" "$per" "$@"
    block "$name" "$second" "$per" "$@"
  done
  for which in kit naive; do
    /usr/bin/python3 "$report" observed "$tmp/$name-$which.seen" "$run_dir/latency-$name-$which.csv" \
      >"$tmp/$name-$which.report" || { note "$name-$which: no frame seen"; exit 1; }
    /usr/bin/python3 "$report" report "$tmp/$name-$which.presses" "$tmp/$name-$which.swaps" \
      "$run_dir/latency-$name-$which-hook.csv" >"$tmp/$name-$which.hook" || true
  done
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
config no-vsync LD_PRELOAD="$swap_shim"
load_middle=$(cut -d' ' -f1-3 /proc/loadavg)
config retrace-60hz LD_PRELOAD="$swap_shim:$retrace_shim" RETRACE_HZ=60 KEY_PATCH_VSYNC=1
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# The game: started, Enter to leave its title, then the arrows.
game_presses=${LATENCY_GAME_PRESSES:-200}
if [ "$game_presses" -gt 0 ]; then
  note "game: $game_presses presses"
  (cd "$build/latency-game" && exec ./game) >"$tmp/game.out" 2>&1 &
  pid=$!
  focus_window game
  sleep 2
  xdotool key --window "$wid" Return
  sleep 1
  "$press" "$game_presses" "$tmp/game.seen" --game "$wid"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  /usr/bin/python3 "$report" observed "$tmp/game.seen" "$run_dir/latency-game.csv" \
    >"$tmp/game.report" || note "game: no move seen"
fi
load_game=$(cut -d' ' -f1-3 /proc/loadavg)

echo
echo "Key-to-screen latency at 60 fps, Xvfb + openbox, $presses presses per program and" \
  "configuration in $blocks interleaved blocks; load average $load_before at the start," \
  "$load_middle between the configurations, $load_after at the end"
echo
echo "| configuration | program | p50 | p99 | max | min | mean | presses seen (missed) | swap hook p50 / p99 / max |"
echo "|---|---|---|---|---|---|---|---|---|"
for name in no-vsync retrace-60hz; do
  for which in kit naive; do
    r=$tmp/$name-$which.report h=$tmp/$name-$which.hook
    printf "| %s | %s | %s ms | %s ms | %s ms | %s ms | %s ms | %s (%s) | %s / %s / %s ms |\n" "$name" \
      "$which" "$(field p50 "$r")" "$(field p99 "$r")" "$(field max "$r")" "$(field min "$r")" \
      "$(field mean "$r")" "$(field n "$r")" "$(field missed "$r")" "$(field p50 "$h")" \
      "$(field p99 "$h")" "$(field max "$h")"
  done
done
if [ -s "$tmp/game.report" ]; then
  r=$tmp/game.report
  printf "| game's cap (vsync refused) | examples/game | %s ms | %s ms | %s ms | %s ms | %s ms | %s (%s) | — |\n" \
    "$(field p50 "$r")" "$(field p99 "$r")" "$(field max "$r")" "$(field min "$r")" \
    "$(field mean "$r")" "$(field n "$r")" "$(field missed "$r")"
  echo "(the game's run: load average $load_game at its end)"
fi
echo
echo "latencies: $run_dir/latency-*.csv"
if [ -n "$plot" ]; then
  /usr/bin/python3 "$report" plot "$plot" \
    "kit, vsync refused (cap 60)=$run_dir/latency-no-vsync-kit.csv" \
    "naive loop, vsync refused=$run_dir/latency-no-vsync-naive.csv" \
    "kit, emulated 60 Hz retrace=$run_dir/latency-retrace-60hz-kit.csv" \
    "naive loop, emulated 60 Hz retrace=$run_dir/latency-retrace-60hz-naive.csv" \
    "--note=scripts/latency-bench.sh, seen from outside (XGetImage); $(nproc) cores, load $load_before to $load_after"
  echo "picture: $plot"
fi
