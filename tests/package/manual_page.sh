#!/usr/bin/env bash
# The installed manual page renders without a warning from man or groff, and
# documents every option and exit status.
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
  DURIX.RES XDG_DATA_HOME 'EXIT STATUS' 'Tray again'; do
  grep -qF -- "$word" "$PK_DIR/page.txt" || pk_fail "the page does not mention $word"
done
for status in 0 1 2 64; do
  grep -Eq "^ {7}$status\b" "$PK_DIR/page.txt" || pk_fail "the page lists no exit status $status"
done
pk_log "passed"
