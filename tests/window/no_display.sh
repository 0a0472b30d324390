#!/usr/bin/env bash
# Without a display no window can be made: exit status 1, not a word.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
status=0
(cd "$WT_DIR/run" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy \
  timeout "$WT_TIMEOUT" "$WT_BIN" >"$WT_DIR/stdout" 2>"$WT_DIR/stderr") || status=$?
[ "$status" -eq 1 ] || wt_fail "exit status $status, not 1"
[ ! -s "$WT_DIR/stdout" ] || wt_fail "something on stdout: $(cat "$WT_DIR/stdout")"
[ ! -s "$WT_DIR/stderr" ] || wt_fail "something on stderr: $(cat "$WT_DIR/stderr")"
[ -z "$(ls -A "$WT_DIR/run")" ] || wt_fail "files left behind: $(ls -A "$WT_DIR/run")"
wt_log "passed"
