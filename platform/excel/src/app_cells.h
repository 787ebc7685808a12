#pragma once
// Cells as the spreadsheet application's user and clients see them: text
// typed or written into a cell, the text a cell shows, the width that fits
// a column's texts, and the ranges named by A1 text or defined names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "excel/workbook.h"

namespace excel::app {

// What the program makes of text entered into a cell: a number when the
// text reads as one (blanks around it allowed), the text after a leading
// apostrophe as text, nothing for empty text, otherwise the text itself.
CellValue enteredValue(std::wstring_view text);

// Puts a value into a cell, keeping its number format; a formula is
// replaced. A cell left with nothing to keep is removed.
void writeCell(Sheet& sheet, int row, int column, CellValue value);

// The text the cell shows under its format in its column's width, dates
// counted in the workbook's date system.
std::wstring displayedText(const Sheet& sheet, int row, int column, DateSystem dates);

// The width in characters that shows every text of the column between the
// rows whole; nullopt when none of those cells shows anything.
std::optional<double> fittingWidth(const Sheet& sheet, int column, int firstRow, int lastRow, DateSystem dates);

// The area cut to the sheet's used range where it spans whole rows or
// columns; nullopt when nothing of it is used.
std::optional<Area> usedPart(const Sheet& sheet, const Area& area);

// A range of one sheet: its areas, without sheet names.
struct SheetRange {
  Sheet* sheet = nullptr;
  std::vector<Area> areas;
};

// The range that A1 text ("B2", "$B$2:$D$9", "A:C", "3:5", "A1,C3:D4",
// "Sheet2!B2") or a defined name (local to the context sheet, else of the
// workbook) stands for. References without a sheet are on context. With
// contextOnly, a range on another sheet is refused, as Worksheet.Range does.
// nullopt for text that is neither, a sheet that does not exist, or areas on
// more than one sheet.
std::optional<SheetRange> resolveRange(Workbook& workbook, Sheet& context, std::wstring_view text, bool contextOnly);

// The sheet-local or workbook name whose reference is exactly the range;
// nullptr when none is.
const DefinedName* nameOfRange(const Workbook& workbook, const SheetRange& range);

// How many cells the area holds.
inline long long cellCount(const Area& area) {
  return static_cast<long long>(area.lastRow - area.firstRow + 1) * (area.lastColumn - area.firstColumn + 1);
}

// The smallest area holding all of them.
Area boundingArea(const std::vector<Area>& areas);

}  // namespace excel::app
