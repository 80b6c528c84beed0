#!/usr/bin/env bash
# The kit's API reference, from platform/kit.h's comments, with Doxygen (Debian's doxygen):
#   bash scripts/reference.sh [OUTPUT_DIR [HEADER]]
# OUTPUT_DIR defaults to build/reference (the pages in OUTPUT_DIR/html/); HEADER to
# platform/kit.h. A warning fails it (status 1, the warnings on stderr): an operation without
# a comment is one.
set -uo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/reference}
header=${2:-platform/kit.h}
command -v doxygen >/dev/null || { echo "reference: no doxygen (bash scripts/install-deps.sh)" >&2; exit 1; }
[ -f "$header" ] || { echo "reference: no header $header" >&2; exit 1; }
version=$(sed -n 's/^project(display_test VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p "$out" || exit 1
rm -rf "$out/html"
{
  cat docs/Doxyfile
  echo "INPUT = $header"
  echo "OUTPUT_DIRECTORY = $out"
  echo "PROJECT_NUMBER = $version"
  echo "WARN_LOGFILE = $out/warnings.log"
} | doxygen - >"$out/doxygen.log" 2>&1
status=$?
if [ "$status" != 0 ] || [ -s "$out/warnings.log" ]; then
  cat "$out/warnings.log" "$out/doxygen.log" >&2
  echo "reference: Doxygen failed (status $status); the warnings are above" >&2
  exit 1
fi
echo "$out/html/index.html"
