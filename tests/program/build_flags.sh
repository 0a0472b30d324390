#!/usr/bin/env bash
# The program is built hardened, and the build takes the environment's flags:
#   - the built program: position-independent, full RELRO with immediate
#     binding, the stack protector and fortified libc calls (readelf, so that
#     no hardening-check is needed);
#   - a fresh configure of the game alone takes CPPFLAGS, CXXFLAGS and LDFLAGS
#     into every compile and link, adds the hardening, and adds nothing that
#     the flags given already choose (as dpkg-buildflags gives them).
set -euo pipefail
bin=$(readlink -f "$1")
source_dir=$(readlink -f "$2")
generator=${3:-Ninja}
dir=$(mktemp -d "${TMPDIR:-/tmp}/durix-build-flags.XXXXXX")
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

readelf -h "$bin" | grep -q 'Type:.*DYN' || fail "not a position-independent executable"
readelf -lW "$bin" | grep -q GNU_RELRO || fail "no RELRO segment"
readelf -dW "$bin" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || fail "no immediate binding"
symbols=$(readelf -sW --dyn-syms "$bin")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
grep -Eq '__[a-z0-9_]+_chk@' <<<"$symbols" || fail "no fortified libc calls"
echo "build flags: the program is hardened"

# configure NAME CPPFLAGS CXXFLAGS LDFLAGS: a fresh configure of the game
# alone; leaves its compile commands, one a line, in $dir/NAME.compiles and its
# link commands' flags in $dir/NAME.links.
configure() {
  env CPPFLAGS="$2" CXXFLAGS="$3" LDFLAGS="$4" cmake -S "$source_dir" -B "$dir/$1" -G "$generator" \
    -DDURIX_TESTS=OFF -DCMAKE_BUILD_TYPE=None >"$dir/$1.log" 2>&1 ||
    fail "$1: configure failed: $(tail -n 20 "$dir/$1.log")"
  grep '"command":' "$dir/$1/compile_commands.json" >"$dir/$1.compiles"
  if [ -f "$dir/$1/build.ninja" ]; then
    grep -E '^ +LINK_FLAGS =' "$dir/$1/build.ninja" >"$dir/$1.links"
  else
    cat "$dir/$1/CMakeFiles/durix.dir/link.txt" "$dir/$1/packaging/CMakeFiles/durix_make_art.dir/link.txt" >"$dir/$1.links"
  fi
  [ "$(wc -l <"$dir/$1.compiles")" -gt 10 ] && [ -s "$dir/$1.links" ] ||
    fail "$1: no compile or link commands"
}
# in_every FILE TEXT: TEXT is in every line of FILE.
in_every() { ! grep -vq -- "$2" "$1"; }
in_none() { ! grep -q -- "$2" "$1"; }

configure plain "-DPROBE_CPP=1" "-O2 -DPROBE_CXX=1" "-Wl,--as-needed"
for flag in -DPROBE_CPP=1 -DPROBE_CXX=1 -fstack-protector-strong -D_FORTIFY_SOURCE=2; do
  in_every "$dir/plain.compiles" "$flag" || fail "$flag is not in every compile"
done
for flag in --as-needed -z,relro -z,now; do
  in_every "$dir/plain.links" "$flag" || fail "$flag is not in every link"
done

# Debian's flags: the choices they make are theirs alone.
configure debian "-Wdate-time -D_FORTIFY_SOURCE=3" \
  "-g -O2 -fstack-protector -D_FORTIFY_SOURCE=3" "-Wl,-z,relro -Wl,-z,now"
in_every "$dir/debian.compiles" "-D_FORTIFY_SOURCE=3" || fail "the given _FORTIFY_SOURCE is lost"
in_none "$dir/debian.compiles" "-D_FORTIFY_SOURCE=2" || fail "a second _FORTIFY_SOURCE"
in_none "$dir/debian.compiles" "-fstack-protector-strong" || fail "a second stack protector"
in_none "$dir/debian.links" "-z,now.*-z,now" || fail "-z,now twice in a link"
echo "build flags: passed"
