#!/usr/bin/env bash
# Runs a Windows program under a Wine of its own, booted on this display (with-xvfb.sh's), so
# that Wine's desktop process and the program share one X display.
# Usage: wine_here.sh PREFIX_DIR WINE PROGRAM [ARGS...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
prefix=${1:?usage: wine_here.sh PREFIX_DIR WINE PROGRAM [ARGS...]}
shift
. "$here/../../scripts/wine-env.sh"
rm -rf "$prefix"
wine_env_start "$prefix" || exit 1
trap wine_env_stop EXIT
"$@"
