#!/usr/bin/env bash
# The window carries the game's own icon (_NET_WM_ICON), for task bars and
# window switchers: the 48-pixel picture that the build drew for the menu,
# pixel for pixel.
source "$(dirname "$0")/lib/common.bash"
wt_setup "$1"
icon="$(dirname "$WT_BIN")/packaging/art/icons/hicolor/48x48/apps/durix.png"
[ -f "$icon" ] || wt_fail "no 48-pixel icon beside the program: $icon"
wt_start_x
wt_start_game
wt_wait_window

# The property: width, height, then one 0xAARRGGBB number a pixel, row by row.
xprop -id "$WT_WINDOW" -notype 32c _NET_WM_ICON >"$WT_DIR/property" 2>&1 ||
  wt_fail "xprop failed: $(cat "$WT_DIR/property")"
sed 's/^[^=]*= *//; s/, */\n/g' "$WT_DIR/property" >"$WT_DIR/shown"
[ "$(head -n2 "$WT_DIR/shown" | tr '\n' ' ')" = "48 48 " ] ||
  wt_fail "the window's icon is not 48 x 48: $(head -c 200 "$WT_DIR/property")"
# The menu icon in the same form.
{
  echo 48
  echo 48
  convert "$icon" -depth 8 rgba:- | od -An -v -tu1 -w4 |
    awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
} >"$WT_DIR/expected"
cmp -s "$WT_DIR/expected" "$WT_DIR/shown" ||
  wt_fail "the window's icon is not the menu's: $(diff "$WT_DIR/expected" "$WT_DIR/shown" | head -n 6)"
wt_log "the window's icon is the 48-pixel menu icon"

wt_forfeit_to_end
[ "$WT_STATUS" -eq 0 ] || wt_fail "exit status $WT_STATUS, not 0"
wt_log "passed"
