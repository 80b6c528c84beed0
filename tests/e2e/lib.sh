# Shared helpers for end-to-end tests: start the real program on an X server (the private Xvfb
# of tests/support/with-xvfb.sh), find its window, look at it, act on it as a person would, and
# check how it ended. Source it from a bash script:
#
#   . "$(dirname "$0")/../e2e/lib.sh"
#   e2e_use_build "$1"                        # the CMake build folder (tests get it as ARGS)
#   e2e_start "$E2E_BUILD/demo/display-test"
#   e2e_wait_window
#   e2e_key "$E2E_WID" Escape
#   e2e_wait_exit; [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
#
# Every wait is a hang guard of E2E_GUARD seconds (60 unless set): a step fails only when
# what it waits for never happens, never because it happened slowly. Whatever e2e_start
# started is stopped by its process id when the script exits. Needs xdotool, xwininfo,
# xprop and ImageMagick (by full path: another `convert` may stand earlier on PATH).

E2E_GUARD=${E2E_GUARD:-60}
E2E_TMP=$(mktemp -d)
E2E_PIDS=()
E2E_PID=
E2E_WID=
E2E_STATUS=
E2E_BUILD=
E2E_CONVERT=/usr/bin/convert
E2E_IMPORT=/usr/bin/import

_e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  rm -rf "$E2E_TMP"
}
trap _e2e_cleanup EXIT

# e2e_fail MESSAGE: says what went wrong, with the last program's stderr, and ends the test.
e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -s "$E2E_TMP/stderr" ]; then
    echo "--- the program's stderr:" >&2
    tail -n 20 "$E2E_TMP/stderr" >&2
  fi
  exit 1
}

# e2e_use_build DIR: the build folder; sets E2E_BUILD.
e2e_use_build() {
  [ -d "${1:-}" ] || e2e_fail "no build folder given (got '${1:-}')"
  E2E_BUILD=$1
}

# e2e_start COMMAND [ARGS...]: starts it in the background with its output in
# $E2E_TMP/stdout and $E2E_TMP/stderr (a later start replaces them); sets E2E_PID.
e2e_start() {
  "$@" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
  E2E_WID=
  E2E_STATUS=
}

# e2e_wait_until DESCRIPTION COMMAND [ARGS...]: runs COMMAND every 0.1 s until it succeeds;
# fails the test with DESCRIPTION after the hang guard, or when the program has ended.
e2e_wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_GUARD))
  until "$@"; do
    if [ -n "$E2E_PID" ] && ! kill -0 "$E2E_PID" 2>/dev/null; then
      e2e_fail "the program ended while waiting for: $what"
    fi
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "gave up after ${E2E_GUARD}s waiting for: $what"
    sleep 0.1
  done
}

_e2e_find_window() {
  # By process: xdotool cannot search a title it cannot decode. SDL sets _NET_WM_PID.
  E2E_WID=$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | head -n 1)
  [ -n "$E2E_WID" ]
}

# e2e_find_program_window: a visible window of the last started program that is not Wine's
# "Default IME" (so it finds a Windows program's window under Wine too); sets E2E_WID.
e2e_find_program_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null); do
    [ "$(xprop -id "$w" -notype WM_NAME 2>/dev/null)" = 'WM_NAME = "Default IME"' ] && continue
    E2E_WID=$w
    return 0
  done
  return 1
}

# e2e_wait_window: waits until the program's window is mapped; sets E2E_WID (decimal id).
e2e_wait_window() {
  e2e_wait_until "a visible window of process $E2E_PID" _e2e_find_window
}

# e2e_client_geometry WID: prints "X Y WIDTH HEIGHT" of the client area, X and Y on the screen.
e2e_client_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# e2e_outer_geometry WID: prints "X Y W H" of the window's outer rectangle: that of its
# top-level ancestor, the frame a window manager put around it (the window itself without one).
e2e_outer_geometry() {
  local window=$1 parent root
  for _ in 1 2 3 4 5 6 7 8; do
    parent=$(xwininfo -children -id "$window" 2>/dev/null | awk '/Parent window id:/ { print $4 }')
    root=$(xwininfo -children -id "$window" 2>/dev/null | awk '/Root window id:/ { print $4 }')
    [ -n "$parent" ] && [ "$parent" != "$root" ] || break
    window=$parent
  done
  e2e_client_geometry "$window"
}

# e2e_outer_corner WID: prints "X Y" of the window's outer top-left corner.
e2e_outer_corner() { e2e_outer_geometry "$1" | awk '{ print $1, $2 }'; }

# e2e_title_hex WID: prints the bytes of the window's _NET_WM_NAME (UTF-8) as lower-case hex.
e2e_title_hex() {
  xprop -id "$1" -notype -f _NET_WM_NAME 8x _NET_WM_NAME 2>/dev/null |
    sed -n 's/^_NET_WM_NAME = //p' | tr ',' '\n' |
    while read -r byte; do [ -n "$byte" ] && printf '%02x' "$byte"; done
}

# e2e_hex TEXT: prints TEXT's bytes as lower-case hex, to compare with e2e_title_hex.
e2e_hex() {
  printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'
}

# e2e_screenshot WID FILE: saves a PNG of the window's client area.
e2e_screenshot() {
  "$E2E_IMPORT" -window "$1" "png:$2" 2>"$E2E_TMP/import.log" ||
    e2e_fail "import could not take a screenshot: $(cat "$E2E_TMP/import.log")"
}

# e2e_pixel FILE X Y: prints "R G B" (0…255) of one pixel of an image.
e2e_pixel() {
  local hex
  hex=$("$E2E_CONVERT" "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1)
  [ -n "$hex" ] || e2e_fail "no pixel at ($2, $3) of $1"
  printf '%d %d %d\n' "0x${hex:1:2}" "0x${hex:3:2}" "0x${hex:5:2}"
}

# e2e_key WID KEY: gives the window the keyboard focus and presses KEY through XTEST, as a
# keyboard would (xdotool key names: Escape, alt+F4, ...).
e2e_key() {
  e2e_focus "$1"
  xdotool key --clearmodifiers "$2"
}

# e2e_focus WID: gives the window the keyboard focus, waiting until the server has moved it.
e2e_focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

# e2e_close WID: closes the window as its close box does (WM_DELETE_WINDOW), without
# destroying it; the program decides what to do.
e2e_close() {
  "$E2E_BUILD/tests/support/wm-delete" "$1" || e2e_fail "could not send WM_DELETE_WINDOW"
}

# e2e_wait_exit: waits for the last started program to end; sets E2E_STATUS.
e2e_wait_exit() {
  local deadline=$((SECONDS + E2E_GUARD))
  while kill -0 "$E2E_PID" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the program did not end within ${E2E_GUARD}s"
    sleep 0.1
  done
  wait "$E2E_PID"
  E2E_STATUS=$?
}
