#!/usr/bin/env bash
# The installed man pages render through man and groff without a warning,
# carry the project's version, and terrafold-cli's lists every command.
# shellcheck source=installed_tree.sh
source "$(dirname "$0")/installed_tree.sh"

man1=$root/usr/share/man/man1
for page in terrafold terrafold-cli terrafold-convert; do
  file=$man1/$page.1.gz
  zcat "$file" >"$work/$page.1"
  groff -ww -z -man -Tutf8 "$work/$page.1" 2>"$work/groff.err" || fail "groff failed on $page.1"
  [ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; fail "groff warns on $page.1"; }
  MANWIDTH=80 man --warnings -E UTF-8 -l "$file" >"$work/$page.txt" 2>"$work/man.err" \
    || fail "man -l failed on $page.1"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man warns on $page.1"; }
  grep -q "^NAME" "$work/$page.txt" || fail "$page.1 shows no NAME section"
  grep -q "^SEE ALSO" "$work/$page.txt" || fail "$page.1 shows no SEE ALSO section"
  grep -q "^\.TH .*$version" "$work/$page.1" || fail "$page.1 does not carry version $version"
done

# The commands as terrafold-cli lists them; each has its own part of the page.
commands=$("$root/usr/bin/terrafold-cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || fail "terrafold-cli --help lists no command"
for command in $commands; do
  grep -q "^ *terrafold-cli $command " "$work/terrafold-cli.txt" || fail "terrafold-cli.1 does not describe '$command'"
done
grep -q -- "--layout" "$work/terrafold-cli.txt" || fail "terrafold-cli.1 does not show the commands' options"
grep -q "EXIT STATUS" "$work/terrafold-cli.txt" || fail "terrafold-cli.1 lacks EXIT STATUS"
for button in "Read DEM Matrix" "Save Map files" "Save Editable Bitmap" "Convert Bitmap into Matrix"; do
  grep -q "$button" "$work/terrafold.txt" || fail "terrafold.1 does not describe '$button'"
done
for part in "Add..." "Save As..." "Convert, Cancel"; do
  grep -q "$part" "$work/terrafold-convert.txt" || fail "terrafold-convert.1 does not describe '$part'"
done
echo "the man pages render without warnings"
