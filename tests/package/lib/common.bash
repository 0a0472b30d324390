# Helpers for the checks of what is installed: the build folder, a scratch
# folder removed at exit (kept after a failure), an install into a scratch
# root as a distribution makes it, and the Debian package.
#
#   source "$(dirname "$0")/lib/common.bash"
#   pk_setup "$1"; pk_install; ... "$PK_ROOT/usr/share/..."

set -euo pipefail

PK_BUILD=""
PK_DIR=""
PK_ROOT=""
PK_DEB=""
PK_FAILED=0

pk_cleanup() {
  if [ -n "$PK_DIR" ]; then
    if [ "$PK_FAILED" -eq 0 ]; then
      rm -rf "$PK_DIR"
    else
      echo "package test: kept $PK_DIR" >&2
    fi
  fi
}

pk_fail() {
  PK_FAILED=1
  echo "FAIL: $*" >&2
  exit 1
}

pk_log() { echo "package test: $*"; }

# pk_setup BUILD-DIR
pk_setup() {
  PK_BUILD=$(readlink -f "$1")
  [ -f "$PK_BUILD/cmake_install.cmake" ] || { echo "FAIL: no build folder at $1" >&2; exit 1; }
  PK_DIR=$(mktemp -d "${TMPDIR:-/tmp}/durix-package.XXXXXX")
  trap pk_cleanup EXIT
  trap 'PK_FAILED=1' ERR
}

# pk_install: installs the build with prefix /usr into $PK_ROOT, through DESTDIR.
pk_install() {
  PK_ROOT="$PK_DIR/root"
  DESTDIR="$PK_ROOT" cmake --install "$PK_BUILD" --prefix /usr >"$PK_DIR/install.log" 2>&1 ||
    pk_fail "cmake --install failed: $(cat "$PK_DIR/install.log")"
}

# pk_build_deb: the Debian package of the build, made by CPack in the scratch
# folder (its own staging folder, so several can run at once); sets PK_DEB.
pk_build_deb() {
  cpack --config "$PK_BUILD/CPackConfig.cmake" -B "$PK_DIR/deb" >"$PK_DIR/cpack.log" 2>&1 ||
    pk_fail "cpack failed: $(tail -n 30 "$PK_DIR/cpack.log")"
  local debs=("$PK_DIR"/deb/durix_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || pk_fail "cpack made no durix_*.deb: $(ls "$PK_DIR/deb")"
  PK_DEB=${debs[0]}
}
