#!/usr/bin/env bash
# The sound of the real program: recorded through SDL's disk audio driver, the
# four opening discs and one human move with the computer's answer hold the
# tunes that the speaker log of the scripted host gives for the run's record,
# each tone within 2 % in frequency and 1 ms in length (or, where the machine
# held the game up past its catching-up bound, longer by that much or more).
# Where it held the game up past the sound's latency, the program lists the
# tone changes that came late beside the recording: each tune one of them cut
# short is excused and named, the others judged (sound_compare).
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"

# A screen too small for twice the game's size, so the window opens at its
# own size: there is no graphics card under Xvfb, and a frame four times as
# large costs tens of milliseconds, long enough to hold up a tune.
wt_start_x 1024x768

compare="$(dirname "$WT_BIN")/sound_compare"
[ -x "$compare" ] || wt_fail "no sound_compare beside the durix binary"
audio="$WT_DIR/audio.raw"
# The move: End takes the cursor from 4,4 to 3,5, Return places the disc.
# Typed while the opening discs sound; on a busy machine they may come later,
# after some cursor blinks (each takes a random number, which picks the
# pitch of the computer's tune) and with the click of the cursor's move: the
# run's record tells the comparison where they came.
keys=(End Return)
record="$WT_DIR/move.rec"

# The driver writes 48000 Hz, 16-bit mono as the speaker asks, one buffer per
# SDL_DISKAUDIODELAY ms: 11 ms for 10.7 ms of sound keeps it a little behind
# the game, so every tone change reaches it before it is due.
(cd "$WT_DIR/run" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" SDL_DISKAUDIODELAY=11 \
  exec "$WT_BIN" --record "$record" >"$WT_DIR/stdout" 2>"$WT_DIR/stderr") &
WT_GAME_PID=$!
limit=$(( $(date +%s) + WT_TIMEOUT ))
until wt_find_window; do
  wt_game_running || wt_fail "the game ended before its window showed"
  [ "$(date +%s)" -lt "$limit" ] || wt_fail "no window named Durix"
  sleep 0.01
done
wt_read_geometry
[ "$WT_SCALE" -eq 1 ] || wt_fail "the window opened at scale $WT_SCALE, not 1"
wt_keys "${keys[@]}"

# The computer's answer on the screen, at rest: six discs (the opening's
# four, the move's and the answer's), the same count in two looks half a
# second apart. On a busy machine the keys may come late, and the recording
# is then longer than the sound of keys typed ahead before the answer has
# sounded.
discs_seen=""
answered() {
  wt_shot || return 1
  local discs=$(( $(wt_disc_count "$WT_LIGHT_CYAN") + $(wt_disc_count "$WT_LIGHT_RED") ))
  local before=$discs_seen
  discs_seen=$discs
  [ "$discs" -ge 6 ] && [ "$discs" = "$before" ] || { sleep 0.4; return 1; }
}
wt_poll "$WT_TIMEOUT" answered || wt_fail "no answer from the computer"
# Then until the answer's tune is over in the recording (its length does not
# depend on the pitch); the record holds its tables only once the game is over.
recording_complete() { "$compare" --complete "$audio" "${keys[@]}"; }
wt_poll "$WT_TIMEOUT" recording_complete || wt_fail "the recording stays short of the expected tunes"

# Then to a normal end.
wt_forfeit_to_end
[ "$WT_STATUS" -eq 0 ] || wt_fail "exit status $WT_STATUS, not 0"
[ ! -s "$WT_DIR/stderr" ] || wt_fail "something on stderr: $(cat "$WT_DIR/stderr")"

[ -f "$audio.late" ] || wt_fail "no list of late tone changes beside the recording"
wt_log "$(grep -vc '^#' "$audio.late" || true) tone changes reached the audio late"
status=0
"$compare" --record "$record" "$audio" >"$WT_DIR/comparison.txt" || status=$?
cat "$WT_DIR/comparison.txt"
[ "$status" -eq 0 ] || wt_fail "the recorded sound differs from the speaker log (status $status)"
wt_log "passed"
