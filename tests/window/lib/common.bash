# Helpers for the window tests: a private X server, the game in a scratch
# directory, screenshots read back in the game's own 640 x 480 pixels, keys.
# A test script sources this file and calls wt_setup with the durix binary.
#
#   source "$(dirname "$0")/lib/common.bash"
#   wt_setup "$1"; wt_start_x; wt_start_game; wt_wait_window
#   wt_wait_box_color 292 168 6 6 FF5555 ...
#
# Colours are written as RRGGBB in capitals. Failures print what was seen and
# keep the scratch directory (with the last screenshot) for a look. What these
# share with the package checks is in tests/lib/scratch.bash.

source "$(dirname "${BASH_SOURCE[0]}")/../../lib/scratch.bash"
scratch_kind "window test" durix-window

# The real ImageMagick, not a wrapper that may stand in front of it.
if [ -x /usr/bin/convert ]; then WT_CONVERT=/usr/bin/convert; else WT_CONVERT=convert; fi
if [ -x /usr/bin/import ]; then WT_IMPORT=/usr/bin/import; else WT_IMPORT=import; fi

# Seconds for anything awaited, the window player's waits too: a bound for a
# program that never gets there, so long enough for a machine busy with
# builds and other tests besides (they cost nothing while the game keeps up).
export WT_TIMEOUT=${WT_TIMEOUT:-120}
WT_DIR=""
WT_BIN=""
WT_XVFB_PID=""
WT_WM_PID=""
WT_GAME_PID=""
WT_WINDOW=""

# Standard palette colours the tests look for.
WT_BLACK=000000
WT_BLUE=0000AA
WT_LIGHT_GREY=AAAAAA
WT_LIGHT_CYAN=55FFFF
WT_LIGHT_RED=FF5555
WT_WHITE=FFFFFF

wt_cleanup() {
  if [ -n "$WT_GAME_PID" ] && kill -0 "$WT_GAME_PID" 2>/dev/null; then
    kill "$WT_GAME_PID" 2>/dev/null || true
    wait "$WT_GAME_PID" 2>/dev/null || true
  fi
  if [ -n "$WT_WM_PID" ]; then
    kill "$WT_WM_PID" 2>/dev/null || true
    wait "$WT_WM_PID" 2>/dev/null || true
  fi
  if [ -n "$WT_XVFB_PID" ]; then
    kill "$WT_XVFB_PID" 2>/dev/null || true
    wait "$WT_XVFB_PID" 2>/dev/null || true
  fi
  scratch_cleanup
}

wt_fail() { scratch_fail "$@"; }
wt_log() { scratch_log "$@"; }

# wt_setup DURIX: a scratch directory to run in; cleaned up at exit.
wt_setup() {
  WT_BIN=$(readlink -f "$1")
  [ -x "$WT_BIN" ] || { echo "FAIL: no durix binary at $1" >&2; exit 1; }
  scratch_make wt_cleanup
  WT_DIR=$SCRATCH_DIR
  mkdir "$WT_DIR/run"
}

# wt_poll SECONDS COMMAND...: runs COMMAND until it succeeds; false after SECONDS.
wt_poll() {
  local limit=$(( $(date +%s%N) + $1 * 1000000000 ))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$limit" ] || return 1
    sleep 0.1
  done
}

# wt_start_x [WIDTHxHEIGHT]: a virtual X server (1600x1200 unless told) on a
# display of its own. The server picks a free display number itself and
# writes it down once it takes connections (-displayfd), so tests that run
# at once never race for a number.
# -noreset: otherwise the server resets whenever its last client leaves, and
# the next one to connect in that moment is turned away.
wt_start_x() {
  local size=${1:-1600x1200}
  : >"$WT_DIR/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$WT_DIR/display" >"$WT_DIR/xvfb.log" 2>&1 &
  WT_XVFB_PID=$!
  wt_poll 30 wt_x_announced || wt_fail "Xvfb did not start: $(cat "$WT_DIR/xvfb.log")"
  DISPLAY=":$(head -n 1 "$WT_DIR/display")"
  export DISPLAY
  wt_poll 30 wt_x_ready || wt_fail "Xvfb on $DISPLAY does not answer: $(cat "$WT_DIR/xvfb.log")"
}

# The server has written its display number (a whole line).
wt_x_announced() {
  kill -0 "$WT_XVFB_PID" 2>/dev/null || wt_fail "Xvfb ended: $(cat "$WT_DIR/xvfb.log")"
  grep -qx '[0-9][0-9]*' "$WT_DIR/display"
}

# Our server answers on the display.
wt_x_ready() {
  kill -0 "$WT_XVFB_PID" 2>/dev/null && xdotool getdisplaygeometry >/dev/null 2>&1
}

# A small window manager, for what needs one (full screen). Its default font,
# "variable", comes only with the 75 dpi fonts; "fixed" is among the core
# fonts that the set-up installs (xfonts-base).
wt_start_wm() {
  evilwm -fn fixed >"$WT_DIR/wm.log" 2>&1 &
  WT_WM_PID=$!
  wt_poll 20 wt_wm_running || wt_fail "the window manager did not start: $(cat "$WT_DIR/wm.log")"
}
wt_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# wt_start_game [OPTION...]: starts the game in the scratch directory, without
# sound hardware; its output goes to $WT_DIR/stdout and $WT_DIR/stderr.
wt_start_game() {
  (cd "$WT_DIR/run" && SDL_AUDIODRIVER=dummy exec "$WT_BIN" "$@" >"$WT_DIR/stdout" 2>"$WT_DIR/stderr") &
  WT_GAME_PID=$!
}

# The window of the game just started: a game that has ended may leave its
# window on the server for a moment, and keys sent there are lost.
wt_find_window() {
  local owner=()
  [ -z "$WT_GAME_PID" ] || owner=(--all --pid "$WT_GAME_PID")
  WT_WINDOW=$(xdotool search "${owner[@]}" --onlyvisible --name '^Durix$' 2>/dev/null | head -n1) &&
    [ -n "$WT_WINDOW" ]
}

# Waits for the window "Durix" and reads where the game's screen lies in it:
# WT_SCALE (whole factor), WT_PIC_W and WT_PIC_H (the picture's size), WT_LEFT and
# WT_TOP (screen coordinates of game pixel 0,0),
# WT_WIDTH and WT_HEIGHT (the window's size).
wt_wait_window() {
  wt_poll "$WT_TIMEOUT" wt_find_window || {
    xwininfo -root -tree >"$WT_DIR/windows.txt" 2>&1 || true
    local state=running
    if ! wt_game_running; then
      state=0
      wait "$WT_GAME_PID" || state=$?
      state="ended with status $state"
      WT_GAME_PID=""
    fi
    wt_fail "no window named Durix on $DISPLAY (game $state; windows in $WT_DIR/windows.txt)"
  }
  wt_read_geometry
}

wt_read_geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$WT_WINDOW")"
  WT_WIDTH=$WIDTH
  WT_HEIGHT=$HEIGHT
  local sx=$(( WIDTH / 640 )) sy=$(( HEIGHT / 480 ))
  WT_SCALE=$(( sx < sy ? sx : sy ))
  [ "$WT_SCALE" -ge 1 ] || WT_SCALE=1
  # The picture's size: whole factors with --scaling integer (WT_SCALING=integer),
  # else the largest 4:3 size that fits (the same where the window is a whole multiple).
  WT_PIC_W=$(( 640 * WT_SCALE ))
  WT_PIC_H=$(( 480 * WT_SCALE ))
  if [ "${WT_SCALING:-sharp}" = sharp ] && [ "$WIDTH" -ge 640 ] && [ "$HEIGHT" -ge 480 ]; then
    WT_PIC_W=$WIDTH
    WT_PIC_H=$(( WIDTH * 480 / 640 ))
    if [ "$WT_PIC_H" -gt "$HEIGHT" ]; then
      WT_PIC_H=$HEIGHT
      WT_PIC_W=$(( HEIGHT * 640 / 480 ))
    fi
  fi
  WT_LEFT=$(( X + (WIDTH - WT_PIC_W) / 2 ))
  WT_TOP=$(( Y + (HEIGHT - WT_PIC_H) / 2 ))
}

# wt_window_size_is WIDTH HEIGHT: reads the geometry anew; true when the window has that size.
wt_window_size_is() {
  wt_read_geometry
  [ "$WT_WIDTH" -eq "$1" ] && [ "$WT_HEIGHT" -eq "$2" ]
}

# Takes a screenshot and keeps the game's screen as 640 x 480 pixels, one
# per game pixel, 3 bytes each (RGB), row by row, in $WT_DIR/screen.rgb
# (tests/tools/screen_rgb.cpp: the tests poll with it several times a second).
wt_shot() {
  "$(dirname "$WT_BIN")/screen_rgb" "$WT_LEFT" "$WT_TOP" "$WT_PIC_W" "$WT_PIC_H" \
    "$WT_DIR/screen.rgb" 2>/dev/null
}

# The same, and the whole screen besides in $WT_DIR/shot.png, for what lies
# outside the picture; both from the one screenshot.
wt_shot_screen() {
  "$WT_IMPORT" -window root "$WT_DIR/shot.png" 2>/dev/null || return 1
  "$WT_CONVERT" "$WT_DIR/shot.png" -crop "${WT_PIC_W}x$WT_PIC_H+$WT_LEFT+$WT_TOP" \
    +repage -sample 640x480! -depth 8 "rgb:$WT_DIR/screen.rgb"
}

# wt_row_colors X Y N: the colours of N game pixels from (X, Y) rightwards, one a line.
wt_row_colors() {
  od -An -v -tx1 -w3 -j $(( ($2 * 640 + $1) * 3 )) -N $(( $3 * 3 )) "$WT_DIR/screen.rgb" |
    tr -d ' ' | tr 'a-f' 'A-F'
}

# wt_color X Y: the colour of game pixel (X, Y) in the last screenshot.
wt_color() { wt_row_colors "$1" "$2" 1; }

# wt_box_color X Y W H: the most common colour other than black in a box of
# game pixels (discs and swatches are patterns on black); of two as common,
# the greater in hex. The box's rows are read in one go, a line a row.
wt_box_color() {
  od -An -v -tx1 -w1920 -j $(( $2 * 1920 )) -N $(( $4 * 1920 )) "$WT_DIR/screen.rgb" |
    awk -v x="$1" -v w="$3" '
      { for (i = x; i < x + w; ++i) { c = toupper($(3 * i + 1) $(3 * i + 2) $(3 * i + 3)); if (c != "000000") ++n[c] } }
      END { for (c in n) if (n[c] > most || (n[c] == most && c > best)) { most = n[c]; best = c }; if (most) print best }'
}

wt_box_is() { wt_shot && [ "$(wt_box_color "$1" "$2" "$3" "$4")" = "$5" ]; }

# wt_wait_box_color X Y W H COLOUR: takes screenshots until the box shows COLOUR.
wt_wait_box_color() {
  wt_poll "$WT_TIMEOUT" wt_box_is "$@" ||
    wt_fail "box $1,$2 ${3}x$4 shows '$(wt_box_color "$1" "$2" "$3" "$4")', not $5"
}

# wt_expect_color X Y COLOUR [WHAT]: checks a pixel of the last screenshot.
wt_expect_color() {
  local seen
  seen=$(wt_color "$1" "$2")
  [ "$seen" = "$3" ] || wt_fail "${4:-pixel} at $1,$2 is '$seen', not $3"
}

# wt_expect_box_color X Y W H COLOUR [WHAT]: checks a box of the last screenshot.
wt_expect_box_color() {
  local seen
  seen=$(wt_box_color "$1" "$2" "$3" "$4")
  [ "$seen" = "$5" ] || wt_fail "${6:-box} at $1,$2 shows '$seen', not $5"
}

# wt_keys KEY...: keys for the game window, in xdotool's names (n, Return, Up, F11...).
# The window may vanish between a key's press and its release when the key ends
# the game; that is no failure.
# Once in a long while the X server turns the keys away (BadWindow) though the
# game and its window are there: then the window is looked up again and the
# keys sent once more.
# A game that is ending may take its time on a busy machine (the table is
# written and synced), so its end is waited for as long as anything else.
wt_keys() {
  xdotool key --window "$WT_WINDOW" --delay 30 "$@" 2>"$WT_DIR/xdotool.log" && return 0
  local first=$WT_WINDOW
  wt_poll "$WT_TIMEOUT" wt_ended_or_shown ||
    wt_fail "could not send keys $*, and no window now: $(cat "$WT_DIR/xdotool.log")"
  wt_game_ended && return 0
  wt_log "keys $* turned away by window $first ($(head -c 200 "$WT_DIR/xdotool.log")); again to $WT_WINDOW"
  xdotool key --window "$WT_WINDOW" --delay 30 "$@" 2>"$WT_DIR/xdotool.log" ||
    wt_poll "$WT_TIMEOUT" wt_game_ended || wt_fail "could not send keys $*: $(cat "$WT_DIR/xdotool.log")"
}
wt_ended_or_shown() { wt_game_ended || wt_find_window; }

# wt_forfeit_to_end: Esc abandons the game, a key closes "Game complete", "n"
# declines another (a forfeit earns no place in an empty table); waits for the
# program to end and sets WT_STATUS.
wt_forfeit_to_end() {
  wt_keys Escape
  wt_wait_box_color 230 20 100 16 "$WT_WHITE"  # "Game complete"
  wt_keys space
  wt_wait_box_color 232 392 152 16 55FF55  # "Tray again (y/n) ? "
  wt_keys n
  wt_wait_exit
  # The window may close between the key's press and its release, which then
  # never comes: the X server would repeat "n" into the next game.
  xdotool keyup n
}

# wt_close_window: asks the window to close, as a window manager's close button does.
wt_close_window() {
  "$(dirname "$WT_BIN")/close_window" "$WT_WINDOW"
}

wt_game_running() { kill -0 "$WT_GAME_PID" 2>/dev/null; }
wt_game_ended() { ! wt_game_running; }

# wt_wait_exit: waits for the game to end and sets WT_STATUS to its exit status.
wt_wait_exit() {
  wt_poll "$WT_TIMEOUT" wt_game_ended || wt_fail "the game did not end"
  WT_STATUS=0
  wait "$WT_GAME_PID" || WT_STATUS=$?
  WT_GAME_PID=""
}

# wt_expect_still_running SECONDS: the game is still waiting after SECONDS.
wt_expect_still_running() {
  sleep "$1"
  wt_game_running || wt_fail "the game ended early; stderr: $(cat "$WT_DIR/stderr")"
}

# Game pixel coordinates of the board (cells x, y in 1..8).
wt_disc_box() { echo "$(( 125 + 42 * $1 - 6 )) $(( 41 + 32 * $2 - 6 )) 12 12"; }

# wt_disc_count COLOUR: how many cells of the last screenshot hold a disc of
# COLOUR (read along the middle row of each disc, wt_disc_box's; a row of the
# board in one go).
wt_disc_count() {
  local y
  for (( y = 1; y <= 8; ++y )); do
    od -An -v -tx1 -w1920 -j $(( (41 + 32 * y) * 1920 )) -N 1920 "$WT_DIR/screen.rgb"
  done | awk -v colour="$1" '
    { for (x = 1; x <= 8; ++x) for (i = 119 + 42 * x; i < 131 + 42 * x; ++i)
        if (toupper($(3 * i + 1) $(3 * i + 2) $(3 * i + 3)) == colour) { ++n; break } }
    END { print n + 0 }'
}

# wt_discs_at_least COLOUR N: a new screenshot shows N discs of COLOUR or more.
wt_discs_at_least() { wt_shot && [ "$(wt_disc_count "$1")" -ge "$2" ]; }
wt_face_point() { echo "$(( 112 + 42 * $1 )) $(( 32 + 32 * $2 ))"; }
