#!/usr/bin/env python3
"""Draws PICK_EXCEL_CELL.bmp, the image of the Links Manager's Excel pick
button: a worksheet (green frame and header row, white cells, grey grid) with
a pick arrow over it. A 16 x 16 Windows bitmap, 24 bits a pixel, bottom-up.

usage: make_bitmap.py [OUT.bmp]     (default: PICK_EXCEL_CELL.bmp beside this)
       make_bitmap.py --check FILE  (exit 1 when FILE is not what this draws)
"""
import struct
import sys
from pathlib import Path

COLOURS = {  # (red, green, blue)
    ".": (192, 192, 192),  # the button face
    "G": (33, 115, 70),    # frame
    "g": (106, 170, 120),  # header row
    "W": (255, 255, 255),  # cells
    "L": (160, 160, 160),  # grid
    "K": (0, 0, 0),        # arrow
    "w": (255, 255, 255),  # the arrow's outline
}

SHEET = [
    "................",
    "GGGGGGGGGGGGG...",
    "GgggGgggGgggG...",
    "GgggGgggGgggG...",
    "GGGGGGGGGGGGG...",
    "GWWWLWWWLWWWG...",
    "GWWWLWWWLWWWG...",
    "GLLLLLLLLLLLG...",
    "GWWWLWWWLWWWG...",
    "GWWWLWWWLWWWG...",
    "GLLLLLLLLLLLG...",
    "GWWWLWWWLWWWG...",
    "GWWWLWWWLWWWG...",
    "GGGGGGGGGGGGG...",
    "................",
    "................",
]

# Laid over the sheet; a space lets it show through.
ARROW = [
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "       w        ",
    "       ww       ",
    "       wKw      ",
    "       wKKw     ",
    "       wKKKw    ",
    "       wKKKKw   ",
    "       wKKKKKw  ",
    "       wKKwwww  ",
    "       wKwwKw   ",
    "       ww wKw   ",
    "           ww   ",
]


def pixels():
    rows = []
    for sheet, arrow in zip(SHEET, ARROW):
        rows.append([COLOURS[a if a != " " else s] for s, a in zip(sheet, arrow)])
    return rows  # top row first


def bitmap_file():
    rows = pixels()
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) & ~3
    bits = bytearray()
    for row in reversed(rows):  # bottom-up, as a positive height says
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        bits += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    return header + info + bytes(bits)


def main(argv):
    data = bitmap_file()
    if len(argv) == 3 and argv[1] == "--check":
        if Path(argv[2]).read_bytes() != data:
            print(f"{argv[2]} is not what {Path(argv[0]).name} draws: run it again", file=sys.stderr)
            return 1
        return 0
    if len(argv) > 2:
        print(__doc__.strip().splitlines()[-2].strip(), file=sys.stderr)
        return 2
    out = Path(argv[1]) if len(argv) == 2 else Path(__file__).with_name("PICK_EXCEL_CELL.bmp")
    out.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
