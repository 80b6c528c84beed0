#!/usr/bin/env bash
# Frame pacing of the real display test, seen from outside the program: every swap is timed
# by an LD_PRELOAD shim (bench/pacing/swap_shim.c) while the test runs under Xvfb and openbox.
# Prints frames in 10 s, the interval histogram, the p99 distance of intervals from their
# 16/17 ms slot, the drift, the process's CPU use shown and minimised, the same for the
# floor renderer paced at 60, and the time from Escape and from the close box to exit.
#
# Usage: scripts/pacing.sh [--summary FILE] [--program PATH] [--round N]
#   Every shown frame of the measured 10 s goes to pacing-display-test-60fps.csv and
#   pacing-floor-60fps.csv (frames_csv.awk's format; -rN added with --round N) in the run
#   folder BENCH_RUN_DIR (default build/bench-runs/TIME), which it prints.
#   KIT_BUILD_DIR picks the build folder (default build). --summary also writes the figures
#   as shell assignments (scripts/bench.sh reads them). --program measures another build of
#   the display test (a before/after comparison). Inside a display already, pass --inside to
#   skip the build and the private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KIT_BUILD_DIR:-build}

inside=0
summary=""
program=""
round=""
while [ $# -gt 0 ]; do
  case "$1" in
    --inside) inside=1 ;;
    --summary) summary=$2; shift ;;
    --program) program=$(realpath "$2"); shift ;;
    --round) round=-r$2; shift ;;
    *) echo "usage: scripts/pacing.sh [--summary FILE] [--program PATH] [--round N] [--inside]" >&2; exit 2 ;;
  esac
  shift
done

if [ "$inside" = 0 ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j 8 --target display-test floor swap_shim >/dev/null
  args=(--inside)
  [ -n "$summary" ] && args+=(--summary "$(realpath -m "$summary")")
  [ -n "$program" ] && args+=(--program "$program")
  [ -n "$round" ] && args+=(--round "${round#-r}")
  exec tests/support/with-xvfb.sh --wm bash scripts/pacing.sh "${args[@]}"
fi

shim=$(realpath "$build/bench/pacing/swap_shim.so")
[ -n "$program" ] || program=$(realpath "$build/demo/display-test")
floor=$(realpath "$build/bench/floor/floor")
report=bench/pacing/swap_report.awk
run_dir=$(realpath -m "${BENCH_RUN_DIR:-$build/bench-runs/$(date -u +%Y%m%dT%H%M%SZ)}")
mkdir -p "$run_dir"
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

Warmup=1.5   # seconds: start-up and the fps counter's first period
Window=10
ticks_per_s=$(getconf CLK_TCK)

now_ns() { date +%s%N; }
# utime + stime of every thread, live or ended, in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# Percent of one core that process $1 uses over $2 seconds.
cpu_percent() {
  local t0 c0 t1 c1
  t0=$(now_ns); c0=$(cpu_ticks "$1")
  sleep "$2"
  t1=$(now_ns); c1=$(cpu_ticks "$1")
  awk -v c="$((c1 - c0))" -v hz="$ticks_per_s" -v ns="$((t1 - t0))" \
    'BEGIN { printf "%.1f", 100 * c / hz / (ns / 1e9) }'
}
window_of() { xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -n1; }
# Waits (at most 10 s) for process $1 to end; prints the ms since $2 (ns), or "hung".
time_to_exit() {
  local pid=$1 since=$2
  for _ in $(seq 1 2000); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null || true
      awk -v ns="$(( $(now_ns) - since ))" 'BEGIN { printf "%.1f", ns / 1e6 }'
      return
    fi
    sleep 0.005
  done
  kill "$pid" 2>/dev/null || true
  echo hung
}
field() { sed -n "s/^$1=//p" "$2"; }

# ---- the display test, shown, then minimised, then Escape ----
SWAP_SHIM_FILE=$tmp/kit.swaps LD_PRELOAD=$shim "$program" >"$tmp/kit.log" 2>&1 &
kit=$!; pids+=("$kit")
wid=$(window_of "$kit")
sleep "$Warmup"
kit_cpu=$(cpu_percent "$kit" "$Window")
awk -v skip="$Warmup" -v window="$Window" -f "$report" "$tmp/kit.swaps" >"$tmp/kit.report"
awk -v skip="$Warmup" -v window="$Window" -v column=1 -f "$report" "$tmp/kit.swaps" >"$tmp/kit.release"
awk -v skip="$Warmup" -v window="$Window" -f bench/support/frames_csv.awk "$tmp/kit.swaps" \
  >"$run_dir/pacing-display-test-60fps$round.csv"

xdotool windowminimize --sync "$wid"
sleep 1
before=$(wc -l <"$tmp/kit.swaps")
min_cpu=$(cpu_percent "$kit" 5)
min_swaps=$(( $(wc -l <"$tmp/kit.swaps") - before ))

xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowmap --sync "$wid"
sleep 1
t0=$(now_ns)
xdotool key --clearmodifiers Escape
escape_ms=$(time_to_exit "$kit" "$t0")

# ---- the display test again, ended by the close box (the window manager's close) ----
"$program" >/dev/null 2>&1 &
kit2=$!; pids+=("$kit2")
wid2=$(window_of "$kit2")
sleep 2
t0=$(now_ns)
wmctrl -i -c "$wid2"
close_ms=$(time_to_exit "$kit2" "$t0")

# ---- the floor renderer paced at 60 on the same scene ----
frames=$(awk -v w="$Warmup" -v n="$Window" 'BEGIN { print int((w + n + 1) * 60) }')
SWAP_SHIM_FILE=$tmp/floor.swaps LD_PRELOAD=$shim "$floor" --pace 60 --warmup 0 --frames "$frames" \
  >"$tmp/floor.log" 2>&1 &
fl=$!; pids+=("$fl")
sleep "$Warmup"
floor_cpu=$(cpu_percent "$fl" "$Window")
wait "$fl" || true
awk -v skip="$Warmup" -v window="$Window" -f "$report" "$tmp/floor.swaps" >"$tmp/floor.report"
awk -v skip="$Warmup" -v window="$Window" -f bench/support/frames_csv.awk "$tmp/floor.swaps" \
  >"$run_dir/pacing-floor-60fps$round.csv"

cpu_ratio=$(awk -v k="$kit_cpu" -v f="$floor_cpu" 'BEGIN { printf "%.2f", (f > 0 ? k / f : 0) }')

echo "display test under Xvfb + openbox, ${Window} s after ${Warmup} s of start-up"
echo "  frames shown:        $(field frames "$tmp/kit.report") (fps $(field fps "$tmp/kit.report"))"
echo "  p99 slot distance:   $(field p99_slot_ms "$tmp/kit.report") ms (max $(field max_slot_ms "$tmp/kit.report") ms)"
echo "  drift:               $(field drift_ms "$tmp/kit.report") ms"
echo "  at the swap call:    p99 slot distance $(field p99_slot_ms "$tmp/kit.release") ms, drift $(field drift_ms "$tmp/kit.release") ms (the pacing alone, before the frame is finished)"
echo "  interval histogram:"
sed -n 's/^hist=/    /p' "$tmp/kit.report"
echo "  CPU shown:           ${kit_cpu} % of a core"
echo "  CPU minimised:       ${min_cpu} % of a core (${min_swaps} swaps in 5 s)"
echo "  Escape to exit:      ${escape_ms} ms"
echo "  close box to exit:   ${close_ms} ms"
echo "floor renderer paced at 60"
echo "  frames shown:        $(field frames "$tmp/floor.report") (p99 slot distance $(field p99_slot_ms "$tmp/floor.report") ms, drift $(field drift_ms "$tmp/floor.report") ms)"
echo "  CPU:                 ${floor_cpu} % of a core (kit/floor ${cpu_ratio})"
echo "frames: $run_dir/pacing-*-60fps$round.csv"

if [ -n "$summary" ]; then
  {
    echo "pacing_frames=$(field frames "$tmp/kit.report")"
    echo "pacing_p99_slot_ms=$(field p99_slot_ms "$tmp/kit.report")"
    echo "pacing_drift_ms=$(field drift_ms "$tmp/kit.report")"
    echo "pacing_release_p99_slot_ms=$(field p99_slot_ms "$tmp/kit.release")"
    echo "pacing_cpu_shown=$kit_cpu"
    echo "pacing_cpu_minimised=$min_cpu"
    echo "pacing_cpu_floor=$floor_cpu"
    echo "pacing_cpu_ratio=$cpu_ratio"
    echo "pacing_escape_ms=$escape_ms"
    echo "pacing_close_ms=$close_ms"
  } >"$summary"
fi
