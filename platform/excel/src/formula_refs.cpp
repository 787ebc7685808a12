#include "formula_refs.h"

#include <optional>

#include "excel/address.h"

namespace excel::xlsx {

namespace {

bool isLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool isWordChar(wchar_t c) {
  return isLetter(c) || isDigit(c) || c == L'_' || c == L'.' || c == L'$' || c == L'\\' || c > 0x7F;
}

// A reference's parts: "$B7" is column 2 (absolute) and row 7 (relative).
struct Ref {
  int column = 0;
  bool columnAbsolute = false;
  int row = 0;
  bool rowAbsolute = false;
};

// A word that is a cell ("B7"), a column alone or a row alone, as wanted.
std::optional<Ref> parseRef(std::wstring_view w, bool wantColumn, bool wantRow) {
  Ref ref;
  size_t i = 0;
  if (wantColumn) {
    if (i < w.size() && w[i] == L'$') {
      ref.columnAbsolute = true;
      ++i;
    }
    const size_t start = i;
    while (i < w.size() && isLetter(w[i])) ++i;
    ref.column = columnNumber(w.substr(start, i - start));
    if (!ref.column) return std::nullopt;
  }
  if (wantRow) {
    if (i < w.size() && w[i] == L'$') {
      ref.rowAbsolute = true;
      ++i;
    }
    const size_t start = i;
    while (i < w.size() && isDigit(w[i])) ++i;
    if (i == start || i - start > 7) return std::nullopt;
    ref.row = std::stoi(std::wstring(w.substr(start, i - start)));
    if (ref.row < 1 || ref.row > kMaxRow) return std::nullopt;
  }
  if (i != w.size()) return std::nullopt;
  return ref;
}

// The moved reference, or empty when it leaves the grid.
std::wstring moved(Ref ref, bool hasColumn, bool hasRow, int rows, int columns) {
  std::wstring out;
  if (hasColumn) {
    const int column = ref.columnAbsolute ? ref.column : ref.column + columns;
    if (column < 1 || column > kMaxColumn) return {};
    out += (ref.columnAbsolute ? L"$" : L"") + columnLetters(column);
  }
  if (hasRow) {
    const int row = ref.rowAbsolute ? ref.row : ref.row + rows;
    if (row < 1 || row > kMaxRow) return {};
    out += (ref.rowAbsolute ? L"$" : L"") + std::to_wstring(row);
  }
  return out;
}

// Copies a quoted run (a text in double quotes, a sheet name in single ones)
// with its doubled quotes; returns the index after it.
size_t copyQuoted(std::wstring_view f, size_t i, std::wstring& out) {
  const wchar_t quote = f[i];
  out += f[i++];
  while (i < f.size()) {
    out += f[i];
    if (f[i++] != quote) continue;
    if (i < f.size() && f[i] == quote) {
      out += f[i++];
      continue;
    }
    break;
  }
  return i;
}

size_t wordEnd(std::wstring_view f, size_t i) {
  while (i < f.size() && isWordChar(f[i])) ++i;
  return i;
}

}  // namespace

std::wstring shiftFormula(std::wstring_view f, int rows, int columns) {
  std::wstring out;
  out.reserve(f.size() + 8);
  size_t i = 0;
  while (i < f.size()) {
    const wchar_t c = f[i];
    if (c == L'"' || c == L'\'') {
      i = copyQuoted(f, i, out);
      continue;
    }
    if (c == L'[') {  // structured references: [Column], [[#This Row],[Column]]
      int depth = 0;
      do {
        if (f[i] == L'[') ++depth;
        if (f[i] == L']') --depth;
        out += f[i++];
      } while (i < f.size() && depth > 0);
      continue;
    }
    if (!isWordChar(c)) {
      out += f[i++];
      continue;
    }
    const size_t end = wordEnd(f, i);
    std::wstring_view word = f.substr(i, end - i);
    const wchar_t next = end < f.size() ? f[end] : L'\0';
    if (next == L'(' || next == L'!') {  // a function or a sheet name
      out += word;
      i = end;
      continue;
    }
    if (std::optional<Ref> cell = parseRef(word, true, true)) {
      std::wstring m = moved(*cell, true, true, rows, columns);
      out += m.empty() ? L"#REF!" : m;
      i = end;
      continue;
    }
    // Whole columns ("A:C") and whole rows ("3:5") come in pairs.
    if (next == L':') {
      const size_t secondEnd = wordEnd(f, end + 1);
      std::wstring_view second = f.substr(end + 1, secondEnd - end - 1);
      for (const bool columnsOnly : {true, false}) {
        std::optional<Ref> a = parseRef(word, columnsOnly, !columnsOnly);
        std::optional<Ref> b = parseRef(second, columnsOnly, !columnsOnly);
        if (!a || !b) continue;
        std::wstring ma = moved(*a, columnsOnly, !columnsOnly, rows, columns);
        std::wstring mb = moved(*b, columnsOnly, !columnsOnly, rows, columns);
        out += ma.empty() || mb.empty() ? L"#REF!" : ma + L":" + mb;
        i = secondEnd;
        break;
      }
      if (i == secondEnd) continue;
    }
    out += word;
    i = end;
  }
  return out;
}

}  // namespace excel::xlsx
