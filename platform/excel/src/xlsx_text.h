#pragma once
// How values and texts are spelled inside the parts of a workbook file.
#include <optional>
#include <string>
#include <string_view>

namespace excel::xlsx {

// Texts are UTF-8 in which characters that XML cannot hold (control
// characters) are written _xHHHH_, and an underscore that would start such a
// sequence is written _x005F_.
std::wstring decodeText(std::string_view utf8);
std::string encodeText(std::wstring_view text);

// Numbers in the shortest form that reads back the same, and read in the
// invariant form whatever the locale.
std::string formatNumber(double value);
std::optional<double> parseNumber(std::string_view text);
std::optional<long> parseInteger(std::string_view text);

// Files store a column width with the cell padding of the default font
// (Calibri 11: 7-pixel digits, 5 pixels of padding); the program shows it
// in characters. 9.140625 in a file is 8.43 characters.
double widthInCharacters(double fileWidth);
double widthInFile(double characters);
// The default width of a sheet that gives only the base width (baseColWidth,
// in characters without padding): padded and rounded up to 8 pixels, so 8 is
// 8.43 characters.
double widthFromBase(int characters);

}  // namespace excel::xlsx
