#pragma once
// Displayed texts: what the spreadsheet program shows for a value under a
// number format in a column of a given width.
#include <string>

#include "excel/export.h"
#include "excel/fonts.h"
#include "excel/value.h"

namespace excel {

// The column width of a new sheet, in characters of the default font.
inline constexpr double kDefaultColumnWidth = 8.43;
// The widest column the program allows, in characters.
inline constexpr double kMaxColumnWidth = 255;

// The text a cell shows: value under formatCode (a format code as workbooks
// store it: "General", "0.00", "#,##0.00 \"kg\"", "0%", "0.00E+00", "# ?/?",
// "[Red]-0.0;0.0", "[>=100]0;0.0", "yyyy-mm-dd", "[h]:mm", "@", ...) in a
// column columnWidth characters wide. A number that does not fit is shown as
// '#' filling the width; texts, Booleans ("TRUE"/"FALSE") and errors are
// shown as they are (text sections of the format apply to texts).
//
// The column: w characters of the default font (Calibri 11) are
// round(w x d) + p pixels at 96 dpi, d the widest digit of that font (7) and
// p its padding, 2 x ceil(d / 4) + 1 (5): 64 pixels at the default width. A
// number's text fits when its glyph advances in the cell's font (excel/fonts.h)
// add up to no more than round(w x d), the column less its padding: at the
// default width "-1,234.50" (54 pixels) shows and "12/31/2024" (68) does not.
// One that does not fit shows as many '#' as that room holds (8 at the
// default width, 4 at width 4); a text (a cell's text, with its text section)
// is never cut. Without a face for the cell's font, each character counts
// one digit of the whole column: as many as floor((round(w x d) + p) / d).
//
// General instead counts characters, not pixels, as the program gives it
// its digits: it fits its text into 11 characters at the default width,
// and into floor(11 x pixels / 64) in a narrower column (5 at width 4),
// never more than 11 in a wider one: the fixed form with as many decimals as
// fit, rounded (0.1234567890123 -> 0.123456789, 1234567890.12 -> 1234567890);
// the scientific form with as many mantissa digits as fit beside an exponent
// of two digits or more when the integer part has more digits than fit (12
// or more at the default width: 123456789012 -> 1.23457E+11), below 1E-4
// (0.00001 -> 1E-05), or when the fixed form would show no significant digit;
// '#' across the column when not even a one-digit mantissa fits (-123456 at
// width 4: "-1E+05" is 6 characters).
//
// Sections: positive;negative;zero;text, or conditions ([>=100]...;[<0]...;
// else). Only the first section puts a minus before a negative value, and
// not when its condition is [<0] or [<=0]; the negative and later sections
// show the magnitude. A value rounded to zero keeps its minus ("-0.00").
// Numbers keep 15 significant digits before any rounding, which is half away
// from zero (9.995 at 0.00 -> 10.00). Colours and locales in brackets show
// nothing; [$sym-407] shows sym; '_x' is one space; '*x' fills nothing.
//
// Dates count days in the workbook's date system. In the 1900 system day 1
// is 1 January 1900, day 60 the 29 February 1900 the program keeps, day 0
// "1900-01-00", and a negative value shows '#' under a date or time format.
// In the 1904 system day 0 is 1 January 1904, and a negative value shows as
// its magnitude with a minus before it ("-1:30" for -0.0625 under "h:mm").
// In both, a day after 31 December 9999 shows '#'.
// A time rounds to the second (or to the fraction of one shown) and carries
// into the minute, hour and day; a date alone shows the day the value falls
// in. Names of months and days are English.
enum class DateSystem { k1900, k1904 };
CB_EXCEL_API std::wstring displayText(const CellValue& value, const std::wstring& formatCode,
                                      double columnWidth = kDefaultColumnWidth, DateSystem dates = DateSystem::k1900);
// The same in a cell of that font, or of a font already looked up.
CB_EXCEL_API std::wstring displayText(const CellValue& value, const std::wstring& formatCode, double columnWidth,
                                      DateSystem dates, const Font& font);
std::wstring displayText(const CellValue& value, const std::wstring& formatCode, double columnWidth, DateSystem dates,
                         const FontMetrics& font);

// The format code of a built-in number format id (0 "General", 1 "0",
// 2 "0.00", 3 "#,##0", 4 "#,##0.00", 9 "0%", 10 "0.00%", 11 "0.00E+00",
// 12 "# ?/?", 13 "# ??/??", 14 "m/d/yyyy", 15-22 dates and times,
// 37-40 accounting-style numbers, 45-48 times and 49 "@"); "General" for ids
// without one.
CB_EXCEL_API std::wstring builtinFormatCode(int id);

}  // namespace excel
