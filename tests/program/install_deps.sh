#!/usr/bin/env bash
# The set-up without apt-get: it names the missing packages of the purposes
# asked for on one line and stops with status 1, installing nothing; an
# unknown purpose is refused; with nothing missing it says nothing.
set -euo pipefail
script=$(readlink -f "$1")
dir=$(mktemp -d "${TMPDIR:-/tmp}/durix-install-deps.XXXXXX")
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A machine whose dpkg knows only the packages in $dir/installed, and which
# has no apt-get (nor sudo).
mkdir "$dir/bin"
for tool in grep id; do ln -s "$(command -v "$tool")" "$dir/bin/$tool"; done
cat >"$dir/bin/dpkg-query" <<'STUB'
#!/bin/bash
package=${!#}
if grep -qx "$package" "$STUB_INSTALLED"; then echo -n 'install ok installed'; else exit 1; fi
STUB
chmod +x "$dir/bin/dpkg-query"
run() { # INSTALLED-PACKAGES PURPOSE...: sets status, out, err
  local installed=$1
  shift
  tr ' ' '\n' <<<"$installed" >"$dir/installed"
  status=0
  env -i PATH="$dir/bin" STUB_INSTALLED="$dir/installed" "$BASH" "$script" "$@" \
    >"$dir/out" 2>"$dir/err" || status=$?
  out=$(cat "$dir/out")
  err=$(cat "$dir/err")
}

# Each case: what is installed, the purposes, the packages the line must name.
cases=(
  "|game|g++ cmake ninja-build make libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux gzip"
  "g++ cmake make gzip|game|ninja-build libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux"
  "g++ cmake ninja-build make libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux gzip|game deb|dpkg-dev file"
  "g++ cmake ninja-build make libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux gzip|tests|libgtest-dev libbenchmark-dev libxext-dev"
  "g++ cmake ninja-build make libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux gzip lintian|deb package|dpkg-dev file desktop-file-utils appstream man-db groff-base"
)
for c in "${cases[@]}"; do
  IFS='|' read -r installed purposes expected <<<"$c"
  # shellcheck disable=SC2086 # the purposes are words
  run "$installed" $purposes
  [ "$status" -eq 1 ] || fail "$purposes: status $status, not 1"
  [ -z "$out" ] || fail "$purposes: something on stdout: $out"
  [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$purposes: not one line: $err"
  named=${err##*: }
  [ "$named" = "$expected" ] || fail "$purposes: names '$named', not '$expected'"
done
# No purpose is the game's.
run ""
[ "$status" -eq 1 ] && [[ "$err" == *"for game: "* ]] || fail "no purpose: status $status, $err"

run "" no-such-purpose
[ "$status" -eq 64 ] && [[ "$err" == *"no purpose 'no-such-purpose'"* ]] ||
  fail "an unknown purpose: status $status, $err"

run "g++ cmake ninja-build make libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux gzip" game
[ "$status" -eq 0 ] && [ -z "$out$err" ] || fail "nothing missing: status $status, $out$err"
echo "install-deps: passed"
