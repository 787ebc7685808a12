#!/usr/bin/env python3
"""Writes the bitmaps of the resource tests' library into OUT_DIR, each in
another layout a bitmap resource may have (resources_test.cpp expects these
pixels):

  four_bit.bmp    5 x 3, 4 bits a pixel with a 16-colour palette, bottom-up;
                  pixel (x, y) is colour (x + 5 y) % 16 of palette()
  top_down.bmp    3 x 2, 24 bits a pixel, top-down (negative height), rows padded
  bit_fields.bmp  2 x 2, 16 bits a pixel, 5-6-5 bit fields, a V5 header
  short_bits.bmp  2 x 2, 24 bits a pixel, its last row cut off
  full_mask.bmp   2 x 1, 32 bits a pixel, bit fields, red's mask all 32 bits
  split_mask.bmp  1 x 1, 16 bits a pixel, bit fields, red's mask not contiguous

usage: make_test_bitmaps.py OUT_DIR
"""
import struct
import sys
from pathlib import Path


def palette():
    return [(16 * i, 255 - 16 * i, 3 * i) for i in range(16)]  # (red, green, blue)


def info_header(width, height, bits, compression=0, image_size=0, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, image_size, 2835, 2835, colours, 0)


def bmp(info, extra, pixels):
    offset = 14 + len(info) + len(extra)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + info + extra + pixels


def four_bit():
    width, height = 5, 3
    rows = []
    for y in reversed(range(height)):  # bottom-up
        indices = [(x + 5 * y) % 16 for x in range(width)] + [0]
        packed = bytes(indices[i] << 4 | indices[i + 1] for i in range(0, width, 2))
        rows.append(packed + b"\0" * (4 - len(packed)))
    quads = b"".join(bytes((b, g, r, 0)) for r, g, b in palette())
    return bmp(info_header(width, height, 4), quads, b"".join(rows))


TOP_DOWN = [[(255, 0, 0), (0, 255, 0), (0, 0, 255)],
            [(255, 255, 255), (0, 0, 0), (0x12, 0x34, 0x56)]]


def top_down():
    rows = b""
    for row in TOP_DOWN:
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        rows += line + b"\0" * 3
    return bmp(info_header(3, -2, 24), b"", rows)


def bit_fields():
    # A BITMAPV5HEADER: the masks sit inside it, after the first 40 bytes.
    masks = struct.pack("<IIII", 0xF800, 0x07E0, 0x001F, 0)
    v5 = struct.pack("<IiiHHIIiiII", 124, 2, 2, 1, 16, 3, 8, 2835, 2835, 0, 0) + masks
    v5 += b"sRGB"[::-1] + b"\0" * (36 + 12) + struct.pack("<IIII", 4, 0, 0, 0)  # endpoints, gamma, intent...
    assert len(v5) == 124
    # Bottom-up: the second row first. Top row red, green; bottom row blue, white.
    pixels = struct.pack("<HH", 0x001F, 0xFFFF) + struct.pack("<HH", 0xF800, 0x07E0)
    return bmp(v5, b"", pixels)


def short_bits():
    whole = bmp(info_header(2, 2, 24), b"", b"\x11" * 16)
    return whole[:-8]


def full_mask():
    # Red takes the pixel's top byte; green and blue overlap it, as masks may.
    info = info_header(2, 1, 32, compression=3)
    masks = struct.pack("<III", 0xFFFFFFFF, 0x0000FF00, 0x000000FF)
    return bmp(info, masks, struct.pack("<II", 0x12345678, 0xFF000000))


def split_mask():
    info = info_header(1, 1, 16, compression=3)
    masks = struct.pack("<III", 0x80FF, 0x07E0, 0x001F)  # bit fields must be contiguous
    return bmp(info, masks, struct.pack("<HH", 0xFFFF, 0))


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    out = Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, make in [("four_bit", four_bit), ("top_down", top_down), ("bit_fields", bit_fields),
                       ("short_bits", short_bits), ("full_mask", full_mask), ("split_mask", split_mask)]:
        (out / f"{name}.bmp").write_bytes(make())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
