#!/usr/bin/env python3
"""Wraps the application's 8-bit BMP picture in an .ico file of one image.

    make_icon_file.py PICTURE.bmp ICON.ico

The icon's image is the bitmap's own header, palette and pixels, its height
doubled for the transparency mask that follows them; the mask is all clear,
so every pixel of the picture shows. Run by the Windows build, so the icon
and the picture the Linux build shows never drift apart.
"""
import struct
import sys

FILE_HEADER_SIZE = 14


def icon_from_bitmap(bitmap):
    if bitmap[:2] != b"BM":
        raise ValueError("not a BMP file")
    pixels_offset = struct.unpack_from("<I", bitmap, 10)[0]
    info = bytearray(bitmap[FILE_HEADER_SIZE:pixels_offset])
    width, height, _, bit_count = struct.unpack_from("<iiHH", info, 4)
    if bit_count != 8 or width <= 0 or height <= 0 or width > 256 or height > 256:
        raise ValueError("expected a bottom-up 8-bit picture of at most 256 x 256")
    row_size = (width * bit_count + 31) // 32 * 4
    pixels = bitmap[pixels_offset:pixels_offset + row_size * height]
    mask_row_size = (width + 31) // 32 * 4
    mask = bytes(mask_row_size * height)

    struct.pack_into("<i", info, 8, height * 2)
    struct.pack_into("<I", info, 20, len(pixels) + len(mask))
    image = bytes(info) + pixels + mask

    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bit_count, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_icon_file.py PICTURE.bmp ICON.ico")
    with open(sys.argv[1], "rb") as source:
        icon = icon_from_bitmap(source.read())
    with open(sys.argv[2], "wb") as target:
        target.write(icon)


if __name__ == "__main__":
    main()
