#!/usr/bin/env bash
# display-test's scene as a person sees it: the backdrop as the commonest colour, many
# distinct colours (lit cube faces, sprites blended over them), and the frame rate's text box
# at the top-left corner, one cell wide while the rate still reads 0 and two once it has been
# read. Ends the program with the close box, exit status 0, no GL error on stderr.
# Usage (on with-xvfb.sh's Xvfb): scene_e2e.sh BUILD_DIR
set -u
. "$(dirname "$0")/../e2e/lib.sh"
e2e_use_build "$1"
. "$(dirname "$0")/scene_checks.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

started=$(now_ms)
e2e_start "$E2E_BUILD/demo/display-test"
e2e_wait_window
shot=$E2E_TMP/shot.png

# ---- The text box as soon as it shows. The rate reads 0 for its first period, just over a
# second from start-up; a first look later than that may already see the rate itself, so
# only a wide box seen within that second is a fault.
box_shown() {
  e2e_screenshot "$E2E_WID" "$shot"
  seen=$(now_ms)
  read -r width height <<<"$(scene_text_box "$shot")"
  [ "$height" = 32 ] && [ "$width" -gt 0 ]
}
e2e_wait_until "a 32-pixel-high text box at the top-left corner" box_shown
cell=
if [ "$width" -ge 8 ] && [ "$width" -le 24 ]; then
  cell=$width
  echo "first text box: one cell, $cell wide, $((seen - started)) ms after start"
elif [ $((seen - started)) -lt 1000 ]; then
  e2e_fail "the text box is $width wide within the first second, when the rate reads 0 (one cell)"
else
  echo "NOTE: first look $((seen - started)) ms after start, past the 0 reading; box $width wide"
fi

# ---- Once the rate has been read: two cells (45 or more frames a second, or any rate 10…99).
two_cells() {
  e2e_screenshot "$E2E_WID" "$shot"
  read -r width height <<<"$(scene_text_box "$shot")"
  [ "$height" = 32 ] || return 1
  if [ -n "$cell" ]; then [ "$width" = $((2 * cell)) ]; else [ "$width" -gt 24 ] && [ "$width" -le 48 ]; fi
}
e2e_wait_until "the text box two cells wide" two_cells
echo "text box after the first reading: $width×$height"

# ---- The scene's colours, on the same screenshot.
read -r commonest distinct <<<"$(scene_colours "$shot")"
[ "$commonest" = '#203040' ] || e2e_fail "the commonest colour is $commonest, not the backdrop #203040"
# Lit faces alone give hundreds of colours, blended sprites thousands; a flat or unlit scene
# has a handful.
[ "$distinct" -ge 500 ] || e2e_fail "only $distinct distinct colours"
echo "commonest colour $commonest, $distinct distinct colours"

e2e_close "$E2E_WID"
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "close box: exit status $E2E_STATUS, want 0"
if grep -q 'GL error' "$E2E_TMP/stderr"; then e2e_fail "the kit reported GL errors"; fi
echo "PASS"
