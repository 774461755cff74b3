#!/usr/bin/env bash
# The Debian package CPack makes from this build holds exactly what
# `cmake --install` puts under /usr, carries the project's version and the
# dependencies dpkg-shlibdeps found, and lintian reports no error on it
# (its warnings are printed).
# shellcheck source=installed_tree.sh
source "$(dirname "$0")/installed_tree.sh"

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$work/package/terrafold_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work/package" >&2; fail "no $(basename "$deb")"; }

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/packaged"
diff <(files_under "$root/usr") "$work/packaged" >&2 \
  || fail "the package's files differ from the install (< installed, > packaged)"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libgdal libc6 qt6-qpa-plugins; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

lintian --fail-on error --info "$deb" || fail "lintian reports errors"
echo "package checks out"
