#!/usr/bin/env bash
# cmake --install puts everything where a desktop looks for it, under any
# prefix and below DESTDIR, and nothing else: the program in games/, the menu
# entry, the icons at their sizes, the metadata, the manual page, the
# screenshot and the licence file.
source "$(dirname "$0")/lib/common.bash"
pk_setup "$1"
prefix=/opt/durix-test
DESTDIR="$PK_DIR/stage" cmake --install "$PK_BUILD" --prefix "$prefix" >"$PK_DIR/install.log" 2>&1 ||
  pk_fail "cmake --install failed: $(cat "$PK_DIR/install.log")"
[ -z "$(ls -A "$PK_DIR/stage" | grep -vx opt)" ] || pk_fail "installed outside the prefix: $(ls "$PK_DIR/stage")"
root="$PK_DIR/stage$prefix"
(cd "$root" && find . -type f -printf '%m %p\n' | sort) >"$PK_DIR/files"
cat >"$PK_DIR/expected" <<'LIST'
644 ./share/applications/durix.desktop
644 ./share/doc/durix/changelog.gz
644 ./share/doc/durix/copyright
644 ./share/durix/screenshot.png
644 ./share/icons/hicolor/128x128/apps/durix.png
644 ./share/icons/hicolor/256x256/apps/durix.png
644 ./share/icons/hicolor/48x48/apps/durix.png
644 ./share/man/man6/durix.6.gz
755 ./games/durix
LIST
id=$(sed -n 's/^DURIX_APPSTREAM_ID:STRING=//p' "$PK_BUILD/CMakeCache.txt")
echo "644 ./share/metainfo/$id.metainfo.xml" >>"$PK_DIR/expected"
sort -o "$PK_DIR/expected" "$PK_DIR/expected"
diff "$PK_DIR/expected" "$PK_DIR/files" >"$PK_DIR/diff" || pk_fail "installed files differ: $(cat "$PK_DIR/diff")"
cmp -s "$root/games/durix" "$PK_BUILD/durix" || pk_fail "games/durix is not the program built"
# Each icon is a PNG of the size its folder names, with an alpha channel.
for size in 48 128 256; do
  info=$(file -b "$root/share/icons/hicolor/${size}x$size/apps/durix.png")
  [[ "$info" == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || pk_fail "${size}x$size icon: $info"
done
info=$(file -b "$root/share/durix/screenshot.png")
[[ "$info" == "PNG image data, 1280 x 960, 8-bit/color RGB"* ]] || pk_fail "screenshot: $info"
pk_log "passed"
