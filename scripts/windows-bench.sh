#!/usr/bin/env bash
# The Windows build's frame time and pacing beside the native build's, in one run on one
# machine: bench/paced/paced_run built natively and cross-built with mingw-w64, run on one
# private Xvfb with openbox, natively and under Wine in turn. Prints one table: the uncapped
# frame time (median, p99) and, paced at 60 for 10 s, the frames shown, the p99 distance of an
# interval from its 16/17 ms slot and the drift, with `uptime` before and after.
#
# Usage: scripts/windows-bench.sh
#   WINDOWS_BENCH_ROUNDS  rounds (default 3). A round runs each figure's pair back to back,
#                         native and Wine (which goes first turns round), so a pair meets the
#                         same machine; the table gives each side's median over the rounds
#                         and the median of the rounds' Wine ÷ native ratios
#   WINDOWS_BENCH_FRAMES  timed frames per uncapped run (default 600, after 30 untimed)
# Builds in build-bench-native and build-bench-win. Both builds draw through the same Mesa
# llvmpipe on the same cores (Wine hands its OpenGL to the host's), so what differs is the
# system layer: SDL's Windows side, Wine's WGL and window, the waits of the kit's pacing.
# A busy machine moves every figure: run it idle.
set -euo pipefail
cd "$(dirname "$0")/.."
native=build-bench-native
win=build-bench-win

if [ "${1:-}" != "--inside" ]; then
  bash scripts/install-deps.sh >&2
  sysroot=$(bash scripts/windows-deps.sh | tail -n1)
  log=$(mktemp)
  # quiet SUMMARY COMMAND...: the command's output only when it fails.
  quiet() { "${@:2}" >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "windows-bench: $1 failed" >&2; exit 1; }; }
  quiet "native configure" cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  quiet "native build" cmake --build "$native" -j 8 --target paced_run
  quiet "Windows configure" cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DKIT_WINDOWS_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  quiet "Windows build" cmake --build "$win" -j 8 --target paced_run
  rm -f "$log"
  exec tests/support/with-xvfb.sh --wm bash scripts/windows-bench.sh --inside
fi

uptime_before=$(uptime)
rounds=${WINDOWS_BENCH_ROUNDS:-3}
frames=${WINDOWS_BENCH_FRAMES:-600}
RunLimit=90  # seconds: a paced run takes 12–14 s, an uncapped one a few
tmp=$(mktemp -d)
. scripts/wine-env.sh
trap 'wine_env_stop; rm -rf "$tmp"' EXIT
wine_env_start "$tmp/wine"

note() { echo "windows-bench: $*" >&2; }

# run SIDE FIGURE: one run of paced_run; its line on standard output.
run() {
  local program args
  case "$2" in
    uncapped) args=(uncapped --frames "$frames" --warmup 30) ;;
    paced) args=(paced --fps 60 --seconds 10) ;;
    warm) args=(uncapped --frames 30 --warmup 0) ;;
  esac
  case "$1" in
    native) program=("$native/bench/paced/paced_run") ;;
    # The loader wine_env_run starts, named here so that `timeout` can run it.
    wine) program=("$WINE_ENV_LOADER" "$win/bench/paced/paced_run.exe") ;;
  esac
  local status=0
  timeout "$RunLimit" "${program[@]}" "${args[@]}" >"$tmp/out" 2>>"$tmp/$1.log" || status=$?
  [ "$status" = 0 ] || note "$1 $2: exit $status; $(tail -n 3 "$tmp/$1.log" | tr '\n' ' ')"
  grep '^run=' "$tmp/out" || true
}

# Untimed first runs: Wine loads its libraries and Mesa compiles its shaders once.
run native warm >/dev/null
run wine warm >/dev/null
sides=(native wine)
for round in $(seq 1 "$rounds"); do
  for figure in uncapped paced; do
    for turn in 0 1; do
      side=${sides[$(( (round + turn + 1) % 2 ))]}
      note "round $round of $rounds: $figure, $side"
      run "$side" "$figure" | sed "s/^/round=$round side=$side /" >>"$tmp/runs.txt"
    done
  done
done

# values SIDE RUN KEY: that key of every round's run, one a line, in round order.
values() {
  awk -v side="$1" -v run="$2" -v key="$3" '
    { delete f; for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } }
    f["side"] == side && f["run"] == run && (key in f) { print f["round"], f[key] }' \
    "$tmp/runs.txt" | sort -n | cut -d' ' -f2
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }
# ratio RUN KEY [abs]: the median of the rounds' Wine ÷ native ratios ("abs": of magnitudes).
ratio() {
  awk -v run="$1" -v key="$2" -v magnitude="${3:-}" '
    { delete f; for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } }
    f["run"] == run && (key in f) {
      v = f[key] + 0; if (magnitude && v < 0) v = -v
      x[f["round"] " " f["side"]] = v; rounds[f["round"]] = 1 }
    END { for (r in rounds) if ((r " native") in x && (r " wine") in x && x[r " native"] != 0)
            print x[r " wine"] / x[r " native"] }' "$tmp/runs.txt" |
    sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "%.2f\n", v[int((NR + 1) / 2)]; else print "—" }'
}
row() {  # row LABEL RUN KEY UNIT [abs]
  local unit=${4:+ $4}
  printf "| %s | %s%s | %s%s | %s |\n" "$1" \
    "$(values native "$2" "$3" | median)" "$unit" "$(values wine "$2" "$3" | median)" "$unit" \
    "$(ratio "$2" "$3" "${5:-}")"
}

echo
echo "Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1);" \
  "OpenGL on llvmpipe for both; $("$WINE_ENV_LOADER" --version 2>/dev/null) on Xvfb + openbox"
echo "uptime before: $uptime_before"
echo "uptime after:  $(uptime)"
echo
echo "| figure (medians of $rounds rounds) | native (Linux) | Windows build (Wine) | Wine ÷ native |"
echo "|---|---|---|---|"
row "frame time, median (uncapped, $frames frames)" uncapped median_ms ms
row "frame time, p99 (uncapped)" uncapped p99_ms ms
row "frames shown in 10 s (paced at 60, from 1.5 s after start)" paced frames ""
row "p99 distance of a frame interval from its 16/17 ms slot" paced p99_slot_ms ms
row "drift over 10 s (ratio of magnitudes)" paced drift_ms ms abs
row "time until the kit's pacing settled (left measuring the retrace)" paced settle_s s
row "frames shown in the 10 s from 1.5 s after it settled" paced steady_frames ""
row "p99 slot distance in those 10 s" paced steady_p99_slot_ms ms
row "drift in those 10 s (ratio of magnitudes)" paced steady_drift_ms ms abs
echo
# settled SIDE: the pacing modes and swap intervals the side's paced runs ended in.
settled() {
  echo "$(values "$1" paced pacing | sort -u | paste -sd/), swap interval" \
    "$(values "$1" paced swap_interval | sort -u | paste -sd/), reported refresh" \
    "$(values "$1" paced reported_hz | sort -u | paste -sd/) Hz"
}
echo "The kit's pacing at the end of the paced runs: native $(settled native); Wine $(settled wine)"
echo
echo "Runs:"
sed 's/^/  /' "$tmp/runs.txt"
