# Writes the workbook fixtures of the .xlsx reader tests into tests/data/ with
# other programs, so the reader is proved on files it did not write itself:
#
#   /usr/bin/python3 make_fixtures.py [OUTPUT_DIR]
#
# Needs python3-openpyxl and libreoffice-calc (soffice on the PATH). The tests
# read the committed files and never run this.
#
#   openpyxl_workbook.xlsx   openpyxl: values of every kind, number formats,
#                            widths, names, hidden, very hidden and protected
#                            sheets
#   openpyxl_1904.xlsx       openpyxl: the 1904 date system
#   libreoffice_formulas.xlsx  written by openpyxl with formulas only, then
#                            opened and saved by LibreOffice Calc, which
#                            computes and stores their cached values
#   excel_parts.xlsx         openpyxl's file with its first sheet and shared
#                            strings replaced by XML in the form the other
#                            spreadsheet program writes: shared formulas, an
#                            inline string, rich text, _xHHHH_ escapes, cells
#                            without references, an ISO date cell, prefixed
#                            element names
#   doctype_entity.xlsx      a shared strings part with a document type that
#                            declares an external entity (must be refused)
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
from openpyxl.workbook.defined_name import DefinedName

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def workbook():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Values"
    ws["A1"] = 42
    ws["A2"] = -1.5
    ws["A3"] = 1e20
    ws["A4"] = 0.1 + 0.2
    ws["B1"] = "text \u00e9\u4e2d"
    ws["B2"] = "  padded  "
    ws["B3"] = "two\nlines"
    ws["C1"] = True
    ws["C2"] = False
    ws["D1"] = "#DIV/0!"
    ws["D2"] = "#N/A"
    ws["E1"] = 1234.5678
    ws["E1"].number_format = "0.00"  # built-in 2
    ws["E2"] = 0.25
    ws["E2"].number_format = "0%"  # built-in 9
    ws["E3"] = 1234.5
    ws["E3"].number_format = '#,##0.00 "kg"'  # custom
    ws["E4"] = datetime.date(2024, 3, 1)
    ws["E4"].number_format = "yyyy-mm-dd"  # custom
    ws["E5"] = 0.5
    ws["E5"].number_format = "0.000"  # custom
    ws.column_dimensions["B"].width = 20  # file units: 19.29 characters
    ws.column_dimensions["C"].width = 9.140625  # 8.43 characters
    ws.column_dimensions["F"].hidden = True
    ws.sheet_format.defaultColWidth = 13.7109375  # 13 characters

    hidden = wb.create_sheet("Hidden")
    hidden.sheet_state = "hidden"
    hidden["A1"] = "in a hidden sheet"
    secret = wb.create_sheet("Very Hidden")
    secret.sheet_state = "veryHidden"
    secret["A1"] = 7
    locked = wb.create_sheet("Locked")
    locked["A1"] = "protected"
    locked.protection.sheet = True
    locked.protection.password = "secret"

    wb.defined_names.append(DefinedName("Sizes", attr_text="Values!$B$2:$C$5"))
    wb.defined_names.append(DefinedName("Pair", attr_text="Values!$A$1,Values!$C$3:$D$4"))
    wb.defined_names.append(DefinedName("Columns", attr_text="Values!$A:$C"))
    wb.defined_names.append(DefinedName("Rows", attr_text="'Very Hidden'!$3:$5"))
    wb.defined_names.append(DefinedName("Rate", attr_text="0.2"))
    wb.defined_names.append(DefinedName("Local", localSheetId=3, attr_text="Locked!$A$1"))
    wb.defined_names.append(DefinedName("Sizes", localSheetId=1, hidden=True, attr_text="Hidden!$A$1"))
    wb.save(os.path.join(OUT, "openpyxl_workbook.xlsx"))


def workbook_1904():
    wb = openpyxl.Workbook()
    wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    ws.title = "Mac"
    ws["A1"] = datetime.date(2024, 3, 1)
    ws["A1"].number_format = "yyyy-mm-dd"
    wb.save(os.path.join(OUT, "openpyxl_1904.xlsx"))


def libreoffice_formulas(tmp):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Calc"
    for row, value in enumerate([1, 2, 3.5], start=1):
        ws.cell(row=row, column=1, value=value)
    ws["B1"] = "=SUM(A1:A3)"
    ws["B1"].number_format = "0.00"
    ws["B2"] = '=A1&" item"'
    ws["B3"] = "=A2>A1"
    ws["B4"] = "=1/0"
    ws["B5"] = "=Total*2"
    ws["C1"] = "label"
    ws.column_dimensions["B"].width = 15.7109375  # 15 characters
    other = wb.create_sheet("Other")
    other["A1"] = "=Calc!A3*10"
    other.sheet_state = "hidden"
    wb.defined_names.append(DefinedName("Total", attr_text="Calc!$B$1"))
    source = os.path.join(tmp, "libreoffice_formulas.xlsx")
    wb.save(source)
    converted = os.path.join(tmp, "converted")
    subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + tmp + "/profile",
                    "--convert-to", "xlsx", "--outdir", converted, source], check=True, capture_output=True)
    shutil.copy(os.path.join(converted, "libreoffice_formulas.xlsx"), os.path.join(OUT, "libreoffice_formulas.xlsx"))


EXCEL_SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" \
xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:dimension ref="A1:F4"/>
<x:sheetData>
<x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c><x:c r="B1"><x:f t="shared" ref="B1:B3" si="0">A1*2+$A$1+SUM(A$1:A1)</x:f><x:v>4</x:v></x:c>\
<x:c r="C1" t="inlineStr"><x:is><x:t xml:space="preserve"> inline </x:t></x:is></x:c>\
<x:c r="D1" t="str"><x:f t="shared" ref="D1:D3" si="1">LOG10(A1)&amp;"A1"&amp;'Other sheet'!B1&amp;SUM(A:A)&amp;SUM(1:1)\
&amp;Table1[[#This Row],[Col A1]]</x:f><x:v>d1</x:v></x:c>\
<x:c r="E1"><x:f t="shared" ref="E1:F1" si="2">A1+$B1+A$1+_xlfn.CONCAT(A1)</x:f><x:v>0</x:v></x:c>\
<x:c r="F1"><x:f t="shared" si="2"/><x:v>0</x:v></x:c></x:row>
<x:row r="2"><x:c r="A2"><x:v>2</x:v></x:c><x:c r="B2"><x:f t="shared" si="0"/><x:v>8</x:v></x:c><x:c r="C2" t="s"><x:v>0</x:v></x:c>\
<x:c r="D2" t="str"><x:f t="shared" si="1"/><x:v>d2</x:v></x:c></x:row>
<x:row r="3"><x:c r="A3"><x:v>3</x:v></x:c><x:c r="B3"><x:f t="shared" si="0"/><x:v>13</x:v></x:c><x:c r="C3" t="s"><x:v>1</x:v></x:c>\
<x:c r="D3" t="str"><x:f t="shared" si="1"/><x:v>d3</x:v></x:c></x:row>
<x:row><x:c><x:v>4</x:v></x:c><x:c t="d"><x:v>2024-03-01T12:00:00</x:v></x:c><x:c t="str"><x:f>"a"&amp;"b"</x:f><x:v>ab</x:v></x:c></x:row>
</x:sheetData>
</x:worksheet>
"""

EXCEL_STRINGS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space="preserve"> and plain</t></r><rPh sb="0" eb="1"><t>phonetic</t></rPh></si>
<si><t>carriage_x000D_return and _x005F_x0041_</t></si>
</sst>
"""

DOCTYPE_STRINGS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<!DOCTYPE sst [<!ENTITY secret SYSTEM "file:///etc/passwd"><!ENTITY lol "lol">]>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1">
<si><t>&secret;&lol;</t></si>
</sst>
"""


def replace_parts(source, target, replacements):
    with zipfile.ZipFile(source) as src, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            data = replacements.pop(item.filename, None)
            dst.writestr(item, data if data is not None else src.read(item.filename))
        for name, data in replacements.items():
            dst.writestr(name, data)


def patched_files(tmp):
    wb = openpyxl.Workbook()
    wb.active.title = "Excel"
    base = os.path.join(tmp, "base.xlsx")
    wb.save(base)
    # openpyxl writes inline strings only: the shared strings part is linked here.
    with zipfile.ZipFile(base) as z:
        rels = z.read("xl/_rels/workbook.xml.rels").decode()
        types = z.read("[Content_Types].xml").decode()
    rels = rels.replace("</Relationships>", '<Relationship Id="rIdStrings" Target="sharedStrings.xml" Type="'
                        'http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"/>'
                        "</Relationships>")
    types = types.replace("</Types>", '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                          'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    linked = {"xl/_rels/workbook.xml.rels": rels, "[Content_Types].xml": types}
    replace_parts(base, os.path.join(OUT, "excel_parts.xlsx"),
                  dict(linked, **{"xl/worksheets/sheet1.xml": EXCEL_SHEET, "xl/sharedStrings.xml": EXCEL_STRINGS}))
    replace_parts(base, os.path.join(OUT, "doctype_entity.xlsx"), dict(linked, **{"xl/sharedStrings.xml": DOCTYPE_STRINGS}))


def main():
    os.makedirs(OUT, exist_ok=True)
    workbook()
    workbook_1904()
    with tempfile.TemporaryDirectory() as tmp:
        libreoffice_formulas(tmp)
        patched_files(tmp)


main()
