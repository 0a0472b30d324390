#!/usr/bin/env bash
# The installed AppStream metadata, named after its id, passes appstreamcli
# validate, and the installed tree validate-tree (pedantic hints included, no
# network); it names the menu entry and the version being built.
source "$(dirname "$0")/lib/common.bash"
pk_setup "$1"
pk_install
id=$(sed -n 's/^DURIX_APPSTREAM_ID:STRING=//p' "$PK_BUILD/CMakeCache.txt")
[ -n "$id" ] || pk_fail "no AppStream id in the build's cache"
metainfo="$PK_ROOT/usr/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || pk_fail "no /usr/share/metainfo/$id.metainfo.xml: $(ls "$PK_ROOT/usr/share/metainfo")"
grep -q "<id>$id</id>" "$metainfo" || pk_fail "the metadata's id is not $id"
report=$(appstreamcli validate --no-net --pedantic --explain "$metainfo" 2>&1) ||
  pk_fail "appstreamcli validate fails: $report"
echo "$report"
if grep -Eq '^[EWIP]: ' <<<"$report"; then pk_fail "appstreamcli validate has remarks"; fi
# The tree as a software centre reads it: the file's name against its id, the
# menu entry it launches.
report=$(appstreamcli validate-tree --no-net --pedantic --explain "$PK_ROOT" 2>&1) ||
  pk_fail "appstreamcli validate-tree fails: $report"
echo "$report"
if grep -Eq '^[EWIP]: ' <<<"$report"; then pk_fail "appstreamcli validate-tree has remarks"; fi
grep -q '<launchable type="desktop-id">durix.desktop</launchable>' "$metainfo" ||
  pk_fail "the metadata does not launch durix.desktop"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$PK_BUILD/CMakeCache.txt")
[ -n "$version" ] || pk_fail "no project version in the build's cache"
grep -q "<release version=\"$version\"" "$metainfo" || pk_fail "no release $version in the metadata"
pk_log "passed"
