#pragma once
// The workbook the workbook benchmarks open: rows x columns of numbers and
// some texts under a few number formats (1,000 x 100 by default).
#include <string>

#include "excel/workbook.h"
#include "excel/xlsx.h"

namespace benchfixture {

// Numbers in most cells, a text in every seventh; the columns cycle through
// a few formats, so the file has styles to resolve. Returns writeXlsx's error.
inline std::wstring makeWorkbook(const std::string& path, int rows = 1000, int columns = 100) {
  static const wchar_t* const kFormats[] = {L"General", L"0.00", L"#,##0", L"0%", L"yyyy-mm-dd"};
  excel::Workbook book;
  excel::Sheet* sheet = book.addSheet(L"Sheet1");
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      excel::Cell cell;
      if ((r * columns + c) % 7 == 0) {
        cell.value = excel::CellValue::ofText(L"item " + std::to_wstring(r % 50) + L"-" + std::to_wstring(c));
      } else {
        cell.value = excel::CellValue::ofNumber(r * 1.25 + c);
        cell.numberFormat = kFormats[c % 5];
      }
      sheet->setCell(r, c, cell);
    }
  }
  return excel::writeXlsx(book, path);
}

}  // namespace benchfixture
