#!/usr/bin/env bash
# The installed AppStream metadata passes appstreamcli validate (pedantic hints
# included, no network), names the menu entry and the version being built.
source "$(dirname "$0")/lib/common.bash"
pk_setup "$1"
pk_install
metainfo="$PK_ROOT/usr/share/metainfo/durix.metainfo.xml"
[ -f "$metainfo" ] || pk_fail "no /usr/share/metainfo/durix.metainfo.xml"
report=$(appstreamcli validate --no-net --pedantic --explain "$metainfo" 2>&1) ||
  pk_fail "appstreamcli validate fails: $report"
echo "$report"
if grep -Eq '^[EWIP]: ' <<<"$report"; then pk_fail "appstreamcli validate has remarks"; fi
grep -q '<launchable type="desktop-id">durix.desktop</launchable>' "$metainfo" ||
  pk_fail "the metadata does not launch durix.desktop"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$PK_BUILD/CMakeCache.txt")
[ -n "$version" ] || pk_fail "no project version in the build's cache"
grep -q "<release version=\"$version\"" "$metainfo" || pk_fail "no release $version in the metadata"
pk_log "passed"
