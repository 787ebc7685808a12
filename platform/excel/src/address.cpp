/*
 * Turns reference text into 1-based rectangles and writes rectangles back as absolute references.
 * Text flows from parseAreas, which cuts a list at its commas, to parseArea, which splits off the
 * sheet name and hands each side of the colon to parseEnd. Failure travels back as zero from the
 * number helpers and as nullopt from the parsers, so one bad piece refuses the whole list. In the
 * other direction, formatAbsolute quotes sheet names where splitSheet would otherwise misread
 * them. Nothing here keeps state between calls.
 */
#include "excel/address.h"

#include <algorithm>
#include <cwctype>

namespace excel {

namespace {

bool isAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The result is a view into the caller's text, so it must not outlive that text.
std::wstring_view trimmed(std::wstring_view s) {
  while (!s.empty() && std::iswspace(s.front())) s.remove_prefix(1);
  while (!s.empty() && std::iswspace(s.back())) s.remove_suffix(1);
  return s;
}

// 1-based row of a digit run within the grid, 0 otherwise.
int rowNumber(std::wstring_view digits) {
  // Seven digits at most keep the sum below ten million, so the int cannot overflow before the
  // range check.
  if (digits.empty() || digits.size() > 7) return 0;
  int row = 0;
  for (wchar_t c : digits) {
    if (!isDigit(c)) return 0;
    row = row * 10 + (c - L'0');
  }
  return row >= 1 && row <= kMaxRow ? row : 0;
}

// One end of a reference: a cell, a column alone or a row alone; '$' marks are allowed
// before either part.
struct End {
  // Tells which of the two numbers count: a column alone leaves row at 0, a row alone leaves
  // column at 0.
  enum class Kind { kCell, kColumn, kRow } kind;
  int row = 0;
  int column = 0;
};

// Reads the pieces in a fixed order: optional '$', letters, optional '$', digits. "$B$12" gives
// column 2, row 12. Trailing characters land in the digits, where rowNumber refuses them, so "A1B"
// is no reference.
std::optional<End> parseEnd(std::wstring_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == L'$') ++i;
  const size_t lettersStart = i;
  while (i < s.size() && isAsciiLetter(s[i])) ++i;
  std::wstring_view letters = s.substr(lettersStart, i - lettersStart);
  const bool dollarBeforeDigits = i < s.size() && s[i] == L'$';
  if (dollarBeforeDigits) {
    if (letters.empty()) return std::nullopt;  // "$$3"
    ++i;
  }
  std::wstring_view digits = s.substr(i);
  if (letters.empty()) {
    // A row alone: "3" or "$3" (the '$' was taken as the letters' mark).
    const int row = rowNumber(digits);
    if (!row) return std::nullopt;
    return End{End::Kind::kRow, row, 0};
  }
  const int column = columnNumber(letters);
  if (!column) return std::nullopt;
  if (digits.empty()) {
    if (dollarBeforeDigits) return std::nullopt;  // "A$"
    return End{End::Kind::kColumn, 0, column};
  }
  const int row = rowNumber(digits);
  if (!row) return std::nullopt;
  return End{End::Kind::kCell, row, column};
}

// Splits "Sheet!ref" or "'My sheet'!ref"; the sheet is empty when none is named.
bool splitSheet(std::wstring_view text, std::wstring& sheet, std::wstring_view& ref) {
  if (!text.empty() && text.front() == L'\'') {
    size_t i = 1;
    for (;; ++i) {
      if (i >= text.size()) return false;
      if (text[i] != L'\'') {
        sheet += text[i];
        continue;
      }
      // A doubled apostrophe stands for one in the name, a single one closes it: "'It''s'!A1"
      // gives the sheet It's and the ref A1.
      if (i + 1 < text.size() && text[i + 1] == L'\'') {
        sheet += L'\'';
        ++i;
        continue;
      }
      break;
    }
    if (sheet.empty() || i + 1 >= text.size() || text[i + 1] != L'!') return false;
    ref = text.substr(i + 2);
    return true;
  }
  const size_t bang = text.find(L'!');
  if (bang == std::wstring_view::npos) {
    ref = text;
    return true;
  }
  std::wstring_view name = text.substr(0, bang);
  // Other workbooks ("[1]Sheet1") and sheet spans ("Sheet1:Sheet3") are not areas of this one.
  if (name.empty() || name.find_first_of(L"'[]:!") != std::wstring_view::npos) return false;
  sheet.assign(name);
  ref = text.substr(bang + 1);
  return true;
}

// Tells whether a bare sheet name could be read as a cell, in either reference style, and so needs
// quotes. "Q1" counts (column 17, row 1), while "Data" does not. The R1C1 check ignores the size
// of the numbers.
bool looksLikeCellReference(std::wstring_view name) {
  size_t i = 0;
  while (i < name.size() && isAsciiLetter(name[i])) ++i;
  if (i > 0 && i < name.size() && columnNumber(name.substr(0, i)) && rowNumber(name.substr(i))) return true;
  // R1C1 style: R, C, R2, C3, R2C3.
  i = 0;
  if (i < name.size() && (name[i] == L'R' || name[i] == L'r')) {
    ++i;
    while (i < name.size() && isDigit(name[i])) ++i;
  }
  if (i < name.size() && (name[i] == L'C' || name[i] == L'c')) {
    ++i;
    while (i < name.size() && isDigit(name[i])) ++i;
  }
  return i > 0 && i == name.size();
}

}  // namespace

// Base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28. Zero means not a column, so
// callers can test the result directly.
int columnNumber(std::wstring_view letters) {
  if (letters.empty() || letters.size() > 3) return 0;
  int column = 0;
  for (wchar_t c : letters) {
    if (!isAsciiLetter(c)) return 0;
    column = column * 26 + (std::towupper(c) - L'A' + 1);
  }
  return column <= kMaxColumn ? column : 0;
}

std::wstring columnLetters(int column) {
  if (column < 1 || column > kMaxColumn) return {};
  std::wstring letters;
  // One is subtracted before each division because the digits have no zero. For 28, 27 % 26 = 1
  // gives B and 27 / 26 = 1 remains, which gives A: "AB". Without it, 26 would not come out as Z.
  for (; column > 0; column = (column - 1) / 26)
    letters.insert(letters.begin(), static_cast<wchar_t>(L'A' + (column - 1) % 26));
  return letters;
}

// The row is not checked, and a column outside the grid leaves just the row number.
std::wstring cellName(int row, int column) { return columnLetters(column) + std::to_wstring(row); }

std::optional<Area> parseArea(std::wstring_view text) {
  text = trimmed(text);
  Area area;
  std::wstring_view ref;
  if (!splitSheet(text, area.sheet, ref)) return std::nullopt;
  const size_t colon = ref.find(L':');
  const std::optional<End> first = parseEnd(ref.substr(0, colon));
  if (!first) return std::nullopt;
  End last = *first;
  if (colon != std::wstring_view::npos) {
    const std::optional<End> second = parseEnd(ref.substr(colon + 1));
    // Both ends must be of one kind: "A:C" and "2:5" pass, "A1:C" and "A:3" do not.
    if (!second || second->kind != first->kind) return std::nullopt;
    last = *second;
  } else if (first->kind != End::Kind::kCell) {
    return std::nullopt;  // "A" or "3" alone is a name, not a reference
  }
  switch (first->kind) {
    case End::Kind::kCell:
      // Corners may come in either order: "D4:B2" gives rows 2 to 4 and columns 2 to 4, so first
      // never exceeds last.
      area.firstRow = std::min(first->row, last.row);
      area.lastRow = std::max(first->row, last.row);
      area.firstColumn = std::min(first->column, last.column);
      area.lastColumn = std::max(first->column, last.column);
      break;
    case End::Kind::kColumn:
      area.firstRow = 1;
      area.lastRow = kMaxRow;
      area.firstColumn = std::min(first->column, last.column);
      area.lastColumn = std::max(first->column, last.column);
      break;
    case End::Kind::kRow:
      area.firstRow = std::min(first->row, last.row);
      area.lastRow = std::max(first->row, last.row);
      area.firstColumn = 1;
      area.lastColumn = kMaxColumn;
      break;
  }
  return area;
}

std::optional<std::vector<Area>> parseAreas(std::wstring_view text) {
  std::vector<Area> areas;
  bool quoted = false;
  size_t start = 0;
  // Runs one step past the end so that the last piece is parsed too. Empty text or a trailing
  // comma therefore yields an empty piece, which refuses the list.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == L'\'') quoted = !quoted;  // a doubled quote toggles twice
    if (i < text.size() && (quoted || text[i] != L',')) continue;
    std::optional<Area> area = parseArea(text.substr(start, i - start));
    if (!area) return std::nullopt;
    areas.push_back(std::move(*area));
    start = i + 1;
  }
  return areas;
}

// Quotes when in doubt, as quotes around a plain name do no harm to splitSheet. An empty name
// comes out as two apostrophes.
std::wstring quotedSheetName(std::wstring_view sheet) {
  bool plain = !sheet.empty() && !isDigit(sheet.front()) && sheet.front() != L'.' && !looksLikeCellReference(sheet);
  for (wchar_t c : sheet)
    if (!(std::iswalnum(c) || c == L'_' || c == L'.' || c > 0x7F)) plain = false;
  if (plain) return std::wstring(sheet);
  std::wstring out = L"'";
  for (wchar_t c : sheet) {
    out += c;
    if (c == L'\'') out += L'\'';
  }
  return out + L"'";
}

std::wstring formatAbsolute(const Area& area) {
  std::wstring out = area.sheet.empty() ? std::wstring() : quotedSheetName(area.sheet) + L"!";
  // Rows are tested first, so an area for which both tests hold is written as rows.
  if (area.wholeRows()) return out + L"$" + std::to_wstring(area.firstRow) + L":$" + std::to_wstring(area.lastRow);
  if (area.wholeColumns()) return out + L"$" + columnLetters(area.firstColumn) + L":$" + columnLetters(area.lastColumn);
  out += L"$" + columnLetters(area.firstColumn) + L"$" + std::to_wstring(area.firstRow);
  // A single cell is written without a colon: "$B$2" rather than "$B$2:$B$2".
  if (area.firstRow != area.lastRow || area.firstColumn != area.lastColumn)
    out += L":$" + columnLetters(area.lastColumn) + L"$" + std::to_wstring(area.lastRow);
  return out;
}

// An empty list gives empty text, which parseAreas does not accept back.
std::wstring formatAbsolute(const std::vector<Area>& areas) {
  std::wstring out;
  for (const Area& area : areas) {
    if (!out.empty()) out += L',';
    out += formatAbsolute(area);
  }
  return out;
}

}  // namespace excel
