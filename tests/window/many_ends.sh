#!/usr/bin/env bash
# The end of the program, many times in a row on a busy machine: each game is
# started, a move is played, and the program ends in one of its three ways
# with the window open:
# - given up and "n": status 0, the final table on standard output;
# - a table that cannot be read (a folder named DURIX.RES): status 2, silent;
# - the window closed: status 0, silent.
# No error from the X server may change the status or reach standard error,
# however the server and the game are scheduled while the window goes away:
# two busy loops share the processors with them throughout.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
wt_start_x

ROUNDS=${WT_ROUNDS:-12}
busy=()
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap 'stop_busy; wt_cleanup' EXIT
for _ in 1 2; do
  (exec bash -c 'while :; do :; done') &
  busy+=($!)
done

expect_end() {  # STATUS TABLE(yes|no) WHAT
  [ "$WT_STATUS" -eq "$1" ] ||
    wt_fail "$3: status $WT_STATUS, not $1; stderr: $(cat "$WT_DIR/stderr")"
  [ ! -s "$WT_DIR/stderr" ] || wt_fail "$3: something on stderr: $(cat "$WT_DIR/stderr")"
  if [ "$2" = yes ]; then
    grep -q "Top ten's" "$WT_DIR/stdout" || wt_fail "$3: no table printed: $(cat "$WT_DIR/stdout")"
  else
    [ ! -s "$WT_DIR/stdout" ] || wt_fail "$3: printed: $(cat "$WT_DIR/stdout")"
  fi
}

started=$(date +%s)
for (( round = 1; round <= ROUNDS; ++round )); do
  rm -rf "$WT_DIR/run/DURIX.RES"
  way=$(( round % 3 ))
  [ "$way" -ne 1 ] || mkdir "$WT_DIR/run/DURIX.RES"
  wt_start_game
  wt_wait_window
  # A move (End to 3,5, Return); the computer answers while the keys below wait.
  wt_keys End Return
  wt_wait_box_color $(wt_disc_box 3 5) "$WT_LIGHT_CYAN"
  case $way in
    0)
      wt_forfeit_to_end
      expect_end 0 yes "round $round, given up"
      ;;
    1)
      wt_keys Escape
      wt_wait_box_color 230 20 100 16 "$WT_WHITE"  # "Game complete"
      wt_keys space
      wt_wait_exit
      xdotool keyup space  # as "n" in wt_forfeit_to_end
      expect_end 2 no "round $round, a table that cannot be read"
      ;;
    2)
      wt_close_window
      wt_wait_exit
      expect_end 0 no "round $round, closed"
      ;;
  esac
done
wt_log "$ROUNDS ends in $(( $(date +%s) - started )) s"
wt_log "passed"
