#!/usr/bin/env bash
# The Windows installer CPack makes from this build, installed, started and
# uninstalled under Wine in a fresh prefix of its own:
#   installer_test.sh SOURCE_DIR BUILD_DIR VERSION DIALOG_CAPTION ICON FILE...
# FILE... are the programs the build makes and what goes beside them (the
# conversion's DLL, PROJ's database), which the installer must hold with
# the README, Terrafold's licence and the third-party notices.
# terrafold-cli.exe prints its version; the desktop tool, terrafold.exe,
# when the package holds it, must open its dialog (titled DIALOG_CAPTION) on
# a virtual X server, which the test then starts for itself, and the
# installer and uninstaller must show its icon, the .ico file ICON. The
# portable zip must hold what the installer installs, the uninstaller aside.
set -euo pipefail
[ $# -ge 6 ] || { echo "usage: installer_test.sh SOURCE_DIR BUILD_DIR VERSION DIALOG_CAPTION ICON FILE..." >&2; exit 2; }
source_dir=$1 build_dir=$2 version=$3 dialog_caption=$4 icon=$5
shift 5
programs=("$@")

fail() { echo "FAIL: $*" >&2; exit 1; }

holds_desktop_tool=no
if printf '%s\n' "${programs[@]}" | grep -qx terrafold.exe; then
  holds_desktop_tool=yes
fi
if [ "$holds_desktop_tool" = yes ] && [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || fail "the package holds terrafold.exe, whose start needs xvfb-run (Debian's xvfb)"
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$0" "$source_dir" "$build_dir" \
    "$version" "$dialog_caption" "$icon" "${programs[@]}"
fi

work=$(mktemp -d)
export WINEPREFIX=$work/wine-prefix
# Wine's programs may outlive a failed check; the prefix's wineserver ends them.
trap 'wineserver --kill 2>/dev/null || true; rm -rf "$work"' EXIT

wine_run() { "$source_dir/scripts/wine-run" "$WINEPREFIX" "$@"; }

cpack -G "NSIS;ZIP" --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
package_name=terrafold-$version-windows-x86_64
installer=$work/package/$package_name-setup.exe
zip=$work/package/$package_name.zip
if [ ! -f "$installer" ] || [ ! -f "$zip" ]; then
  ls "$work/package" >&2
  fail "no $(basename "$installer") and $(basename "$zip")"
fi

"$source_dir/scripts/wine-prefix" "$WINEPREFIX" >"$work/wine-prefix.log" 2>&1 \
  || { cat "$work/wine-prefix.log" >&2; fail "the Wine prefix could not be made"; }

# A folder name with a space. NSIS takes everything after " /D=" as the
# folder, so it comes last and unquoted. Wine would quote an argument that
# holds a space, so the command line is given to cmd as a whole, as typed in
# a Windows console.
install_folder='C:\Terrafold test'
installed=$WINEPREFIX/drive_c/Terrafold\ test
menu_folders=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Terrafold"
              "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Terrafold")
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Terrafold'
vendor_key='HKLM\Software\The Terrafold developers'

# The files under a folder, one relative path a line, sorted.
files_under() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort); }

# registry_value KEY NAME: the value's data, or nothing when it is absent.
registry_value() {
  wine_run reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
registry_key_exists() { wine_run reg query "$1" >/dev/null 2>&1; }

installer_path=$(wine_run winepath --windows "$installer" | tr -d '\r')
wine_run cmd /c "$installer_path /S /D=$install_folder" || fail "the installer exited with status $?"
wineserver --wait

# Installed: the programs, the README, the licences and the uninstaller,
# and the zip holds the same but the uninstaller, in a folder of its own.
{ printf '%s\n' "${programs[@]}" README.md LICENSE.txt THIRD-PARTY-NOTICES.txt Uninstall.exe; } | LC_ALL=C sort >"$work/expected"
[ -d "$installed" ] || fail "nothing was installed into $install_folder"
diff "$work/expected" <(files_under "$installed") >&2 || fail "the installed files differ (< expected, > installed)"
cmake -E chdir "$work" cmake -E tar xf "$zip"
diff <(grep -vx Uninstall.exe "$work/expected") <(files_under "$work/$package_name") >&2 \
  || fail "the zip's files differ from the installed ones (< installed, > zip)"

# Terrafold's own licence, shown on the installer's licence page too, and
# each library's notice in its own part of the notices: the part headed
# "NAME: Debian ... package" holds a line of that library's licence.
cmp "$source_dir/LICENSE" "$installed/LICENSE.txt" || fail "the installed LICENSE.txt is not the LICENSE"
nsis_script=$work/package/_CPack_Packages/windows-x86_64/NSIS/project.nsi
grep -qxF "  !insertmacro MUI_PAGE_LICENSE \"$source_dir/LICENSE\"" "$nsis_script" \
  || fail "the installer's licence page does not show the LICENSE: $(grep MUI_PAGE_LICENSE "$nsis_script")"
notice_part() {
  awk -v name="$1" '/^[^ ]+: Debian (source )?package / { within = index($0, name ": ") == 1; next } within' \
    "$installed/THIRD-PARTY-NOTICES.txt"
}
for name_and_line in "GDAL=GDAL/OGR Licensing" \
                     "PROJ=All source, data files and other contents of the PROJ package are " \
                     "SQLite=The author disclaims copyright to this source code.  In place of" \
                     "libpng=PNG Reference Library License version 2" \
                     "zlib= This software is provided 'as-is', without any express or implied"; do
  name=${name_and_line%%=*} line=${name_and_line#*=}
  # grep reads it all: awk, cut short, would fail the pipe.
  notice_part "$name" | grep -xF "$line" >/dev/null || fail "THIRD-PARTY-NOTICES.txt has no $name licence (\"$line\")"
done

menu_folder=""
for folder in "${menu_folders[@]}"; do
  if [ -d "$folder" ]; then menu_folder=$folder; fi
done
[ -n "$menu_folder" ] || fail "no Start Menu folder Terrafold"
expected_links=(Uninstall.lnk)
[ "$holds_desktop_tool" = yes ] && expected_links+=(Terrafold.lnk)
if printf '%s\n' "${programs[@]}" | grep -qx terrafold-convert.exe; then expected_links+=("Terrafold Convert.lnk"); fi
diff <(printf '%s\n' "${expected_links[@]}" | LC_ALL=C sort) <(files_under "$menu_folder") >&2 \
  || fail "the Start Menu entries differ (< expected, > installed)"

expected_values=("DisplayName=Terrafold" "DisplayVersion=$version"
                 "UninstallString=\"$install_folder\\Uninstall.exe\"")
[ "$holds_desktop_tool" = yes ] && expected_values+=("DisplayIcon=$install_folder\\terrafold.exe")
for name_and_value in "${expected_values[@]}"; do
  name=${name_and_value%%=*} expected=${name_and_value#*=}
  actual=$(registry_value "$uninstall_key" "$name")
  [ "$actual" = "$expected" ] || fail "Apps & Features: $name is '$actual', expected '$expected'"
done
# The estimated size, in kilobytes: what is installed, give or take the
# rounding of each file.
estimated_size=$(registry_value "$uninstall_key" EstimatedSize)
[[ "$estimated_size" =~ ^0x[0-9a-fA-F]+$ ]] || fail "Apps & Features: EstimatedSize is '$estimated_size', not a number"
read -r installed_kilobytes installed_count < <(find "$installed" -type f -printf '%s\n' |
  awk '{ bytes += $1; count++ } END { printf "%d %d\n", bytes / 1024, count }')
(( estimated_size >= installed_kilobytes - installed_count && estimated_size <= installed_kilobytes + installed_count )) \
  || fail "Apps & Features: EstimatedSize is $((estimated_size)) KB, the installed files $installed_kilobytes KB"

# The programs' Start Menu entries start in each user's Documents
# folder, and the installer and the uninstaller show the tool's icon: its
# image is in both programs' resources as the .ico file holds it.
if [ "$holds_desktop_tool" = yes ]; then
  for entry in "${expected_links[@]}"; do
    [ "$entry" != Uninstall.lnk ] || continue
    working_folder=$(python3 "$source_dir/tests/windows/shortcut_working_folder.py" "$menu_folder/$entry") \
      || fail "the Start Menu entry $entry could not be read"
    [ "$working_folder" = '%USERPROFILE%\Documents' ] \
      || fail "the Start Menu entry $entry starts in '$working_folder', not in the user's Documents"
  done
  for program in "$installer" "$installed/Uninstall.exe"; do
    python3 - "$icon" "$program" <<'EOF' || fail "$(basename "$program") does not show the program's icon"
import sys
icon, program = (open(name, "rb").read() for name in sys.argv[1:3])
# One image: the 6-byte header and its one 16-byte entry come before it.
sys.exit(0 if icon[22:] in program else 1)
EOF
  done
fi

# The installed programs start.
cli_version=$(wine_run "$install_folder\\terrafold-cli.exe" --version | tr -d '\r') \
  || fail "the installed terrafold-cli.exe --version exited with status $?"
[ "$cli_version" = "terrafold-cli $version" ] || fail "the installed terrafold-cli.exe --version printed '$cli_version'"
if [ "$holds_desktop_tool" = yes ]; then
  wine_run "$install_folder\\terrafold.exe" &
  timeout 120 xdotool search --sync --name "^$dialog_caption\$" >/dev/null \
    || fail "the installed terrafold.exe showed no window \"$dialog_caption\""
  wineserver --kill
  wait || true
fi
# The installed convert window starts and shows its window.
if printf '%s\n' "${programs[@]}" | grep -qx terrafold-convert.exe; then
  wine_run "$install_folder\\terrafold-convert.exe" &
  timeout 120 xdotool search --sync --name "^Terrafold Convert\$" >/dev/null \
    || fail "the installed terrafold-convert.exe showed no window \"Terrafold Convert\""
  wineserver --kill
  wait || true
fi

# The uninstaller copies itself elsewhere, starts that copy and returns at
# once: the copy's work is done when the prefix's last program has ended.
wine_run "$install_folder\\Uninstall.exe" /S || fail "the uninstaller exited with status $?"
wineserver --wait

[ ! -e "$installed" ] || { ls -R "$installed" >&2; fail "the install folder remains"; }
for folder in "${menu_folders[@]}"; do
  [ ! -e "$folder" ] || fail "the Start Menu folder remains: $folder"
done
! registry_key_exists "$uninstall_key" || fail "the Apps & Features key remains"
! registry_key_exists "$vendor_key" || fail "the registry key $vendor_key remains"

# The installer's pages, gone through with Enter as a user would: the
# welcome, the licence, the folder and the Start Menu folder, then the last
# page, whose "Run Terrafold" choice, checked, starts the desktop tool on
# Finish. Enter is pressed until the tool's dialog shows (the pages wait
# while the files are copied).
if [ "$holds_desktop_tool" = yes ]; then
  wine_run "$installer_path" &
  timeout 120 xdotool search --sync --name "^Terrafold.* Setup\$" >/dev/null || fail "the installer showed no window"
  started=no
  for _ in $(seq 30); do
    if xdotool search --name "^$dialog_caption\$" >/dev/null; then
      started=yes
      break
    fi
    xdotool key Return
    sleep 1
  done
  [ "$started" = yes ] || fail "the installer's last page did not run Terrafold"
  wineserver --kill
  wait || true
  wine_run 'C:\Program Files\Terrafold\Uninstall.exe' /S || fail "the uninstaller exited with status $?"
  wineserver --wait
  [ ! -e "$WINEPREFIX/drive_c/Program Files/Terrafold" ] || fail "the uninstaller left C:\\Program Files\\Terrafold"
fi
echo "installed, started and uninstalled"
