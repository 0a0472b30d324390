#!/usr/bin/env bash
# The command line without a window: --help and --version answer and end,
# and a faulty command line is refused with one line on stderr and status 64
# before anything else happens (no display is even looked for, no file made).
set -euo pipefail
bin=$(readlink -f "$1")
dir=$(mktemp -d "${TMPDIR:-/tmp}/durix-command-line.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "FAIL: $*" >&2; exit 1; }

# run ARGS...: the program with no display and no home; sets status, out, err.
run() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME=/nonexistent SDL_AUDIODRIVER=dummy \
    timeout 30 "$bin" "$@" >"$dir/out" 2>"$dir/err" || status=$?
  out=$(cat "$dir/out")
  err=$(cat "$dir/err")
}

run --help
[ "$status" -eq 0 ] || fail "--help: status $status"
[ -z "$err" ] || fail "--help: stderr: $err"
case "$out" in "Usage: durix "*) ;; *) fail "--help printed: $out" ;; esac
for word in --fullscreen --scale --mute --volume --results --data-dir DURIX.RES F12; do
  grep -q -e "$word" "$dir/out" || fail "--help does not mention $word"
done

run --version
[ "$status" -eq 0 ] && [ -z "$err" ] || fail "--version: status $status, stderr: $err"
[[ "$out" =~ ^durix\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $out"

# Output that cannot be written is no success.
for option in --help --version; do
  status=0
  "$bin" "$option" >/dev/full 2>"$dir/err" || status=$?
  [ "$status" -eq 74 ] || fail "$option to a full disk: status $status, not 74"
done

# A closed pipe is a failed write too: 74, not a death by SIGPIPE. perl (in
# every Debian) makes the pipe, closes its reading end and becomes the program.
for option in --help --version; do
  status=0
  perl -e 'pipe(my $r, my $w) or die; close $r; open(STDOUT, ">&", $w) or die; exec @ARGV' \
    "$bin" "$option" 2>"$dir/err" || status=$?
  [ "$status" -eq 74 ] || fail "$option into a closed pipe: status $status, not 74"
done

# Control characters in an argument reach the terminal escaped, in one line.
run $'\e]0;PWNED\a' $'two\nlines'
[ "$status" -eq 64 ] || fail "escapes: status $status"
[ "$(wc -l <"$dir/err")" -eq 1 ] || fail "escapes: stderr is not one line: $err"
! grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$dir/err" || fail "escapes: a control byte reached stderr"
[[ "$err" == *"'\\033]0;PWNED\\007'"* ]] || fail "escapes: stderr: $err"

# A file that cannot be a table is the player's mistake: refused, untouched.
for size in 7504 121; do
  head -c "$size" /dev/zero | tr '\0' 't' >"$dir/notes.txt"
  sum=$(sha256sum <"$dir/notes.txt")
  run --results notes.txt
  [ "$status" -eq 64 ] || fail "--results on $size bytes of text: status $status, not 64"
  [ "$(wc -l <"$dir/err")" -eq 1 ] && [[ "$err" == *notes.txt*"$size bytes"* ]] ||
    fail "--results on $size bytes of text: stderr: $err"
  [ "$(sha256sum <"$dir/notes.txt")" = "$sum" ] || fail "--results changed the text file"
  rm "$dir/notes.txt"
done

# Each faulty line, and a word its message must name.
while IFS='|' read -r args named; do
  # shellcheck disable=SC2086  # the arguments are words
  run $args
  [ "$status" -eq 64 ] || fail "$args: status $status, not 64"
  [ -z "$out" ] || fail "$args: stdout: $out"
  [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$args: stderr is not one line: $err"
  [[ "$err" == *"$named"* && "$err" == *"--help"* ]] || fail "$args: stderr: $err"
done <<'CASES'
--bogus|--bogus
--scale 0|--scale
--scale|--scale
--volume 120|120
--mute=1|--mute
--results|--results
--results a --data-dir|together
stray|stray
--help --bogus|--bogus
CASES
[ -z "$(ls -A "$dir" | grep -v -x -e out -e err)" ] || fail "files made: $(ls -A "$dir")"

# Options that are fine still end with 1 and not a word when there is no display.
run --scale 2 --mute --volume 10 --results elsewhere.res
[ "$status" -eq 1 ] && [ -z "$out" ] && [ -z "$err" ] || fail "no display: status $status, $out $err"
[ ! -e elsewhere.res ] || fail "the table was made although no game was played"
echo "command line: passed"
