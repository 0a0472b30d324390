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
for word in --fullscreen --scale --mute --volume --speaker --results --data-dir --record --replay DURIX.RES F12; do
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

# --record never overwrites a file that is not a record; --replay refuses
# anything but a record it can play. Both before anything else, in one line.
printf 'my notes\n' >"$dir/notes.txt"
run --record notes.txt
[ "$status" -eq 64 ] && [[ "$err" == *"notes.txt' is there and is not a record"* ]] ||
  fail "--record on a text file: status $status, stderr: $err"
[ "$(cat "$dir/notes.txt")" = "my notes" ] || fail "--record changed the text file"
printf '# Durix record\n@durix 9.0.0 play 2\n100 Enter\n' >"$dir/later.txt"
head -c 2000000 /dev/zero >"$dir/huge.txt"
# A record names no file to read beside it, not even the table.
printf '@durix 1.0.0 play 1\n@results DURIX.RES\n100 Enter\n' >"$dir/results.txt"
# More inputs than a record holds, within its bytes: refused, whatever the bound.
awk 'BEGIN { for (i = 0; i < 262000; i++) print "9 a" }' >"$dir/many.txt"
printf '100 Enter\n200 \033]0;PWNED\a\n' >"$dir/escape.txt"
while IFS='|' read -r file named; do
  run --replay "$file"
  [ "$status" -eq 64 ] || fail "--replay $file: status $status, not 64"
  [ -z "$out" ] && [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "--replay $file: $out / $err"
  [[ "$err" == *"$named"* ]] || fail "--replay $file: stderr: $err"
  ! grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$dir/err" || fail "--replay $file: a control byte reached stderr"
done <<'CASES'
notes.txt|line 1: bad time 'my'
later.txt|recorded by durix 9.0.0, whose play differs
huge.txt|is longer than any record
escape.txt|line 2: a control character
missing.txt|cannot be read: No such file or directory
.|is not a regular file
results.txt|line 2: @results is for the test tools' key files
many.txt|more than any record
CASES
rm "$dir"/notes.txt "$dir"/later.txt "$dir"/huge.txt "$dir"/escape.txt "$dir"/results.txt \
  "$dir"/many.txt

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
--speaker loud|loud
--mute=1|--mute
--results|--results
--results a --data-dir|together
stray|stray
--help --bogus|--bogus
--replay a --record b|together
--replay a --data-dir|no table
CASES
[ -z "$(ls -A "$dir" | grep -v -x -e out -e err)" ] || fail "files made: $(ls -A "$dir")"

# Options that are fine still end with 1 and not a word when there is no display.
run --scale 2 --mute --volume 10 --results elsewhere.res
[ "$status" -eq 1 ] && [ -z "$out" ] && [ -z "$err" ] || fail "no display: status $status, $out $err"
[ ! -e elsewhere.res ] || fail "the table was made although no game was played"
# A record that plays, and one to be made: still 1 without a display.
printf '# Durix record\n@durix 1.0.0 play 1\n@scores 0\n100 Enter\n' >"$dir/game.txt"
run --replay game.txt
[ "$status" -eq 1 ] && [ -z "$out" ] && [ -z "$err" ] || fail "--replay, no display: status $status, $out $err"
run --record new.txt
[ "$status" -eq 1 ] && [ -z "$err" ] || fail "--record, no display: status $status, $err"
[ ! -e new.txt ] || fail "--record, no display: made new.txt"
# An old record stays as it was when no window comes up (it is emptied only
# once the window is up).
printf '# Durix record\n@durix 1.0.0 play 1\n@scores 0\n100 Enter\n' >"$dir/old.txt"
sum=$(sha256sum <"$dir/old.txt")
run --record old.txt
[ "$status" -eq 1 ] && [ -z "$err" ] || fail "--record old.txt, no display: status $status, $err"
[ "$(sha256sum <"$dir/old.txt")" = "$sum" ] || fail "--record old.txt, no display: changed it"

# A record plays to where it can: a byte-order mark is skipped; a last line
# cut short, or input after a pause no watch would wait out, is left out
# with a line (then no display: 1).
while IFS='|' read -r text named; do
  printf "$text" >"$dir/watch.txt"
  run --replay watch.txt
  [ "$status" -eq 1 ] && [ -z "$out" ] || fail "--replay '$text': status $status, $out $err"
  if [ -z "$named" ]; then
    [ -z "$err" ] || fail "--replay '$text': stderr: $err"
  else
    [ "$(wc -l <"$dir/err")" -eq 1 ] && [[ "$err" == *"watch.txt' line "*"$named"* ]] ||
      fail "--replay '$text': stderr: $err"
  fi
done <<'CASES'
\xef\xbb\xbf@durix 1.0.0 play 1\n100 Enter\n|
@durix 1.0.0 play 1\n100 Enter\n200 Ent|3 is cut short (unknown key 'Ent'): left out
@durix 1.0.0 play 1\n100 Enter\n999999999999 a\n|3: time 999999999999 is more than 6 hours after 100: the watch ends before it
CASES
rm "$dir/watch.txt"

# A record is never aimed at another file: each refused with one line and
# 64 before anything else, and everything left as it was.
snapshot() { (cd "$1" && find . -path ./out -prune -o -path ./err -prune -o -printf '%p %y %U %l\n' | sort &&
  find . -type f ! -name out ! -name err -exec sha256sum {} + | sort); }
aim() { # aim NAME WHAT: --record NAME, refused for WHAT
  local before after
  before=$(snapshot "$dir")
  run --record "$1"
  after=$(snapshot "$dir")
  [ "$status" -eq 64 ] && [ -z "$out" ] && [ "$(wc -l <"$dir/err")" -eq 1 ] ||
    fail "--record $1: status $status, $out $err"
  [[ "$err" == *"$2"* ]] || fail "--record $1: stderr: $err"
  [ "$before" = "$after" ] || fail "--record $1 changed files: $(diff <(echo "$before") <(echo "$after"))"
}
printf 'table, 11 b' >DURIX.RES
ln -s DURIX.RES rec.txt
aim rec.txt "is a symbolic link"
aim ./DURIX.RES "is where the results table is kept"
ln DURIX.RES hard.txt
aim hard.txt "is where the results table is kept"
rm rec.txt hard.txt DURIX.RES
ln -s rec.txt DURIX.RES
aim rec.txt "is where the results table is kept"
rm DURIX.RES
mkfifo pipe
aim pipe "is not a regular file"
aim /dev/null "is not a regular file"
rm pipe
printf '# Durix record of my thoughts\nsecret\n' >notes.txt
aim notes.txt "is there and is not a record"
rm notes.txt
# Another durix recording into it (a lock held on the file as the program
# holds it). The holder is the sleep itself, so that killing it lets go at
# once: a sleep left behind would keep the test's output open for its 30 s.
(
  exec 9>>old.txt
  flock 9
  exec sleep 30
) &
locker=$!
for _ in $(seq 50); do ! flock -n old.txt true 2>/dev/null && break; sleep 0.1; done
aim old.txt "is being written by another durix"
kill "$locker"
wait "$locker" 2>/dev/null || true
rm old.txt
# As root: another user's link in a shared (sticky) folder, to a name or a
# folder of root's alone.
if [ "$(id -u)" -eq 0 ]; then
  mkdir -m 1777 shared
  mkdir -m 700 private
  ln -s "$dir/private/rec.txt" shared/rec.txt
  ln -s "$dir/private" shared/into
  chown -h 65534:65534 shared/rec.txt shared/into
  aim shared/rec.txt "is a symbolic link"
  aim shared/into/rec.txt "leads through another user's link"
  rm -r shared private
fi
echo "command line: passed"
