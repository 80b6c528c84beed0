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
  # openbox sets _NET_SUPPORTING_WM_CHECK once it manages the screen. The command must not
  # start before that: openbox then takes over windows already mapped, and SDL's waits for
  # their Map/UnmapNotify can block for ever (seen at load 94, when openbox took over 5 s).
  # A hang guard, not a time limit: it fails only when openbox never comes up.
  deadline=$((SECONDS + 120))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm_pid" 2>/dev/null; then
      echo "with-xvfb: openbox ended before it managed the screen:" >&2
      cat "$tmp/openbox.log" >&2
      exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "with-xvfb: openbox did not manage the screen within 120 s" >&2
      exit 1
    fi
    sleep 0.05
  done
fi

"$@"
