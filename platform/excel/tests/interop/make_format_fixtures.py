# Writes tests/data/formats.tsv: values under number formats and the texts
# LibreOffice Calc shows for them. Calc is only the witness that makes the
# fixture; the tests read the committed file and never run it.
#
#   /usr/bin/python3 make_format_fixtures.py [OUTPUT.tsv]
#
# Needs python3-openpyxl and libreoffice-calc (soffice on the PATH). Every case
# sits in column A of one sheet, wide enough that nothing overflows: "####"
# and General's width rule belong to the other program and are tested from
# its documented rule instead.
import csv
import os
import subprocess
import sys
import tempfile

import openpyxl

# (format code, values). Texts are str, everything else a number.
CASES = [
    # General where Calc and the other program agree: short numbers, no width
    # rule involved.
    ("General", [0, 1, -1, 1.5, -1234.5, 0.25, 100000, 0.001, 1234567, 1e-10, "abc"]),
    ("0", [0, 1, 1.5, 2.5, -2.5, 1234567.89, 0.4, 1e15]),
    ("0.00", [9.995, 1234.5, -1.005, 0, 0.125, 1e-7, 2.675, 0.1 + 0.2]),
    ("#,##0", [0, 999.5, 1234567, -1234567, 12.3, 1e15]),
    ("#,##0.00", [1234567.891, -0.5, 1000000, 999.995]),
    ("0%", [0.5, 0.123, 1.5, -0.25, 0, 0.005]),
    ("0.00%", [0.12345, 1, -0.000123]),
    ("0.00E+00", [12345, 0.00012345, 0, -12345, 9.999e10, 1e100, 1.5e-100, 9.9999]),
    ("##0.0E+0", [12345, 123456, 1234, 0.001234, 1, 0, 1234567, 0.5]),
    ("# ?/?", [0.5, 1.25, 3, 0, -2.75, 0.99, 1 / 3, 5.1]),
    ("# ??/??", [1.5, 3.14159265, 0.1234, -0.6, 2]),
    ("?/4", [0.25, 1.5, 2.1, 0.1, 0]),
    ("$#,##0.00", [1234.5, -1234.5, 0]),
    ("#,##0.00 \"kg\"", [1234.5, -2]),
    ("0.0;-0.0;\"zero\";\"text:\"@", [1.25, -1.25, 0, "abc"]),
    ("[Red]0.00;[Blue]-0.00", [1.5, -1.5, 0]),
    ("[>=100]\"big\" 0;[<0]\"neg\" 0;0.0", [150, 100, 99.5, -5, 0, 5]),
    ("[>=100]0;0.0", [150, 5, -5]),
    ("yyyy-mm-dd", [45000, 45000.75, 61, 2958465, 36526.9999999]),
    ("d-mmm-yy", [45000, 36526, 45350]),
    ("dddd, mmmm d, yyyy", [45000, 45292, 45500.25]),
    ("m/d/yyyy h:mm", [45000.5, 45000.9999999, 45000.0006, 45000.35]),
    ("h:mm:ss AM/PM", [0.5, 0, 0.75, 23 / 24 + 59 / 1440 + 59 / 86400, 0.25 + 1 / 86400, 0.0416666667]),
    ("[h]:mm", [1.5, 1 / 24, 2.75, 0, 0.0104166667]),
    ("[mm]:ss", [61 / 1440, 1, 0.5 / 1440]),
    ("mm:ss.0", [1 / 86400, 0.00069, 1.25 / 86400]),
    ("@", ["abc", 1.5, -3]),
    ("000\\-00\\-0000", [123456789, 12]),
    ("\\-0\\-", [5]),
    ("_(#,##0_);_(\\(#,##0\\);_(\"-\"_)", [1234, -1234, 0]),
    ("_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)", [1234.5, -1234.5, 0, "abc"]),
    ("#,##0 ;(#,##0)", [1234, -1234]),
    ("#,##0.00;[Red](#,##0.00)", [-1234.5, 1234.5]),
    ("0.0,", [1234567]),
    ("#,##0,,\"M\"", [1234567890]),
    ("[$€-407] #,##0.00", [1234.5]),
    ("mmm d", [45000]),
    ("mmmmm", [45000]),
    ("h:mm", [0.4375, 0.35]),
    ("[h]:mm:ss", [1.000011574, 3.5]),
    ("hh:mm AM/PM", [0.1, 0.6]),
    ("ss.00", [0.000121]),
    ("hh:mm:ss.000", [0.5 + 0.1234 / 86400]),
    ("[hh]:mm", [1.5]),
    ("[h]", [2.51]),
    ("[m]", [1]),
    ("[s]", [1]),
    # Elapsed times round to the second, up from half of one.
    ("[h]:mm", [0.5 - 0.6 / 86400, 0.5 - 0.5 / 86400]),
    ("[ss]", [0.5 - 0.6 / 86400, 0.5 - 0.4 / 86400]),
    ("h:m", [0.4375]),
    ("m:s", [0.4375]),
    ("s", [0.5 + 7 / 86400]),
    ("h AM/PM", [0.5]),
    ("mm", [45000]),
    ("d", [45000]),
    ("dd", [45000]),
    ("ddd", [45000]),
    ("yy", [45000]),
    ("\"Total: \"0", [-5]),
    ("0;0", [-5]),
    ("0;-0;;@", [0]),
    (";;;", [5]),
    ("\"a\"", [5]),
    ("0_-", [3]),
    ("0.0\\%", [0.5]),
    ("#.00", [0.5]),
    ("#", [0]),
    ("0.#", [1.25]),
    ("0.0?", [1.5]),
    ("?.??", [1.5]),
    ("#,###", [0]),
    ("0,000", [5]),
    ("0.000", [1234567890123456789]),
    ("0", [1e20]),
    ("0E+0", [12345]),
    ("0.0E-0", [12345, 0.0012]),
    ("#0.0E+0", [12345]),
    ("0.00e+00", [12345]),
    ("0.00E+00", [-0.000012]),
    ("General;[Red]-General", [-5]),
    ("0.0;General", [-5.5]),
    ("[<0]0;0.0", [-5, 5]),
    ("[>0]0;0.0", [-5]),
    ("[=0]\"z\";0.0", [-5, 0, 3]),
    ("[<=-1]0.0;[>=1]0;\"x\"0.00", [0.5, -0.5, -2, 2]),
    ("# ?/??", [0.7]),
    ("0/100", [0.37]),
    ("# 0/0", [1.5]),
    ("0 ?/?", [0.25]),
    ("?/?", [1.5]),
    ("# ?/?", [12345.6789, 1e-5]),
    ("@\" x\"", [5]),
]

# Left out, because Calc differs from the other program in ways the other
# program does not share (written into the fixture's header too):
OMITTED = [
    "General beyond short numbers: Calc shows up to 15 significant digits in a",
    "  wide column; the other program shows at most 11 characters.",
    "Values that round to zero under a format with one section (-0.001 at 0.00):",
    "  Calc 7.4 drops the minus sign; the other program shows -0.00.",
    "Dates before 1 March 1900 and negative dates: Calc counts from 30 December",
    "  1899 without the other program's 29 February 1900, and shows negative",
    "  dates where the other program shows ####.",
    "Clock times within a second below the next minute or second: Calc 7.4 cuts",
    "  them (0.999999 at h:mm shows 23:59, 59.99999 s at mm:ss.0 shows 00:59.9);",
    "  the other program rounds to the second shown, carrying into the minute.",
    "Codes that Calc reads its own way: y and yyy (the other program reads yy",
    "  and yyyy), ddddd and mmmmmm, A/P (Calc writes a/p), %% (Calc scales once),",
    "  # #/# and 00.00E+00; 0.# drops the point after a whole number, which the",
    "  other program keeps (1.).",
]


def soffice_texts(path, outdir):
    profile = "file://" + os.path.join(outdir, "profile")
    # Token 9 "true": cell contents as shown; tab separated, UTF-8.
    filt = "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,true"
    env = dict(os.environ, LC_ALL="C.UTF-8")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--convert-to", filt, "--outdir", outdir, path],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    csv_path = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + ".csv")
    with open(csv_path, encoding="utf-8", newline="") as f:
        return [row[0] if row else "" for row in csv.reader(f, delimiter="\t", quotechar='"')]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "formats.tsv")
    rows = [(v, code) for code, values in CASES for v in values]
    with tempfile.TemporaryDirectory() as tmp:
        wb = openpyxl.Workbook()
        ws = wb.active
        ws.column_dimensions["A"].width = 80
        for i, (v, code) in enumerate(rows, start=1):
            c = ws.cell(row=i, column=1, value=v)
            c.number_format = code
        book = os.path.join(tmp, "formats.xlsx")
        wb.save(book)
        shown = soffice_texts(book, tmp)
    if len(shown) < len(rows):
        shown += [""] * (len(rows) - len(shown))
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("# Displayed texts of LibreOffice Calc %s, en-US, written by\n" % soffice_version())
        f.write("# interop/make_format_fixtures.py. Columns: value (a number, or a text in\n")
        f.write("# double quotes), format code, the text shown (between double quotes,\n")
        f.write("# spaces kept). Left out:\n")
        for line in OMITTED:
            f.write("#   " + line + "\n")
        for (v, code), text in zip(rows, shown):
            value = '"%s"' % v if isinstance(v, str) else repr(float(v))
            f.write("%s\t%s\t\"%s\"\n" % (value, code, text))


def soffice_version():
    r = subprocess.run(["soffice", "--version"], capture_output=True, text=True)
    parts = r.stdout.split()
    return parts[1] if len(parts) > 1 else "?"


if __name__ == "__main__":
    main()
