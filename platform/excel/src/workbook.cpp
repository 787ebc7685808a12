/*
 * Keeps a workbook's cells as small slots, sorted by column within ordered rows, and builds full
 * Cell values only when asked. A write reads the cell, changes one part and puts it back: put
 * packs the value, sends text and format to the CellStore for an index, and files the formula in a
 * map beside the slots; cellOf undoes this. A workbook's sheets share one store, so equal texts
 * and formats are held once for all of them. Column widths are sorted spans that don't overlap,
 * and sheet and defined names are compared without regard to case.
 */
#include "excel/workbook.h"

#include <algorithm>
#include <cwctype>
#include <locale>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <unordered_set>

#include "cell_store.h"
#include "sim/win32.h"
#include "xlsx_text.h"

namespace excel {

namespace {

// is_transparent lets the set look up a string_view without first building a string; a string and
// a view of the same text hash alike.
struct CodeHash {
  using is_transparent = void;
  size_t operator()(std::wstring_view s) const { return std::hash<std::wstring_view>{}(s); }
};

// Kept codes are never freed: cells in any workbook, static or not, may name them.
const std::wstring* keptCode(std::wstring_view code) {
  static std::mutex* const lock = new std::mutex;
  // The set's elements stay where they are when it grows, so the returned pointers remain good.
  // Equal codes give the same pointer, which formatIndex relies on.
  static auto* const codes = new std::unordered_set<std::wstring, CodeHash, std::equal_to<>>;
  std::lock_guard<std::mutex> hold(*lock);
  auto it = codes->find(code);
  if (it == codes->end()) it = codes->emplace(code).first;
  return &*it;
}

}  // namespace

NumberFormat::NumberFormat() {
  // Looked up once, so that default formats, one in each new Cell, don't take the lock every time.
  static const std::wstring* const general = keptCode(L"General");
  code_ = general;
}

NumberFormat::NumberFormat(std::wstring_view code) : code_(keptCode(code)) {}

std::wostream& operator<<(std::wostream& out, const NumberFormat& format) { return out << format.code(); }
std::ostream& operator<<(std::ostream& out, const NumberFormat& format) {
  return out << sim::win32::toUtf8(format.code());
}

// Equal texts share one index, so a repeated text costs a lookup and no new storage. Erasing a
// cell doesn't take its text out again.
uint64_t CellStore::internText(std::string_view encoded) {
  auto it = interned_.find(std::string(encoded));
  if (it != interned_.end()) return it->second;
  const uint64_t index = addText(encoded);
  interned_.emplace(std::string(encoded), index);
  return index;
}

// General is 0 without a lookup. Other formats are keyed by the address of their code, which is
// enough because keptCode keeps one copy of each.
uint32_t CellStore::formatIndex(const NumberFormat& format) {
  if (format.isGeneral()) return 0;
  auto [it, added] = formatIndex_.try_emplace(&format.code(), static_cast<uint32_t>(formats_.size()));
  if (added) formats_.push_back(format);
  return it->second;
}

namespace {

// The first slot of the row at or after the column.
template <class Row>
auto columnAt(Row& row, int column) {
  // Works only while a row is sorted by column with no column twice, which put maintains.
  return std::lower_bound(row.begin(), row.end(), column,
                          [](const CellSlot& c, int wanted) { return c.column < wanted; });
}

// formulaOf returns a reference, so the answer for "none" needs an object that outlives the call.
const std::wstring kNoFormula;

}  // namespace

SheetCells::SheetCells(std::shared_ptr<CellStore> store) : store_(std::move(store)) {}

// Builds the cell anew each time, decoding its text; a loop that needs only positions and kinds
// can read the slots through rows(), as usedRange does.
PlacedCell SheetCells::Iterator::operator*() const {
  const CellSlot& slot = row_->second[index_];
  return {{row_->first, slot.column}, cells_->cellOf(row_->first, slot)};
}

const std::wstring& SheetCells::formulaOf(int row, int column) const {
  auto it = formulas_.find(key(row, column));
  return it == formulas_.end() ? kNoFormula : it->second;
}

// index means different things by kind: a text's number in the store for texts and errors, 0 or 1
// for booleans.
Cell SheetCells::cellOf(int row, const CellSlot& slot) const {
  Cell cell;
  switch (slot.kind) {
    case CellSlot::Kind::kEmpty:
      break;
    case CellSlot::Kind::kNumber:
      cell.value = CellValue::ofNumber(slot.number);
      break;
    case CellSlot::Kind::kText:
      cell.value = CellValue::ofText(xlsx::decodeText(store_->text(slot.index)));
      break;
    case CellSlot::Kind::kBoolean:
      cell.value = CellValue::ofBoolean(slot.index != 0);
      break;
    case CellSlot::Kind::kError:
      cell.value = CellValue::ofError(xlsx::decodeText(store_->text(slot.index)));
      break;
  }
  // The flag in the slot spares cells without a formula the search in the map.
  if (slot.hasFormula) cell.formula = formulaOf(row, slot.column);
  cell.numberFormat = store_->format(slot.format);
  return cell;
}

std::optional<Cell> SheetCells::find(int row, int column) const {
  auto r = rows_.find(row);
  if (r == rows_.end()) return std::nullopt;
  auto c = columnAt(r->second, column);
  if (c == r->second.end() || c->column != column) return std::nullopt;
  return cellOf(row, *c);
}

// May leave a new, empty row behind, so the caller has to add a cell: elsewhere a row in the map
// has at least one, and erase drops a row with its last cell.
SheetCells::Row& SheetCells::rowAt(int row) {
  if (rows_.empty() || rows_.rbegin()->first < row) {
    // The rows of a sheet are mostly alike: a new last row makes room for as many cells as the one before.
    const size_t width = rows_.empty() ? 0 : rows_.rbegin()->second.size();
    // The hint at the end makes adding a last row quick, however many rows there are.
    Row& cells = rows_.try_emplace(rows_.end(), row)->second;
    cells.reserve(width);
    return cells;
  }
  if (rows_.rbegin()->first == row) return rows_.rbegin()->second;
  return rows_[row];
}

void SheetCells::put(int row, int column, const Cell& cell) {
  // A blank cell takes no slot, so putting one is the same as erasing.
  if (cell.isBlank()) {
    erase(row, column);
    return;
  }
  CellSlot slot;
  // Slots hold the column in 16 bits; a column above 65535 would wrap round to another one.
  slot.column = static_cast<uint16_t>(column);
  slot.format = store_->formatIndex(cell.numberFormat);
  const CellValue& v = cell.value;
  switch (v.kind) {
    case CellValue::Kind::kEmpty:
      slot.kind = CellSlot::Kind::kEmpty;
      slot.index = 0;
      break;
    case CellValue::Kind::kNumber:
      slot.kind = CellSlot::Kind::kNumber;
      slot.number = v.number;
      break;
    case CellValue::Kind::kText:
    case CellValue::Kind::kError:
      slot.kind = v.kind == CellValue::Kind::kText ? CellSlot::Kind::kText : CellSlot::Kind::kError;
      slot.index = store_->internText(xlsx::encodeText(v.text));
      break;
    case CellValue::Kind::kBoolean:
      slot.kind = CellSlot::Kind::kBoolean;
      slot.index = v.boolean ? 1 : 0;
      break;
  }
  slot.hasFormula = !cell.formula.empty();
  // The flag and the map must change together: erase looks in the map only when the flag is set,
  // so a formula left here after an overwrite would stay behind.
  if (slot.hasFormula)
    formulas_[key(row, column)] = cell.formula;
  else
    formulas_.erase(key(row, column));

  Row& cells = rowAt(row);
  // Cells mostly come in order (a file's rows, a filled range): appending skips the search.
  if (cells.empty() || cells.back().column < column) {
    ++size_;
    cells.push_back(slot);
    return;
  }
  // The last column is at or past the wanted one here, so the search can't return the end and c
  // can be read without a check.
  auto c = columnAt(cells, column);
  if (c->column != column) {
    ++size_;
    cells.insert(c, slot);
    return;
  }
  *c = slot;
}

void SheetCells::erase(int row, int column) {
  auto r = rows_.find(row);
  if (r == rows_.end()) return;
  auto c = columnAt(r->second, column);
  if (c == r->second.end() || c->column != column) return;
  // Has to come before the slot goes, as erasing it makes c invalid.
  if (c->hasFormula) formulas_.erase(key(row, column));
  r->second.erase(c);
  --size_;
  if (r->second.empty()) rows_.erase(r);
}

// A sheet made on its own gets a private store; one added to a workbook uses the workbook's.
Sheet::Sheet(std::wstring name) : Sheet(std::move(name), std::make_shared<CellStore>()) {}

Sheet::Sheet(std::wstring name, std::shared_ptr<CellStore> store) : name_(std::move(name)), cells_(std::move(store)) {}

// A plain value replaces a formula but keeps the cell's number format.
void Sheet::setValue(int row, int column, const CellValue& value) {
  Cell cell = cells_.find(row, column).value_or(Cell{});
  cell.value = value;
  cell.formula.clear();
  cells_.put(row, column, cell);
}

void Sheet::setNumberFormat(int row, int column, const NumberFormat& format) {
  Cell cell = cells_.find(row, column).value_or(Cell{});
  cell.numberFormat = format;
  cells_.put(row, column, cell);
}

std::optional<Area> Sheet::usedRange() const {
  std::optional<Area> used;
  for (const auto& [row, slots] : cells_.rows()) {
    for (const CellSlot& slot : slots) {
      // A slot with only a format doesn't count as used, but a formula without a value does.
      if (slot.kind == CellSlot::Kind::kEmpty && !slot.hasFormula) continue;
      if (!used) {
        used = Area{{}, row, slot.column, row, slot.column};
        continue;
      }
      used->lastRow = row;  // rows come in order
      used->firstColumn = std::min<int>(used->firstColumn, slot.column);
      used->lastColumn = std::max<int>(used->lastColumn, slot.column);
    }
  }
  return used;
}

double Sheet::columnWidth(int column) const {
  // Finds the first span that starts after the column; only the one before it can hold the column.
  // With spans 2-4 and 8-9, column 5 leads to 2-4, which ends too early, so the default applies.
  auto after = std::upper_bound(spans_.begin(), spans_.end(), column,
                                [](int c, const ColumnSpan& span) { return c < span.first; });
  if (after == spans_.begin()) return defaultWidth_;
  const ColumnSpan& span = *(after - 1);
  return column <= span.last ? span.width : defaultWidth_;
}

namespace {

// NaN fails the comparison and becomes 0, like negative widths.
double keptWidth(double width) { return width > 0 ? std::min(width, kMaxColumnWidth) : 0; }

}  // namespace

void Sheet::setDefaultColumnWidth(double width) { defaultWidth_ = keptWidth(width); }

// Builds a new list with the range cut out of the old spans and put in once. Setting 4-5 inside a
// span 1-10 leaves 1-3, 4-5 and 6-10; old spans wholly inside the range vanish. first must not be
// above last.
void Sheet::setColumnWidth(int first, int last, double width) {
  width = keptWidth(width);
  std::vector<ColumnSpan> spans;
  spans.reserve(spans_.size() + 2);
  bool placed = false;
  auto append = [&spans](ColumnSpan span) {
    // Joins neighbours of equal width, so setting 4-5 back to the width around it restores the
    // single span 1-10.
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
  // Reached with nothing placed when there are no spans or all of them end before the range.
  if (!placed) append({first, last, width});
  spans_ = std::move(spans);
}

bool isValidSheetName(std::wstring_view name) {
  // The length is counted in wchar_t units, not in visible characters.
  if (name.empty() || name.size() > 31) return false;
  if (name.find_first_of(L":\\/?*[]") != std::wstring_view::npos) return false;
  return name.front() != L'\'' && name.back() != L'\'';
}

// Folds letters as sameName does, so names equal there have equal keys here; the two have to
// change together.
std::wstring nameKey(std::wstring_view name) {
  std::wstring key(name);
  for (wchar_t& c : key) c = sim::win32::upperLetter(c);
  return key;
}

bool sameName(std::wstring_view a, std::wstring_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) { return sim::win32::upperLetter(x) == sim::win32::upperLetter(y); });
}

Sheet* Workbook::findSheet(std::wstring_view name) {
  for (auto& sheet : sheets_)
    if (sameName(sheet->name(), name)) return sheet.get();
  return nullptr;
}

// The cast lets both overloads share one search, which changes nothing.
const Sheet* Workbook::findSheet(std::wstring_view name) const { return const_cast<Workbook*>(this)->findSheet(name); }

Workbook::Workbook() : store_(std::make_shared<CellStore>()) {}
Workbook::~Workbook() = default;
// The sheets are held by pointer, so a Sheet* got earlier still points to the same sheet after a
// move.
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

// Gives null for a name that is not valid or already taken, in whatever case. The pointer stays
// good when more sheets are added.
Sheet* Workbook::addSheet(std::wstring name) {
  if (!isValidSheetName(name) || findSheet(name)) return nullptr;
  sheets_.push_back(std::make_unique<Sheet>(std::move(name), store_));
  return sheets_.back().get();
}

// Both name and scope must match; there is no fallback from one scope to another.
const DefinedName* Workbook::findName(std::wstring_view name, std::wstring_view scope) const {
  for (const DefinedName& n : names_)
    if (sameName(n.name, name) && sameName(n.scope, scope)) return &n;
  return nullptr;
}

}  // namespace excel
