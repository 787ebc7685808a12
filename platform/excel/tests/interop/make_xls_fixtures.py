# Writes the legacy workbook fixtures into tests/data/: workbooks made by
# openpyxl and saved by LibreOffice Calc in the binary format of the
# program's older versions, which the program opens read-only:
#
#   /usr/bin/python3 make_xls_fixtures.py [OUTPUT_DIR]
#
# Needs python3-openpyxl and LibreOffice Calc (soffice on the PATH; Debian's
# libreoffice-calc-nogui). The tests read the committed files and never run this.
#
#   legacy.xlsx       written by openpyxl (numbers, texts, dates, times and
#                     formulas under number formats, in columns of the default
#                     width, on two sheets), then opened and saved by LibreOffice
#                     Calc, which stores the formulas' values
#   legacy.xls        openpyxl's workbook as LibreOffice Calc saves it as .xls
#   legacy_1904.xls   a workbook of the 1904 date system, saved as .xls
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def legacy():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Values"
    ws["A1"] = 42
    ws["A2"] = -1.5
    ws["A3"] = 1e20
    ws["A4"] = 0.1 + 0.2
    ws["A5"] = -1234.5
    ws["A5"].number_format = "#,##0.00"
    ws["A6"] = 123456789012
    ws["B1"] = "text \u00e9\u4e2d"
    ws["B2"] = "  padded  "
    ws["C1"] = "=A1*2"
    ws["C2"] = '=B1&"!"'
    ws["D1"] = datetime.date(2024, 12, 31)
    ws["D1"].number_format = "m/d/yyyy"
    ws["D2"] = datetime.datetime(2024, 3, 1, 12, 30, 15)
    ws["D2"].number_format = "yyyy-mm-dd hh:mm:ss"
    ws["D3"] = datetime.time(18, 0, 0)
    ws["D3"].number_format = "h:mm:ss"
    ws["D4"] = datetime.date(2024, 3, 1)
    ws["D4"].number_format = "yyyy-mm-dd"
    second = wb.create_sheet("Second sheet")
    second["A1"] = "on the second sheet"
    second["B2"] = 7
    return wb


def legacy_1904():
    wb = openpyxl.Workbook()
    wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    ws.title = "Mac"
    ws["A1"] = datetime.date(2024, 3, 1)
    ws["A1"].number_format = "yyyy-mm-dd"
    ws["A2"] = 1.25
    return wb


def convert(source, tmp, kind):
    converted = os.path.join(tmp, "converted")
    subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + tmp + "/profile",
                    "--convert-to", kind, "--outdir", converted, source], check=True, capture_output=True)
    return os.path.join(converted, os.path.splitext(os.path.basename(source))[0] + "." + kind)


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "legacy.xlsx")
        legacy().save(source)
        shutil.copy(convert(source, tmp, "xls"), os.path.join(OUT, "legacy.xls"))
        shutil.copy(convert(source, tmp, "xlsx"), os.path.join(OUT, "legacy.xlsx"))
        source = os.path.join(tmp, "legacy_1904.xlsx")
        legacy_1904().save(source)
        shutil.copy(convert(source, tmp, "xls"), os.path.join(OUT, "legacy_1904.xls"))


main()
