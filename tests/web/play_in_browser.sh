#!/usr/bin/env bash
# The browser page's test: builds the page (make web, which does nothing when
# it is up to date) and plays it in headless Chromium (play_in_browser.js).
#
#   play_in_browser.sh BROWSER-PLAYER SOUND-COMPARE RECORD-TRANSCRIPT
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
player="$1"
compare="$2"
transcript="$3"
out="$(dirname "$player")/web-test"
make -s -C "$root" web >"$(dirname "$player")/web-build.log" 2>&1 ||
  { cat "$(dirname "$player")/web-build.log" >&2; echo "FAIL: make web" >&2; exit 1; }
exec node "$here/play_in_browser.js" "$root/build/web" "$player" "$compare" "$transcript" "$out"
