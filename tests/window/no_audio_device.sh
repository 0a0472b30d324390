#!/usr/bin/env bash
# Without a working audio device the game plays silently and nothing else
# changes: a move with its tunes, the computer's answer, a forfeit, the table,
# a normal end with status 0 and not a word on standard error.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
wt_start_x

# Each case: the audio settings SDL is given.
cases=(
  "SDL_AUDIODRIVER=no-such-driver"                                      # audio cannot start
  "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$WT_DIR/missing/sound.raw"    # the device cannot open
)
for audio in "${cases[@]}"; do
  rm -f "$WT_DIR/run/DURIX.RES"
  # shellcheck disable=SC2086  # the case is a list of settings
  (cd "$WT_DIR/run" && exec env $audio "$WT_BIN" >"$WT_DIR/stdout" 2>"$WT_DIR/stderr") &
  WT_GAME_PID=$!
  wt_wait_window
  # A move (End to 3,5, Return), which leaves the computer one disc, and
  # the computer's answer, which gives it two or more.
  wt_keys End Return
  wt_wait_box_color $(wt_disc_box 3 5) "$WT_LIGHT_CYAN"
  wt_poll "$WT_TIMEOUT" wt_discs_at_least "$WT_LIGHT_RED" 2 ||
    wt_fail "$audio: no answer from the computer: $(wt_disc_count "$WT_LIGHT_RED") red discs"
  wt_forfeit_to_end
  [ "$WT_STATUS" -eq 0 ] || wt_fail "$audio: exit status $WT_STATUS, not 0"
  [ ! -s "$WT_DIR/stderr" ] || wt_fail "$audio: something on stderr: $(cat "$WT_DIR/stderr")"
  grep -q "Top ten's" "$WT_DIR/stdout" || wt_fail "$audio: no table on stdout: $(cat "$WT_DIR/stdout")"
  [ ! -e "$WT_DIR/missing" ] || wt_fail "$audio: something made $WT_DIR/missing"
  wt_log "$audio: a silent game to a normal end"
done
wt_log "passed"
