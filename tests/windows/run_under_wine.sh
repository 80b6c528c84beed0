#!/usr/bin/env bash
# The cross build's tests under Wine, on the display with-xvfb.sh gives this script: one fresh
# Wine prefix (BUILD_DIR/wine) and its server, booted first, for all of them; then CTest runs
# the portable suites, each on its own Xvfb as registered, and after them display-test.exe's
# end-to-end test alone. Prints how long each of its endings took. Status 1 if any failed.
# Usage: tests/support/with-xvfb.sh bash tests/windows/run_under_wine.sh BUILD_DIR [JOBS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:?usage: run_under_wine.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
e2e='^display_test_exe_e2e$'

. "$here/../../scripts/wine-env.sh"
rm -rf "$dir/wine"
wine_env_start "$dir/wine" || exit 1
trap wine_env_stop EXIT

status=0
ctest --test-dir "$dir" --output-on-failure -j "$jobs" -E "$e2e" || status=1
rm -f "$dir/windows-endings.txt"
ctest --test-dir "$dir" --output-on-failure -R "$e2e" --no-tests=error || status=1
[ -f "$dir/windows-endings.txt" ] && cat "$dir/windows-endings.txt"
exit $status
