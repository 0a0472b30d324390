#!/usr/bin/env bash
# The set-up without apt-get: it names the missing packages of the purposes
# asked for on one line and stops with status 1, installing nothing; an
# unknown purpose is refused; with nothing missing it says nothing. As an
# ordinary user with sudo, apt-get runs through sudo and still asks nothing.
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
  "|game|g++ cmake ninja-build make libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux gzip libspeechd-dev"
  "g++ cmake make gzip|game|ninja-build libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux libspeechd-dev"
  "g++ cmake ninja-build make libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux gzip libspeechd-dev|game deb|dpkg-dev file"
  "g++ cmake ninja-build make libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux gzip libspeechd-dev|tests|libgtest-dev libbenchmark-dev libxext-dev"
  "g++ cmake ninja-build make libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux gzip libspeechd-dev lintian|deb package|dpkg-dev file desktop-file-utils appstream man-db groff-base"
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

run "g++ cmake ninja-build make libsdl2-dev libpng-dev libx11-dev hershey-fonts-data console-setup-linux gzip libspeechd-dev" game
[ "$status" -eq 0 ] && [ -z "$out$err" ] || fail "nothing missing: status $status, $out$err"
# An ordinary user with sudo: sudo resets the environment, as the real one
# does, so whatever apt-get is to see must be passed through sudo itself; then
# nothing it installs may ask a question.
mkdir "$dir/sudo-bin"
for tool in grep env; do ln -s "$(command -v "$tool")" "$dir/sudo-bin/$tool"; done
ln -s "$dir/bin/dpkg-query" "$dir/sudo-bin/dpkg-query"
printf '#!/bin/bash\n[ "$1" = -u ] && echo 1000 || echo player\n' >"$dir/sudo-bin/id"
cat >"$dir/sudo-bin/sudo" <<STUB
#!/bin/bash
exec $(command -v env) -i PATH="$dir/sudo-bin" "\$@"
STUB
cat >"$dir/sudo-bin/apt-get" <<STUB
#!/bin/bash
echo "\${DEBIAN_FRONTEND:-unset} \$*" >>"$dir/apt-get.log"
STUB
chmod +x "$dir/sudo-bin/id" "$dir/sudo-bin/sudo" "$dir/sudo-bin/apt-get"
tr ' ' '\n' <<<"g++ cmake make gzip" >"$dir/installed"
status=0
env -i PATH="$dir/sudo-bin" STUB_INSTALLED="$dir/installed" DEBIAN_FRONTEND=noninteractive \
  "$BASH" "$script" game >"$dir/out" 2>"$dir/err" </dev/null || status=$?
[ "$status" -eq 0 ] || fail "with sudo: status $status, $(cat "$dir/err")"
[ "$(wc -l <"$dir/apt-get.log")" -eq 2 ] || fail "with sudo: apt-get ran other than twice: $(cat "$dir/apt-get.log")"
while read -r frontend command rest; do
  [ "$frontend" = noninteractive ] || fail "with sudo: apt-get $command saw DEBIAN_FRONTEND $frontend"
done <"$dir/apt-get.log"
install=$(grep ' install ' "$dir/apt-get.log") || fail "with sudo: no apt-get install: $(cat "$dir/apt-get.log")"
for word in -y --no-install-recommends ninja-build libsdl2-dev console-setup-linux; do
  [[ " $install " == *" $word "* ]] || fail "with sudo: apt-get install lacks $word: $install"
done
echo "install-deps: passed"
