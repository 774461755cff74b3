#!/usr/bin/env python3
"""Draws the application icon: 32 x 32 pixels, 256 colours, as an 8-bit BMP.

Two peaks under an evening sky, coloured by height the way the map bitmap
colours terrain, with snow above the tree line. Run it from this folder to
rewrite terrafold_icon.bmp; the result is committed, so the build never runs it.
"""
import struct

SIZE = 32


def palette():
    colours = []
    # 0..63: the sky, from a deep blue at the top to a pale haze at the horizon.
    for i in range(64):
        t = i / 63
        colours.append((int(40 + 150 * t), int(70 + 140 * t), int(150 + 100 * t)))
    # 64..191: terrain by height, green valleys through brown slopes to grey rock.
    for i in range(128):
        t = i / 127
        if t < 0.5:
            u = t / 0.5
            colours.append((int(40 + 110 * u), int(120 - 10 * u), int(40 + 10 * u)))
        else:
            u = (t - 0.5) / 0.5
            colours.append((int(150 - 20 * u), int(110 + 10 * u), int(50 + 70 * u)))
    # 192..255: greys for snow, shadows and the frame.
    for i in range(64):
        v = int(255 * i / 63)
        colours.append((v, v, v))
    return colours


def ridge_height(x):
    """Height of the skyline above the bottom row at column x."""
    left_peak = 24 - abs(x - 10) * 1.4
    right_peak = 19 - abs(x - 23) * 1.1
    return max(left_peak, right_peak, 5)


def pixel(x, y):
    if x in (0, SIZE - 1) or y in (0, SIZE - 1):
        return 192 + 12  # dark frame
    altitude = SIZE - 1 - y
    ground = ridge_height(x)
    if altitude > ground:
        return int(63 * y / (SIZE - 1))
    if altitude > 17:
        lit = ridge_height(x - 1) < ridge_height(x + 1)
        return 255 if lit else 192 + 52  # snow, its shaded side greyer
    shade = 0 if ridge_height(x - 1) < ridge_height(x + 1) else -20
    return max(64, min(191, 64 + int(127 * altitude / 18) + shade))


def bitmap(pixel_at=pixel):
    """The 8-bit bitmap of a design given as its palette index at each pixel
    (this icon's, or another drawn over it)."""
    colours = palette()
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up, as a BMP stores its rows
        rows.append(bytes(pixel_at(x, y) for x in range(SIZE)))
    pixels = b"".join(rows)
    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
    offset = 14 + 40 + len(palette_bytes)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette_bytes + pixels


if __name__ == "__main__":
    with open("terrafold_icon.bmp", "wb") as out:
        out.write(bitmap())
