#!/usr/bin/env bash
# Without any display (DISPLAY and SDL_VIDEODRIVER unset) display-test must not run unseen on
# SDL's offscreen driver: one clear line on stderr and exit status 1, at once.
# Usage: no_display_test.sh BUILD_DIR
set -u
. "$(dirname "$0")/../e2e/lib.sh"
e2e_use_build "$1"

e2e_start env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$E2E_BUILD/demo/display-test"
e2e_wait_exit
[ "$E2E_STATUS" = 1 ] || e2e_fail "exit status $E2E_STATUS, want 1"
lines=$(wc -l <"$E2E_TMP/stderr")
[ "$lines" = 1 ] || e2e_fail "want one line on stderr, got $lines"
grep -q 'no display found' "$E2E_TMP/stderr" || e2e_fail "stderr does not say no display was found"
echo "PASS: $(cat "$E2E_TMP/stderr")"
