#!/usr/bin/env bash
# display-test under a window manager (openbox), meeting what a user or the system does to its
# window: each way of closing it, resizing, maximising and minimising it, the end signals, the
# window destroyed by another client, and the X connection lost.
# Usage (on with-xvfb.sh --wm's Xvfb): window_events.sh BUILD_DIR CASE
set -u
. "$(dirname "$0")/../e2e/lib.sh"
e2e_use_build "$1"
case_name=${2:-}
program=$E2E_BUILD/demo/display-test
backdrop='32 48 64'

# ---- Helpers ----

# Starts the program and waits until it has made its window 1024×768.
start_settled() {
  e2e_start "$@" "$program"
  e2e_wait_window
  e2e_wait_until "client area 1024x768" client_size_is 1024 768
}

client_size_is() {
  read -r _ _ w h <<<"$(e2e_client_geometry "$E2E_WID")"
  [ "$w" = "$1" ] && [ "$h" = "$2" ]
}

active_window_is() {
  [ "$(xprop -root -notype _NET_ACTIVE_WINDOW 2>/dev/null | awk '{ print $NF }')" = \
    "$(printf '0x%x' "$1")" ]
}

map_state_is() {
  xwininfo -id "$E2E_WID" 2>/dev/null | grep -q "Map State: $1"
}

expect_exit() {
  e2e_wait_exit
  [ "$E2E_STATUS" = "$1" ] || e2e_fail "exit status $E2E_STATUS, expected $1 ($2)"
}

stderr_lines() { grep -c '' "$E2E_TMP/stderr"; }

# expect_one_stderr_line PATTERN: standard error holds exactly one line, and it matches.
expect_one_stderr_line() {
  [ "$(stderr_lines)" = 1 ] || e2e_fail "expected one line on stderr, got $(stderr_lines)"
  grep -q "$1" "$E2E_TMP/stderr" || e2e_fail "stderr does not say '$1': $(cat "$E2E_TMP/stderr")"
}

expect_quiet_stderr() {
  [ "$(stderr_lines)" = 0 ] || e2e_fail "unexpected output on stderr"
}

is_backdrop() { [ "$(e2e_pixel "$1" "$2" "$3")" = "$backdrop" ]; }

# The picture fills the window: along its right and bottom edges most samples show the
# backdrop (sprites drift over some; an unstretched 1024×768 picture would leave the rest of a
# larger window black, a smaller one would show the same — the text box tells those apart).
picture_fills() {
  local shot=$1 w=$2 h=$3 hits=0 total=0 f
  for f in 10 30 50 70 90; do
    total=$((total + 2))
    is_backdrop "$shot" $((w - 3)) $((h * f / 100)) && hits=$((hits + 1))
    is_backdrop "$shot" $((w * f / 100)) $((h - 3)) && hits=$((hits + 1))
  done
  [ "$hits" -ge $((total / 2)) ]
}

# The frame-rate text's box (32 pixels high in the 768-line picture) ends where column 3
# first shows the backdrop; stretched to a window h pixels high it is 32 × h / 768 tall.
text_box_height() {
  "$E2E_CONVERT" "$1" -crop 1x120+3+0 +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[,:() ]+' 'NR > 1 && $3 == 32 && $4 == 48 && $5 == 64 { print $2; found = 1; exit }
                      END { if (!found) print -1 }'
}

# screenshot FILE: like e2e_screenshot, but only false when the window cannot be read yet
# (just after it is mapped again), for use inside e2e_wait_until.
screenshot() { "$E2E_IMPORT" -window "$E2E_WID" "png:$1" 2>/dev/null; }

# shows_stretched W H: a screenshot of the client area shows the whole picture at W×H.
shows_stretched() {
  local shot=$E2E_TMP/stretched.png expected measured
  screenshot "$shot" || return 1
  picture_fills "$shot" "$1" "$2" || return 1
  expected=$((32 * $2 / 768))
  measured=$(text_box_height "$shot")
  [ "$measured" -ge $((expected - 2)) ] && [ "$measured" -le $((expected + 2)) ]
}

# The scene is on screen and alive: backdrop at the edges, and the picture changes.
shows_moving_scene() {
  screenshot "$E2E_TMP/a.png" && picture_fills "$E2E_TMP/a.png" 1024 768 || return 1
  sleep 0.3
  screenshot "$E2E_TMP/b.png" || return 1
  ! cmp -s "$E2E_TMP/a.png" "$E2E_TMP/b.png"
}

# ---- Cases ----

case "$case_name" in
close-box)
  # wmctrl asks the manager (_NET_CLOSE_WINDOW), which sends WM_DELETE_WINDOW.
  start_settled
  wmctrl -i -c "$E2E_WID" || e2e_fail "wmctrl could not close the window"
  expect_exit 0 "closed by the close box"
  expect_quiet_stderr
  ;;
alt-f4)
  # Alt+F4 is openbox's binding, and closes the window openbox holds active, which it names
  # in _NET_ACTIVE_WINDOW once it has taken in the focus change; the server's focus, all that
  # e2e_key waits for, can be ahead of that on a busy machine, and the keys then close nothing.
  start_settled
  e2e_focus "$E2E_WID"
  e2e_wait_until "openbox's active window" active_window_is "$E2E_WID"
  xdotool key --clearmodifiers alt+F4
  expect_exit 0 "closed by Alt+F4"
  expect_quiet_stderr
  ;;
window-menu)
  # Alt+Space opens openbox's window menu; C picks its Close. Keys sent before the menu is up
  # go to the program, which ignores them, so try again until it has ended.
  start_settled
  deadline=$((SECONDS + E2E_GUARD))
  while kill -0 "$E2E_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    e2e_key "$E2E_WID" alt+space
    sleep 0.5
    xdotool key c
    for _ in $(seq 1 30); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
  done
  expect_exit 0 "closed by the window menu's Close"
  expect_quiet_stderr
  ;;
escape)
  start_settled
  e2e_key "$E2E_WID" Escape
  expect_exit 0 "ended by Escape"
  expect_quiet_stderr
  ;;
resize-and-maximise)
  start_settled
  xdotool windowsize "$E2E_WID" 800 600
  e2e_wait_until "client area 800x600" client_size_is 800 600
  e2e_wait_until "the whole picture stretched to 800x600" shows_stretched 800 600
  wmctrl -i -r "$E2E_WID" -b add,maximized_vert,maximized_horz
  e2e_wait_until "a maximised window" bash -c \
    "xprop -id $E2E_WID _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ"
  e2e_wait_until "a window wider than 1024" bash -c \
    "[ \"\$(xwininfo -id $E2E_WID | awk '/^ *Width:/ { print \$NF }')\" -gt 1024 ]"
  read -r _ _ w h <<<"$(e2e_client_geometry "$E2E_WID")"
  e2e_wait_until "the whole picture stretched to ${w}x${h}" shows_stretched "$w" "$h"
  e2e_key "$E2E_WID" Escape
  expect_exit 0 "ended by Escape after resizing"
  expect_quiet_stderr
  ;;
minimise-restore)
  start_settled
  for round in 1 2 3; do
    xdotool windowminimize "$E2E_WID"
    e2e_wait_until "minimised (round $round)" map_state_is IsUnMapped
    sleep 0.5
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while minimised"
    wmctrl -i -a "$E2E_WID"
    e2e_wait_until "restored (round $round)" map_state_is IsViewable
    e2e_wait_until "the moving scene after restoring (round $round)" shows_moving_scene
  done
  e2e_key "$E2E_WID" Escape
  expect_exit 0 "ended by Escape after minimising"
  expect_quiet_stderr
  ;;
sigterm | sigint)
  start_settled
  signal=${case_name#sig}
  kill -"${signal^^}" "$E2E_PID"
  expect_exit 0 "ended by SIG${signal^^}"
  expect_quiet_stderr
  ;;
sighup)
  # The terminal that started it closed: ended as by SIGTERM, status 0. env puts SIGHUP back to
  # its default first, in case this test itself was started under nohup.
  start_settled env --default-signal=HUP
  kill -HUP "$E2E_PID"
  expect_exit 0 "ended by SIGHUP"
  expect_quiet_stderr
  ;;
sighup-ignored)
  # Started under nohup: SIGHUP stays ignored, and the program still ends on SIGTERM.
  start_settled env --ignore-signal=HUP
  kill -HUP "$E2E_PID"
  sleep 0.5
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "an ignored SIGHUP ended the program"
  kill -TERM "$E2E_PID"
  expect_exit 0 "ended by SIGTERM after an ignored SIGHUP"
  expect_quiet_stderr
  ;;
window-destroyed)
  # XDestroyWindow from another client: counts as closed.
  start_settled
  xdotool windowclose "$E2E_WID"
  expect_exit 0 "window destroyed from outside"
  expect_one_stderr_line "destroyed"
  ;;
client-killed)
  # xkill makes the server drop the program's connection: nothing more can be shown.
  start_settled
  xkill -id "$E2E_WID" >/dev/null
  expect_exit 1 "connection killed by xkill"
  expect_one_stderr_line "connection to the X server"
  ;;
server-ended)
  start_settled
  [ -n "${XVFB_PID:-}" ] || e2e_fail "needs with-xvfb.sh's XVFB_PID"
  kill "$XVFB_PID"
  expect_exit 1 "X server ended"
  expect_one_stderr_line "connection to the X server"
  ;;
*)
  e2e_fail "unknown case '$case_name'"
  ;;
esac
echo "PASS: $case_name"
