#!/usr/bin/env bash
# A frame whose work suddenly triples, on the emulated 60 Hz retrace: bench/latency/key_patch
# with every frame busy for SPIKE_WORK_MS (default 2) and every SPIKE_EVERY-th (default 60)
# for three times that, vsync granted by tests/support/retrace_shim.c, for SPIKE_SECONDS
# (default 20). From the shim's log: the repeated retraces (a frame shown more than one
# retrace after the one before), how many fall on the swap right after a spike frame, and how
# many elsewhere. A spike should cost at most its own slot.
#
# Usage: scripts/spike-bench.sh [--inside]   (KIT_BUILD_DIR: build folder, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KIT_BUILD_DIR:-build}
if [ "${1:-}" != "--inside" ]; then
  cmake --build "$build" -j 4 --target key_patch retrace_shim >/dev/null
  exec tests/support/with-xvfb.sh --wm bash scripts/spike-bench.sh --inside
fi
work=${SPIKE_WORK_MS:-2}
every=${SPIKE_EVERY:-60}
seconds=${SPIKE_SECONDS:-20}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
env LD_PRELOAD="$(realpath "$build/tests/support/retrace_shim.so")" RETRACE_HZ=60 \
  RETRACE_LOG="$tmp/swaps" KEY_PATCH_VSYNC=1 KEY_PATCH_WORK_MS="$work" \
  KEY_PATCH_SPIKE_EVERY="$every" "$build/bench/latency/key_patch" >"$tmp/out" 2>&1 &
pid=$!
sleep "$seconds"
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
# The log's lines: called real_returned returned retrace_number retrace_ns interval. Swap i
# shows the frame the program built after its frame counter reached i (the first PresentFrame
# shows nothing), so a spike frame k (k % every == 0) is swap k; its repeat lands there.
awk -v every="$every" -v skip=120 '
  $6 >= 1 { n++; number[n] = $4 }
  END {
    for (i = skip + 1; i <= n; i++) {
      gap = number[i] - number[i - 1]
      if (gap <= 1) continue
      repeats += gap - 1
      r = i % every
      if (r <= 2 || r >= every - 1) near += gap - 1; else elsewhere += gap - 1
    }
    spikes = int((n - skip) / every)
    printf "swaps %d (after the first %d), spike frames %d, repeated retraces %d: %d at a spike, %d elsewhere\n", n - skip, skip, spikes, repeats, near, elsewhere
  }' "$tmp/swaps"
echo "work $work ms a frame, ${every}th frame three times that; load average $load_before at the start, $load_after at the end"
