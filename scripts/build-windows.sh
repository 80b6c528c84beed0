#!/usr/bin/env bash
# The Windows build, cross-compiled with mingw-w64: display-test.exe and the Windows tests.
# Installs what is missing and builds the dependency sysroot unless it is cached (both through
# scripts/windows-deps.sh), then configures and builds. Quiet on success; the last line of
# standard output is the path of display-test.exe. On failure: the end of the failing step's
# log, its path, and status 1.
#
#   bash scripts/build-windows.sh
#   KIT_WINDOWS_BUILD_DIR=DIR  the build folder (default build-win, from the clone's top)
#   KIT_JOBS=N                 parallel jobs (default: all cores)
#   KIT_WINDOWS_CACHE=DIR      where the sysroot is cached (see scripts/windows-deps.sh)
#
# Run the tests afterwards under Wine on a private Xvfb (scripts/test.sh's windows stage):
#   tests/support/with-xvfb.sh bash tests/windows/run_under_wine.sh DIR
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

dir=${KIT_WINDOWS_BUILD_DIR:-build-win}
case $dir in /*) ;; *) dir=$root/$dir ;; esac
jobs=${KIT_JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32

tool=build-windows
# shellcheck source=cross-build.sh
. scripts/cross-build.sh

# Its stderr says what it installs or builds (minutes, on a cold cache) and why it failed.
sysroot=$(bash scripts/windows-deps.sh | tail -n 1) && [ -f "$sysroot/BUILD-INFO" ] ||
  fail "no Windows sysroot (scripts/windows-deps.sh failed)"

BuildFolderFor "$dir" mingw-w64-x86_64.cmake KIT_WINDOWS_SYSROOT "$sysroot" KIT_WINDOWS_BUILD_DIR

# Through the test stages' ccache when scripts/test.sh has set one up (CCACHE_DIR).
launcher=()
[ -n "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null &&
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
step configure "$dir/configure.log" cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DKIT_WINDOWS_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_BUILD_BENCH=OFF \
  "${launcher[@]}"
step build "$dir/build.log" cmake --build "$dir" -j "$jobs"

exe=$dir/demo/display-test.exe
[ -f "$exe" ] || fail "the build made no $exe"
# Everything is linked statically: a DLL of the toolchain's runtime or of a dependency would
# be missing on a machine that has only Windows.
imports=$("$triple-objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
foreign=$(grep -viE '^(kernel32|user32|gdi32|opengl32|winmm|imm32|ole32|oleaut32|setupapi|version|shell32|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|cfgmgr32|dwmapi|shcore|uxtheme|comctl32|comdlg32|hid|ws2_32|bcrypt|rpcrt4)\.dll$' <<<"$imports")
[ -z "$foreign" ] ||
  fail "$exe needs DLLs a bare Windows lacks: $(tr '\n' ' ' <<<"$foreign")(all: $(tr '\n' ' ' <<<"$imports"))"
echo "$exe"
