#!/usr/bin/env bash
# The page played from the browser's accessibility tree alone
# (words_in_browser.js): gets axe-core (scripts/get-axe) and plays the built
# page (make web; ctest's web_page_build) in headless Chromium.
#
#   words_in_browser.sh OUT-DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$1"
mkdir -p "$out"
[ -f "$root/build/web/index.html" ] || { echo "FAIL: no page in $root/build/web (make web)" >&2; exit 1; }
axe="$(bash "$root/scripts/get-axe")"
exec node "$here/words_in_browser.js" "$root/build/web" "$axe"
