#!/usr/bin/env bash
# Runs every benchmark of bench/ and prints one table of the figures against their targets:
# the kit calls of one frame (time, allocations), the kit against the raw-OpenGL floor at
# 1×, 10× and 100× load (median frame time, ratio with its spread, peak resident memory,
# the kit's allocations per frame; beside it the floor's fastest variant, floor-best: see
# bench/floor/floor_renderer.h), the step latency of the motion workers, the display test's
# pacing, CPU use and exit times (scripts/pacing.sh) and its emulated retraces
# (scripts/retrace-bench.sh), and the web page beside the native program
# (scripts/web-bench.sh). Every timed frame goes to a CSV in one run folder
# (build/bench-runs/TIME, printed), and scripts/plot-bench.py draws the run into docs/bench/.
#
# Usage: scripts/bench.sh
#   BENCH_SHORT=1  a run of about four minutes for trying things out (2 rounds, 200 frames,
#                  1 pacing run, 10 s per retrace rate); its pictures stay in the run folder
#   KIT_BUILD_DIR  build folder (default build)
#   BENCH_WEB=0    leaves out the web page (which builds the web bundle and needs Chromium)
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
  bash scripts/install-deps.sh --bench
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j 4 --target display-test floor throughput kit_calls step_latency \
    swap_shim >/dev/null
  cmake --build "$build" -j 4 --target retrace_shim >/dev/null  # scripts/retrace-bench.sh
  BENCH_RUN_DIR=$(realpath -m "$build/bench-runs/$(date -u +%Y%m%dT%H%M%SZ)")
  export BENCH_RUN_DIR
  exec tests/support/with-xvfb.sh --wm bash scripts/bench.sh --inside
fi

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
short=${BENCH_SHORT:-0}
if [ "$short" = 1 ]; then
  rounds=${BENCH_ROUNDS:-2}; frames1=${BENCH_FRAMES:-200}; pacing_runs=${BENCH_PACING_RUNS:-1}
  export RETRACE_BENCH_SECONDS=${RETRACE_BENCH_SECONDS:-10}
else
  rounds=${BENCH_ROUNDS:-5}; frames1=${BENCH_FRAMES:-600}; pacing_runs=${BENCH_PACING_RUNS:-3}
fi
loads=(1 10 100)
# kit ÷ floor targets by load: 0.80 at 1×, 0.85 above
ratio_target() { [ "$1" = 1 ] && echo 0.80 || echo 0.85; }
run_dir=${BENCH_RUN_DIR:?scripts/bench.sh --inside needs BENCH_RUN_DIR}
mkdir -p "$run_dir"
machine="$(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1), OpenGL on llvmpipe (LP_NUM_THREADS=${LP_NUM_THREADS:-unset: one per core})"
echo "$machine; load average at the start $load_before" >"$run_dir/machine.txt"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

note() { echo "bench: $*" >&2; }
note "run folder $run_dir"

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
      loadavg=$(cut -d' ' -f1 /proc/loadavg)
      "${run[@]}" --load "$load" --frames "$frames" --warmup 30 \
        --csv "$run_dir/throughput-$renderer-${load}x-r$round.csv" | grep '^renderer=' |
        sed "s/^/round=$round loadavg=$loadavg /" >>"$tmp/runs.txt" || note "$renderer at ${load}x failed"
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
# ratios LOAD [OVER [UNDER]]: each round's OVER ÷ UNDER median frame time (kit ÷ floor
# unless named), sorted.
ratios() {
  awk -v l="$1" -v over="${2:-kit}" -v under="${3:-floor}" '
    { delete f; for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } }
    f["load"] == l { m[f["round"] " " f["renderer"]] = f["median_ms"]; rounds[f["round"]] = 1 }
    END { for (r in rounds) if (m[r " " under] > 0 && m[r " " over] != "") print m[r " " over] / m[r " " under] }' \
    "$tmp/runs.txt" | sort -g
}
# ratio LOAD [OVER [UNDER]]: the median of the rounds' ratios.
ratio() { ratios "$@" | awk '{ v[NR] = $1 } END { if (NR) printf "%.3f\n", v[int((NR + 1) / 2)]; else print "-" }'; }
# spread LOAD [OVER [UNDER]]: the lowest and highest of the rounds' ratios.
spread() { ratios "$@" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { if (NR) printf "%.3f–%.3f\n", lo, hi; else print "-" }'; }
# The kit's files are drawn against their target (the floor's median of the same round times
# the target ratio), the floor's against none.
awk -v t1="$(ratio_target 1)" -v t="$(ratio_target 10)" '
  { delete f; for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] }
    file = "throughput-" f["renderer"] "-" f["load"] "x-r" f["round"] ".csv"
    if (f["renderer"] == "floor") floor[f["round"] " " f["load"]] = f["median_ms"]
    renderer[file] = f["renderer"]; key[file] = f["round"] " " f["load"]; load[file] = f["load"] }
  END { print "file,target_ms"
    for (file in renderer) {
      under = floor[key[file]]
      if (renderer[file] == "kit" && under != "") printf "%s,%.3f\n", file, under * (load[file] == 1 ? t1 : t)
      else print file ","
    } }' "$tmp/runs.txt" >"$run_dir/targets.csv"
cp "$tmp/runs.txt" "$run_dir/throughput-runs.txt"

# ---- pacing ----
for run in $(seq 1 "$pacing_runs"); do
  note "pacing run $run of $pacing_runs (about 45 s)"
  bash scripts/pacing.sh --inside --summary "$tmp/pacing.$run.env" --round "$run" >"$tmp/pacing.txt"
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

load_after=$(cut -d' ' -f1-3 /proc/loadavg)
echo "$machine; load average at the start $load_before, at the end $load_after" >"$run_dir/machine.txt"
{
echo
echo "Machine: $machine; load average $load_before at the start, $load_after at the end"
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
  r=$(ratio "$load"); t=$(ratio_target "$load")
  printf "| kit ÷ floor at %s× (%s cubes, %s sprites), uncapped: median frame time %s / %s ms (medians of %s paired rounds; spread of the rounds' ratios %s) | %s | ≤ %s | %s |\n" \
    "$load" "$((416 * load))" "$((64 * load))" "$k" "$f" "$rounds" "$(spread "$load")" "$r" \
    "$t" "$(verdict "$r" "$t" le)"
done
for load in "${loads[@]}"; do
  a=$(value kit "$load" allocs_per_frame)
  printf "| at %s×: peak resident memory kit / floor (VmHWM); kit operator new per timed frame | %s / %s MB; %s | —; 0 | %s |\n" \
    "$load" "$(value kit "$load" peak_rss_mb)" "$(value floor "$load" peak_rss_mb)" "$a" \
    "$(verdict "$a" 0 le)"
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
echo "| load | renderer | avg fps | median ms | p99 ms | p99.9 ms | 1 % low fps | 0.1 % low fps | main thread CPU ms/frame | peak RSS MB | load average |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for load in "${loads[@]}"; do
  for renderer in floor floor-best kit; do
    printf "| %s× | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n" "$load" "$renderer" \
      "$(value $renderer "$load" fps)" "$(value $renderer "$load" median_ms)" \
      "$(value $renderer "$load" p99_ms)" "$(value $renderer "$load" p999_ms)" \
      "$(value $renderer "$load" low1_fps)" "$(value $renderer "$load" low01_fps)" \
      "$(value $renderer "$load" main_cpu_ms)" "$(value $renderer "$load" peak_rss_mb)" \
      "$(value $renderer "$load" loadavg)"
  done
done
echo
cat "$tmp/pacing.txt"
awk '/^\| figure /{ exit } { print }' "$tmp/retrace.txt"  # the per-rate table of retrace-bench.sh
} | tee "$run_dir/table.md"

# ---- the web page beside the native program (scripts/web-bench.sh); BENCH_WEB=0 skips it ----
if [ "${BENCH_WEB:-1}" != 0 ]; then
  note "web page and native display test"
  if KIT_BUILD_DIR=$build bash scripts/web-bench.sh >"$tmp/web.txt" 2>"$tmp/web.log" &&
     web_out=$(tail -n 1 "$tmp/web.txt") && [ -d "$web_out" ]; then
    cp "$web_out"/web-*.csv "$run_dir"/
    grep '^|' "$tmp/web.txt" >"$run_dir/web-table.md"
    cat "$run_dir/web-table.md"
  else
    note "the web bench failed, its pictures are left out: $(tail -n 5 "$tmp/web.log")"
  fi
fi

# ---- the pictures ----
plots=$run_dir/plots
[ "$short" = 1 ] || plots=docs/bench
command="bash scripts/bench.sh"
[ "$short" = 1 ] && command="BENCH_SHORT=1 $command"
/usr/bin/python3 scripts/plot-bench.py "$run_dir" --out "$plots" --command "$command" >&2
echo
echo "frames, table and pictures: $run_dir${plots:+ (pictures in $plots)}"
