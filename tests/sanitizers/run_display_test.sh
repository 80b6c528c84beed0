#!/usr/bin/env bash
# Runs the real display-test for a while and ends it with Escape, as a user would; fails
# unless it exits with status 0. scripts/test.sh runs the ThreadSanitizer build this way, so
# a race report (TSan's exit status 66) fails it too; the whole stderr is shown then.
# Usage (on with-xvfb.sh's Xvfb): run_display_test.sh BUILD_DIR [SECONDS]
set -u
. "$(dirname "$0")/../e2e/lib.sh"
e2e_use_build "$1"
seconds=${2:-10}

show_stderr() { echo "--- display-test's stderr:" >&2; cat "$E2E_TMP/stderr" >&2; }

e2e_start "$E2E_BUILD/demo/display-test"
e2e_wait_window
sleep "$seconds"
kill -0 "$E2E_PID" 2>/dev/null || { show_stderr; e2e_fail "display-test ended by itself"; }
e2e_key "$E2E_WID" Escape
e2e_wait_exit
if [ "$E2E_STATUS" != 0 ]; then
  show_stderr
  e2e_fail "display-test exited with status $E2E_STATUS after Escape"
fi
if grep -q 'Sanitizer' "$E2E_TMP/stderr"; then
  show_stderr
  e2e_fail "a sanitizer reported"
fi
echo "display-test ran ${seconds}s and ended on Escape with status 0"
