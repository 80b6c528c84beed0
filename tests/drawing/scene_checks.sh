# Looks at screenshots of display-test's scene; sourced after tests/e2e/lib.sh by the scene's
# end-to-end test and by scripts/screenshot.sh.

# The text box's colour, PackColour(32, 32, 128), as ImageMagick writes it.
SCENE_BOX_HEX='#202080'

# scene_text_box FILE: prints "WIDTH HEIGHT" of the text box at the top-left corner: the run
# of box-coloured pixels along row 2 (above the digits' tops) and down column 0 (left of
# their bearings). A translucent sprite passing over the box cuts a run short, so callers poll.
scene_text_box() {
  local row column
  row=$("$E2E_CONVERT" "$1" -crop 120x1+0+2 +repage -depth 8 txt:- 2>/dev/null |
    awk -v box="$SCENE_BOX_HEX" 'NR > 1 { if (index($0, box) == 0) exit; n++ } END { print n + 0 }')
  column=$("$E2E_CONVERT" "$1" -crop 1x120+0+0 +repage -depth 8 txt:- 2>/dev/null |
    awk -v box="$SCENE_BOX_HEX" 'NR > 1 { if (index($0, box) == 0) exit; n++ } END { print n + 0 }')
  echo "$row $column"
}

# scene_colours FILE: prints "COMMONEST_HEX DISTINCT_COLOURS" of the whole image.
scene_colours() {
  "$E2E_CONVERT" "$1" -depth 8 -format %c histogram:info:- 2>/dev/null |
    awk '{ count = $1 + 0; if (count > best) { best = count; hex = $3 } n++ }
         END { print hex, n + 0 }'
}

# wait_for_frame_rate_text FILE: polls screenshots of $E2E_WID into FILE until the text box
# is 32 high and two or more cells wide (a cell is at most 24 wide at height 32): the frame
# rate has been read.
wait_for_frame_rate_text() {
  local file=$1
  _scene_two_cells() {
    e2e_screenshot "$E2E_WID" "$file"
    local w h
    read -r w h <<<"$(scene_text_box "$file")"
    [ "$h" = 32 ] && [ "$w" -gt 24 ]
  }
  e2e_wait_until "the frame rate's text box two cells wide" _scene_two_cells
}
