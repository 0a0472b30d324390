#!/usr/bin/env bash
# The mouse in the real window: tests/tools/window_player plays moves by clicks on
# the cells (every other move; the middle and right buttons and the wheel
# there first, which do nothing) at twice the screen in the 1280x960 window,
# then in the window resized to 1000x700 (with --scaling integer: the screen
# once, centred on black; the window player reads whole factors),
# each move checked on the screen like one made with the keys. Esc, a click
# closes "Game complete"; clicks at the name prompt and at "Tray again"
# change nothing and do not end the program; the name, the table, "n".
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
player="$(dirname "$WT_BIN")/window_player"
[ -x "$player" ] || wt_fail "no window_player beside the game"
wt_start_x
export WT_SCALING=integer
wt_start_game --scaling integer
wt_wait_window
[ "$WT_SCALE" -eq 2 ] || wt_fail "scale $WT_SCALE in a ${WT_WIDTH}x$WT_HEIGHT window, not 2"

"$player" "$WT_WINDOW" "$WT_DIR/run" "$WT_DIR" mouse 3 1000 700 || wt_fail "the player found a fault"
wt_wait_exit
[ "$WT_STATUS" -eq 0 ] || wt_fail "exit status $WT_STATUS, not 0; stderr: $(cat "$WT_DIR/stderr")"
[ ! -s "$WT_DIR/stderr" ] || wt_fail "something on stderr: $(cat "$WT_DIR/stderr")"
cmp -s "$WT_DIR/expected-stdout" "$WT_DIR/stdout" ||
  wt_fail "the table printed at the end differs: $(diff "$WT_DIR/expected-stdout" "$WT_DIR/stdout")"
wt_log "passed"
