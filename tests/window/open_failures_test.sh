#!/usr/bin/env bash
# display-test where a display is named but no window can be had: an X server that wants a
# cookie XAUTHORITY does not hold, one that refuses GLX's core context (LIBGL_ALWAYS_INDIRECT),
# and no server at all. Each ends at once with status 1 and exactly one line, the program's
# name first, that names the real cause.
# Usage (on with-xvfb.sh's Xvfb): open_failures_test.sh BUILD_DIR CASE
set -u
. "$(dirname "$0")/../e2e/lib.sh"
e2e_use_build "$1"
case_name=${2:-}
program=$E2E_BUILD/demo/display-test

# expect_failure CAUSE [ENV=VALUE...]: display-test, with that environment, exits with 1 and
# says "display-test: ..." in one line that holds CAUSE.
expect_failure() {
  local cause=$1 lines
  shift
  e2e_start env "$@" "$program"
  e2e_wait_exit
  [ "$E2E_STATUS" = 1 ] || e2e_fail "$*: exit status $E2E_STATUS, want 1"
  lines=$(grep -c '' "$E2E_TMP/stderr")
  [ "$lines" = 1 ] || e2e_fail "$*: want one line on stderr, got $lines"
  grep -q '^display-test: ' "$E2E_TMP/stderr" ||
    e2e_fail "$*: the line does not start with the program's name"
  grep -qF "$cause" "$E2E_TMP/stderr" || e2e_fail "$*: the line does not say '$cause'"
  echo "ok ($*): $(cat "$E2E_TMP/stderr")"
}

new_cookie() { od -An -N16 -tx1 /dev/urandom | tr -d ' \n'; }

# A display number nothing listens on: no socket in /tmp/.X11-unix, no abstract one, no lock.
free_display() {
  local n
  for n in $(seq 1000 1999); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
    echo "$n"
    return
  done
  e2e_fail "no free display number"
}

case "$case_name" in
xauthority)
  # A server of our own that takes only one cookie (it reads every entry of its -auth file,
  # whatever display the entry names).
  cookie=$(new_cookie)
  xauth -q -f "$E2E_TMP/server.auth" add :0 . "$cookie" 2>/dev/null
  Xvfb -displayfd 3 -auth "$E2E_TMP/server.auth" -nolisten tcp -screen 0 640x480x24 \
    3>"$E2E_TMP/auth-display" 2>"$E2E_TMP/auth-xvfb.log" &
  E2E_PIDS+=("$!")
  e2e_wait_until "the private Xvfb's display number" test -s "$E2E_TMP/auth-display"
  display=:$(head -n 1 "$E2E_TMP/auth-display")
  xauth -q -f "$E2E_TMP/right.auth" add "$display" . "$cookie" 2>/dev/null
  xauth -q -f "$E2E_TMP/wrong.auth" add "$display" . "$(new_cookie)" 2>/dev/null
  # The server is there and takes the right cookie, so only the cookie can be at fault.
  XAUTHORITY=$E2E_TMP/right.auth xprop -display "$display" -root >/dev/null 2>&1 ||
    e2e_fail "the private Xvfb at $display does not take its own cookie"
  refused="the X server at DISPLAY=$display refused the connection"
  refused+=" (not authorised; check XAUTHORITY)"
  expect_failure "$refused" DISPLAY="$display" XAUTHORITY="$E2E_TMP/wrong.auth"
  expect_failure "$refused" DISPLAY="$display" XAUTHORITY="$E2E_TMP/missing.auth"
  ;;
indirect-glx)
  # Mesa's indirect GLX has no core contexts; the server refuses the context SDL asks for.
  refused="cannot make an OpenGL 3.3 core context: the X server refused GLX"
  refused+=" (LIBGL_ALWAYS_INDIRECT is set: indirect GLX has no core contexts)"
  expect_failure "$refused" LIBGL_ALWAYS_INDIRECT=1
  ;;
no-server)
  display=:$(free_display)
  expect_failure "cannot open the display DISPLAY=$display; is its X server running?" \
    DISPLAY="$display"
  ;;
*)
  e2e_fail "unknown case '$case_name'"
  ;;
esac
echo "PASS: $case_name"
