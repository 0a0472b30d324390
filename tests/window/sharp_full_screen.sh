#!/usr/bin/env bash
# Full screen on a 1920 x 1080 display with the default sharp scaling: the
# picture fills the height (1440 x 1080, centred, black beside it), every pixel
# as the plainest form of the same scaling gives it, within rounding; and a
# click on a cell plays there, mapped back through the same placement.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
tools=$(dirname "$WT_BIN")
wt_start_x 1920x1080
wt_start_wm

wt_start_game --fullscreen
wt_wait_window
wt_poll "$WT_TIMEOUT" wt_window_size_is 1920 1080 || wt_fail "full screen is ${WT_WIDTH}x$WT_HEIGHT"
[ "$WT_PIC_W" -eq 1440 ] && [ "$WT_PIC_H" -eq 1080 ] && [ "$WT_LEFT" -eq 240 ] && [ "$WT_TOP" -eq 0 ] ||
  wt_fail "expected 1440x1080 at 240,0, read ${WT_PIC_W}x$WT_PIC_H at $WT_LEFT,$WT_TOP"
# The side panels come last, after the four opening discs.
wt_wait_box_color 582 17 28 18 "$WT_LIGHT_RED"
wt_shot_screen
"$WT_CONVERT" "$WT_DIR/shot.png" -depth 8 "rgb:$WT_DIR/full.rgb"
"$tools/compare_opening" --sharp "$WT_DIR/full.rgb" 1920 1080 >"$WT_DIR/compare.txt" ||
  wt_fail "the picture differs from the reference: $(cat "$WT_DIR/compare.txt")"
wt_log "$(cat "$WT_DIR/compare.txt")"

# A click on the face of cell 6,4 (game pixel 364,160), in display pixels
# through the 2.25 scale, and one in the black beside the picture (nothing).
xdotool mousemove 100 500 click 1
xdotool mousemove $(( 240 + (364 * 1440 + 720) / 640 )) $(( (160 * 1080 + 540) / 480 )) click 1
# The computer answers at once and may turn the bracketed disc back: the
# player's own disc is the proof.
wt_wait_box_color $(wt_disc_box 6 4) "$WT_LIGHT_CYAN"
wt_log "a click at 2.25 times played on cell 6,4"

wt_close_window
wt_wait_exit
[ "$WT_STATUS" -eq 0 ] || wt_fail "exit status $WT_STATUS; stderr: $(cat "$WT_DIR/stderr")"
wt_log "passed"
