#!/usr/bin/env python3
"""Prints the working folder a Windows shortcut (.lnk) starts its program in.

    shortcut_working_folder.py SHORTCUT.lnk

Exits 1 when the shortcut names none, 2 when the file is no shortcut. The
file is read as the shell link format lays it out: a 76-byte header whose
flags say which parts follow, the item list and the link information when
present, then the counted strings in a fixed order, the working folder the
third.
"""
import struct
import sys

HEADER_SIZE = 76
HAS_ITEM_LIST = 0x01
HAS_LINK_INFO = 0x02
STRINGS_BEFORE_WORKING_FOLDER = ((0x04, "name"), (0x08, "relative path"))
HAS_WORKING_FOLDER = 0x10
IS_UNICODE = 0x80


def working_folder(link):
    if len(link) < HEADER_SIZE or struct.unpack_from("<I", link, 0)[0] != HEADER_SIZE:
        raise ValueError("not a shortcut")
    flags = struct.unpack_from("<I", link, 20)[0]
    offset = HEADER_SIZE
    if flags & HAS_ITEM_LIST:
        offset += 2 + struct.unpack_from("<H", link, offset)[0]
    if flags & HAS_LINK_INFO:
        offset += struct.unpack_from("<I", link, offset)[0]
    unit = 2 if flags & IS_UNICODE else 1

    def counted_string(at):
        count = struct.unpack_from("<H", link, at)[0]
        end = at + 2 + count * unit
        if end > len(link):
            raise ValueError("a string runs past the end")
        text = link[at + 2:end].decode("utf-16-le" if unit == 2 else "latin-1")
        # Some writers count the terminating NUL too.
        return text.rstrip("\0"), end

    for flag, _ in STRINGS_BEFORE_WORKING_FOLDER:
        if flags & flag:
            _, offset = counted_string(offset)
    if not flags & HAS_WORKING_FOLDER:
        return None
    return counted_string(offset)[0]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: shortcut_working_folder.py SHORTCUT.lnk")
    with open(sys.argv[1], "rb") as file:
        link = file.read()
    try:
        folder = working_folder(link)
    except (ValueError, struct.error) as error:
        print(f"{sys.argv[1]}: {error}", file=sys.stderr)
        sys.exit(2)
    if folder is None:
        sys.exit(1)
    print(folder)


if __name__ == "__main__":
    main()
