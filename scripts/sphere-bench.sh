#!/usr/bin/env bash
# The sphere's cost beside the cube's: bench/throughput drawing the display test's scene with
# its 416 lit cubes, with every cube a textured lit sphere (--variant spheres) and a bare one
# (--variant bare-spheres), paired in rounds: a round runs each figure once, back to back, in
# an order that turns round from round to round, each run on its own private Xvfb with
# openbox. Prints each run's line, then each figure's median frame time and main-thread time
# over the rounds and the median (lowest–highest) of the rounds' ratios to the cubes, with the
# load average before and after.
#
# Usage: scripts/sphere-bench.sh [--before PROGRAM]
#   --before PROGRAM     also runs PROGRAM's cubes and spheres in every round (a throughput
#                        built from another tree): the cube path before and after, paired,
#                        and the spheres before beside the cubes
#   SPHERE_BENCH_ROUNDS  rounds (default 9)
#   SPHERE_BENCH_FRAMES  timed frames a run (default 600, after 100 untimed)
#   SPHERE_BENCH_CPUS    the cores every run is pinned to (default 0-6); llvmpipe takes as
#                        many rasteriser threads
# Builds throughput in build-release (Release). A busy machine moves every figure: pair, and
# give the load.
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-release"
before=
if [ "${1:-}" = "--before" ]; then
  before=$(realpath "$2")
  shift 2
fi
rounds=${SPHERE_BENCH_ROUNDS:-9}
frames=${SPHERE_BENCH_FRAMES:-600}
cpus=${SPHERE_BENCH_CPUS:-0-6}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
{ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release &&
  cmake --build "$build" -j 4 --target throughput; } >"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; echo "sphere-bench: the build failed" >&2; exit 1; }

program=$build/bench/throughput/throughput
figures=(cubes spheres bare-spheres)
[ -n "$before" ] && figures+=(before-cubes before-spheres)
threads=$(taskset -c "$cpus" nproc)

# run FIGURE: one run; its throughput line, prefixed with the figure.
run() {
  local args=("$program" --variant "$1")
  [[ $1 = before-* ]] && args=("$before" --variant "${1#before-}")
  local line
  line=$(LP_NUM_THREADS=$threads taskset -c "$cpus" tests/support/with-xvfb.sh --wm \
    "${args[@]}" --frames "$frames" --warmup 100 | grep '^renderer=') ||
    { echo "sphere-bench: $1 did not run" >&2; exit 1; }
  echo "$1 $line"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; ++r)); do
  n=${#figures[@]}
  for ((k = 0; k < n; ++k)); do
    echo "round $((r + 1)) $(run "${figures[(k + r) % n]}")"
  done
done | tee "$log"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$log" <<'EOF'
import re, statistics, sys
runs = {}
for line in open(sys.argv[1]):
    m = re.match(r'round (\d+) (\S+) .*median_ms=([\d.]+).*main_cpu_ms=([\d.]+)', line)
    if m:
        runs.setdefault(m.group(2), {})[int(m.group(1))] = (float(m.group(3)), float(m.group(4)))
cubes = runs['cubes']
for figure, by_round in runs.items():
    frame = statistics.median(v[0] for v in by_round.values())
    main = statistics.median(v[1] for v in by_round.values())
    text = '%-13s median frame %.2f ms, main thread %.2f ms' % (figure, frame, main)
    # The spheres against the cubes; the cubes against the cubes before.
    if figure != 'cubes':
        pairs = [(v[0], cubes[r][0]) for r, v in by_round.items() if r in cubes]
        if figure == 'before-cubes':
            ratios, name = [c / v for v, c in pairs], 'cubes ÷ before'
        else:
            ratios, name = [v / c for v, c in pairs], '÷ cubes'
        text += '; %s %.2f (%.2f–%.2f)' % (name, statistics.median(ratios), min(ratios), max(ratios))
    print(text)
EOF
