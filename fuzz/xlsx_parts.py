#!/usr/bin/env python3
"""Converts between .xlsx packages and the input form of the xlsx_parts fuzz
target: parts, each a line "@@ NAME" followed by the part's bytes.

  xlsx_parts.py split WORKBOOK.xlsx PARTS   a package as an input (seeds)
  xlsx_parts.py join PARTS WORKBOOK.xlsx    an input as a package (to open a
                                            crash input in another program)
"""
import sys
import zipfile


def split(package, out):
    with zipfile.ZipFile(package) as z, open(out, "wb") as f:
        first = True
        for info in z.infolist():
            if info.is_dir():
                continue
            f.write(("" if first else "\n").encode() + b"@@ " + info.filename.encode() + b"\n" + z.read(info))
            first = False


def join(inp, package):
    # The target's own reading: a part ends at the line break before the next "@@ " line.
    data = open(inp, "rb").read()
    at = 0 if data.startswith(b"@@ ") else data.find(b"\n@@ ") + 1
    with zipfile.ZipFile(package, "w", zipfile.ZIP_DEFLATED) as z:
        if at == 0 and not data.startswith(b"@@ "):
            return
        while True:
            name_end = data.find(b"\n", at + 3)
            if name_end < 0:
                z.writestr(data[at + 3:].decode("utf-8", "replace"), b"")
                return
            nxt = data.find(b"\n@@ ", name_end)
            end = len(data) if nxt < 0 else nxt
            z.writestr(data[at + 3:name_end].decode("utf-8", "replace"), data[name_end + 1:end])
            if nxt < 0:
                return
            at = nxt + 1


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("split", "join"):
        sys.exit(__doc__)
    (split if sys.argv[1] == "split" else join)(sys.argv[2], sys.argv[3])
