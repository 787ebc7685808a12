#pragma once
// A1 references as the spreadsheet program writes them: cells, rectangular
// areas, whole columns and rows, an optional sheet name, several areas.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "excel/export.h"

namespace excel {

// The grid of a worksheet: rows 1..1048576, columns 1..16384 (A..XFD).
inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;

// "A" -> 1, "Z" -> 26, "AA" -> 27 ... "XFD" -> 16384, in either case; 0 for
// anything else (empty, not letters, past XFD).
CB_EXCEL_API int columnNumber(std::wstring_view letters);
// 1 -> "A" ... 16384 -> "XFD"; empty outside 1..kMaxColumn.
CB_EXCEL_API std::wstring columnLetters(int column);

// A cell's relative name: (2, 2) -> "B2".
CB_EXCEL_API std::wstring cellName(int row, int column);

// A rectangle of cells, first <= last, on a named sheet or (sheet empty) on
// whichever sheet the text is read against.
struct Area {
  std::wstring sheet;
  int firstRow = 1;
  int firstColumn = 1;
  int lastRow = 1;
  int lastColumn = 1;

  bool wholeColumns() const { return firstRow == 1 && lastRow == kMaxRow; }
  bool wholeRows() const { return firstColumn == 1 && lastColumn == kMaxColumn; }
  bool contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
  friend bool operator==(const Area&, const Area&) = default;
};

// One area: "B2", "$B$2", "B2:D4" (corners in any order), "$A:$C" (whole
// columns), "$3:$5" (whole rows), each optionally after "Sheet2!" or
// "'My sheet'!" (quotes doubled inside). Surrounding blanks are allowed;
// nullopt for anything else.
CB_EXCEL_API std::optional<Area> parseArea(std::wstring_view text);

// Areas separated by commas: "A1,C3:D4", "Sheet1!$A$1,Sheet1!$C$3:$D$4".
// nullopt unless every part is an area.
CB_EXCEL_API std::optional<std::vector<Area>> parseAreas(std::wstring_view text);

// Absolute form, with the sheet (quoted when the name needs it) if it has one:
// "$B$2", "$B$2:$D$4", "$A:$C", "$3:$5", "Sheet2!$B$2", "'My sheet'!$A$1".
CB_EXCEL_API std::wstring formatAbsolute(const Area& area);
// Several areas joined by commas.
CB_EXCEL_API std::wstring formatAbsolute(const std::vector<Area>& areas);

// A sheet name as a reference writes it: quoted with doubled apostrophes when
// it holds anything but letters, digits, '_' and '.', starts with a digit, or
// could be read as a cell reference ("A1", "R1C1").
CB_EXCEL_API std::wstring quotedSheetName(std::wstring_view sheet);

}  // namespace excel
