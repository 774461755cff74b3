#!/usr/bin/env bash
# The committed hicolor icons are what ui/resources/make_desktop_icons.py
# draws today, and so are the convert window's (make_convert_icon.py); each
# 32 x 32 one is its program's own icon pixel for pixel.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1  # nothing written into the source tree
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$source_dir/ui/resources"
python3 make_desktop_icons.py "$work/icons"
diff -r "$work/icons" "$source_dir/dist/unix/icons" \
  || { echo "FAIL: dist/unix/icons differ from make_desktop_icons.py's drawing; run it from ui/resources" >&2; exit 1; }

python3 make_convert_icon.py "$work/convert-icons" "$work/convert_icon.bmp"
diff -r "$work/convert-icons" "$source_dir/dist/unix/convert-icons" \
  || { echo "FAIL: dist/unix/convert-icons differ from make_convert_icon.py's drawing; run it from ui/resources" >&2; exit 1; }
cmp "$work/convert_icon.bmp" convert_icon.bmp \
  || { echo "FAIL: convert_icon.bmp differs from make_convert_icon.py's drawing; run it from ui/resources" >&2; exit 1; }

python3 - <<'PY'
import make_icon, make_desktop_icons, make_convert_icon
rows = make_desktop_icons.rendered_rows(make_icon.SIZE)
colours = make_icon.palette()
for y in range(make_icon.SIZE):
    for x in range(make_icon.SIZE):
        assert rows[y][3 * x:3 * x + 3] == bytes(colours[make_icon.pixel(x, y)]), (x, y)
rows = make_desktop_icons.rendered_rows(make_icon.SIZE, make_convert_icon.colour_at)
for y in range(make_icon.SIZE):
    for x in range(make_icon.SIZE):
        assert rows[y][3 * x:3 * x + 3] == bytes(colours[make_convert_icon.pixel(x, y)]), ("convert", x, y)
PY
echo "icons match their scripts and the programs' icons"
