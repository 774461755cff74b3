#!/usr/bin/env bash
# `cmake --install` puts every file the desktop needs where the freedesktop
# and Debian conventions look for it, under any prefix, and the installed
# command line tool runs from there.
# shellcheck source=installed_tree.sh
source "$(dirname "$0")/installed_tree.sh"

expected() {
  printf '%s\n' bin/terrafold bin/terrafold-cli bin/terrafold-convert "$module_dir/terrafold-dem.so" \
    "share/applications/$app_id.desktop" "share/applications/$convert_app_id.desktop" \
    "share/metainfo/$app_id.metainfo.xml" "share/metainfo/$convert_app_id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$app_id.svg" "share/icons/hicolor/scalable/apps/$convert_app_id.svg" \
    share/man/man1/terrafold.1.gz share/man/man1/terrafold-cli.1.gz share/man/man1/terrafold-convert.1.gz \
    share/bash-completion/completions/terrafold-cli \
    share/doc/terrafold/README.md share/doc/terrafold/copyright share/doc/terrafold/changelog.gz
  for size in 16 32 48 64 128 256; do
    echo "share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    echo "share/icons/hicolor/${size}x${size}/apps/$convert_app_id.png"
  done
}

check_tree() {
  local prefix_dir=$1
  diff <(expected | LC_ALL=C sort) <(files_under "$prefix_dir") \
    || fail "installed files under $prefix_dir differ from the list (< expected, > installed)"
  local path
  for path in $(expected); do
    [ -s "$prefix_dir/$path" ] || fail "$path is empty"
  done
  local program
  for program in terrafold terrafold-cli terrafold-convert; do
    [ -x "$prefix_dir/bin/$program" ] || fail "$program is not executable"
  done
}

check_tree "$root/usr"

# Any prefix, without DESTDIR.
install_into "" "$work/elsewhere"
check_tree "$work/elsewhere"

# Each hicolor PNG is as large as the folder it sits in says.
for id in "$app_id" "$convert_app_id"; do
  for size in 16 32 48 64 128 256; do
    description=$(file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
    [[ $description == "PNG image data, $size x $size,"* ]] || fail "${size}x${size} icon of $id is: $description"
  done
  file -b "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" | grep -q SVG || fail "the scalable icon of $id is not SVG"
done

cli=$root/usr/bin/terrafold-cli
[ "$("$cli" --version)" = "terrafold-cli $version" ] || fail "--version printed '$("$cli" --version)'"
"$cli" --help >"$work/help" || fail "--help exited $?"
grep -q '^Usage: terrafold-cli' "$work/help" || fail "--help printed no usage line"

# convert loads its GDAL module from where the installed program finds it:
# a 3 x 3 ASCII grid in degrees, with its coordinate system beside it.
mkdir "$work/convert"
printf '%s\n' "ncols 3" "nrows 3" "xllcorner 6" "yllcorner 45" "cellsize 0.5" \
  "1 2 3" "4 5 6" "7 8 9" >"$work/convert/tile.asc"
printf '%s' 'GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],' \
  'PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]]' >"$work/convert/tile.prj"
(cd "$work/convert" && "$cli" convert tile.asc -o tile.bin >"$work/convert.log" 2>&1) \
  || { cat "$work/convert.log" >&2; fail "the installed terrafold-cli could not convert"; }
[ "$(od -An -v -td2 --endian=little "$work/convert/tile.bin" | xargs)" = "1 2 3 4 5 6 7 8 9" ] \
  || fail "convert wrote $(od -An -v -td2 "$work/convert/tile.bin" | xargs)"
echo "installed tree and the installed terrafold-cli check out"
