#!/usr/bin/env python3
"""Draws the convert window's icon: the application icon's two peaks with
the matrix they become laid over their lower right corner, a small grid of
samples on a white ground. Run it from this folder to rewrite
convert_icon.bmp; the result is committed, so the build never runs it.
"""
import struct

import make_icon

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


def bitmap():
    colours = make_icon.palette()
    rows = [bytes(pixel(x, y) for x in range(SIZE)) for y in reversed(range(SIZE))]
    pixels = b"".join(rows)
    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
    offset = 14 + 40 + len(palette_bytes)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette_bytes + pixels


if __name__ == "__main__":
    with open("convert_icon.bmp", "wb") as out:
        out.write(bitmap())
