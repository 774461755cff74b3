#!/usr/bin/env bash
# The installed desktop entries and AppStream metainfo of both desktop
# programs pass their validators, name the installed program and icon, and
# carry the project's version.
# shellcheck source=installed_tree.sh
source "$(dirname "$0")/installed_tree.sh"

share=$root/usr/share

# check_desktop_program ID PROGRAM NAME
check_desktop_program() {
  local id=$1 program=$2 name=$3
  local desktop=$share/applications/$id.desktop
  local metainfo=$share/metainfo/$id.metainfo.xml

  # Hints and warnings count too: a hint such as two main categories puts
  # the program in the menu twice.
  desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || { cat "$work/desktop.log" >&2; fail "desktop-file-validate refused $desktop"; }
  [ ! -s "$work/desktop.log" ] || { cat "$work/desktop.log" >&2; fail "desktop-file-validate remarks on $desktop"; }
  appstreamcli validate --no-net --explain "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "appstreamcli refused $metainfo"; }
  ! grep -E '^[EWI]:' "$work/appstream.log" || fail "appstreamcli remarks on $metainfo"

  local exec_line icon
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  [ "${exec_line%% *}" = "$program" ] || fail "Exec=$exec_line, expected $program"
  [ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
  [ "$(sed -n 's/^Name=//p' "$desktop")" = "$name" ] || fail "$desktop is not named $name"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ "$icon" = "$id" ] || fail "Icon=$icon, expected $id"
  grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "metainfo does not launch $id.desktop"
  grep -q "<binary>$program</binary>" "$metainfo" || fail "$metainfo does not provide $program"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
}

check_desktop_program "$app_id" terrafold Terrafold
check_desktop_program "$convert_app_id" terrafold-convert "Terrafold Convert"
echo "desktop entries and metainfo check out"
