#pragma once
// The store of a workbook's cell texts and number formats, and the reader's
// way of filling a sheet's cells in file order. Private to the library.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "excel/workbook.h"

namespace excel {

// Texts are kept as a file spells them (UTF-8, with the _xHHHH_ escapes of
// xlsx_text.h), end to end in one buffer: a workbook read holds its texts
// in two allocations, and one of another process's files needs no change to
// be kept. A text's index stays valid for the life of the store.
class CellStore {
 public:
  CellStore() { formats_.emplace_back(); }  // index 0: General

  uint64_t addText(std::string_view encoded) {
    bytes_.append(encoded);
    ends_.push_back(bytes_.size());
    return ends_.size() - 1;
  }
  // The same text put again is kept once, so that writing the same texts
  // over and over does not grow the store.
  uint64_t internText(std::string_view encoded);
  std::string_view text(uint64_t index) const {
    const size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_).substr(start, ends_[index] - start);
  }
  size_t textCount() const { return ends_.size(); }

  uint32_t formatIndex(const NumberFormat& format);
  const NumberFormat& format(uint32_t index) const { return formats_[index]; }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
  std::unordered_map<std::string, uint64_t> interned_;  // texts put by edits, not those read
  std::vector<NumberFormat> formats_;
  std::unordered_map<const std::wstring*, uint32_t> formatIndex_;  // by the kept code
};

// How the reader fills a sheet: slots appended in file order, which it has
// checked (each row after the last, each column after the last of its row).
struct CellsLoader {
  static CellStore& store(Workbook& workbook) { return *workbook.store_; }
  static SheetCells::Row& row(Sheet& sheet, int row) { return sheet.cells_.rowAt(row); }
  static void append(Sheet& sheet, SheetCells::Row& row, const CellSlot& slot) {
    row.push_back(slot);
    ++sheet.cells_.size_;
  }
  static void setFormula(Sheet& sheet, int row, int column, std::wstring formula) {
    sheet.cells_.formulas_[SheetCells::key(row, column)] = std::move(formula);
  }
};

}  // namespace excel
