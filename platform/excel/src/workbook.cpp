#include "excel/workbook.h"

#include <algorithm>
#include <cwctype>
#include <locale>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <unordered_set>

#include "sim/win32.h"

namespace excel {

namespace {

// Upper case of any letter: the C locale's towupper() knows only ASCII ones.
wchar_t upper(wchar_t c) {
  if (c < 0x80) return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  static const std::ctype<wchar_t>* const facet = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale utf8("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(utf8);
    } catch (const std::runtime_error&) {
      return nullptr;
    }
  }();
  return facet ? facet->toupper(c) : static_cast<wchar_t>(std::towupper(c));
}

struct CodeHash {
  using is_transparent = void;
  size_t operator()(std::wstring_view s) const { return std::hash<std::wstring_view>{}(s); }
};

// Kept codes are never freed: cells in any workbook, static or not, may name them.
const std::wstring* keptCode(std::wstring_view code) {
  static std::mutex* const lock = new std::mutex;
  static auto* const codes = new std::unordered_set<std::wstring, CodeHash, std::equal_to<>>;
  std::lock_guard<std::mutex> hold(*lock);
  auto it = codes->find(code);
  if (it == codes->end()) it = codes->emplace(code).first;
  return &*it;
}

}  // namespace

NumberFormat::NumberFormat() {
  static const std::wstring* const general = keptCode(L"General");
  code_ = general;
}

NumberFormat::NumberFormat(std::wstring_view code) : code_(keptCode(code)) {}

std::wostream& operator<<(std::wostream& out, const NumberFormat& format) { return out << format.code(); }
std::ostream& operator<<(std::ostream& out, const NumberFormat& format) {
  return out << sim::win32::toUtf8(format.code());
}

namespace {

// The first cell of the row at or after the column.
template <class Row>
auto columnAt(Row& row, int column) {
  return std::lower_bound(row.begin(), row.end(), column,
                          [](const SheetCells::ColumnCell& c, int wanted) { return c.column < wanted; });
}

}  // namespace

const Cell* SheetCells::find(int row, int column) const {
  auto r = rows_.find(row);
  if (r == rows_.end()) return nullptr;
  auto c = columnAt(r->second, column);
  return c != r->second.end() && c->column == column ? &c->cell : nullptr;
}

std::vector<SheetCells::ColumnCell>& SheetCells::rowAt(int row) {
  if (rows_.empty() || rows_.rbegin()->first < row) {
    // The rows of a sheet are mostly alike: a new last row makes room for as many cells as the one before.
    const size_t width = rows_.empty() ? 0 : rows_.rbegin()->second.size();
    std::vector<ColumnCell>& cells = rows_.try_emplace(rows_.end(), row)->second;
    cells.reserve(width);
    return cells;
  }
  if (rows_.rbegin()->first == row) return rows_.rbegin()->second;
  return rows_[row];
}

Cell& SheetCells::place(int row, int column, Cell&& cell, bool replace) {
  std::vector<ColumnCell>& cells = rowAt(row);
  // Cells mostly come in order (a file's rows, a filled range): appending skips the search.
  if (cells.empty() || cells.back().column < column) {
    ++size_;
    return cells.emplace_back(ColumnCell{column, std::move(cell)}).cell;
  }
  auto c = columnAt(cells, column);
  if (c->column != column) {
    ++size_;
    return cells.emplace(c, ColumnCell{column, std::move(cell)})->cell;
  }
  if (replace) c->cell = std::move(cell);
  return c->cell;
}

void SheetCells::erase(int row, int column) {
  auto r = rows_.find(row);
  if (r == rows_.end()) return;
  auto c = columnAt(r->second, column);
  if (c == r->second.end() || c->column != column) return;
  r->second.erase(c);
  --size_;
  if (r->second.empty()) rows_.erase(r);
}

std::optional<Area> Sheet::usedRange() const {
  std::optional<Area> used;
  for (const auto& [at, cell] : cells_) {
    if (cell.value.kind == CellValue::Kind::kEmpty && cell.formula.empty()) continue;
    if (!used) {
      used = Area{{}, at.row, at.column, at.row, at.column};
      continue;
    }
    used->lastRow = at.row;  // rows come in order
    used->firstColumn = std::min(used->firstColumn, at.column);
    used->lastColumn = std::max(used->lastColumn, at.column);
  }
  return used;
}

double Sheet::columnWidth(int column) const {
  auto after = std::upper_bound(spans_.begin(), spans_.end(), column,
                                [](int c, const ColumnSpan& span) { return c < span.first; });
  if (after == spans_.begin()) return defaultWidth_;
  const ColumnSpan& span = *(after - 1);
  return column <= span.last ? span.width : defaultWidth_;
}

void Sheet::setColumnWidth(int first, int last, double width) {
  std::vector<ColumnSpan> spans;
  spans.reserve(spans_.size() + 2);
  bool placed = false;
  auto append = [&spans](ColumnSpan span) {
    if (!spans.empty() && spans.back().last + 1 == span.first && spans.back().width == span.width)
      spans.back().last = span.last;
    else
      spans.push_back(span);
  };
  for (const ColumnSpan& span : spans_) {
    if (span.last < first) {
      append(span);
      continue;
    }
    if (span.first < first) append({span.first, first - 1, span.width});
    if (!placed && span.first <= last) {
      append({first, last, width});
      placed = true;
    }
    if (span.first > last) {
      if (!placed) append({first, last, width});
      placed = true;
      append(span);
    } else if (span.last > last) {
      append({last + 1, span.last, span.width});
    }
  }
  if (!placed) append({first, last, width});
  spans_ = std::move(spans);
}

bool isValidSheetName(std::wstring_view name) {
  if (name.empty() || name.size() > 31) return false;
  if (name.find_first_of(L":\\/?*[]") != std::wstring_view::npos) return false;
  return name.front() != L'\'' && name.back() != L'\'';
}

std::wstring nameKey(std::wstring_view name) {
  std::wstring key(name);
  for (wchar_t& c : key) c = upper(c);
  return key;
}

bool sameName(std::wstring_view a, std::wstring_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) { return upper(x) == upper(y); });
}

Sheet* Workbook::findSheet(std::wstring_view name) {
  for (auto& sheet : sheets_)
    if (sameName(sheet->name(), name)) return sheet.get();
  return nullptr;
}

const Sheet* Workbook::findSheet(std::wstring_view name) const { return const_cast<Workbook*>(this)->findSheet(name); }

Sheet* Workbook::addSheet(std::wstring name) {
  if (!isValidSheetName(name) || findSheet(name)) return nullptr;
  sheets_.push_back(std::make_unique<Sheet>(std::move(name)));
  return sheets_.back().get();
}

const DefinedName* Workbook::findName(std::wstring_view name, std::wstring_view scope) const {
  for (const DefinedName& n : names_)
    if (sameName(n.name, name) && sameName(n.scope, scope)) return &n;
  return nullptr;
}

}  // namespace excel
