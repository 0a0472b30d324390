#!/usr/bin/env bash
# Without a window manager nobody carries out a request for full screen: F11
# and Alt+Enter leave the window as it is, and the picture stays where it
# belongs in it (whole factor, centred, counters shown) rather than placed for
# the size that was asked for. A window destroyed by another program ends the
# game as closing it does: status 0, not a word.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
wt_start_x
wt_start_game
wt_wait_window
wt_wait_box_color 582 17 28 18 "$WT_LIGHT_RED"  # the panels come last

for toggle in F11 alt+Return F11 alt+Return; do
  wt_keys "$toggle"
  sleep 1  # the window host looks at the window's real size half a second after a request
  wt_read_geometry
  [ "$WT_WIDTH" -eq 1280 ] && [ "$WT_HEIGHT" -eq 960 ] && [ "$WT_SCALE" -eq 2 ] ||
    wt_fail "$toggle: the window is ${WT_WIDTH}x$WT_HEIGHT at scale $WT_SCALE"
  wt_wait_box_color 72 17 28 18 "$WT_LIGHT_CYAN"  # the left counter's swatch
  wt_expect_box_color 582 17 28 18 "$WT_LIGHT_RED" "$toggle: the right counter's swatch"
  wt_expect_box_color $(wt_disc_box 4 4) "$WT_LIGHT_CYAN" "$toggle: disc on 4,4"
  wt_expect_color $(wt_face_point 1 1) "$WT_BLUE" "$toggle: face of cell 1,1"
  wt_expect_color $(wt_face_point 8 8) "$WT_BLUE" "$toggle: face of cell 8,8"
done

xdotool windowclose "$WT_WINDOW"
wt_wait_exit
[ "$WT_STATUS" -eq 0 ] || wt_fail "a destroyed window gave exit status $WT_STATUS; stderr: $(cat "$WT_DIR/stderr")"
[ ! -s "$WT_DIR/stderr" ] || wt_fail "something on stderr: $(cat "$WT_DIR/stderr")"
[ ! -s "$WT_DIR/stdout" ] || wt_fail "something on stdout: $(cat "$WT_DIR/stdout")"
wt_log "passed"
