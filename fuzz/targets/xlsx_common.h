#pragma once
// What both workbook targets do with a workbook that was read: what the
// spreadsheet program does when a client asks for cells' displayed texts.
#include <cstddef>

#include "excel/workbook.h"

namespace cbfuzz {

// Limits far below the program's, so that a file within them fits libFuzzer's memory limit.
inline excel::ReadLimits fuzzReadLimits() { return {size_t{16} << 20, size_t{64} << 20}; }

inline void showCells(const excel::Workbook& workbook) {
  size_t shown = 0;
  for (size_t i = 0; i < workbook.sheetCount(); ++i) {
    const excel::Sheet& sheet = workbook.sheet(i);
    sheet.usedRange();
    for (const excel::PlacedCell& placed : sheet.cells()) {
      // Enough cells to reach each format and width; not all of a large sheet.
      if (++shown > 2000) return;
      excel::displayText(placed.cell.value, placed.cell.numberFormat.code(), sheet.columnWidth(placed.at.column),
                         workbook.dateSystem());
    }
  }
  for (const excel::DefinedName& name : workbook.names()) name.areas();
}

}  // namespace cbfuzz
