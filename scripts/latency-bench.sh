#!/usr/bin/env bash
# Key-to-frame latency: bench/latency/key_patch (a patch white while Space is held, paced at
# 60 fps) under Xvfb + openbox, Space pressed LATENCY_PRESSES times from outside through XTest
# (bench/latency/press_keys.c, each press timed just before it is sent), and every swap
# logged with the patch's pixel read just before it (bench/pacing/swap_shim.c,
# SWAP_SHIM_PIXEL). A press's latency runs to the return of the swap of the first frame
# showing the patch. Two runs: vsync refused (Xvfb's own answer: the cap alone paces, a
# swap returns once the frame has reached the X server) and on the emulated 60 Hz retrace
# (tests/support/retrace_shim.c: vsync granted, the swap returns at the retrace that shows
# the frame). Prints p50 / p99 / max per run, writes each run's latencies to the run folder and
# draws docs/bench/latency.png.
#
# Usage: scripts/latency-bench.sh [--inside]
#   LATENCY_PRESSES  presses per run (default 200; about 50 s a run)
#   KIT_BUILD_DIR    build folder (default build)
#   BENCH_RUN_DIR    run folder (default build/bench-runs/TIME; printed)
#   LATENCY_PLOT     the picture (default docs/bench/latency.png; empty for none)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KIT_BUILD_DIR:-build}

if [ "${1:-}" != "--inside" ]; then
  bash scripts/install-deps.sh --bench
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j 4 --target key_patch press_keys swap_shim retrace_shim >/dev/null
  exec tests/support/with-xvfb.sh --wm bash scripts/latency-bench.sh --inside
fi

presses=${LATENCY_PRESSES:-200}
run_dir=$(realpath -m "${BENCH_RUN_DIR:-$build/bench-runs/$(date -u +%Y%m%dT%H%M%SZ)}")
plot=${LATENCY_PLOT-docs/bench/latency.png}
mkdir -p "$run_dir"
program=$(realpath "$build/bench/latency/key_patch")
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

# run NAME [ENV...]: one run of the program with the swap shim first (it sees the whole swap,
# the emulated retrace's wait included) and any environment given.
run() {
  local name=$1 wid="" deadline
  shift
  note "$name: $presses presses"
  env SWAP_SHIM_FILE="$tmp/$name.swaps" SWAP_SHIM_PIXEL=32,32 "$@" "$program" \
    >"$tmp/$name.out" 2>&1 &
  pid=$!
  deadline=$((SECONDS + 20))
  until wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) && [ -n "$wid" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { note "$name: no window"; cat "$tmp/$name.out" >&2; exit 1; }
    sleep 0.1
  done
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sleep 2  # past start-up and the pacing's first measures
  "$press" "$presses" "$tmp/$name.presses"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  /usr/bin/python3 "$report" report "$tmp/$name.presses" "$tmp/$name.swaps" "$run_dir/latency-$name.csv" \
    >"$tmp/$name.report" || { note "$name: no frame showed a press"; cat "$tmp/$name.out" >&2; exit 1; }
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
run no-vsync LD_PRELOAD="$swap_shim"
run retrace-60hz LD_PRELOAD="$swap_shim:$retrace_shim" RETRACE_HZ=60 KEY_PATCH_VSYNC=1
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo
echo "Key-to-frame latency, key_patch at 60 fps, Xvfb + openbox, $presses presses a run;" \
  "load average $load_before at the start, $load_after at the end"
echo
echo "| run | p50 | p99 | max | min | mean | presses seen (missed) |"
echo "|---|---|---|---|---|---|---|"
for name in no-vsync retrace-60hz; do
  r=$tmp/$name.report
  printf "| %s | %s ms | %s ms | %s ms | %s ms | %s ms | %s (%s) |\n" "$name" "$(field p50 "$r")" \
    "$(field p99 "$r")" "$(field max "$r")" "$(field min "$r")" "$(field mean "$r")" \
    "$(field n "$r")" "$(field missed "$r")"
done
echo
echo "latencies: $run_dir/latency-*.csv"
if [ -n "$plot" ]; then
  /usr/bin/python3 "$report" plot "$plot" "vsync refused (cap 60)=$run_dir/latency-no-vsync.csv" \
    "emulated 60 Hz retrace (vsync granted)=$run_dir/latency-retrace-60hz.csv" \
    "--note=scripts/latency-bench.sh; $(nproc) cores, load $load_before to $load_after"
  echo "picture: $plot"
fi
