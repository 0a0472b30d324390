#!/usr/bin/env bash
# The real program killed (SIGKILL) while it saves the results table: after
# every kill "DURIX.RES" holds the old table or the new one, never anything
# else. Each round plays a forfeit against a full table whose tenth score is
# below the forfeit's, types a name, and kills the program either a random
# 0..20 ms after sending the Return that ends the name, or a random 0..10 ms
# after the new table's temporary file appears. A first round runs to the end
# and checks the new table and that no temporary file stays behind.
#
#   kill_while_saving.sh DURIX [SECONDS [ROUNDS]]   (default 20 s, at most 100 rounds)
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
seconds=${2:-20}
most=${3:-100}
tool="$(dirname "$WT_BIN")/kill_while_saving"
[ -x "$tool" ] || wt_fail "no kill_while_saving beside the durix binary"
wt_start_x

# A record: name length, the name in eight bytes padded with zeros (as the
# game pads a typed name), the score as a little-endian 16-bit number.
record() {
  local name=$1 bits=$(( $2 & 0xFFFF )) i
  printf "\\x$(printf %02x ${#name})%s" "$name"
  for (( i = ${#name}; i < 8; ++i )); do printf '\0'; done
  printf "\\x$(printf %02x $(( bits & 0xFF )))\\x$(printf %02x $(( bits >> 8 )))"
}
old="$WT_DIR/old.res"
new="$WT_DIR/new.res"
{ for i in 0 1 2 3 4 5 6 7 8 9; do record "OLD$i" $(( -100 - i )); done; } >"$old"
{ record killed -64; for i in 0 1 2 3 4 5 6 7 8; do record "OLD$i" $(( -100 - i )); done; } >"$new"
[ "$(stat -c %s "$old")" -eq 110 ] && [ "$(stat -c %s "$new")" -eq 110 ] || wt_fail "bad table files"
table="$WT_DIR/run/DURIX.RES"

# Starts the game on the old table and brings it to "Game complete".
start_round() {
  cp "$old" "$table"
  wt_start_game
  wt_wait_window
  wt_keys Escape
  wt_wait_box_color 230 20 100 16 "$WT_WHITE"
}

# A key closes "Game complete"; the forfeit (-64) beats the tenth (-109), so
# the name is asked; Return saves the table.
name_keys=(space k i l l e d Return)

temporaries() { find "$WT_DIR/run" -maxdepth 1 -name 'DURIX.RES.??????' | wc -l; }

# The first round, not killed.
start_round
wt_keys "${name_keys[@]}"
wt_wait_box_color 232 392 152 16 55FF55  # "Tray again (y/n) ? "
wt_keys n
wt_wait_exit
# A key whose window closed before its release stays down in the X server,
# repeating into the next game: release it.
xdotool keyup n
[ "$WT_STATUS" -eq 0 ] || wt_fail "exit status $WT_STATUS, not 0"
cmp -s "$table" "$new" || wt_fail "the saved table is not the expected one: $(od -An -c "$table")"
[ "$(ls -A "$WT_DIR/run")" = DURIX.RES ] || wt_fail "files left behind: $(ls -A "$WT_DIR/run")"

rounds=0 kept_old=0 got_new=0 left=0
declare -A by_mode
end=$(( $(date +%s) + seconds ))
while [ "$rounds" -lt "$most" ] && { [ "$rounds" -lt 2 ] || [ "$(date +%s)" -lt "$end" ]; }; do
  mode=$([ $(( rounds % 2 )) -eq 0 ] && echo after-key || echo on-temporary)
  start_round
  # Out of the shell's job table: bash would report each kill on its standard error.
  disown "$WT_GAME_PID"
  if [ "$mode" = after-key ]; then
    wt_keys "${name_keys[@]:0:${#name_keys[@]}-1}"
    xdotool key --window "$WT_WINDOW" Return &
    sender=$!
    sleep "0.0$(printf %02d $(( RANDOM % 21 )))"
    kill -9 "$WT_GAME_PID" 2>/dev/null || wt_fail "round $rounds ($mode): the game had ended"
    wait "$sender" 2>/dev/null || true
  else
    "$tool" --watch "$WT_DIR/run" "$WT_GAME_PID" 10000 >"$WT_DIR/watch.log" &
    watcher=$!
    wt_poll "$WT_TIMEOUT" grep -q watching "$WT_DIR/watch.log" || wt_fail "the watcher did not start"
    wt_keys "${name_keys[@]}"
    watcher_done() { ! kill -0 "$watcher" 2>/dev/null; }
    wt_poll "$WT_TIMEOUT" watcher_done || wt_fail "round $rounds ($mode): the game did not save"
    wait "$watcher" || wt_fail "round $rounds ($mode): the game ended before it was killed"
  fi
  wt_poll "$WT_TIMEOUT" wt_game_ended || wt_fail "round $rounds ($mode): the game outlived SIGKILL"
  xdotool keyup Return
  WT_GAME_PID=""
  if cmp -s "$table" "$old"; then
    kept_old=$(( kept_old + 1 ))
    outcome=old
  elif cmp -s "$table" "$new"; then
    got_new=$(( got_new + 1 ))
    outcome=new
  else
    cp "$table" "$WT_DIR/broken.res" 2>/dev/null || true
    wt_fail "round $rounds ($mode): DURIX.RES holds neither table (kept as broken.res)"
  fi
  n=$(temporaries)
  left=$(( left + n ))
  key="$mode: $outcome table"
  if [ "$n" -gt 0 ]; then key+=", temporary left"; fi
  by_mode[$key]=$(( ${by_mode[$key]:-0} + 1 ))
  find "$WT_DIR/run" -maxdepth 1 -name 'DURIX.RES.??????' -delete
  rounds=$(( rounds + 1 ))
done
wt_log "$rounds rounds killed: $kept_old kept the old table, $got_new had the new one; $left temporaries left behind"
for key in "${!by_mode[@]}"; do wt_log "  $key: ${by_mode[$key]}"; done
wt_log "passed"
