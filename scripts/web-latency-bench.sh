#!/usr/bin/env bash
# Key-to-frame latency on the web: bench/latency/key_patch's page (a patch white while Space is
# held, paced at 60 fps, vsync not asked for) in headless Chromium, Space pressed
# LATENCY_PRESSES times by a script in the page (bench/latency/web_latency.py: each press's
# performance.now() taken just before its keydown is dispatched on the document), and the
# patch's pixel read from the canvas's drawing buffer at every refresh, after the kit's own
# animation frame callback. A press's latency runs to the first refresh whose rendering
# update takes a frame showing the patch; the compositor's work after it and the screen are
# not in it. Prints p50 / p99 / max, writes the latencies to the run folder and draws
# docs/bench/latency-web.png.
#
# Usage: scripts/web-latency-bench.sh
#   LATENCY_PRESSES     presses (default 200; about 70 s)
#   KIT_WEB_BUILD_DIR   the web build folder (default build-web; scripts/build-web.sh makes it)
#   BENCH_RUN_DIR       run folder (default build-web/bench-runs/TIME; printed)
#   LATENCY_PLOT        the picture (default docs/bench/latency-web.png; empty for none)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${KIT_WEB_BUILD_DIR:-build-web}
presses=${LATENCY_PRESSES:-200}
plot=${LATENCY_PLOT-docs/bench/latency-web.png}
report=bench/latency/latency_report.py

bash scripts/install-deps.sh --web
KIT_WEB_BUILD_DIR=$dir bash scripts/build-web.sh >/dev/null
page=$dir/bench/latency/key_patch-page
[ -f "$page/index.html" ] || { echo "web-latency-bench: no page in $page" >&2; exit 1; }
run_dir=$(realpath -m "${BENCH_RUN_DIR:-$dir/bench-runs/$(date -u +%Y%m%dT%H%M%SZ)}")
mkdir -p "$run_dir"
field() { sed -n "s/^$1=//p" "$2"; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
/usr/bin/python3 bench/latency/web_latency.py "$page" "$presses" "$run_dir/presses" \
  "$run_dir/refreshes" >"$run_dir/counts"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
/usr/bin/python3 "$report" report "$run_dir/presses" "$run_dir/refreshes" \
  "$run_dir/latency-web.csv" >"$run_dir/report" ||
  { echo "web-latency-bench: no refresh took a frame showing a press" >&2; exit 1; }

r=$run_dir/report c=$run_dir/counts
echo
echo "Key-to-frame latency on the web, key_patch at 60 fps in headless Chromium" \
  "(SwiftShader), $presses presses; load average $load_before at the start, $load_after at the end"
echo
echo "| run | p50 | p99 | max | min | mean | presses seen (missed) |"
echo "|---|---|---|---|---|---|---|"
printf "| web | %s ms | %s ms | %s ms | %s ms | %s ms | %s (%s) |\n" "$(field p50 "$r")" \
  "$(field p99 "$r")" "$(field max "$r")" "$(field min "$r")" "$(field mean "$r")" \
  "$(field n "$r")" "$(field missed "$r")"
echo
echo "refreshes $(field refreshes "$c"), of which took a new frame $(field taken "$c");" \
  "the kit swapped $(field frames "$c") frames meanwhile"
echo "latencies: $run_dir/latency-web.csv"
if [ -n "$plot" ]; then
  /usr/bin/python3 "$report" plot "$plot" \
    "headless Chromium, to the refresh taking the frame=$run_dir/latency-web.csv" \
    "--note=scripts/web-latency-bench.sh; $(nproc) cores, load $load_before to $load_after"
  echo "picture: $plot"
fi
