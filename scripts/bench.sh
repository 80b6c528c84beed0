#!/usr/bin/env bash
# Runs every benchmark of bench/ and prints one table of the figures against their targets:
# the kit calls of one frame (time, allocations), the kit against the raw-OpenGL floor at
# 1×, 4× and 10× load (median frame time, ratio; beside it the floor's fastest variant,
# floor-best: see bench/floor/floor_renderer.h), the step latency of the motion workers,
# and the display test's pacing, CPU use and exit times (scripts/pacing.sh).
#
# Usage: scripts/bench.sh
#   KIT_BUILD_DIR  build folder (default build)
#   BENCH_ROUNDS   throughput rounds (default 5): each round runs every load once on each
#                  renderer (floor, floor-best, kit), back to back (which goes first turns
#                  round), so each round's runs meet the same machine; a ratio is the median
#                  of the rounds' ratios
#   BENCH_FRAMES   timed frames per throughput run at 1× (default 600; fewer at higher loads)
#   BENCH_PACING_RUNS  runs of scripts/pacing.sh (default 3); the table takes each figure's
#                  median, the report of the last run is printed below it
# Runs on a private Xvfb with openbox. A busy machine moves the figures: run it idle.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KIT_BUILD_DIR:-build}

if [ "${1:-}" != "--inside" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j 8 --target display-test floor throughput kit_calls step_latency \
    swap_shim >/dev/null
  cmake --build "$build" -j 8 --target retrace_shim >/dev/null  # scripts/retrace-bench.sh
  exec tests/support/with-xvfb.sh --wm bash scripts/bench.sh --inside
fi

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
rounds=${BENCH_ROUNDS:-5}
frames1=${BENCH_FRAMES:-600}
loads=(1 4 10)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

note() { echo "bench: $*" >&2; }

# ---- kit calls and step latency (Google Benchmark, CSV) ----
note "kit calls"
"$build/bench/kit_calls/kit_calls" --benchmark_format=csv >"$tmp/kit_calls.csv" 2>"$tmp/kit_calls.log" ||
  { cat "$tmp/kit_calls.log" >&2; }
note "step latency"
"$build/bench/step_latency/step_latency" --benchmark_format=csv >"$tmp/step.csv" 2>"$tmp/step.log" ||
  { cat "$tmp/step.log" >&2; }
# csv_field FILE BENCHMARK COLUMN: one value from Google Benchmark's CSV output.
csv_field() {
  awk -F, -v name="$2" -v col="$3" '
    NR == 1 || /^name,/ { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); idx[h] = i }; next }
    { n = $1; gsub(/"/, "", n); sub(/\/.*/, "", n) }
    n == name && (col in idx) { print $(idx[col]); exit }' "$1"
}

# ---- throughput: floor and kit, interleaved ----
for round in $(seq 1 "$rounds"); do
  for load in "${loads[@]}"; do
    frames=$(( frames1 / load > 100 ? frames1 / load : 100 ))
    renderers=(floor kit floor-best)
    for turn in 0 1 2; do
      renderer=${renderers[$(( (round + turn) % 3 ))]}
      note "throughput round $round load ${load}x $renderer"
      case "$renderer" in
        floor) run=("$build/bench/floor/floor") ;;
        floor-best) run=("$build/bench/floor/floor" --variant best) ;;
        kit) run=("$build/bench/throughput/throughput") ;;
      esac
      "${run[@]}" --load "$load" --frames "$frames" --warmup 30 | grep '^renderer=' |
        sed "s/^/round=$round /" >>"$tmp/runs.txt" || note "$renderer at ${load}x failed"
    done
  done
done
# value RENDERER LOAD KEY: the KEY of the run whose median frame time is the median of its rounds.
value() {
  awk -v r="$1" -v l="$2" -v key="$3" '
    { delete f; for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } }
    f["renderer"] == r && f["load"] == l { print f["median_ms"], f[key] }' "$tmp/runs.txt" |
    sort -n | awk '{ v[NR] = $2 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'
}
# ratio LOAD [OVER [UNDER]]: the median over the rounds of OVER ÷ UNDER median frame time
# (kit ÷ floor unless named).
ratio() {
  awk -v l="$1" -v over="${2:-kit}" -v under="${3:-floor}" '
    { delete f; for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } }
    f["load"] == l { m[f["round"] " " f["renderer"]] = f["median_ms"]; rounds[f["round"]] = 1 }
    END { for (r in rounds) if (m[r " " under] > 0 && m[r " " over] != "") print m[r " " over] / m[r " " under] }' \
    "$tmp/runs.txt" | sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "%.3f\n", v[int((NR + 1) / 2)]; else print "-" }'
}

# ---- pacing ----
pacing_runs=${BENCH_PACING_RUNS:-3}
for run in $(seq 1 "$pacing_runs"); do
  note "pacing run $run of $pacing_runs (about 45 s)"
  bash scripts/pacing.sh --inside --summary "$tmp/pacing.$run.env" >"$tmp/pacing.txt"
done
# Each figure's median over the runs ("hung" sorts above every number).
for key in $(sed 's/=.*//' "$tmp/pacing.1.env"); do
  median=$(cat "$tmp"/pacing.*.env | sed -n "s/^$key=//p" | sort -g |
    awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }')
  printf -v "$key" '%s' "$median"
done

# ---- the display test on emulated retraces: rows of their own in the table ----
note "emulated retraces (scripts/retrace-bench.sh, about 8 min)"
bash scripts/retrace-bench.sh --inside --rows "$tmp/retrace.rows" >"$tmp/retrace.txt"

# ---- the table ----
verdict() { awk -v v="$1" -v t="$2" -v op="$3" 'BEGIN {
  if (v == "" || v == "-" || v == "hung") { print "?"; exit }
  ok = (op == "le") ? v + 0 <= t + 0 : (op == "lt") ? v + 0 < t + 0 : (v - t <= 1 && t - v <= 1)
  print ok ? "yes" : "NO" }'; }
us() { awk -v v="$1" -v u="$2" 'BEGIN { if (v == "") { print ""; exit }
  f = (u == "ns") ? 0.001 : (u == "ms") ? 1000 : (u == "s") ? 1e6 : 1; printf "%.2f", v * f }'; }

handover_us=$(us "$(csv_field "$tmp/kit_calls.csv" BM_HandOver real_time)" \
  "$(csv_field "$tmp/kit_calls.csv" BM_HandOver time_unit | tr -d '"')")
handover_allocs=$(csv_field "$tmp/kit_calls.csv" BM_HandOver allocs_per_frame)
print_allocs=$(csv_field "$tmp/kit_calls.csv" BM_PrintFrameRate allocs_per_frame)
present_allocs=$(csv_field "$tmp/kit_calls.csv" BM_PresentFrame allocs_per_frame)
sprite_p99=$(csv_field "$tmp/step.csv" BM_SpriteStepLatency p99_us)
cube_p99=$(csv_field "$tmp/step.csv" BM_CubeStepLatency p99_us)

echo
echo "Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1);" \
  "OpenGL on llvmpipe (LP_NUM_THREADS=${LP_NUM_THREADS:-unset: one per core});" \
  "load average $load_before at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo
echo "| figure | measured | target | met |"
echo "|---|---|---|---|"
printf "| hand-over of one frame (64 ShowSprite, 416 PlaceObject, 416 SetObjectAngles) | %s µs | ≤ 20 µs | %s |\n" \
  "$handover_us" "$(verdict "$handover_us" 20 le)"
printf "| operator new per frame: hand-over / frame-rate print / whole frame with PresentFrame | %s / %s / %s | 0 | %s |\n" \
  "$handover_allocs" "$print_allocs" "$present_allocs" \
  "$(verdict "$(awk -v a="$handover_allocs" -v b="$print_allocs" -v c="$present_allocs" \
    'BEGIN { print a + b + c }')" 0 le)"
for load in "${loads[@]}"; do
  k=$(value kit "$load" median_ms); f=$(value floor "$load" median_ms)
  r=$(ratio "$load")
  printf "| median frame time at %s×, kit / floor (uncapped; medians of %s rounds; ratio of paired runs) | %s / %s ms, ratio %s | ≤ 1.10 | %s |\n" \
    "$load" "$rounds" "$k" "$f" "$r" "$(verdict "$r" 1.10 le)"
done
for load in "${loads[@]}"; do
  b=$(value floor-best "$load" median_ms)
  printf "| the same at %s×, kit / floor-best (direct, 8-vertex cube, flush after the cubes) | %s / %s ms, ratio %s; floor-best / floor %s | — | — |\n" \
    "$load" "$(value kit "$load" median_ms)" "$b" "$(ratio "$load" kit floor-best)" \
    "$(ratio "$load" floor-best floor)"
done
printf "| frames shown in 10 s (display test, Xvfb; medians of %s runs from here on) | %s | 600 ± 1 | %s |\n" \
  "$pacing_runs" \
  "$pacing_frames" "$(verdict "$pacing_frames" 600 near)"
printf "| p99 distance of a frame interval from its 16/17 ms slot | %s ms | ≤ 0.5 ms | %s |\n" \
  "$pacing_p99_slot_ms" "$(verdict "$pacing_p99_slot_ms" 0.5 le)"
printf "| the same at the swap call (the pace alone, before the rasteriser finishes) | %s ms | — | — |\n" \
  "$pacing_release_p99_slot_ms"
drift_abs=$(awk -v d="$pacing_drift_ms" 'BEGIN { print d < 0 ? -d : d }')
printf "| drift over 10 s | %s ms | ≤ 1 ms | %s |\n" "$pacing_drift_ms" "$(verdict "$drift_abs" 1 le)"
printf "| CPU, window shown: display test / floor paced at 60 | %s %% / %s %% = %s | ≤ 1.2 | %s |\n" \
  "$pacing_cpu_shown" "$pacing_cpu_floor" "$pacing_cpu_ratio" "$(verdict "$pacing_cpu_ratio" 1.2 le)"
printf "| CPU, window minimised | %s %% of a core | < 5 %% | %s |\n" \
  "$pacing_cpu_minimised" "$(verdict "$pacing_cpu_minimised" 5 lt)"
printf "| step request to step done, p99: sprite / cube worker | %s / %s µs | about 1 ms (1 ms polling) | — |\n" \
  "$sprite_p99" "$cube_p99"
printf "| Escape / close box to process exit (with xdotool's start) | %s / %s ms | — | — |\n" \
  "$pacing_escape_ms" "$pacing_close_ms"
cat "$tmp/retrace.rows"
echo
echo "| load | renderer | avg fps | median ms | p99 ms | p99.9 ms | 1 % low fps | 0.1 % low fps | main thread CPU ms/frame |"
echo "|---|---|---|---|---|---|---|---|---|"
for load in "${loads[@]}"; do
  for renderer in floor floor-best kit; do
    printf "| %s× | %s | %s | %s | %s | %s | %s | %s | %s |\n" "$load" "$renderer" \
      "$(value $renderer "$load" fps)" "$(value $renderer "$load" median_ms)" \
      "$(value $renderer "$load" p99_ms)" "$(value $renderer "$load" p999_ms)" \
      "$(value $renderer "$load" low1_fps)" "$(value $renderer "$load" low01_fps)" \
      "$(value $renderer "$load" main_cpu_ms)"
  done
done
echo
cat "$tmp/pacing.txt"
awk '/^\| figure /{ exit } { print }' "$tmp/retrace.txt"  # the per-rate table of retrace-bench.sh
