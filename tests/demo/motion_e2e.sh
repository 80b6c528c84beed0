#!/usr/bin/env bash
# The picture moves: two screenshots of display-test half a second apart differ where the
# cubes are and where the sprites are, and not everywhere, as a frame that merely flickered
# would.
#
# Where to look: the cubes crowd the middle of the window at all times. The sprites are all
# over it, and the side strips (x < 224 and x >= 904) are theirs alone from about 150 steps
# after the start until about 1,200: every cube starts moving away from the camera, and
# projected from the set-up's values (camera at z = −250, 61.96° vertical field of view) no
# cube reaches into those strips over that span. The shots are taken 8 s in, so 150…1,200
# steps at any rate from 19 to 60 frames per second. A slower machine only lets cubes into
# the strips, which makes the sprites' check easier to pass, never harder.
# Usage (on with-xvfb.sh's Xvfb): motion_e2e.sh BUILD_DIR
set -u
. "$(dirname "$0")/../e2e/lib.sh"
e2e_use_build "$1"
compare=/usr/bin/compare

# Pixels that differ between the two shots inside WxH+X+Y.
changed() {
  local count
  # compare prints the count on stderr and exits 1 when the images differ.
  count=$("$compare" -metric AE "$E2E_TMP/a.png[$1]" "$E2E_TMP/b.png[$1]" null: 2>&1)
  [[ "$count" =~ ^[0-9]+$ ]] || e2e_fail "compare gave no pixel count for $1: $count"
  echo "$count"
}

full_size() { [ "$(e2e_client_geometry "$E2E_WID" | cut -d' ' -f3-)" = "1024 768" ]; }

e2e_start "$E2E_BUILD/demo/display-test"
e2e_wait_window
e2e_wait_until "the display test's 1024x768 window" full_size
sleep 8

e2e_screenshot "$E2E_WID" "$E2E_TMP/a.png"
sleep 0.5
e2e_screenshot "$E2E_WID" "$E2E_TMP/b.png"

whole=$(changed 1024x768+0+0)
middle=$(changed 300x300+362+234)
# Below the frame-rate text, whose reading may change by itself.
strips=$(( $(changed 224x728+0+40) + $(changed 120x768+904+0) ))
echo "changed pixels: $whole of the window, $middle of the middle's 90000, $strips in the side strips"

# Cubes cover nearly all of the middle and every one spins 0.05° a step or more; sprites
# alone could change at most a few of the 32×32 squares there.
[ "$middle" -ge 36000 ] || e2e_fail "the cubes did not move: $middle pixels of the middle changed"
# A sprite moving 0.25 px a step or more changes hundreds of pixels in 30 frames.
[ "$strips" -ge 500 ] || e2e_fail "the sprites did not move: $strips pixels of the side strips changed"
[ "$whole" -lt $((1024 * 768 * 3 / 4)) ] || e2e_fail "$whole pixels changed: more than the moving things cover"

e2e_key "$E2E_WID" Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "Escape: exit status $E2E_STATUS, want 0"
echo "PASS"
