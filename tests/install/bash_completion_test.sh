#!/usr/bin/env bash
# The installed bash completion, asked as bash asks it (COMP_WORDS and
# COMP_CWORD set, the function registered for terrafold-cli called), offers
# the installed program's commands, options, option values and files.
# shellcheck source=installed_tree.sh
source "$(dirname "$0")/installed_tree.sh"

completion=$root/usr/share/bash-completion/completions/terrafold-cli
cli=$root/usr/bin/terrafold-cli

mkdir -p "$work/files/tiles"
touch "$work/files/alps.bin" "$work/files/edited.bmp" "$work/files/heightmap.png" "$work/files/notes.txt"

# completions WORD...: what completing the last word offers, sorted, on one line.
completions() {
  (cd "$work/files" && bash --norc --noprofile -c '
    source "$1"; shift
    function=$(complete -p terrafold-cli | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    "$function"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "' completion "$completion" "$cli" "$@")
}

check() {
  local expected=$1; shift
  local got; got=$(completions "$@")
  [ "$got" = "$expected" ] || fail "terrafold-cli $* <TAB> offered '$got', expected '$expected'"
}

# Every command of terrafold-cli's own list, and nothing else.
commands=$("$cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }' | LC_ALL=C sort | paste -sd " ")
for command in info grid map export import; do
  [[ " $commands " == *" $command "* ]] || fail "terrafold-cli --help does not list $command"
done
check "$commands" ""
check "map" m
check "--help --help-all --version" --
check "--scale" map --sc
check "--columns --format --help --output --rows" export --
check "bmp24 png16" export --format ""
check "cfg ini" map --layout ""
check "alps.bin tiles" map ""
check "alps.bin" map --greyscale a
check "edited.bmp heightmap.png tiles" import ""
check "alps.bin tiles" import edited.bmp ""
check "alps.bin tiles" import --rows 5 edited.bmp ""
check "tiles" map alps.bin -o ""
check "" map alps.bin --scale ""
check "alps.bin edited.bmp heightmap.png notes.txt tiles" grid alps.bin ""
echo "bash completion offers the commands, options and files"
