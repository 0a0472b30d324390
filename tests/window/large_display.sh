#!/usr/bin/env bash
# Full screen on a large display (2560 x 1600) with --scaling integer: the
# picture at the largest whole factor that fits (3), centred on black, and the opening screen pixel
# for pixel as the game draws it. Then a window made huge from outside gets
# no picture and costs no memory for it, and the picture is back once the
# window is of a sane size again.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
tools=$(dirname "$WT_BIN")
wt_start_x 2560x1600
wt_start_wm

export WT_SCALING=integer
wt_start_game --fullscreen --scaling integer
wt_wait_window
wt_poll "$WT_TIMEOUT" wt_window_size_is 2560 1600 || wt_fail "full screen is ${WT_WIDTH}x$WT_HEIGHT"
[ "$WT_SCALE" -eq 3 ] && [ "$WT_LEFT" -eq 320 ] && [ "$WT_TOP" -eq 80 ] ||
  wt_fail "shown at scale $WT_SCALE from $WT_LEFT,$WT_TOP, not 3 from 320,80"
# The side panels come last, after the four opening discs.
wt_wait_box_color 582 17 28 18 "$WT_LIGHT_RED"
wt_shot_screen
"$tools/compare_opening" "$WT_DIR/screen.rgb" >"$WT_DIR/compare.txt" ||
  wt_fail "the opening screen differs: $(cat "$WT_DIR/compare.txt")"
# The black around the picture: the corners, and just outside each edge.
for point in 0,0 2559,1599 319,800 2240,800 1280,79 1280,1520; do
  seen=$("$WT_CONVERT" "$WT_DIR/shot.png" -format "%[hex:p{$point}]" info:- | cut -c1-6)
  [ "$seen" = "$WT_BLACK" ] || wt_fail "the border at $point is $seen, not black"
done
wt_log "full screen: the opening screen exact at scale 3, black around"

# Back to a window, then made huge from outside (as any program may do).
wt_keys F11
wt_poll "$WT_TIMEOUT" wt_window_size_is 1280 960 || wt_fail "F11: ${WT_WIDTH}x$WT_HEIGHT, not 1280x960"
wt_wait_box_color $(wt_disc_box 4 4) "$WT_LIGHT_CYAN"
for size in "8000 6000" "32767 32767"; do
  read -r width height <<<"$size"
  xdotool windowsize "$WT_WINDOW" "$width" "$height"
  sleep 1
  wt_game_running || wt_fail "the game ended at ${width}x$height: $(cat "$WT_DIR/stderr")"
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$WT_GAME_PID/status")
  # The picture's pixels alone would take 192 MB at 8000 x 6000.
  [ "$rss" -lt 100000 ] || wt_fail "${width}x$height takes $rss kB"
  xdotool windowsize "$WT_WINDOW" 1280 960
  wt_poll "$WT_TIMEOUT" wt_window_size_is 1280 960 || wt_fail "not back to 1280x960"
  wt_wait_box_color $(wt_disc_box 5 4) "$WT_LIGHT_RED"
  wt_log "${width}x$height: $rss kB, then the picture back at 1280x960"
done
wt_close_window
wt_wait_exit
[ "$WT_STATUS" -eq 0 ] || wt_fail "exit status $WT_STATUS; stderr: $(cat "$WT_DIR/stderr")"
[ ! -s "$WT_DIR/stderr" ] || wt_fail "something on stderr: $(cat "$WT_DIR/stderr")"
wt_log "passed"
