#!/usr/bin/env bash
# The time stamp the packages and the source tarball carry (scripts/source-date,
# which make dist and make deb both take): SOURCE_DATE_EPOCH first, then the
# last commit, then a tarball's packaging/source-date, then (a tree copied
# without its history) midnight UTC of the release date, with a note; with none
# of these one line and status 1.
source "$(dirname "$0")/lib/common.bash"
pk_setup "$1"
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$PK_BUILD/CMakeCache.txt")
released=$(sed -n 's/^set(DURIX_RELEASE_DATE \([0-9-]*\))$/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$released" ] || pk_fail "no release date in CMakeLists.txt"
midnight=$(date -u -d "$released 00:00:00" +%s)

# A tree without .git: the script, the tarball's stamp file and CMakeLists.txt.
tree() { # STAMP-FILE-TEXT RELEASE-LINE
  rm -rf "$PK_DIR/tree"
  mkdir -p "$PK_DIR/tree/scripts" "$PK_DIR/tree/packaging"
  cp "$source_dir/scripts/source-date" "$PK_DIR/tree/scripts/"
  printf '%s\n' "$1" >"$PK_DIR/tree/packaging/source-date"
  printf 'cmake_minimum_required(VERSION 3.25)\n%s\n' "$2" >"$PK_DIR/tree/CMakeLists.txt"
}
# Each case: SOURCE_DATE_EPOCH|the stamp file|the release line|status|stamp printed|lines on stderr
cases=(
  "1234567890|\$Format:%ct\$|set(DURIX_RELEASE_DATE $released)|0|1234567890|0"
  "|1700000000|set(DURIX_RELEASE_DATE $released)|0|1700000000|0"
  "|\$Format:%ct\$|set(DURIX_RELEASE_DATE $released)|0|$midnight|1"
  "||set(DURIX_RELEASE_DATE $released)|0|$midnight|1"
  "|\$Format:%ct\$|project(Durix)|1||1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r epoch stamp release want_status want_out want_lines <<<"$c"
  tree "$stamp" "$release"
  status=0
  env -u SOURCE_DATE_EPOCH ${epoch:+SOURCE_DATE_EPOCH=$epoch} bash "$PK_DIR/tree/scripts/source-date" \
    >"$PK_DIR/out" 2>"$PK_DIR/err" || status=$?
  what="SOURCE_DATE_EPOCH '$epoch', stamp '$stamp', '$release'"
  [ "$status" -eq "$want_status" ] || pk_fail "$what: status $status, not $want_status: $(cat "$PK_DIR/err")"
  [ "$(cat "$PK_DIR/out")" = "$want_out" ] || pk_fail "$what: printed '$(cat "$PK_DIR/out")', not '$want_out'"
  [ "$(wc -l <"$PK_DIR/err")" -eq "$want_lines" ] ||
    pk_fail "$what: $(wc -l <"$PK_DIR/err") lines on stderr, not $want_lines: $(cat "$PK_DIR/err")"
done
pk_log "passed"
