#!/usr/bin/env python3
"""check_help_file.py CHM HELP_SOURCE_DIR

Checks that CHM is a compiled HTML help file (an ITSF container) whose
directory holds every page of the help sources, its table of contents and
its index, and that the pages the contents names are pages of the file.
"""
import pathlib
import re
import struct
import sys


def encint(data, pos):
    """A CHM directory number: 7 bits a byte, most significant first."""
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos


def directory(data):
    """The names in the file's directory (its PMGL listing chunks)."""
    if data[:4] != b"ITSF":
        raise ValueError("no ITSF signature: not a compiled help file")
    version, = struct.unpack_from("<I", data, 4)
    if version not in (2, 3):
        raise ValueError(f"ITSF version {version}")
    dir_offset, dir_length = struct.unpack_from("<QQ", data, 0x48)
    if data[dir_offset:dir_offset + 4] != b"ITSP":
        raise ValueError("no ITSP directory header")
    header_length, = struct.unpack_from("<I", data, dir_offset + 8)
    chunk_size, = struct.unpack_from("<I", data, dir_offset + 0x10)
    chunk_count, = struct.unpack_from("<I", data, dir_offset + 0x2C)
    names = []
    for i in range(chunk_count):
        start = dir_offset + header_length + i * chunk_size
        chunk = data[start:start + chunk_size]
        if chunk[:4] != b"PMGL":
            continue  # an index chunk (PMGI)
        free, = struct.unpack_from("<I", chunk, 4)
        pos, end = 0x14, chunk_size - free
        while pos < end:
            length, pos = encint(chunk, pos)
            names.append(chunk[pos:pos + length].decode("utf-8"))
            pos += length
            for _ in range(3):  # section, offset, length
                _, pos = encint(chunk, pos)
    return names


def main():
    chm, sources = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    names = set(directory(chm.read_bytes()))
    wanted = {"/" + p.name for p in sources.iterdir() if p.suffix in (".html", ".css", ".hhc", ".hhk")}
    missing = sorted(wanted - names)
    toc = (sources / "Cellbridge.hhc").read_text(encoding="utf-8")
    named = {"/" + n for n in re.findall(r'name="Local" value="([^"]+)"', toc)}
    unknown = sorted(named - names)
    if missing or unknown or "/index.html" not in names:
        print("missing from the help file:", ", ".join(missing) or "-")
        print("named by the contents but not in it:", ", ".join(unknown) or "-")
        return 1
    print(f"{chm.name}: {len(wanted)} sources in its directory")
    return 0


if __name__ == "__main__":
    sys.exit(main())
