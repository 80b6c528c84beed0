#!/usr/bin/env bash
# The one test command (the README's; .ci/run calls it). Installs what is missing, then:
#   1. plain:  the normal build and every test through CTest (first, and the quickest);
#   1b. repeat: the window-event and end-to-end tests of the plain build again, each up to 5
#              times until it fails, so that a flaky one shows here before it shows to a user
#              (about 1½ minutes with 4 jobs on a busy machine);
#   2. asan:   clang, AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite again;
#   3. tsan:   clang, ThreadSanitizer: demo_threads_test, end signals on worker threads
#              (kit_end_signal_test), the mixer between two threads (mixer_test) and on SDL's
#              audio thread (sound_output_test), and display-test for 10 s under Xvfb, ended
#              by Escape;
#   4. fuzz:   clang, libFuzzer (+ ASan + UBSan) on the real kit for a bounded number of inputs:
#              kit calls (kit_fuzz), then PNG files through LoadImage (png_fuzz), then WAV
#              and Ogg Vorbis files through LoadSound (sound_fuzz), then TrueType and
#              OpenType files through LoadFont (font_fuzz);
#   5. windows: the mingw-w64 cross build (scripts/build-windows.sh) and its tests under Wine on
#              one Xvfb (tests/windows/run_under_wine.sh): the portable suites through CTest,
#              then display-test.exe end to end (window, caption, scene, reading, four endings);
#              then the kit from the ZIP: examples/ cross-built against it, run under Wine,
#              the game played by a script (tests/game/player.py), its sound heard;
#   6. install: the kit installed and unpacked from the .tar.gz, examples/ built against each
#              as a project of its own and run under Xvfb (tests/install/install_test.sh),
#              the game played to its game over screen as under Wine;
#   7. web:    the WebAssembly build (scripts/build-web.sh) in headless Chromium
#              (tests/web/web_stage.sh): the browser checks proven on a stand-in page, then
#              the bundle's title, canvas, scene, reading, Escape, console and failure lines;
#              then examples/ built with emcmake against the kit's package from the web ZIP,
#              each page run until it draws and Escape ends it, and the game played there.
#   8. fresh:  a new Debian 12 root (mmdebstrap; cached as a tarball keyed by the packages
#              scripts/install-deps.sh names, which it has installed) with this clone copied
#              in, and there the README's two commands: scripts/run.sh (its screenshot) and
#              KIT_QUICK=1 scripts/test.sh (tests/fresh/fresh_root.sh)
# Every stage runs even when an earlier one failed; the script exits 1 if any failed, after a
# summary. A sanitizer report fails its stage (reports are fatal; see tests/sanitizers/ for
# the few suppressed, all in Mesa, X11, fontconfig or SDL).
#
# Usage: scripts/test.sh [ctest arguments...]   e.g. scripts/test.sh -LE display
#   (the arguments go to the plain and asan ctest runs)
# Environment:
#   KIT_QUICK=1        only the plain stage (for developers; ignored when CI=true)
#   KIT_STAGES="a b"   only these stages, by name (for developers; ignored when CI=true),
#                      e.g. KIT_STAGES="plain windows web"
#   KIT_BUILD_DIR=DIR  the plain build folder (default build); variants use DIR-asan, DIR-tsan,
#                      DIR-fuzz, DIR-win, DIR-web, DIR-fresh
#   KIT_JOBS=N         parallel jobs (default: all cores)
#   KIT_FUZZ_RUNS=N    kit_fuzz's inputs (default 2000, about a minute here); KIT_FUZZ_SEED=N
#   KIT_FUZZ_PNG_RUNS=N  png_fuzz's inputs (default 20000, under a minute here)
#   KIT_FUZZ_SOUND_RUNS=N  sound_fuzz's inputs (default 24000, about a minute here)
#   KIT_FUZZ_FONT_RUNS=N   font_fuzz's inputs (default 3000, about a minute and a half here)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh || exit 1

jobs=${KIT_JOBS:-$(nproc)}
build=${KIT_BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac  # tests run in their own folders
quick=${KIT_QUICK:-0}
[ "${CI:-}" = true ] && quick=0
fuzz_runs=${KIT_FUZZ_RUNS:-2000}
png_fuzz_runs=${KIT_FUZZ_PNG_RUNS:-20000}
fuzz_seed=${KIT_FUZZ_SEED:-1}
sound_fuzz_runs=${KIT_FUZZ_SOUND_RUNS:-24000}
font_fuzz_runs=${KIT_FUZZ_FONT_RUNS:-3000}
supp=$root/tests/sanitizers

# Sanitizer reports are fatal and name the suppressions they honour. intercept_tls_get_addr=0:
# clang 14's LeakSanitizer records a bogus dynamic-TLS range for Mesa's driver on this glibc
# and then crashes scanning it ("Tracer caught signal 11", about one run in ten); the kit's
# own thread-locals are static TLS, which is still scanned.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=0:exitcode=66:second_deadlock_stack=1:suppressions=$supp/tsan.supp"

results=()
failed=0
started=$SECONDS

# stage NAME COMMAND...: runs one stage, timed, and records how it ended.
stage() {
  local name=$1 start=$SECONDS
  shift
  echo
  echo "==== $name ===="
  if "$@"; then
    results+=("$(printf '%-6s passed  (%ds)' "$name" $((SECONDS - start)))")
  else
    results+=("$(printf '%-6s FAILED  (%ds)' "$name" $((SECONDS - start)))")
    failed=1
  fi
}

# configure DIR [cmake options...]
# Compiles whose inputs have not changed come from ccache, shared by every clone on this
# machine (~/.cache/display-test/ccache): base_dir makes the clone's own paths relative and the
# working folder is not hashed, so CI's clone in another folder takes what an earlier run of
# the same sources compiled. A hit is the same object file, so nothing is tested less; on a new
# machine every compile misses and costs what it did.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/display-test/ccache}
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" \
    >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
}

clang_options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKIT_BUILD_BENCH=OFF)

plain() {
  mkdir -p "$build"
  configure "$build" && cmake --build "$build" -j "$jobs" &&
    ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
}

# The tests that meet a real window, a window manager and outside events, where a wait on a
# moment instead of a condition shows first; from the plain build.
repeat_e2e() {
  ctest --test-dir "$build" --output-on-failure -j "$jobs" -R '^(window_event_.*|.*_e2e)$' \
    --repeat until-fail:5 --no-tests=error
}

# Mesa unloads its driver before LeakSanitizer reports at exit; this keeps it mapped so that
# its leaks can be named and suppressed (tests/sanitizers/keep_libraries.c).
keep_libraries() { echo "$1/tests/sanitizers/libkeep_libraries.so"; }

asan() {
  local dir=$build-asan
  mkdir -p "$dir"
  configure "$dir" "${clang_options[@]}" -DKIT_SANITIZE=address &&
    cmake --build "$dir" -j "$jobs" &&
    LD_PRELOAD=$(keep_libraries "$dir") \
      ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

tsan() {
  local dir=$build-tsan
  mkdir -p "$dir"
  configure "$dir" "${clang_options[@]}" -DKIT_SANITIZE=thread &&
    cmake --build "$dir" -j "$jobs" --target demo_threads_test kit_end_signal_test mixer_test \
      sound_output_test display-test &&
    ctest --test-dir "$dir" --output-on-failure \
      -R '^(demo_threads_test|kit_end_signal_test|mixer_test|sound_output_test)$' \
      --no-tests=error &&
    tests/support/with-xvfb.sh bash tests/sanitizers/run_display_test.sh "$dir" 10
}

# run_fuzzer DIR NAME RUNS SEEDS [libFuzzer options...]: one target for a bounded number of
# inputs, from the committed seeds; new inputs go to a scratch corpus (DIR/corpus-NAME), the
# committed seeds stay as they are.
run_fuzzer() {
  local dir=$1 name=$2 runs=$3 seeds=$4
  shift 4
  rm -rf "$dir/corpus-$name" "$dir/artifacts-$name"
  mkdir -p "$dir/corpus-$name" "$dir/artifacts-$name"
  echo "-- $name"
  LD_PRELOAD=$(keep_libraries "$dir") tests/support/with-xvfb.sh "$dir/fuzz/$name" \
    -runs="$runs" -seed="$fuzz_seed" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts-$name/" "$@" "$dir/corpus-$name" "$seeds" \
    2>"$dir/fuzz-$name.log"
  local status=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::average_exec_per_sec|Done )' \
    "$dir/fuzz-$name.log"
  if [ "$status" != 0 ]; then
    tail -n 80 "$dir/fuzz-$name.log"
    echo "fuzzer $name failed (status $status); the input is in $dir/artifacts-$name/:"
    ls "$dir/artifacts-$name/"
    return 1
  fi
}

# kit_fuzz: sequences of kit calls. png_fuzz: PNG files through LoadImage, sound_fuzz: WAV
# and Ogg Vorbis files through LoadSound, font_fuzz: font files through LoadFont, with
# libspng, libogg, libvorbis and FreeType built from Debian's sources into this build
# (scripts/fuzz-deps.sh), so the decoders are instrumented.
fuzz() {
  local dir=$build-fuzz sources status=0
  mkdir -p "$dir"
  sources=$(bash scripts/fuzz-deps.sh | tail -n 1) || return 1
  configure "$dir" "${clang_options[@]}" -DKIT_SANITIZE=fuzzer \
    -DKIT_SPNG_SOURCE_DIR="$sources/libspng" -DKIT_VORBIS_SOURCE_DIR="$sources" \
    -DKIT_FREETYPE_SOURCE_DIR="$sources/freetype" &&
    cmake --build "$dir" -j "$jobs" --target kit_fuzz png_fuzz sound_fuzz font_fuzz keep_libraries ||
    return 1
  run_fuzzer "$dir" kit_fuzz "$fuzz_runs" fuzz/corpus ||
    { echo "replay it call by call: KIT_FUZZ_TRACE=1 tests/support/with-xvfb.sh $dir/fuzz/kit_fuzz FILE"
      status=1; }
  run_fuzzer "$dir" png_fuzz "$png_fuzz_runs" fuzz/png_corpus -dict=fuzz/png.dict ||
    { echo "replay it: tests/support/with-xvfb.sh $dir/fuzz/png_fuzz FILE; once fixed, add it" \
           "to fuzz/png_corpus/ as regression_WHAT.png"
      status=1; }
  run_fuzzer "$dir" sound_fuzz "$sound_fuzz_runs" fuzz/sound_corpus ||
    { echo "replay it: tests/support/with-xvfb.sh $dir/fuzz/sound_fuzz FILE; once fixed, add it" \
           "to fuzz/sound_corpus/ as regression_WHAT"
      status=1; }
  run_fuzzer "$dir" font_fuzz "$font_fuzz_runs" fuzz/font_corpus -dict=fuzz/font.dict ||
    { echo "replay it: tests/support/with-xvfb.sh $dir/fuzz/font_fuzz FILE; once fixed, add it" \
           "to fuzz/font_corpus/ as regression_WHAT"
      status=1; }
  return $status
}

# The Windows build under Wine. Every wait has a guard (CTest's timeouts, the end-to-end
# test's hang guards); this one bounds the whole stage, Wine's start included. A crash fails
# its test: wine-env.sh turns the debugger off, so no winedbg dialog waits for anyone.
windows() {
  local dir=$build-win
  KIT_WINDOWS_BUILD_DIR=$dir KIT_JOBS=$jobs bash scripts/build-windows.sh || return 1
  timeout -k 10 600 tests/support/with-xvfb.sh bash tests/windows/run_under_wine.sh "$dir" "$jobs" ||
    return 1
  timeout -k 10 420 tests/support/with-xvfb.sh --wm \
    --wm-config tests/windows/openbox-keys-to-client.xml \
    bash tests/install/install_test.sh windows "$dir"
}

# The kit as a package, from the plain build (configured and built here when that stage has
# not; otherwise this build has nothing to do).
install_test() {
  mkdir -p "$build"
  configure "$build" && cmake --build "$build" -j "$jobs" &&
    KIT_JOBS=$jobs timeout -k 10 300 tests/support/with-xvfb.sh \
      bash tests/install/install_test.sh linux "$build"
}

# The web build in headless Chromium. Every wait in the checks has its guard; this one bounds
# the whole stage, the build (a cold sysroot included) and the browser's start.
web() {
  timeout -k 10 900 bash tests/web/web_stage.sh "$build-web" "$jobs"
}

# A fresh machine: the README's two commands in a new root. Bounded: the bootstrap (a few
# minutes when the package list changed), the build and the plain suite inside.
# Inside such a root (the whole test command run there) it is skipped: it would only make the
# same root again, inside itself.
fresh() {
  [ "${KIT_FRESH_ROOT:-}" = 1 ] && { echo "inside a fresh root already: skipped"; return 0; }
  timeout -k 10 2400 bash tests/fresh/fresh_root.sh "$build-fresh" "$jobs"
}

wanted=${KIT_STAGES:-}
[ "${CI:-}" = true ] && wanted=""
[ "$quick" = 1 ] && [ -z "$wanted" ] && wanted=plain
# want NAME: the stage runs (every stage unless KIT_STAGES or KIT_QUICK chose some).
want() { [ -z "$wanted" ] || [[ " $wanted " == *" $1 "* ]]; }

want plain && stage plain plain "$@"
want repeat && stage repeat repeat_e2e
want asan && stage asan asan "$@"
want tsan && stage tsan tsan
want fuzz && stage fuzz fuzz
want windows && stage windows windows
want install && stage install install_test
want web && stage web web
want fresh && stage fresh fresh
[ "$quick" = 1 ] && [ -z "${KIT_STAGES:-}" ] &&
  echo "KIT_QUICK=1: repeat, sanitizer, fuzzer, Windows, install and web stages skipped"

echo
echo "==== summary ($((SECONDS - started))s) ===="
printf '%s\n' "${results[@]}"
exit "$failed"
