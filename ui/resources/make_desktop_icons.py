#!/usr/bin/env python3
"""Draws the desktop's icons from the design of the application icon.

make_icon.py paints two peaks under an evening sky into 32 x 32 pixels; here
the same picture is sampled at any size for the hicolor theme's PNGs, and its
outlines become a scalable SVG. The 32 x 32 PNG holds exactly the program's
own icon; the other sizes average 4 x 4 samples per pixel so that the slopes
stay smooth. Run it from this folder to rewrite dist/unix/icons; the result
is committed, so the build never runs it. The install gives each file the
desktop id as its name in the hicolor theme.
"""
import os
import struct
import sys
import zlib

import make_icon

PNG_SIZES = (16, 32, 48, 64, 128, 256)
OUTPUT = os.path.join("..", "..", "dist", "unix", "icons")
LAST = make_icon.SIZE - 1
SNOW_LINE = 17
TREE_TOP = 18  # the altitude that reaches the top of the terrain colours


def colour_at(x, y, colours):
    """The design's colour at a point given in the icon's pixel indices.

    make_icon.pixel() at whole numbers; between them the same rules, so that a
    larger icon shows the same shapes with finer edges.
    """
    if x < 0.5 or x > LAST - 0.5 or y < 0.5 or y > LAST - 0.5:
        index = make_icon.pixel(0, 0)
    else:
        index = continuous_pixel(x, y)
    return colours[index]


def continuous_pixel(x, y):
    ridge = make_icon.ridge_height
    altitude = LAST - y
    ground = ridge(x)
    if altitude > ground:
        return int(63 * y / LAST)
    lit = ridge(x - 1) < ridge(x + 1)
    if altitude > SNOW_LINE:
        return 255 if lit else 192 + 52
    shade = 0 if lit else -20
    return max(64, min(191, 64 + int(127 * altitude / TREE_TOP) + shade))


def rendered_rows(size, colour_of=None):
    """The design drawn at `size` pixels a side, each pixel the mean of the
    design's colours at 4 x 4 points in it (one at its own size); the design
    is this icon's unless `colour_of` gives another."""
    colour_of = colour_of or colour_at
    colours = make_icon.palette()
    samples = 1 if size == make_icon.SIZE else 4
    step = make_icon.SIZE / size
    rows = []
    for row in range(size):
        line = bytearray()
        for column in range(size):
            total = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (column + (sx + 0.5) / samples) * step - 0.5
                    y = (row + (sy + 0.5) / samples) * step - 0.5
                    for channel, value in enumerate(colour_of(x, y, colours)):
                        total[channel] += value
            line += bytes(round(value / samples**2) for value in total)
        rows.append(bytes(line))
    return rows


def png(size, colour_of=None):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + row for row in rendered_rows(size, colour_of))
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def hex_colour(index):
    return "#%02x%02x%02x" % make_icon.palette()[index]


def ridge_outline():
    """The skyline as SVG points (pixel centres sit at index + 0.5)."""
    points = []
    steps = 8
    for i in range(steps * (LAST - 1) + 1):
        x = 0.5 + i / steps
        points.append((x + 0.5, LAST + 0.5 - make_icon.ridge_height(x)))
    return points


def svg():
    outline = ridge_outline()
    ground = " ".join("%g,%g" % point for point in outline)
    ground += " %g,%g %g,%g" % (LAST, LAST, 1, LAST)
    bottom = LAST + 0.5
    snow_top = bottom - SNOW_LINE - 0.5
    # Slopes that fall to the right lie in shadow, as in the pixel drawing.
    shaded = []
    ridge = make_icon.ridge_height
    for (x0, y0), (x1, y1) in zip(outline, outline[1:]):
        x = (x0 + x1) / 2 - 0.5
        if not ridge(x - 1) < ridge(x + 1):
            shaded.append("M%g,%gL%g,%gL%g,%gL%g,%gZ" % (x0, y0, x1, y1, x1, LAST, x0, LAST))
    terrain_stops = [(0, 64), (0.5, 127), (1, 191)]
    sky_stops = [(0, 0), (1, 63)]
    stop = '<stop offset="%g" stop-color="%s"/>'
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">
  <title>Terrafold</title>
  <defs>
    <linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{LAST}">
      {"".join(stop % (offset, hex_colour(index)) for offset, index in sky_stops)}
    </linearGradient>
    <linearGradient id="terrain" gradientUnits="userSpaceOnUse" x1="0" y1="{bottom}" x2="0" y2="{bottom - TREE_TOP}">
      {"".join(stop % (offset, hex_colour(index)) for offset, index in terrain_stops)}
    </linearGradient>
    <clipPath id="ground"><polygon points="{ground}"/></clipPath>
    <clipPath id="snow"><rect x="1" y="1" width="{LAST - 1}" height="{snow_top - 1}"/></clipPath>
  </defs>
  <rect width="32" height="32" fill="{hex_colour(make_icon.pixel(0, 0))}"/>
  <rect x="1" y="1" width="{LAST - 1}" height="{LAST - 1}" fill="url(#sky)"/>
  <g clip-path="url(#ground)">
    <rect x="1" y="1" width="{LAST - 1}" height="{LAST - 1}" fill="url(#terrain)"/>
    <path d="{"".join(shaded)}" fill="#000000" fill-opacity="0.1"/>
    <rect x="1" y="1" width="{LAST - 1}" height="{snow_top - 1}" fill="{hex_colour(255)}"/>
    <path d="{"".join(shaded)}" fill="{hex_colour(192 + 52)}" clip-path="url(#snow)"/>
  </g>
</svg>
"""


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main(output=OUTPUT):
    os.makedirs(output, exist_ok=True)
    for size in PNG_SIZES:
        write(os.path.join(output, "terrafold-%d.png" % size), png(size))
    write(os.path.join(output, "terrafold.svg"), svg().encode())


if __name__ == "__main__":
    main(*sys.argv[1:])
