#!/usr/bin/env bash
# A whole game in the real window, played by tests/tools/window_player: every move
# (the human's through the arrows and Enter, each of the computer's) checked on
# the screen against the game's own capture rule, the counters and the pass
# messages too; then "Game complete", a name in a full table, the table on the
# console and in DURIX.RES, "y", a fresh board, Esc, a key, the table again,
# "n" and exit status 0 with the table printed.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
player="$(dirname "$WT_BIN")/window_player"
[ -x "$player" ] || wt_fail "no window_player beside the game"
wt_start_x
wt_start_game
wt_wait_window

"$player" "$WT_WINDOW" "$WT_DIR/run" "$WT_DIR" whole || wt_fail "the player found a fault"
wt_wait_exit
[ "$WT_STATUS" -eq 0 ] || wt_fail "exit status $WT_STATUS, not 0; stderr: $(cat "$WT_DIR/stderr")"
[ ! -s "$WT_DIR/stderr" ] || wt_fail "something on stderr: $(cat "$WT_DIR/stderr")"
cmp -s "$WT_DIR/expected-stdout" "$WT_DIR/stdout" ||
  wt_fail "the table printed at the end differs: $(diff "$WT_DIR/expected-stdout" "$WT_DIR/stdout")"
wt_log "passed"
