#!/usr/bin/env bash
# The table printed at the end cannot be written (standard output on a full
# disk): the program says so by its exit status, 74, not 0; the table file
# itself is saved as always.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
wt_start_x
(cd "$WT_DIR/run" && SDL_AUDIODRIVER=dummy exec "$WT_BIN" >/dev/full 2>"$WT_DIR/stderr") &
WT_GAME_PID=$!
wt_wait_window
wt_wait_box_color $(wt_disc_box 4 5) "$WT_LIGHT_RED"
wt_keys Escape
wt_wait_box_color 230 20 100 16 "$WT_WHITE"  # "Game complete"
wt_keys space
wt_wait_box_color 232 392 152 16 55FF55  # "Tray again (y/n) ? "
wt_keys n
wt_wait_exit
[ "$WT_STATUS" -eq 74 ] || wt_fail "exit status $WT_STATUS, not 74"
[ ! -s "$WT_DIR/stderr" ] || wt_fail "something on stderr: $(cat "$WT_DIR/stderr")"
[ -f "$WT_DIR/run/DURIX.RES" ] || wt_fail "no table file: $(ls -A "$WT_DIR/run")"
wt_log "passed"
