#!/usr/bin/python3
"""Writes the workbooks that the @excel sessions fail to open:
truncated.xlsx is the first half of a workbook openpyxl saved (the end of its
zip archive is missing); broken_sheet.xlsx is a whole package whose sheet
part is not well-formed XML on its third line (a cell element left open)."""
import io
import pathlib
import zipfile

import openpyxl

here = pathlib.Path(__file__).parent

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Sizes"
for row in range(1, 21):
    sheet.cell(row, 1, f"Size {row}")
    sheet.cell(row, 2, row * 2.5)
whole = io.BytesIO()
book.save(whole)
(here / "truncated.xlsx").write_bytes(whole.getvalue()[: len(whole.getvalue()) // 2])

main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
package = "http://schemas.openxmlformats.org/package/2006/relationships"
decl = '<?xml version="1.0" encoding="UTF-8"?>'
parts = {
    "[Content_Types].xml": decl
    + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/></Types>',
    "_rels/.rels": decl
    + f'<Relationships xmlns="{package}"><Relationship Id="rId1" Type="{rels}/officeDocument"'
    ' Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": decl
    + f'<workbook xmlns="{main}" xmlns:r="{rels}"><sheets><sheet name="Sizes" sheetId="1" r:id="rId1"/>'
    "</sheets></workbook>",
    "xl/_rels/workbook.xml.rels": decl
    + f'<Relationships xmlns="{package}"><Relationship Id="rId1" Type="{rels}/worksheet"'
    ' Target="worksheets/sheet1.xml"/></Relationships>',
    "xl/worksheets/sheet1.xml": decl
    + f'\n<worksheet xmlns="{main}">\n'
    '<sheetData><row r="1"><c r="A1"><v>12.5</v></row></sheetData>\n</worksheet>\n',
}
with zipfile.ZipFile(here / "broken_sheet.xlsx", "w", zipfile.ZIP_DEFLATED) as archive:
    for name, text in parts.items():
        archive.writestr(name, text)
