#!/usr/bin/env python3
"""Draws the convert window's icons: the application icon's two peaks with
the matrix they become laid over their lower right corner, a small grid of
samples on a white ground. The program's own 32 x 32 BMP, and for the
desktop the hicolor PNGs and the SVG, drawn as make_desktop_icons.py draws
the main tool's. Run it from this folder to rewrite convert_icon.bmp and
dist/unix/convert-icons; the results are committed, so the build never runs
it.
"""
import os
import sys

import make_desktop_icons
import make_icon

OUTPUT = os.path.join("..", "..", "dist", "unix", "convert-icons")

SIZE = make_icon.SIZE
GRID = range(17, 30)  # the matrix's square, frame included
WHITE = 255
DARK = 192 + 12


def pixel(x, y):
    if x in GRID and y in GRID:
        inner_x, inner_y = x - GRID.start, y - GRID.start
        if inner_x in (0, 12) or inner_y in (0, 12) or inner_x % 4 == 0 or inner_y % 4 == 0:
            return DARK
        return WHITE
    return make_icon.pixel(x, y)


def colour_at(x, y, colours):
    """The design's colour at a point in the icon's pixel indices: the grid
    keeps its sharp lines at every size, the peaks are the main icon's."""
    column, row = round(x), round(y)
    if column in GRID and row in GRID:
        return colours[pixel(column, row)]
    return make_desktop_icons.colour_at(x, y, colours)


def svg():
    """The main icon's SVG with the grid laid over it."""
    first, side = GRID.start - 0.5, len(GRID)
    lines = "".join(
        f'<rect x="{first + offset}" y="{first}" width="1" height="{side}"/>'
        f'<rect x="{first}" y="{first + offset}" width="{side}" height="1"/>'
        for offset in (0, 4, 8, 12))
    grid = (f'  <rect x="{first}" y="{first}" width="{side}" height="{side}" '
            f'fill="{make_desktop_icons.hex_colour(WHITE)}"/>\n'
            f'  <g fill="{make_desktop_icons.hex_colour(DARK)}">{lines}</g>\n')
    drawing = make_desktop_icons.svg().replace("<title>Terrafold</title>", "<title>Terrafold Convert</title>")
    return drawing.replace("</svg>\n", grid + "</svg>\n")


def main(output=OUTPUT, program_icon="convert_icon.bmp"):
    os.makedirs(output, exist_ok=True)
    for size in make_desktop_icons.PNG_SIZES:
        make_desktop_icons.write(os.path.join(output, "terrafold-convert-%d.png" % size),
                                 make_desktop_icons.png(size, colour_at))
    make_desktop_icons.write(os.path.join(output, "terrafold-convert.svg"), svg().encode())
    make_desktop_icons.write(program_icon, make_icon.bitmap(pixel))


if __name__ == "__main__":
    main(*sys.argv[1:])
