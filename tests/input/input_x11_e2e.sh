#!/usr/bin/env bash
# input_probe under openbox, sent real X events through XTEST (xdotool), with a German layout
# in force: keys are read by their place (the key that types y there is KeyZ), typed text with
# the layout and Shift applied, a keysym outside the layout, the pointer on a window stretched
# to twice the picture and clamped outside it, the three buttons, the wheel both ways, focus
# taken by another window while a key is held, fullscreen with the pointer mapped through its
# scaling, and Escape.
# Usage (on with-xvfb.sh --wm's Xvfb): input_x11_e2e.sh BUILD_DIR
set -u
. "$(dirname "$0")/../e2e/lib.sh"
e2e_use_build "$1"
probe=$E2E_BUILD/tests/input/input_probe

setxkbmap de || e2e_fail "setxkbmap could not set the German layout"

read_lines=0
# expect LINE...: each line is among what the probe printed since the last expect (in any
# order: the probe prints a frame's keys in kit.h's order, then its text).
expect() {
  local want=("$@")
  printed() {
    local line new
    new=$(tail -n +$((read_lines + 1)) "$out")
    for line in "${want[@]}"; do grep -qxF "$line" <<<"$new" || return 1; done
  }
  e2e_wait_until "the probe to print: ${want[*]}" printed
  read_lines=$(grep -c '' "$out")
}

# focus WID: the window manager gives it the focus.
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }

client_size_is() {
  read -r _ _ w h <<<"$(e2e_client_geometry "$1")"
  [ "$w" = "$2" ] && [ "$h" = "$3" ]
}

# A second window, to take the focus from the probe later.
xmessage -geometry +900+600 "another window" &
E2E_PIDS+=($!)
other_pid=$!
e2e_wait_until "xmessage's window" xdotool search --onlyvisible --class Xmessage
other=$(xdotool search --onlyvisible --class Xmessage | head -n 1)

e2e_start "$probe"
out=$E2E_TMP/stdout
e2e_wait_window
probe_wid=$E2E_WID
expect ready
# The picture is 320x240; the window twice that.
xdotool windowsize "$probe_wid" 640 480
e2e_wait_until "client area 640x480" client_size_is "$probe_wid" 640 480
focus "$probe_wid"

# ---- Keys by place, text by layout
xdotool key --clearmodifiers y
expect "down KeyZ" "typed U+0079" "up KeyZ"
xdotool key --clearmodifiers shift+a
expect "down ShiftLeft" "down KeyA" "typed U+0041" "up KeyA" "up ShiftLeft"
xdotool key --clearmodifiers odiaeresis  # on the German layout's own key
expect "typed U+00F6"
xdotool key --clearmodifiers eacute  # not on the layout: xdotool maps a spare key
expect "typed U+00E9"
xdotool key --clearmodifiers F5 Tab BackSpace Return space
expect "down F5" "down Tab" "down Backspace" "down Enter" "down Space"

# ---- The pointer on the stretched window, the buttons and the wheel
xdotool mousemove --window "$probe_wid" 100 50
expect "mouse 50 25"
xdotool mousemove --window "$probe_wid" 639 479
expect "mouse 319 239"
xdotool mousemove --window "$probe_wid" 3 5
expect "mouse 1 2"
xdotool click 1
expect "button 1 down" "button 1 up"
xdotool click 3  # X's button 3 is the right one: the kit's 2
expect "button 2 down" "button 2 up"
xdotool click 2
expect "button 3 down" "button 3 up"
xdotool click 4  # away from the user
expect "wheel 1"
xdotool click 5
expect "wheel -1"
# Dragged out of the window the pointer is still reported, clamped to the picture.
xdotool mousedown 1
expect "button 1 down"
xdotool mousemove --window "$probe_wid" 900 -40
expect "mouse 319 0"
xdotool mouseup 1
expect "button 1 up"

# ---- Focus taken while a key is held: released at once, before the key comes up. Shift
# does not auto-repeat, so nothing else comes up meanwhile.
xdotool mousemove --window "$probe_wid" 10 10
xdotool keydown shift
expect "down ShiftLeft"
focus "$other"
expect "up ShiftLeft" "focus 0"
xdotool keyup shift
focus "$probe_wid"
expect "focus 1"

# ---- Fullscreen: the window covers the 1920x1080 screen, the 320x240 picture scaled 4.5
# times to 1440x1080 at (240, 0); a point on the screen maps to the picture pixel under it,
# and a bar to the picture's edge. Alt+Enter puts the window back where and as it was.
before=$(e2e_client_geometry "$probe_wid")
xdotool key --clearmodifiers F11
expect "fullscreen 1" "window 1920 1080"
geometry_is() { [ "$(e2e_client_geometry "$probe_wid")" = "$1" ]; }
e2e_wait_until "the window covering the screen" geometry_is "0 0 1920 1080"
xdotool mousemove 692 227  # screen pixels: 240 + 4.5 × 100 + 2, 4.5 × 50 + 2
expect "mouse 100 50"
xdotool click 1
expect "button 1 down" "button 1 up"
xdotool mousemove 100 500  # the left bar; row 500 is picture row 500 / 4.5
expect "mouse 0 111"
xdotool key --clearmodifiers alt+Return
expect "fullscreen 0" "window 640 480"
e2e_wait_until "the window back at $before" geometry_is "$before"

# ---- Escape still ends it
xdotool key --clearmodifiers Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Escape"
[ "$(tail -n 1 "$out")" = end ] || e2e_fail "the probe's last line is not 'end'"
[ -s "$E2E_TMP/stderr" ] && e2e_fail "the probe wrote to stderr"
kill "$other_pid" 2>/dev/null
echo "PASS"
