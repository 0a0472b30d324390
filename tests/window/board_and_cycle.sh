#!/usr/bin/env bash
# The real program in a window: the board screen at the window's scale, then
# a few moves with the computer answering (tests/tools/window_player checks each on
# the screen against the capture rule), Esc, a key for "Game complete", the
# table on the console, "n", exit status 0 and the file on disk.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
wt_start_x
wt_start_game
wt_wait_window

[ "$WT_WIDTH" -eq 1280 ] && [ "$WT_HEIGHT" -eq 960 ] ||
  wt_fail "the window is ${WT_WIDTH}x$WT_HEIGHT, not twice the screen (1280x960)"
wt_log "window $WT_WINDOW at scale $WT_SCALE, screen from $WT_LEFT,$WT_TOP"

# The side panels come last, after the four opening discs.
wt_wait_box_color 582 17 28 18 "$WT_LIGHT_RED"
wt_expect_box_color $(wt_disc_box 4 5) "$WT_LIGHT_RED" "computer disc on 4,5"
wt_expect_box_color $(wt_disc_box 4 4) "$WT_LIGHT_CYAN" "human disc on 4,4"
wt_expect_box_color $(wt_disc_box 5 5) "$WT_LIGHT_CYAN" "human disc on 5,5"
wt_expect_box_color $(wt_disc_box 5 4) "$WT_LIGHT_RED" "computer disc on 5,4"
for x in 1 2 3 4 5 6 7 8; do
  for y in 1 2 3 4 5 6 7 8; do
    wt_expect_color $(wt_face_point "$x" "$y") "$WT_BLUE" "face of cell $x,$y"
  done
done
wt_expect_color 150 60 "$WT_WHITE" "outline of cell 1,1"
wt_expect_color 20 11 "$WT_LIGHT_GREY" "left panel frame"
wt_expect_color 616 41 "$WT_LIGHT_GREY" "right panel frame"
wt_expect_box_color 72 17 28 18 "$WT_LIGHT_CYAN" "left swatch"
wt_expect_color 320 400 "$WT_BLACK" "background below the board"

# Three moves, then Esc abandons the game, a key closes "Game complete", and
# "n" declines another game: a game lost 0:64 earns no place in an empty
# table, so no name is asked and the file is made with no record.
"$(dirname "$WT_BIN")/window_player" "$WT_WINDOW" "$WT_DIR/run" "$WT_DIR" abandon 3 ||
  wt_fail "the player found a fault"
wt_wait_exit
[ "$WT_STATUS" -eq 0 ] || wt_fail "exit status $WT_STATUS, not 0; stderr: $(cat "$WT_DIR/stderr")"
[ ! -s "$WT_DIR/stderr" ] || wt_fail "something on stderr: $(cat "$WT_DIR/stderr")"
[ -f "$WT_DIR/run/DURIX.RES" ] && [ ! -s "$WT_DIR/run/DURIX.RES" ] ||
  wt_fail "DURIX.RES is not an empty file: $(ls -l "$WT_DIR/run")"
cmp -s "$WT_DIR/expected-stdout" "$WT_DIR/stdout" ||
  wt_fail "the table printed at the end differs: $(diff "$WT_DIR/expected-stdout" "$WT_DIR/stdout")"
wt_log "passed"
