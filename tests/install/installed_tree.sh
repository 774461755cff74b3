# shellcheck shell=bash
# Sourced by the install tests: the arguments every test gets, a failure
# helper, and `cmake --install` of the build folder into a fresh temporary
# DESTDIR, removed when the test ends.
#   test.sh BUILD_DIR APP_ID VERSION MODULE_DIR CONVERT_APP_ID
# MODULE_DIR is where terrafold-cli's modules go, relative to the prefix;
# CONVERT_APP_ID is the convert window's desktop id.
set -euo pipefail
# shellcheck disable=SC2034 # read by the tests that source this file
build_dir=$1 app_id=$2 version=$3 module_dir=$4 convert_app_id=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# install_into DESTDIR PREFIX: prints nothing, fails the test on an error.
install_into() {
  DESTDIR=$1 cmake --install "$build_dir" --prefix "$2" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; fail "cmake --install --prefix $2 failed"; }
}

# The files under a folder, one relative path a line, sorted.
files_under() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); }

# The tree installed under /usr: $root/usr/bin/terrafold-cli and so on.
root=$work/root
install_into "$root" /usr
