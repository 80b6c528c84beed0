#!/usr/bin/env bash
# The frame of a fixed, still scene against the stored reference picture: exact on the
# offscreen path; on the window's own buffer at most MAX pixels of 786,432 may differ (edges
# exactly on pixel centres can fall to either triangle there). Any larger change fails: a
# wrong depth format, sprites under the cubes, a shifted or mis-lit face.
# Usage (on with-xvfb.sh's Xvfb): reference_check.sh PROGRAM PATH MAX [EMULATOR...]
#   KIT_WRITE_REFERENCE=1 writes the reference from this run instead (the offscreen path).
set -u
program=$1 path=$2 max=$3
shift 3
reference=$(dirname "$0")/reference/still_scene.png
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$@" "$program" "$tmp/frame.ppm" "$path" >"$tmp/out" || { echo "FAIL: the scene was not drawn"; exit 1; }
cat "$tmp/out"
# A path forced must be the one the frame was built on.
case $path in
  window) grep -q "in the window" "$tmp/out" || { echo "FAIL: not built in the window"; exit 1; } ;;
  offscreen) grep -q "offscreen" "$tmp/out" || { echo "FAIL: not built offscreen"; exit 1; } ;;
esac
if [ "${KIT_WRITE_REFERENCE:-}" = 1 ]; then
  convert "$tmp/frame.ppm" -strip "$reference" && echo "wrote $reference" && exit 0
  exit 1
fi
# ImageMagick counts the pixels that differ at all (no fuzz).
differing=$(compare -metric AE "$reference" "$tmp/frame.ppm" "$tmp/diff.png" 2>&1 >/dev/null)
case $differing in
  '' | *[!0-9]*) echo "FAIL: cannot compare with $reference: $differing"; exit 1 ;;
esac
echo "$path: $differing of 786432 pixels differ from the reference (at most $max)"
if [ "$differing" -gt "$max" ]; then
  echo "FAIL: the frame is not the reference picture"
  exit 1
fi
echo PASS
