#!/usr/bin/python3
"""Writes examples/parameters.xlsx with openpyxl, so the examples hold a
workbook that another program wrote: the sheet "Parameters" with the names of
demo.dxf's parameters in column A and their values in B (width, height and
overhang as the drawing has them), units in C, a number under a format with a
unit ("1,300.00 mm"), a percentage, a date and the width of DOOR's leaf (the
demo links overhang and the leaf width to their cells); the workbook-wide name "Width"
for the width's cell; and a hidden second sheet "Sizes" of standard widths.
Usage: make-workbook.py [OUT.xlsx]"""
import datetime
import pathlib
import sys

import openpyxl

out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).with_name("parameters.xlsx"))
wb = openpyxl.Workbook()
# Fixed document dates, so writing it again changes only what the script changes.
wb.properties.created = wb.properties.modified = datetime.datetime(2026, 12, 1, 9, 0, 0)

ws = wb.active
ws.title = "Parameters"
rows = [
    ("Parameter", "Value", "Unit"),
    ("width", 400, "mm"),
    ("height", 250, "mm"),
    ("overhang", 20, "mm"),
    ("perimeter", 1300, None),
    ("glazing", 0.35, None),
    ("revised", datetime.date(2026, 12, 18), None),
    ("leaf_width", 80, "mm"),
]
for row in rows:
    ws.append(row)
ws["B5"].number_format = '#,##0.00 "mm"'
ws["B6"].number_format = "0%"
ws["B7"].number_format = "yyyy-mm-dd"
ws.column_dimensions["A"].width = 12
ws.column_dimensions["B"].width = 14

wb.defined_names.append(openpyxl.workbook.defined_name.DefinedName("Width", attr_text="Parameters!$B$2"))

sizes = wb.create_sheet("Sizes")
sizes.sheet_state = "hidden"
sizes.append(("Standard width",))
for width in (600, 800, 900, 1000):
    sizes.append((width,))

wb.save(out)
print(f"make-workbook: wrote {out}")
