#!/usr/bin/env bash
# The window's own controls: F11 and Alt+Enter switch full screen without the
# game seeing them, the picture keeps whole-factor scaling with --scaling
# integer (sharp_full_screen.sh shows the default), and closing the window
# ends the program at once with status 0.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
wt_start_x
wt_start_wm
export WT_SCALING=integer
wt_start_game --scaling integer
wt_wait_window
wt_wait_box_color $(wt_disc_box 4 5) "$WT_LIGHT_RED"

for toggle in F11 alt+Return; do
  wt_keys "$toggle"
  wt_poll "$WT_TIMEOUT" wt_window_size_is 1600 1200 ||
    wt_fail "$toggle: the window is ${WT_WIDTH}x$WT_HEIGHT, not the whole screen"
  # Still twice the screen, centred on black.
  [ "$WT_SCALE" -eq 2 ] && [ "$WT_LEFT" -eq 160 ] && [ "$WT_TOP" -eq 120 ] ||
    wt_fail "$toggle: scale $WT_SCALE from $WT_LEFT,$WT_TOP"
  wt_wait_box_color $(wt_disc_box 4 4) "$WT_LIGHT_CYAN"
  wt_expect_color $(wt_face_point 1 1) "$WT_BLUE" "face of cell 1,1 in full screen"
  wt_keys "$toggle"
  wt_poll "$WT_TIMEOUT" wt_window_size_is 1280 960 ||
    wt_fail "$toggle again: the window is ${WT_WIDTH}x$WT_HEIGHT, not 1280x960"
done
# Had the game seen any of those keys, "Game complete" would have taken it.
wt_expect_still_running 1

# A smaller window shows the screen once, centred.
xdotool windowsize "$WT_WINDOW" 1000 700
wt_poll "$WT_TIMEOUT" wt_window_size_is 1000 700 || wt_fail "could not resize the window"
[ "$WT_SCALE" -eq 1 ] || wt_fail "scale $WT_SCALE in a 1000x700 window"
wt_wait_box_color $(wt_disc_box 5 4) "$WT_LIGHT_RED"
wt_expect_color $(wt_face_point 8 8) "$WT_BLUE" "face of cell 8,8 at scale 1"

wt_close_window
wt_wait_exit
[ "$WT_STATUS" -eq 0 ] || wt_fail "closing the window gave exit status $WT_STATUS, not 0"
[ ! -s "$WT_DIR/stdout" ] || wt_fail "something on stdout after closing: $(cat "$WT_DIR/stdout")"
wt_log "passed"
