#include "excel/workbook.h"

#include <algorithm>
#include <cwctype>
#include <locale>
#include <stdexcept>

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

}  // namespace

const Cell* Sheet::cell(int row, int column) const {
  auto it = cells_.find({row, column});
  return it == cells_.end() ? nullptr : &it->second;
}

Cell& Sheet::cellAt(int row, int column) {
  const CellKey key{row, column};
  // Cells mostly come in order (a file's rows, a filled range): appending skips the search.
  if (cells_.empty() || cells_.rbegin()->first < key) return cells_.emplace_hint(cells_.end(), key, Cell{})->second;
  return cells_[key];
}

void Sheet::eraseCell(int row, int column) { cells_.erase({row, column}); }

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
