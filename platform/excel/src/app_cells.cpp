/*
 * Turns entered text into cell values, reads cells back as display text and fitting widths, and
 * resolves A1 text or defined names to ranges and back. The functions keep no state of their own;
 * they work on the sheet or workbook passed in. A resolved range carries its sheet as a pointer
 * and its areas without sheet names, and the reverse lookup from range to name compares areas in
 * that same form.
 */
#include "app_cells.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace excel::app {

namespace {

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring_view trimmed(std::wstring_view s) {
  while (!s.empty() && std::iswspace(static_cast<wint_t>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::iswspace(static_cast<wint_t>(s.back()))) s.remove_suffix(1);
  return s;
}

// A decimal number: sign, digits with an optional point, an optional exponent.
bool readsAsNumber(std::wstring_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) ++i;
  // Counts digits on both sides of the point, so "5." and ".5" read as numbers while "." and "+"
  // do not.
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == L'.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
    ++i;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) ++i;
    size_t exponent = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  // Leftover characters make it text, as in "12 kg"; this also keeps "inf" and hexadecimal forms,
  // which wcstod would accept, from becoming numbers.
  return i == s.size();
}

// A cell that exists but holds an empty value counts as showing nothing.
bool shows(const std::optional<Cell>& cell) { return cell && cell->value.kind != CellValue::Kind::kEmpty; }

}  // namespace

CellValue enteredValue(std::wstring_view text) {
  if (text.empty()) return {};
  // Tested before the number, so '12 becomes the text 12.
  if (text.front() == L'\'') return CellValue::ofText(std::wstring(text.substr(1)));
  const std::wstring_view number = trimmed(text);
  if (readsAsNumber(number)) {
    // wcstod needs a terminated string, which a view does not promise.
    const std::wstring digits(number);
    const double value = std::wcstod(digits.c_str(), nullptr);
    // A number too large for a double, such as 1e999, comes back infinite and stays text.
    if (std::isfinite(value)) return CellValue::ofNumber(value);
  }
  return CellValue::ofText(std::wstring(text));
}

void writeCell(Sheet& sheet, int row, int column, CellValue value) { sheet.setValue(row, column, value); }

std::wstring displayedText(const Sheet& sheet, int row, int column, DateSystem dates) {
  const std::optional<Cell> cell = sheet.cell(row, column);
  if (!shows(cell)) return {};
  return displayText(cell->value, cell->numberFormat, sheet.columnWidth(column), dates);
}

std::optional<double> fittingWidth(const Sheet& sheet, int column, int firstRow, int lastRow, DateSystem dates) {
  std::optional<double> width;
  for (int row = firstRow; row <= lastRow; ++row) {
    const std::optional<Cell> cell = sheet.cell(row, column);
    if (!shows(cell)) continue;
    // Formatted for the widest column rather than the present width, so a column that is narrow
    // now does not affect the result.
    const std::wstring text = displayText(cell->value, cell->numberFormat, kMaxColumnWidth, dates);
    width = std::max(width.value_or(0), std::min(kMaxColumnWidth, static_cast<double>(text.size())));
  }
  return width;
}

std::optional<Area> usedPart(const Sheet& sheet, const Area& area) {
  // An area bounded both ways is returned whole, even where it lies outside the used range.
  if (!area.wholeRows() && !area.wholeColumns()) return area;
  const std::optional<Area> used = sheet.usedRange();
  if (!used) return std::nullopt;
  Area part = area;
  part.firstRow = std::max(area.firstRow, used->firstRow);
  part.lastRow = std::min(area.lastRow, used->lastRow);
  part.firstColumn = std::max(area.firstColumn, used->firstColumn);
  part.lastColumn = std::min(area.lastColumn, used->lastColumn);
  // With B2:D9 used, A:C is cut to B2:C9, while F:F gives first column 6 after last column 4 and
  // so nothing.
  if (part.firstRow > part.lastRow || part.firstColumn > part.lastColumn) return std::nullopt;
  return part;
}

std::optional<SheetRange> resolveRange(Workbook& workbook, Sheet& context, std::wstring_view text, bool contextOnly) {
  std::optional<std::vector<Area>> areas = parseAreas(text);
  if (!areas) {
    const std::wstring_view name = trimmed(text);
    const DefinedName* defined = workbook.findName(name, context.name());
    if (!defined) defined = workbook.findName(name);
    if (!defined) return std::nullopt;
    areas = defined->areas();
    if (!areas) return std::nullopt;
  }
  SheetRange range;
  for (Area& area : *areas) {
    Sheet* sheet = area.sheet.empty() ? &context : workbook.findSheet(area.sheet);
    // The first area fixes the sheet. From Sheet1, "Sheet2!A1,B2" is refused because B2 falls to
    // the context sheet.
    if (!sheet || (range.sheet && sheet != range.sheet)) return std::nullopt;
    range.sheet = sheet;
    area.sheet.clear();
    range.areas.push_back(area);
  }
  if (contextOnly && range.sheet != &context) return std::nullopt;
  return range;
}

const DefinedName* nameOfRange(const Workbook& workbook, const SheetRange& range) {
  auto covers = [&](const DefinedName& name) {
    const std::optional<std::vector<Area>> areas = name.areas();
    if (!areas || areas->size() != range.areas.size()) return false;
    for (size_t i = 0; i < areas->size(); ++i) {
      Area area = (*areas)[i];
      const std::wstring sheet = area.sheet.empty() ? name.scope : area.sheet;
      if (!sameName(sheet, range.sheet->name())) return false;
      area.sheet.clear();
      // Areas are compared in order, so a name for A1,C3 does not match the range C3,A1.
      if (area != range.areas[i]) return false;
    }
    return true;
  };
  const DefinedName* global = nullptr;
  for (const DefinedName& name : workbook.names()) {
    if (!covers(name)) continue;
    // A name local to the range's sheet wins at once; a workbook name is only remembered, since a
    // local one may still follow.
    if (sameName(name.scope, range.sheet->name())) return &name;
    if (name.scope.empty() && !global) global = &name;
  }
  return global;
}

Area boundingArea(const std::vector<Area>& areas) {
  // Needs at least one area. B2:C3 with E1 gives B1:E3.
  Area box = areas.front();
  for (const Area& area : areas) {
    box.firstRow = std::min(box.firstRow, area.firstRow);
    box.firstColumn = std::min(box.firstColumn, area.firstColumn);
    box.lastRow = std::max(box.lastRow, area.lastRow);
    box.lastColumn = std::max(box.lastColumn, area.lastColumn);
  }
  return box;
}

}  // namespace excel::app
