#include "links/CellExpressions.h"

#include <regex>

namespace {

// Two letters reach ZZ; a third letter would be needed beyond it.
constexpr int kLastTwoLetterColumn = 26 * 26 + 26;

bool isLetter(wchar_t ch) { return ch >= L'A' && ch <= L'Z'; }

}  // namespace

CString makeCellName(int row, int column) {
  CString name;
  if (row < 1 || column < 1 || column > kLastTwoLetterColumn) {
    AfxMessageBox(L"The row index and column index should be a positive number.", MB_OK);
    return name;
  }
  if (column <= 26) {
    name.Format(L"%c%c%c%d", L'$', static_cast<wchar_t>(L'A' + (column - 1)), L'$', row);
  } else {
    name.Format(L"%c%c%c%c%d", L'$', static_cast<wchar_t>(L'A' + (column - 1) / 26 - 1),
                static_cast<wchar_t>(L'A' + (column - 1) % 26), L'$', row);
  }
  return name;
}

bool parseCellName(const CString& name, int& row, int& column) {
  if (name.IsEmpty()) return false;
  CString upper(name);
  upper.MakeUpper();
  const int dollar = upper.Find(L'$');
  if (dollar < 0) return false;
  // GetAt at the length gives the terminator, which is no letter and no '$'.
  const wchar_t first = upper.GetAt(dollar + 1);
  if (!isLetter(first)) return false;
  int col = first - L'A' + 1;
  int rowStart;
  const wchar_t next = upper.GetAt(dollar + 2);
  if (next == L'$') {
    rowStart = dollar + 3;
  } else if (isLetter(next)) {
    col = col * 26 + (next - L'A' + 1);
    if (upper.GetAt(dollar + 3) != L'$') return false;
    rowStart = dollar + 4;
  } else {
    return false;
  }
  row = _wtoi(upper.GetString() + rowStart);
  column = col;
  return true;
}

CString makeTableCellReference(const CString& handle, const CString& cellName) {
  CString reference;
  reference.Format(L"Table(%s).%s", handle, cellName);
  return reference;
}

bool matchTableCellReference(const CString& text, CString& handle, CString& cellName) {
  if (text.IsEmpty()) return false;
  // Links are matched one by one during updates; the pattern is built once.
  static const std::wregex pattern(L"Table\\(([a-zA-Z0-9]+)\\)\\.([a-zA-Z0-9$]+)", std::regex::ECMAScript);
  std::wcmatch match;
  if (!std::regex_search(text.GetString(), text.GetString() + text.GetLength(), match, pattern)) return false;
  handle = CString(match[1].first, static_cast<int>(match[1].length()));
  cellName = CString(match[2].first, static_cast<int>(match[2].length()));
  return true;
}
