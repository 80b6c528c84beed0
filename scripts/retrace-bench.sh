#!/usr/bin/env bash
# The real display test on emulated retraces: tests/support/retrace_shim.c gives it, under
# Xvfb (which refuses vsync), a display that waits for the retrace at each rate in turn, and
# logs the retrace every frame was shown on. Prints per rate the new frames per retrace (how
# many retraces each frame stayed on screen), the retraces that repeated a frame where a new
# one was due, the frames off the due cadence, the 30 ms+ intervals, and the time from the end
# of the kit's wait (the swap call) to the retrace; then a table against the targets.
#
# Usage: scripts/retrace-bench.sh [--rows FILE] [--inside]
#   KIT_BUILD_DIR           build folder (default build)
#   RETRACE_BENCH_SECONDS   measured seconds per rate (default 60), after RETRACE_BENCH_SKIP
#                           (default 3) of start-up and measurement
#   RETRACE_BENCH_RATES     the rates (default "59.94 60.000 60.05 75 119.88 120 144")
#   RETRACE_BENCH_SWAP      the shim's swap: block (default), queue or noblock
#   RETRACE_BENCH_LOGS      a folder to keep each rate's swap log in (RATE.log)
#   BENCH_RUN_DIR           the run folder (default build/bench-runs/TIME; printed) that gets
#                           each rate's measured frames, retrace-display-test-RATEhz.csv
#                           (bench/support/frames_csv.awk's format, retraces per frame given)
#   --rows also writes the table's rows (scripts/bench.sh adds them to its table). --inside
#   skips the build and the private Xvfb (inside a display already).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KIT_BUILD_DIR:-build}

inside=0
rows=""
while [ $# -gt 0 ]; do
  case "$1" in
    --inside) inside=1 ;;
    --rows) rows=$(realpath -m "$2"); shift ;;
    *) echo "usage: scripts/retrace-bench.sh [--rows FILE] [--inside]" >&2; exit 2 ;;
  esac
  shift
done

if [ "$inside" = 0 ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j 8 --target display-test retrace_shim >/dev/null
  args=(--inside)
  [ -n "$rows" ] && args+=(--rows "$rows")
  exec tests/support/with-xvfb.sh --wm bash scripts/retrace-bench.sh "${args[@]}"
fi

shim=$(realpath "$build/tests/support/retrace_shim.so")
program=$(realpath "$build/demo/display-test")
report=bench/retrace/retrace_report.awk
run_dir=$(realpath -m "${BENCH_RUN_DIR:-$build/bench-runs/$(date -u +%Y%m%dT%H%M%SZ)}")
mkdir -p "$run_dir"
seconds=${RETRACE_BENCH_SECONDS:-60}
skip=${RETRACE_BENCH_SKIP:-3}
rates=${RETRACE_BENCH_RATES:-59.94 60.000 60.05 75 119.88 120 144}
swap=${RETRACE_BENCH_SWAP:-block}
tmp=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

note() { echo "retrace-bench: $*" >&2; }
field() { sed -n "s/^$1=//p" "$2"; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for rate in $rates; do
  note "$rate Hz ($swap swap), $skip + $seconds s"
  RETRACE_HZ=$rate RETRACE_SWAP=$swap RETRACE_LOG=$tmp/$rate.log LD_PRELOAD=$shim \
    "$program" >"$tmp/$rate.out" 2>&1 &
  pid=$!
  sleep "$(awk -v a="$skip" -v b="$seconds" 'BEGIN { print a + b + 0.5 }')"
  # An end signal ends the display test as the close box does.
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || note "display test at $rate Hz ended with status $? ($(tail -n1 "$tmp/$rate.out"))"
  pid=""
  awk -v hz="$rate" -v cap=60 -v skip="$skip" -v window="$seconds" -f "$report" "$tmp/$rate.log" \
    >"$tmp/$rate.report"
  awk -v skip="$skip" -v window="$seconds" -f bench/support/frames_csv.awk "$tmp/$rate.log" \
    >"$run_dir/retrace-display-test-${rate}hz.csv"
  if [ -n "${RETRACE_BENCH_LOGS:-}" ]; then
    mkdir -p "$RETRACE_BENCH_LOGS" && cp "$tmp/$rate.log" "$RETRACE_BENCH_LOGS/"
  fi
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# target RATE REPORT: the target of one rate and whether the report meets it.
target() {
  local r=$2
  case "$1" in
    59.94|60|60.0|60.000|60.05)
      local rep long
      rep=$(field repeated "$r"); long=$(field long_intervals "$r")
      echo "0 repeated retraces, no 33 ms interval in $seconds s|$([ "$rep" = 0 ] && [ "$long" = 0 ] && echo yes || echo NO)" ;;
    119.88)
      echo "≤ 8 off-cadence / min|$(awk -v v="$(field off_cadence_per_min "$r")" 'BEGIN { print v <= 8 ? "yes" : "NO" }')" ;;
    120|120.0|120.000)
      echo "0 off-cadence / min|$([ "$(field off_cadence "$r")" = 0 ] && echo yes || echo NO)" ;;
    144)
      echo "only 2s and 3s|$(field hist "$r" | tr ' ' '\n' | awk -F: '$1 != 2 && $1 != 3 { bad = 1 } END { print bad ? "NO" : "yes" }')" ;;
    *) echo "—|—" ;;
  esac
}

echo
echo "Display test on an emulated retrace ($swap swap; tests/support/retrace_shim.c), Xvfb + openbox;" \
  "$seconds s per rate after $skip s; load average $load_before at the start, $load_after at the end"
echo
echo "| refresh | interval, fps | retraces per frame (frames) | repeated retraces (/ min): handed over late + finished late | off-cadence (/ min) | ≥ 30 ms intervals | wait end → retrace p50 / p99 | frames late for their retrace |"
echo "|---|---|---|---|---|---|---|---|"
for rate in $rates; do
  r=$tmp/$rate.report
  printf "| %s Hz | %s, %s | %s | %s (%s): %s + %s | %s (%s) | %s | %s / %s ms | %s |\n" "$rate" \
    "$(field interval "$r")" "$(field fps "$r")" "$(field hist "$r")" \
    "$(field repeated "$r")" "$(field repeated_per_min "$r")" \
    "$(field repeated_handed_late "$r")" "$(field repeated_finished_late "$r")" \
    "$(field off_cadence "$r")" "$(field off_cadence_per_min "$r")" \
    "$(field long_intervals "$r")" "$(field lead_p50_ms "$r")" "$(field lead_p99_ms "$r")" \
    "$(field late_frames "$r")"
done
echo
{
  for rate in $rates; do
    r=$tmp/$rate.report
    IFS='|' read -r goal met <<<"$(target "$rate" "$r")"
    printf "| emulated %s Hz retrace (%s s): retraces per frame %s; repeated %s, off-cadence %s / min, ≥ 30 ms %s | %s fps | %s | %s |\n" \
      "$rate" "$seconds" "$(field hist "$r")" "$(field repeated "$r")" \
      "$(field off_cadence_per_min "$r")" "$(field long_intervals "$r")" "$(field fps "$r")" \
      "$goal" "$met"
  done
} >"$tmp/rows"
echo "| figure | measured | target | met |"
echo "|---|---|---|---|"
cat "$tmp/rows"
[ -n "$rows" ] && cp "$tmp/rows" "$rows"
echo
echo "frames: $run_dir/retrace-display-test-*hz.csv"
exit 0
