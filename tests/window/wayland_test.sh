#!/usr/bin/env bash
# On Wayland alone (DISPLAY unset, WAYLAND_DISPLAY set) display-test must never die of a
# signal or hang. Each run must either refuse with exactly one line on stderr and status 1,
# or run and then end on SIGTERM with status 0; the kit's own driver choice and the user's
# SDL_VIDEODRIVER=wayland are both tried.
#
# Compositors, each weston on a private socket in a private XDG_RUNTIME_DIR:
#   headless  weston's headless backend, which offers no seat (SDL 2.26 crashed in SDL_Init
#             there): refusing or running both pass;
#   x11       weston's X11 backend on the X server of DISPLAY (the test's private Xvfb), which
#             offers a seat: the program must run. Left out when there is no DISPLAY.
#
# Usage: wayland_test.sh BUILD_DIR. Exit status 77 (skipped) when weston is not installed.
set -u
. "$(dirname "$0")/../e2e/lib.sh"
e2e_use_build "$1"
program=$E2E_BUILD/demo/display-test
[ -x "$program" ] || e2e_fail "no display-test in $E2E_BUILD/demo"
# Under LeakSanitizer (the asan stage), SDL's own Wayland driver is let off too: only this
# test takes that path (tests/sanitizers/lsan-wayland.supp says why).
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]*lsan\.supp) ]]; then
  common=${BASH_REMATCH[1]}
  cat "$common" "${common%lsan.supp}lsan-wayland.supp" >"$E2E_TMP/lsan.supp"
  export LSAN_OPTIONS="${LSAN_OPTIONS/$common/$E2E_TMP/lsan.supp}"
fi

if ! command -v weston >/dev/null; then
  echo "SKIP: weston is not installed (Debian package weston)"
  exit 77
fi

runtime=$(mktemp -d /tmp/kit-wayland.XXXXXX)
chmod 700 "$runtime"
trap '_e2e_cleanup; rm -rf "$runtime"' EXIT

weston_pid=
socket=

# start_weston NAME BACKEND [OPTIONS...]: a weston on socket kit-test-$$-NAME; sets
# weston_pid and socket once the socket is there.
start_weston() {
  local name=$1 backend=$2
  shift 2
  socket=kit-test-$$-$name
  local log=$runtime/weston-$name.log
  env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$runtime" \
    weston --backend="$backend" --socket="$socket" --idle-time=0 --no-config --log="$log" "$@" \
    >"$runtime/weston-$name.out" 2>&1 &
  weston_pid=$!
  E2E_PIDS+=("$weston_pid")
  local deadline=$((SECONDS + E2E_GUARD))
  until [ -S "$runtime/$socket" ]; do
    kill -0 "$weston_pid" 2>/dev/null ||
      { cat "$log" "$runtime/weston-$name.out" >&2; e2e_fail "weston ($backend) did not start"; }
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "weston ($backend) made no socket in ${E2E_GUARD}s"
    sleep 0.1
  done
}

stop_weston() {
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
}

# alive PID: the process is there and has not ended (a child that has exited but is not yet
# reaped still answers kill -0).
alive() {
  local state
  state=$(awk '/^State:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# True once the program has its window open. The kit installs its end-signal handler as the
# last step of opening the window, but until the shell that starts the program has exec'd it,
# the process is that shell, whose own handlers catch SIGTERM too (on a busy machine for long
# enough to be seen): so first the process must be the program itself, read before its
# handlers, since an exec'd process never turns back into the shell.
program_real=$(readlink -f "$program")
window_open() {
  local exe mask
  exe=$(readlink "/proc/$E2E_PID/exe" 2>/dev/null) && [ "$exe" = "$program_real" ] || return 1
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$E2E_PID/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> 14) & 1)) && alive "$E2E_PID"
}

# run_case WHAT MUST_RUN [ENV...]: display-test against the current weston. Whichever comes
# first, the program's own end or the test's SIGTERM, the promise is the same: an end of its
# own is a refusal (one line, status 1); a run ended by SIGTERM ends with status 0.
run_case() {
  local what=$1 must_run=$2
  shift 2
  e2e_start env -u DISPLAY -u SDL_VIDEODRIVER -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY="$socket" "$@" "$program"
  local deadline=$((SECONDS + E2E_GUARD))
  while alive "$E2E_PID" && ! window_open; do
    [ "$SECONDS" -lt "$deadline" ] ||
      e2e_fail "$what: neither ran nor ended within ${E2E_GUARD}s"
    sleep 0.1
  done
  # Running: a few frames first, so that a crash in the first swaps shows here.
  alive "$E2E_PID" && sleep 1
  if alive "$E2E_PID"; then
    kill -TERM "$E2E_PID"
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$what: ran, then status $E2E_STATUS (on SIGTERM, want 0)"
    echo "ok: $what: ran and ended on SIGTERM with status 0"
    return
  fi
  e2e_wait_exit
  kill -0 "$weston_pid" 2>/dev/null || e2e_fail "$what: weston ended under the program"
  if [ "$E2E_STATUS" -ge 128 ]; then
    e2e_fail "$what: died of signal $((E2E_STATUS - 128)) ($(kill -l $((E2E_STATUS - 128))))"
  fi
  [ "$must_run" = 0 ] || e2e_fail "$what: must run on this compositor, ended with $E2E_STATUS"
  [ "$E2E_STATUS" = 1 ] || e2e_fail "$what: refused with status $E2E_STATUS, want 1"
  local lines
  lines=$(wc -l <"$E2E_TMP/stderr")
  [ "$lines" = 1 ] || e2e_fail "$what: refused with $lines lines on stderr, want 1"
  echo "ok: $what: refused: $(cat "$E2E_TMP/stderr")"
}

start_weston headless headless-backend.so
run_case "headless weston, the kit's choice" 0
run_case "headless weston, SDL_VIDEODRIVER=wayland" 0 SDL_VIDEODRIVER=wayland
stop_weston

if [ -n "${DISPLAY:-}" ]; then
  start_weston x11 x11-backend.so --use-pixman --width=1280 --height=1024
  run_case "weston on X11 with a seat, the kit's choice" 1
  run_case "weston on X11 with a seat, SDL_VIDEODRIVER=wayland" 1 SDL_VIDEODRIVER=wayland
  stop_weston
else
  echo "note: no DISPLAY, so weston's X11 backend (a compositor with a seat) is not tried"
fi
echo "PASS"
