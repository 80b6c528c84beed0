#!/usr/bin/env bash
# Soak: display-test's scene for a long run on a private Xvfb, sampling every second its
# resident memory (VmRSS of /proc/PID/status) and its frame-rate reading, then ending it with
# Escape. Not part of CI (ten minutes).
#
# The reading is the number the program itself prints in its top-left corner. It is taken
# from display-test-soak (tests/soak/): the same DemoMain on the same kit, with GL errors
# counted and one line a second on stdout with the program's own measuredFps, so nothing in
# display-test needs a switch and no screenshot has to be read.
#
# Usage: scripts/soak.sh [SECONDS]            (default 600; at least 70)
#   KIT_BUILD_DIR=DIR   build folder (default build); samples go to DIR/soak/samples.tsv
# Targets (exit 1 if one is missed): resident memory grows less than 1 MiB after the first
# minute; the reading is 59 or 60 from the third second on (the reading shown in the second
# second covers the start-up's first frames); no GL error; Escape ends it with status 0.
set -uo pipefail

if [ "${1:-}" = --inside ]; then
  # ---- On the Xvfb: run, sample, end ----
  build=$2 seconds=$3 out=$4
  . "$(dirname "$0")/../tests/e2e/lib.sh"
  e2e_use_build "$build"
  e2e_start "$build/tests/soak/display-test-soak"
  e2e_wait_window
  # The host's load beside each sample: on a shared machine a dip in the reading may be the
  # rasteriser (llvmpipe, one thread per core) waiting for cores, not the kit.
  printf 'second\trss_kib\tfps\tgl_errors\tload1\n' >"$out"
  start=$SECONDS
  for ((s = 1; s <= seconds; s++)); do
    while [ $((SECONDS - start)) -lt "$s" ]; do sleep 0.05; done
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_PID/status" 2>/dev/null) ||
      e2e_fail "display-test-soak ended after ${s}s"
    read -r _ fps gl <<<"$(tail -n 1 "$E2E_TMP/stdout")"
    read -r load _ </proc/loadavg
    printf '%d\t%s\t%s\t%s\t%s\n' "$s" "$rss" "${fps#fps=}" "${gl#gl_errors=}" "$load" >>"$out"
  done
  # The probe's own seconds: which reading belongs to which second of the program's life.
  cp "$E2E_TMP/stdout" "$out.readings"
  e2e_key "$E2E_WID" Escape
  e2e_wait_exit
  if [ -s "$E2E_TMP/stderr" ]; then
    echo "--- stderr:" && cat "$E2E_TMP/stderr"
  fi
  [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Escape"
  exit 0
fi

cd "$(dirname "$0")/.."
seconds=${1:-600}
[ "$seconds" -ge 70 ] || { echo "soak: at least 70 seconds (one minute to settle, then some)" >&2; exit 2; }
build=${KIT_BUILD_DIR:-build}
case $build in /*) ;; *) build=$PWD/$build ;; esac

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" -j "$(nproc)" --target display-test-soak >/dev/null || exit 1
mkdir -p "$build/soak"
out=$build/soak/samples.tsv

echo "soak: ${seconds}s of display-test-soak under Xvfb; samples in $out"
tests/support/with-xvfb.sh bash "$PWD/scripts/soak.sh" --inside "$build" "$seconds" "$out" ||
  { echo "soak: FAILED (the run itself)"; exit 1; }

awk -F'\t' -v readings="$out.readings" -v cores="$(nproc)" '
  NR == 1 { next }
  { last = $1 }
  $1 == 60 { settled = $2 }
  $1 >= 60 && $2 > peak { peak = $2 }
  $4 > gl { gl = $4 }
  $5 > load { load = $5 }
  END {
    while ((getline line < readings) > 0) {
      split(line, f, /[ =]/)
      if (f[1] + 0 >= 3 && (f[3] < 59 || f[3] > 60)) { bad++; if (bad <= 5) odd = odd " " f[3] "@" int(f[1]) "s" }
      if (f[1] + 0 >= 2 && f[1] + 0 < 3) first = f[3]
      n++
    }
    growth = peak - settled
    printf "resident memory: %d KiB at 60 s, at most %d KiB after, growth %d KiB (target < 1024)\n", settled, peak, growth
    printf "frame-rate readings: %d, first full one (start-up frames) %s; outside 59..60 from 3 s on: %d%s\n", n, first, bad, odd
    printf "GL errors: %d; highest host load (1 min) %.2f on %d cores\n", gl, load, cores
    ok = growth < 1024 && bad == 0 && gl == 0 && last > 0
    print ok ? "soak: PASSED" : "soak: FAILED"
    exit ok ? 0 : 1
  }' "$out"
