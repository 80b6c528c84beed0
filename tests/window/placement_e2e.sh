#!/usr/bin/env bash
# Where display-test's window lands on screens too small for its corner at (448, 156): each
# axis on its own, the window moved the least distance that keeps it inside the screen's
# usable area, or onto its left/top edge where it cannot fit. The client area stays 1024×768.
# Usage (on with-xvfb.sh --wm's Xvfb): placement_e2e.sh BUILD_DIR WIDTH HEIGHT [TOP_PANEL]
#   TOP_PANEL: a strip of that many lines the window manager reserves at the top (openbox's
#   margins, as a panel would).
set -u
. "$(dirname "$0")/../e2e/lib.sh"
e2e_use_build "$1"
screen_w=$2
screen_h=$3
panel=${4:-0}
program=$E2E_BUILD/demo/display-test

# The outer frame's size: the window manager's frame window around the client.
outer_size() { e2e_outer_geometry "$E2E_WID" | awk '{ print $3, $4 }'; }

expected_corner() {
  local ow oh x=448 y=156 area_h=$((screen_h - panel))
  read -r ow oh <<<"$(outer_size)"
  # x: fits → inside; does not fit → left edge.
  if [ "$ow" -le "$screen_w" ]; then
    [ $((x + ow)) -gt "$screen_w" ] && x=$((screen_w - ow))
  else
    x=0
  fi
  if [ "$oh" -le "$area_h" ]; then
    [ $((y + oh)) -gt "$screen_h" ] && y=$((screen_h - oh))
    [ "$y" -lt "$panel" ] && y=$panel
  else
    y=$panel
  fi
  echo "$x $y"
}

settled() {
  read -r _ _ w h <<<"$(e2e_client_geometry "$E2E_WID")"
  [ "$w" = 1024 ] && [ "$h" = 768 ] || return 1
  [ "$(e2e_outer_corner "$E2E_WID")" = "$(expected_corner)" ]
}

e2e_start "$program"
e2e_wait_window
e2e_wait_until "client 1024x768, outer corner at $(expected_corner) on ${screen_w}x${screen_h}" settled
echo "outer corner $(e2e_outer_corner "$E2E_WID"), outer size $(outer_size), screen ${screen_w}x${screen_h}, panel $panel"
if [ "$screen_w" = 1920 ] && [ "$screen_h" = 1080 ] && [ "$panel" = 0 ]; then
  [ "$(e2e_outer_corner "$E2E_WID")" = "448 156" ] || e2e_fail "a screen with room must keep (448, 156)"
fi
e2e_key "$E2E_WID" Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
echo PASS
