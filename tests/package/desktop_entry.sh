#!/usr/bin/env bash
# The installed menu entry passes desktop-file-validate without a remark, and
# starts the game with its table in the data folder.
source "$(dirname "$0")/lib/common.bash"
pk_setup "$1"
pk_install
entry="$PK_ROOT/usr/share/applications/durix.desktop"
[ -f "$entry" ] || pk_fail "no menu entry at /usr/share/applications/durix.desktop"
report=$(desktop-file-validate "$entry" 2>&1) || pk_fail "desktop-file-validate rejects it: $report"
[ -z "$report" ] || pk_fail "desktop-file-validate remarks: $report"
grep -qx 'Exec=durix --data-dir' "$entry" || pk_fail "Exec line is not 'durix --data-dir': $(grep '^Exec' "$entry")"
grep -qx 'Icon=durix' "$entry" || pk_fail "Icon is not durix"
grep -qx 'Categories=Game;BoardGame;' "$entry" || pk_fail "Categories: $(grep '^Categories' "$entry")"
pk_log "passed"
