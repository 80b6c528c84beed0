#!/usr/bin/env bash
# display-test as a user meets it: its window's size, place and title, the backdrop, and the
# two ways of ending it, Escape and the close box, each with exit status 0.
# Usage (on with-xvfb.sh's Xvfb): display_test_e2e.sh BUILD_DIR [--wm]
#   --wm: openbox frames the window, so its *outer* corner must be at (448, 156).
set -u
. "$(dirname "$0")/../e2e/lib.sh"
e2e_use_build "$1"
under_wm=${2:-}
program=$E2E_BUILD/demo/display-test

caption='スプライト＆ポリゴン表示テスト、32×32ドット、64枚、キューブ416個 / VC++ & 自作キット & マルチスレッドの時代。（ｱﾊ'
backdrop='32 48 64'

settled() {
  read -r x y w h <<<"$(e2e_client_geometry "$E2E_WID")"
  [ "$w" = 1024 ] && [ "$h" = 768 ] || return 1
  if [ "$under_wm" = --wm ]; then
    [ "$(e2e_outer_corner "$E2E_WID")" = "448 156" ]
  else
    [ "$x" = 448 ] && [ "$y" = 156 ]
  fi
}

# The program shows its window at 640×480, centred, and then resizes and places it.
start_and_settle() {
  e2e_start "$program"
  e2e_wait_window
  e2e_wait_until "client area 1024x768 with its corner at (448, 156)" settled
}

no_gl_errors() {
  if grep -q 'GL error' "$E2E_TMP/stderr"; then e2e_fail "the kit reported GL errors"; fi
}

# ---- Run 1: look at it, then press Escape ----
start_and_settle
[ "$(e2e_title_hex "$E2E_WID")" = "$(e2e_hex "$caption")" ] ||
  e2e_fail "title is not the caption in UTF-8: $(xprop -id "$E2E_WID" _NET_WM_NAME)"
# WM_NAME, for clients that read nothing else: not all Latin-1, so compound text, which a
# UTF-8 locale decodes back to the caption (SDL alone types UTF-8 bytes as Latin-1 STRING).
wm_name=$(xprop -id "$E2E_WID" WM_NAME)
[ "${wm_name%% = *}" = "WM_NAME(COMPOUND_TEXT)" ] ||
  e2e_fail "WM_NAME is not compound text: $wm_name"
[ "$(LC_ALL=C.UTF-8 xprop -id "$E2E_WID" -notype WM_NAME)" = "WM_NAME = \"$caption\"" ] ||
  e2e_fail "WM_NAME does not decode to the caption: $(LC_ALL=C.UTF-8 xprop -id "$E2E_WID" WM_NAME)"

# Sprites move over the whole screen and cubes fill its middle, so sample a grid along the
# edges and ask for the backdrop (exact: a 24-bit Xvfb keeps every bit) at most of them.
shot=$E2E_TMP/window.png
backdrop_seen() {
  e2e_screenshot "$E2E_WID" "$shot"
  local hits=0 total=0 x y
  for x in 8 200 400 600 800 1016; do
    for y in 100 384 760; do
      total=$((total + 1))
      [ "$(e2e_pixel "$shot" "$x" "$y")" = "$backdrop" ] && hits=$((hits + 1))
    done
  done
  [ $((hits * 2)) -ge "$total" ]
}
e2e_wait_until "the backdrop colour ($backdrop) at most edge samples" backdrop_seen

e2e_key "$E2E_WID" Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "Escape: exit status $E2E_STATUS, want 0"
no_gl_errors

# ---- Run 2: the close box ----
start_and_settle
e2e_close "$E2E_WID"
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "close box: exit status $E2E_STATUS, want 0"
no_gl_errors

echo "PASS"
