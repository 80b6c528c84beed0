#!/usr/bin/env bash
# display-test.exe as a user meets it on Windows, run by the cross build's emulator (Wine) on
# with-xvfb.sh's Xvfb with openbox (openbox-keys-to-client.xml, so Alt+F4 reaches the
# program). Four runs, one per way of ending it: Escape, the close box (WM_CLOSE), Alt+F4, and
# the system menu's Close (WM_SYSCOMMAND SC_CLOSE). Each run checks, as Windows reports them
# (window_probe.exe), the client area 1024x768 and the outer corner at (448, 156), the caption
# in Windows and in X's _NET_WM_NAME, the scene on screen and the frame-rate reading 59 or 60;
# then it ends the program that way and wants exit status 0. How long each ending took to the
# process's exit goes to BUILD_DIR/windows-endings.txt (a figure for bench/, not a check).
# Usage: display_test_exe_e2e.sh BUILD_DIR [WINE_LOADER]
#   In the Wine prefix of scripts/wine-env.sh when WINEPREFIX is set (the test stage's shared
#   one), otherwise in a prefix of its own.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
. "$here/../drawing/scene_checks.sh"
e2e_use_build "$1"
wine=${2:-${KIT_WINE:-/usr/lib/wine/wine64}}
program=$E2E_BUILD/demo/display-test.exe
probe_exe=$E2E_BUILD/tests/windows/window_probe.exe
record=$E2E_BUILD/windows-endings.txt
[ -f "$program" ] && [ -f "$probe_exe" ] || e2e_fail "no $program or $probe_exe (the cross build)"

if [ -z "${WINEPREFIX:-}" ]; then
  . "$here/../../scripts/wine-env.sh"
  wine_env_start "$E2E_TMP/wine" || e2e_fail "no Wine prefix"
  # The prefix's processes and server go before lib.sh removes the folder they live in.
  trap 'wine_env_stop; _e2e_cleanup' EXIT
fi

caption='スプライト＆ポリゴン表示テスト、32×32ドット、64枚、キューブ416個 / VC++ & 自作キット & マルチスレッドの時代。（ｱﾊ'
backdrop_hex='#203040'

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# probe ARGS...: window_probe.exe under the guard; its output on stdout.
probe() { timeout "$E2E_GUARD" "$wine" "$probe_exe" "$@" 2>>"$E2E_TMP/probe.log"; }

# ---- One run's looks
settled() {
  read -r left top _ _ client_w client_h client_x client_y <<<"$(probe find)"
  [ "${client_w:-} ${client_h:-}" = "1024 768" ] && [ "${left:-} ${top:-}" = "448 156" ]
}

# The client area as the screen shows it where Windows says the client is.
shot=$E2E_TMP/client.ppm
shoot_client() {
  probe shot >"$shot" || e2e_fail "window_probe could not read the client area from the screen"
}

# count_other FILE WxH+X+Y: pixels of that part of the picture that are not the backdrop.
count_other() {
  "$E2E_CONVERT" "$1" -crop "$2" +repage -fill white +opaque "$backdrop_hex" \
    -fill black -opaque "$backdrop_hex" -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}

# The backdrop as the commonest colour among many (lit faces, blended sprites); cubes filling
# the middle, where their box projects; sprites in the side strips, which only the nearest
# cubes' corners reach.
scene_seen() {
  shoot_client
  read -r commonest distinct <<<"$(scene_colours "$shot")"
  middle=$(count_other "$shot" 200x200+412+284)
  strips=$(( $(count_other "$shot" 40x736+0+32) + $(count_other "$shot" 40x768+984+0) ))
  [ "$commonest" = "$backdrop_hex" ] && [ "$distinct" -ge 500 ] && [ "$middle" -ge 10000 ] &&
    [ "$strips" -ge 256 ]
}

# wait_for_reading: 59 or 60 frames a second in the text box, read by window_probe against
# the digits GDI draws; sets seen_reading and readings (each clean reading as it changed). A
# clean cell that is no digit (the wrong face) fails. After reading_guard seconds (20; a quiet
# machine shows 59 or 60 within three), a last reading above 60 is a broken cap; one below 59
# may be a busy machine, and fails only when the machine had cores to spare.
reading_guard=${E2E_READING_GUARD:-20}
wait_for_reading() {
  local out status last load cores deadline=$((SECONDS + reading_guard))
  # Status 5 is "no visible window of the program" at that instant (Wine may report the
  # window hidden for a moment); the program is still running, so look again.
  while :; do
    out=$(timeout $((reading_guard + 30)) "$wine" "$probe_exe" reading 32 \
      $((deadline - SECONDS > 1 ? deadline - SECONDS : 1)) 2>>"$E2E_TMP/probe.log")
    status=$?
    [ "$status" = 5 ] && [ "$SECONDS" -lt "$deadline" ] && kill -0 "$E2E_PID" 2>/dev/null ||
      break
    sleep 0.2
  done
  [ "$status" = 5 ] && e2e_fail "no visible window of the program to read the frame rate from"
  readings=$(sed -n 's/^reading / /p' <<<"$out" | tr -d '\n')
  last=${readings##* }
  # Readings above 60 before 59 or 60 come, under Wine: the pacing measures a retrace for its
  # first second and a half, as Wine grants a swap interval whose swap does not wait and
  # reports no refresh rate.
  local above
  above=$(tr ' ' '\n' <<<"${readings% *}" | awk '$1 > 60' | tr '\n' ' ')
  [ "$status" = 0 ] && [ -n "$above" ] && echo "NOTE: readings above 60 before it settled: $above"
  case $status in
    0) seen_reading=$last; return 0 ;;
    1) ;;
    3) e2e_fail "the text box holds no Fixedsys digits as GDI draws them:"$'\n'"$out" ;;
    *) e2e_fail "window_probe reading: status $status: $out $(cat "$E2E_TMP/probe.log")" ;;
  esac
  [ -n "$last" ] || e2e_fail "no clean reading of the frame rate within ${reading_guard}s"
  [ "$last" -lt 59 ] || e2e_fail "readings above the cap of 60 for ${reading_guard}s:$readings"
  load=$(cut -d ' ' -f 1 /proc/loadavg)
  cores=$(nproc)
  if awk -v l="$load" -v c="$cores" 'BEGIN { exit !(l < c / 2) }'; then
    e2e_fail "readings below 59 for ${reading_guard}s ($readings ) at load $load on $cores cores"
  fi
  echo "NOTE: readings below 59 ($readings ) at load $load on $cores cores: a busy machine"
  seen_reading=$last
}

look_at_it() {
  e2e_wait_until "client area 1024x768 and outer corner (448, 156) as Windows reports them" settled
  shown=$(now_ms)
  e2e_wait_until "the program's X window" e2e_find_program_window
  [ "$(e2e_client_geometry "$E2E_WID")" = "$client_x $client_y 1024 768" ] ||
    e2e_fail "X has the client at $(e2e_client_geometry "$E2E_WID"); Windows says $client_x $client_y 1024 768"
  local want
  want=$(e2e_hex "$caption")
  [ "$(probe title)" = "$want" ] || e2e_fail "GetWindowTextW is not the caption: $(probe title)"
  [ "$(e2e_title_hex "$E2E_WID")" = "$want" ] ||
    e2e_fail "_NET_WM_NAME is not the caption in UTF-8: $(xprop -id "$E2E_WID" _NET_WM_NAME)"
  e2e_wait_until "backdrop $backdrop_hex commonest of 500+ colours, cubes in the middle, sprites at the sides" \
    scene_seen
  # The first reading comes after a second; the second one is the settled rate.
  local wait_ms=$((2000 - ($(now_ms) - shown)))
  [ "$wait_ms" -gt 0 ] && sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  wait_for_reading
}

# ---- One run's end
send_ending() {
  case $1 in
    escape) xdotool key --clearmodifiers Escape ;;
    alt+F4) xdotool key --clearmodifiers alt+F4 ;;
    close) probe close ;;
    sysclose) probe sysclose ;;
  esac
}

# run ENDING: start, look, end it that way; the time to the exit goes to the record.
run() {
  local ending=$1 sent_ms sender_ms ended_ms
  e2e_start "$wine" "$program"
  look_at_it
  case $ending in escape | alt+F4)
    xdotool windowfocus --sync "$E2E_WID" 2>/dev/null || xdotool windowfocus "$E2E_WID" ;;
  esac
  sent_ms=$(now_ms)
  send_ending "$ending" || e2e_fail "$ending: could not send it"
  sender_ms=$(now_ms)
  local deadline=$((SECONDS + E2E_GUARD))
  while kill -0 "$E2E_PID" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "$ending: the program did not end within ${E2E_GUARD}s"
    sleep 0.005
  done
  ended_ms=$(now_ms)
  wait "$E2E_PID"
  E2E_STATUS=$?
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$ending: exit status $E2E_STATUS, want 0"
  if grep -q 'GL error' "$E2E_TMP/stderr"; then e2e_fail "$ending: the kit reported GL errors"; fi
  printf '%-9s %5d ms to exit (%d ms of it sending)\n' "$ending" $((ended_ms - sent_ms)) \
    $((sender_ms - sent_ms)) >>"$record.new"
  echo "$ending: outer corner (448, 156), client 1024x768 at ($client_x, $client_y), caption," \
    "scene, reading $seen_reading (seen:$readings); exit status 0"
}

rm -f "$record.new"
for ending in escape close alt+F4 sysclose; do run "$ending"; done
{
  echo "display-test.exe under $("$wine" --version 2>/dev/null) on Xvfb with openbox:" \
    "from sending the ending to the process's exit"
  cat "$record.new"
} >"$record"
rm -f "$record.new"
cat "$record"
echo "PASS"
