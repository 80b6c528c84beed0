#!/usr/bin/env bash
# page_check's picture on the native screen: every colour where it was drawn (page_picture.py),
# its own checks of the window's ranges passed, and Escape ending it with status 0.
# Usage (on with-xvfb.sh's Xvfb): page_check_e2e.sh BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
e2e_use_build "$1"

ran() { grep -q '^page-check: [0-9]* checks run, [0-9]* failed$' "$E2E_TMP/stdout"; }
# The window it draws in is the second (it starts the kit again before drawing).
shows_colours() {
  _e2e_find_window || return 1
  e2e_screenshot "$E2E_WID" "$E2E_TMP/shot.png"
  /usr/bin/python3 "$here/page_picture.py" "$E2E_TMP/shot.png" >"$E2E_TMP/problems"
}

# From its own folder, where its fonts/ are.
e2e_start bash -c 'cd "$1" && exec ./kit-page-check' page-check "$E2E_BUILD/tests/web"
e2e_wait_until "the program's own checks to run" ran
grep -q '^page-check: [0-9]* checks run, 0 failed$' "$E2E_TMP/stdout" ||
  e2e_fail "the program's own checks failed: $(grep 'page-check: FAIL' "$E2E_TMP/stderr")"
# Each look prints what it lacks, so the last one's problems are there when the guard ends.
deadline=$((SECONDS + E2E_GUARD))
until shows_colours; do
  [ "$SECONDS" -lt "$deadline" ] || { cat "$E2E_TMP/problems" >&2; e2e_fail "the screen does not show the colours drawn"; }
  sleep 0.2
done
e2e_key "$E2E_WID" Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
echo PASS
