#!/usr/bin/env bash
# The Debian source package says what the build says: the version of
# project() and its release date at the top of debian/changelog, the home page
# and the maintainer of packaging/identity in debian/control and the
# changelog, packaging/description.txt as the long description. dpkg reads
# those files as they stand, so nothing else keeps them in step.
source "$(dirname "$0")/lib/common.bash"
pk_setup "$1"
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$PK_BUILD/CMakeCache.txt")
cd "$source_dir"
identity() { sed -n "s/^$1=//p" packaging/identity; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$PK_BUILD/CMakeCache.txt")
released=$(sed -n 's/^set(DURIX_RELEASE_DATE \([0-9-]*\))$/\1/p' CMakeLists.txt)
[ -n "$version" ] && [ -n "$released" ] || pk_fail "no version or release date in the build"

changelog() { dpkg-parsechangelog -l debian/changelog -S "$1"; }
[ "$(changelog Version)" = "$version" ] ||
  pk_fail "debian/changelog is at $(changelog Version), project() at $version"
[ "$(date -u -d "$(changelog Date)" +%F)" = "$released" ] ||
  pk_fail "debian/changelog's date $(changelog Date) is not the release date $released"
[ "$(changelog Maintainer)" = "$(identity maintainer)" ] ||
  pk_fail "debian/changelog is signed by $(changelog Maintainer), not $(identity maintainer)"

control() { sed -n "s/^$1: //p" debian/control | head -n1; }
[ "$(control Maintainer)" = "$(identity maintainer)" ] ||
  pk_fail "debian/control: Maintainer $(control Maintainer), not $(identity maintainer)"
[ "$(control Homepage)" = "$(identity homepage)" ] ||
  pk_fail "debian/control: Homepage $(control Homepage), not $(identity homepage)"
# The long description: the lines after Description, unindented, "." for blank.
sed -n '/^Description:/,/^$/p' debian/control | tail -n +2 | sed 's/^ //; s/^\.$//' |
  sed '/^$/{$d}' >"$PK_DIR/description"
cmp -s packaging/description.txt "$PK_DIR/description" ||
  pk_fail "debian/control's description differs: $(diff packaging/description.txt "$PK_DIR/description")"
pk_log "passed"
