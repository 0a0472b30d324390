#!/usr/bin/env bash
# The Debian package that `make deb` makes: its name, its control fields (the
# library packages found by dpkg-shlibdeps among the dependencies), its files
# owned by root where a player expects them, and lintian without an error or a
# warning.
source "$(dirname "$0")/lib/common.bash"
pk_setup "$1"
pk_build_deb
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$PK_BUILD/CMakeCache.txt")
arch=$(dpkg --print-architecture)
[ "$(basename "$PK_DEB")" = "durix_${version}_$arch.deb" ] ||
  pk_fail "the package is $(basename "$PK_DEB"), not durix_${version}_$arch.deb"

field() { dpkg-deb -f "$PK_DEB" "$1"; }
[ "$(field Package)" = durix ] || pk_fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || pk_fail "Version: $(field Version)"
[ "$(field Section)" = games ] || pk_fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || pk_fail "no Maintainer"
# The long description is packaging/description.txt as written.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$PK_BUILD/CMakeCache.txt")
field Description | tail -n +2 | sed 's/^ //; s/^\.$//' >"$PK_DIR/description"
cmp -s "$source_dir/packaging/description.txt" "$PK_DIR/description" ||
  pk_fail "the long description differs: $(diff "$source_dir/packaging/description.txt" "$PK_DIR/description")"
depends=$(field Depends)
pk_log "Depends: $depends"
# The package names alone, one a line.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk 'NF { print $1 }')
# Every library the program needs, through the package of this machine that holds it.
libraries=$(dpkg-deb --fsys-tarfile "$PK_DEB" | tar -xO ./usr/games/durix >"$PK_DIR/durix" &&
  objdump -p "$PK_DIR/durix" | awk '$1 == "NEEDED" { print $2 }')
grep -q '^libSDL2' <<<"$libraries" || pk_fail "the program does not need SDL2: $libraries"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for library in $libraries; do
  owner=$(dpkg-query -S "*/$multiarch/$library" 2>/dev/null | head -n1 | cut -d: -f1)
  [ -n "$owner" ] || pk_fail "no installed package holds $library"
  grep -qxF "$owner" <<<"$depends_names" || pk_fail "Depends lacks $owner (for $library)"
done

dpkg-deb -c "$PK_DEB" >"$PK_DIR/contents"
id=$(sed -n 's/^DURIX_APPSTREAM_ID:STRING=//p' "$PK_BUILD/CMakeCache.txt")
owners=$(awk '{ print $2 }' "$PK_DIR/contents" | sort -u)
[ "$owners" = root/root ] || pk_fail "files not owned by root/root: $owners"
for path in ./usr/games/durix ./usr/share/applications/durix.desktop \
  ./usr/share/icons/hicolor/48x48/apps/durix.png ./usr/share/icons/hicolor/128x128/apps/durix.png \
  ./usr/share/icons/hicolor/256x256/apps/durix.png "./usr/share/metainfo/$id.metainfo.xml" \
  ./usr/share/man/man6/durix.6.gz ./usr/share/doc/durix/copyright \
  ./usr/share/doc/durix/changelog.gz ./usr/share/durix/screenshot.png; do
  awk '{ print $6 }' "$PK_DIR/contents" | grep -qxF "$path" || pk_fail "the package lacks $path"
done
grep -E ' \./usr/games/durix$' "$PK_DIR/contents" | grep -q '^-rwxr-xr-x' ||
  pk_fail "usr/games/durix is not rwxr-xr-x: $(grep ' ./usr/games/durix$' "$PK_DIR/contents")"

lintian --no-cfg --display-info "$PK_DEB" >"$PK_DIR/lintian.txt" 2>&1 || true
pk_log "lintian says:"
cat "$PK_DIR/lintian.txt"
if grep -Eq '^[EW]: ' "$PK_DIR/lintian.txt"; then pk_fail "lintian finds errors or warnings"; fi
pk_log "passed"
