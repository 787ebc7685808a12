#pragma once
// Displayed texts: what the spreadsheet program shows for a value under a
// number format in a column of a given width.
#include <string>

#include "excel/value.h"

namespace excel {

// The column width of a new sheet, in characters of the default font.
inline constexpr double kDefaultColumnWidth = 8.43;

// The text a cell shows: value under formatCode (a format code as workbooks
// store it: "General", "0.00", "#,##0.00 \"kg\"", "0%", "0.00E+00", "# ?/?",
// "[Red]-0.0;0.0", "[>=100]0;0.0", "yyyy-mm-dd", "[h]:mm", "@", ...) in a
// column columnWidth characters wide. A number that does not fit is shown as
// '#' filling the width; texts, Booleans ("TRUE"/"FALSE") and errors are
// shown as they are (text sections of the format apply to texts).
std::wstring displayText(const CellValue& value, const std::wstring& formatCode,
                         double columnWidth = kDefaultColumnWidth);

// The format code of a built-in number format id (0 "General", 1 "0",
// 2 "0.00", 3 "#,##0", 4 "#,##0.00", 9 "0%", 10 "0.00%", 11 "0.00E+00",
// 12 "# ?/?", 13 "# ??/??", 14 "m/d/yyyy", 15-22 dates and times,
// 37-40 accounting-style numbers, 45-48 times and 49 "@"); "General" for ids
// without one.
std::wstring builtinFormatCode(int id);

}  // namespace excel
