#!/usr/bin/env bash
# make uninstall removes what its list names and then the list; a file already
# gone counts as removed; a file it cannot remove makes it fail with a line
# saying so and keep the whole list, so that it can be run again (with sudo).
source "$(dirname "$0")/lib/common.bash"
pk_setup "$1"
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$PK_BUILD/CMakeCache.txt")
build="$PK_DIR/build"
stage="$PK_DIR/stage"
files=(games/durix share/applications/durix.desktop share/durix/screenshot.png share/doc/durix/copyright)

# Each case: the files as they stand before (a present file, "gone", or "dir":
# a folder in its place, which rm cannot remove), the status, what is left.
cases=(
  "file file file file|0|"
  "file gone file file|0|"
  "file file dir file|2|share/durix/screenshot.png"
)
for c in "${cases[@]}"; do
  IFS='|' read -r states want_status want_left <<<"$c"
  rm -rf "$build" "$stage"
  mkdir -p "$build"
  read -r -a state <<<"$states"
  for i in "${!files[@]}"; do
    path="$stage/usr/${files[$i]}"
    echo "$path" >>"$build/installed-files.txt"
    mkdir -p "${path%/*}"
    case "${state[$i]}" in
      file) echo x >"$path" ;;
      dir) mkdir "$path" ;;
    esac
  done
  cp "$build/installed-files.txt" "$PK_DIR/list"
  status=0
  make -s -C "$source_dir" uninstall BUILD="$build" >"$PK_DIR/out" 2>"$PK_DIR/err" || status=$?
  [ "$status" -eq "$want_status" ] || pk_fail "$states: status $status, not $want_status: $(cat "$PK_DIR/err")"
  left=""
  for f in "${files[@]}"; do
    if [ -e "$stage/usr/$f" ]; then left+="${left:+ }$f"; fi
  done
  [ "$left" = "$want_left" ] || pk_fail "$states: left '$left', not '$want_left'"
  if [ "$want_status" -eq 0 ]; then
    [ ! -e "$build/installed-files.txt" ] || pk_fail "$states: the list is still there"
  else
    cmp -s "$PK_DIR/list" "$build/installed-files.txt" || pk_fail "$states: the list was not kept whole"
    grep -q "^uninstall: 1 files could not be removed" "$PK_DIR/err" ||
      pk_fail "$states: no line saying what failed: $(cat "$PK_DIR/err")"
  fi
done
# Without a list there is nothing to do, and it says so.
rm -rf "$build" && mkdir "$build"
status=0
make -s -C "$source_dir" uninstall BUILD="$build" >/dev/null 2>"$PK_DIR/err" || status=$?
[ "$status" -ne 0 ] && grep -q "nothing installed" "$PK_DIR/err" || pk_fail "no list: status $status, $(cat "$PK_DIR/err")"
pk_log "passed"
