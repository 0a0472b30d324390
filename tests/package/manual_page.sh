#!/usr/bin/env bash
# The installed manual page renders without a warning from man or groff, and
# documents every option (those --help lists, no more) and exit status.
source "$(dirname "$0")/lib/common.bash"
pk_setup "$1"
pk_install
page="$PK_ROOT/usr/share/man/man6/durix.6.gz"
[ -f "$page" ] || pk_fail "no /usr/share/man/man6/durix.6.gz"
gzip -t "$page" || pk_fail "durix.6.gz is not a gzip file"
# As lintian renders pages: man's own warnings, on a terminal of 80 columns.
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
  >"$PK_DIR/page.out" 2>"$PK_DIR/page.err" || pk_fail "man failed: $(cat "$PK_DIR/page.err")"
[ ! -s "$PK_DIR/page.err" ] || pk_fail "man warns: $(cat "$PK_DIR/page.err")"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >"$PK_DIR/page.txt" 2>&1 || pk_fail "man could not format it"
for word in --help --version --fullscreen --scale --mute --volume --results --data-dir \
  --scaling DURIX.RES XDG_DATA_HOME 'EXIT STATUS' 'Tray again'; do
  grep -qF -- "$word" "$PK_DIR/page.txt" || pk_fail "the page does not mention $word"
done

# The options the program itself lists in --help, each described under OPTIONS
# and shown in the SYNOPSIS, and no option there that the program lacks.
options() { grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | sed 's/^[ ,]*//' | sort -u; }
"$PK_ROOT/usr/games/durix" --help >"$PK_DIR/help.txt" 2>&1 || pk_fail "durix --help failed: $(cat "$PK_DIR/help.txt")"
grep -E '^  (-[a-z], )?--[a-z]' "$PK_DIR/help.txt" | sed 's/^ *//; s/   .*//' | options >"$PK_DIR/help.options"
[ "$(wc -l <"$PK_DIR/help.options")" -ge 10 ] || pk_fail "too few options in --help: $(cat "$PK_DIR/help.options")"
section() { # NAME: the section's source, its \- as plain dashes
  gzip -dc "$page" | awk -v name="$1" '/^\.SH / { inside = ($0 == ".SH " name); next } inside' |
    sed 's/\\-/-/g'
}
# The items of OPTIONS: the tag lines, each the line after a .TP.
section OPTIONS | awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' | sed 's/^\.[A-Z]* //; s/"//g' |
  options >"$PK_DIR/page.options"
section SYNOPSIS | options >"$PK_DIR/synopsis.options"
missing=$(comm -23 "$PK_DIR/help.options" "$PK_DIR/page.options" | tr '\n' ' ')
[ -z "$missing" ] || pk_fail "OPTIONS does not describe $missing(from --help)"
extra=$(comm -13 "$PK_DIR/help.options" "$PK_DIR/page.options" | tr '\n' ' ')
[ -z "$extra" ] || pk_fail "OPTIONS describes $extra, which --help does not list"
missing=$(comm -23 "$PK_DIR/help.options" "$PK_DIR/synopsis.options" | tr '\n' ' ')
[ -z "$missing" ] || pk_fail "the SYNOPSIS lacks $missing(from --help)"
extra=$(comm -13 "$PK_DIR/help.options" "$PK_DIR/synopsis.options" | tr '\n' ' ')
[ -z "$extra" ] || pk_fail "the SYNOPSIS shows $extra, which --help does not list"

for status in 0 1 2 64; do
  grep -Eq "^ {7}$status\b" "$PK_DIR/page.txt" || pk_fail "the page lists no exit status $status"
done
pk_log "passed"
