#!/usr/bin/env bash
# The web build beside the native one, in one run on one machine: the page in headless
# Chromium (SwiftShader WebGL, the browser's own 60 Hz frame clock) and the native display
# test under Xvfb with openbox (frames timed as shown by bench/pacing/swap_shim.c, as
# scripts/pacing.sh does), each for 10 s after 1.5 s of start-up, interleaved: a round runs one
# of each back to back, and which goes first turns round. Prints one table: frames shown, the
# frame interval's p50, p99 and max, and CPU (% of one core: the native process, or all of
# Chromium's processes, from /proc), each run and the median over the rounds, with the load
# before and after. Every run's per-frame intervals go to a CSV (index,time_ms,interval_ms,
# retraces) in the folder printed at the end.
#
# Usage: scripts/web-bench.sh [--bundle DIR]
#   --bundle DIR        a built bundle folder (default: build it with scripts/build-web.sh)
#   KIT_BUILD_DIR       the native build folder (default build)
#   KIT_WEB_BENCH_ROUNDS  rounds (default 3)
#   KIT_JOBS            build jobs (default 4)
# A busy machine moves every figure: run it idle.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KIT_BUILD_DIR:-build}
python=/usr/bin/python3  # Debian's, which has selenium and PIL

if [ "${1:-}" != --inside ]; then
  bundle=
  case "${1:-}" in
    --bundle) bundle=$(realpath "$2") ;;
    '') ;;
    *) echo "usage: scripts/web-bench.sh [--bundle DIR]" >&2; exit 2 ;;
  esac
  bash scripts/install-deps.sh --bench >&2
  bash scripts/install-deps.sh --web >&2
  jobs=${KIT_JOBS:-4}
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$jobs" --target display-test swap_shim >/dev/null
  [ -n "$bundle" ] || bundle=$(KIT_JOBS=$jobs bash scripts/build-web.sh | tail -n 1)
  [ -f "$bundle/index.html" ] || { echo "web-bench: no bundle in '$bundle'" >&2; exit 1; }
  exec tests/support/with-xvfb.sh --wm bash scripts/web-bench.sh --inside "$bundle" "$(realpath "$build")"
fi

bundle=$2 build=$3
rounds=${KIT_WEB_BENCH_ROUNDS:-3}
Warmup=1.5
Window=10
program=$build/demo/display-test
shim=$build/bench/pacing/swap_shim.so
out=$build/web-bench-$(date -u +%Y%m%d-%H%M%S)
mkdir -p "$out"
load_before=$(cat /proc/loadavg)
machine="$(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1); the page's WebGL2 on SwiftShader, the native build's OpenGL on llvmpipe"
ticks_per_s=$(getconf CLK_TCK)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

now_ns() { date +%s%N; }
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# native ROUND: the display test under the swap shim; figures to $out/native-ROUND.txt.
native() {
  local swaps=$out/native-$1.swaps t0 c0 t1 c1 wid cpu
  SWAP_SHIM_FILE=$swaps LD_PRELOAD=$shim "$program" >"$out/native-$1.log" 2>&1 &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  # The window comes up with the first frames; the warm-up counts from the first swap.
  timeout 30 bash -c "until [ -s '$swaps' ]; do sleep 0.01; done"
  sleep "$Warmup"
  t0=$(now_ns); c0=$(cpu_ticks "$pid")
  sleep "$Window"
  t1=$(now_ns); c1=$(cpu_ticks "$pid")
  cpu=$(awk -v c="$((c1 - c0))" -v hz="$ticks_per_s" -v ns="$((t1 - t0))" \
    'BEGIN { printf "%.1f", 100 * c / hz / (ns / 1e9) }')
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  timeout 10 tail --pid="$pid" -f /dev/null || kill "$pid"
  wait "$pid" || true
  pid=
  "$python" bench/web/web_bench.py native "$swaps" "$out/web-native-r$1.csv" --cpu "$cpu" \
    --warmup "$Warmup" --window "$Window" >"$out/native-$1.txt"
  rm -f "$swaps"
}

# web ROUND: the page in headless Chromium; figures to $out/web-ROUND.txt.
web() {
  timeout 120 "$python" bench/web/web_bench.py web "$bundle" "$out/web-page-r$1.csv" \
    --warmup "$Warmup" --window "$Window" >"$out/web-$1.txt"
}

for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) = 1 ]; then native "$round"; web "$round"; else web "$round"; native "$round"; fi
done
load_after=$(cat /proc/loadavg)

# The table: every run, then each side's median over the rounds and the p99 ratio.
"$python" - "$out" "$rounds" "$Window" <<'PY'
import statistics, sys
out, rounds, window = sys.argv[1], int(sys.argv[2]), sys.argv[3]
runs = {}
for side in ("native", "web"):
    for r in range(1, rounds + 1):
        fields = dict(kv.split("=") for kv in open("%s/%s-%d.txt" % (out, side, r)).read().split())
        runs.setdefault(side, []).append({k: float(v) for k, v in fields.items()})
names = {"native": "native, Xvfb + openbox", "web": "web, headless Chromium"}
print("| run | frames in %s s | p50 interval | p99 interval | max interval | CPU (%% of a core) |" % window)
print("|---|---|---|---|---|---|")
for side, figures in runs.items():
    for r, f in enumerate(figures, 1):
        print("| %s, round %d | %d | %.2f ms | %.2f ms | %.2f ms | %.0f |"
              % (names[side], r, f["frames"], f["p50_ms"], f["p99_ms"], f["max_ms"], f["cpu"]))
medians = {side: {k: statistics.median(f[k] for f in figures) for k in figures[0]}
           for side, figures in runs.items()}
for side, m in medians.items():
    print("| **%s, median** | %d | %.2f ms | %.2f ms | %.2f ms | %.0f |"
          % (names[side], m["frames"], m["p50_ms"], m["p99_ms"], m["max_ms"], m["cpu"]))
ratio = medians["web"]["p99_ms"] / medians["native"]["p99_ms"]
print()
print("p99 interval web / native: %.2f (target at most 1.5); web frames in %s s: %d (target %d)"
      % (ratio, window, medians["web"]["frames"], 60 * float(window)))
PY
echo "load before: $load_before"
echo "load after:  $load_after"
echo "$machine; load average at the start ${load_before% * *}, at the end ${load_after% * *}" \
  >"$out/machine.txt"
# The same pictures as the other benches' (web-timeline.png, web-histogram.png): both sides
# of the median round on one chart. `scripts/plot-bench.py DIR --out docs/bench` puts a run's
# in the README.
"$python" scripts/plot-bench.py "$out" --out "$out" --command "bash scripts/web-bench.sh" >&2
echo "per-frame intervals (CSV, one per run) and their pictures:"
echo "$out"
