#!/usr/bin/env bash
# Runs a command on a private Xvfb server:
#   with-xvfb.sh [--screen WxH] [--wm [--wm-config FILE]] COMMAND [ARGS...]
# Xvfb picks a free display number itself (-displayfd), so parallel tests never collide.
# Everything started here is stopped by process id when the command ends.
# --screen sets the screen's size (1920x1080 by default); --wm also starts openbox, for tests
# that need a window manager, with --wm-config's rc.xml when given.
set -u

wm=0
screen=1920x1080
wm_config=
while [ $# -gt 0 ]; do
  case $1 in
    --wm) wm=1; shift ;;
    --screen) screen=$2; shift 2 ;;
    --wm-config) wm_config=$2; shift 2 ;;
    *) break ;;
  esac
done

tmp=$(mktemp -d)
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${wm_pid:-}" ] && wait "$wm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 200); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "with-xvfb: Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$tmp/display" ] || { echo "with-xvfb: Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"
unset SDL_VIDEODRIVER
export XVFB_PID=$xvfb_pid

if [ "$wm" = 1 ]; then
  openbox --sm-disable ${wm_config:+--config-file "$wm_config"} >"$tmp/openbox.log" 2>&1 &
  wm_pid=$!
  # openbox owns the WM_Sn selection once it manages the screen
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi

"$@"
