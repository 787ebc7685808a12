#include "links/CellExpressions.h"

namespace {

// Two letters reach ZZ; a third letter would be needed beyond it.
constexpr int kLastTwoLetterColumn = 26 * 26 + 26;

bool isLetter(wchar_t ch) { return ch >= L'A' && ch <= L'Z'; }

// ASCII only, as the pattern [a-zA-Z0-9] of the stored form reads.
bool isHandleChar(wchar_t ch) {
  return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9');
}
bool isCellNameChar(wchar_t ch) { return isHandleChar(ch) || ch == L'$'; }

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
  // A plain scan rather than std::regex, whose matcher recurses once per
  // character and overflows the stack on a long link. It finds what the
  // search for Table\(([a-zA-Z0-9]+)\)\.([a-zA-Z0-9$]+) finds: the leftmost
  // "Table(" whose handle (its whole run of letters and digits, since ')'
  // cannot stand inside the run) is followed by ")." and a nonempty cell
  // name, taken as far as its characters go. A candidate that fails gives
  // way to the next "Table(", which may start inside its handle.
  static const wchar_t kPrefix[] = L"Table(";
  constexpr int kPrefixLength = static_cast<int>(sizeof kPrefix / sizeof kPrefix[0]) - 1;
  const wchar_t* s = text.GetString();
  const int n = text.GetLength();
  for (int start = 0; start + kPrefixLength <= n; ++start) {
    int at = 0;
    while (at < kPrefixLength && s[start + at] == kPrefix[at]) ++at;
    if (at < kPrefixLength) continue;
    const int handleStart = start + kPrefixLength;
    int handleEnd = handleStart;
    while (handleEnd < n && isHandleChar(s[handleEnd])) ++handleEnd;
    if (handleEnd == handleStart || handleEnd + 1 >= n || s[handleEnd] != L')' || s[handleEnd + 1] != L'.') continue;
    const int cellStart = handleEnd + 2;
    int cellEnd = cellStart;
    while (cellEnd < n && isCellNameChar(s[cellEnd])) ++cellEnd;
    if (cellEnd == cellStart) continue;
    handle = CString(s + handleStart, handleEnd - handleStart);
    cellName = CString(s + cellStart, cellEnd - cellStart);
    return true;
  }
  return false;
}
