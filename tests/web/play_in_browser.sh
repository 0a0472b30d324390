#!/usr/bin/env bash
# The browser page's test: plays the built page (make web; ctest's
# web_page_build) in headless Chromium (play_in_browser.js). DURIX_WEB_RUNS
# names the runs to play (all when unset); OUT-DIR is theirs alone.
#
#   play_in_browser.sh BROWSER-PLAYER SOUND-COMPARE RECORD-TRANSCRIPT OUT-DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
[ -f "$root/build/web/index.html" ] || { echo "FAIL: no page in $root/build/web (make web)" >&2; exit 1; }
exec node "$here/play_in_browser.js" "$root/build/web" "$1" "$2" "$3" "$4"
