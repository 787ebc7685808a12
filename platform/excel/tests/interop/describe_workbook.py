# Prints what openpyxl reads from a workbook file, one fact a line, tab
# separated, for the tests to compare with what they wrote:
#
#   date1904  0|1
#   sheet     NAME  visible|hidden|veryHidden  PROTECTED(0|1)
#   default   NAME  DEFAULT-COLUMN-WIDTH (file units, empty when not set)
#   width     NAME  MIN  MAX  WIDTH (file units)  HIDDEN(0|1)
#   cell      NAME  REF  KIND(n|s|b|e)  CACHED-VALUE  NUMBER-FORMAT  FORMULA
#   name      NAME  SCOPE-SHEET  REFERS-TO  HIDDEN(0|1)
#
# Numbers are printed as repr() without a trailing ".0"; texts with their
# backslashes, tabs and line breaks spelled out.
#
#   /usr/bin/python3 describe_workbook.py WORKBOOK.xlsx
import sys

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904


def number(v):
    text = repr(float(v))
    return text[:-2] if text.endswith(".0") else text


def value_text(v):
    if isinstance(v, bool):
        return "TRUE" if v else "FALSE"
    if isinstance(v, (int, float)):
        return number(v)
    if v is None:
        return ""
    return str(v).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def main(path):
    formulas = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True)
    print("date1904\t%d" % (1 if cached.epoch == CALENDAR_MAC_1904 else 0))
    for ws in cached.worksheets:
        print("sheet\t%s\t%s\t%d" % (ws.title, ws.sheet_state, 1 if ws.protection.sheet else 0))
    for ws in cached.worksheets:
        default = ws.sheet_format.defaultColWidth
        print("default\t%s\t%s" % (ws.title, "" if default is None else number(default)))
        for dim in sorted(ws.column_dimensions.values(), key=lambda d: d.min or 0):
            if dim.customWidth or dim.hidden:
                print("width\t%s\t%d\t%d\t%s\t%d" % (ws.title, dim.min, dim.max, number(dim.width or 0), 1 if dim.hidden else 0))
        fws = formulas[ws.title]
        # The cells present, row by row: iter_rows() would walk the whole grid
        # up to the last cell.
        for at, cell in sorted(ws._cells.items()):
            source = fws._cells.get(at)
            formula = source.value[1:] if source is not None and source.data_type == "f" else ""
            if cell.value is None and not formula and cell.number_format == "General":
                continue
            kind = "" if cell.value is None else cell.data_type
            print("cell\t%s\t%s\t%s\t%s\t%s\t%s" % (ws.title, cell.coordinate, kind, value_text(cell.value),
                                                   cell.number_format, formula))
    for dn in cached.defined_names.definedName:
        scope = "" if dn.localSheetId is None else cached.worksheets[dn.localSheetId].title
        print("name\t%s\t%s\t%s\t%d" % (dn.name, scope, dn.attr_text, 1 if dn.hidden else 0))


main(sys.argv[1])
