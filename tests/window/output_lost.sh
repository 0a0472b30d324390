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
wt_forfeit_to_end
[ "$WT_STATUS" -eq 74 ] || wt_fail "exit status $WT_STATUS, not 74"
[ ! -s "$WT_DIR/stderr" ] || wt_fail "something on stderr: $(cat "$WT_DIR/stderr")"
[ -f "$WT_DIR/run/DURIX.RES" ] || wt_fail "no table file: $(ls -A "$WT_DIR/run")"
wt_log "passed"
