#pragma once
// List view columns and items as a call fills them in; the rest zero.
#include <commctrl.h>

inline LVCOLUMNW makeColumn(UINT mask, int cx, const wchar_t* text, int chars = 0) {
  LVCOLUMNW column{};
  column.mask = mask;
  column.fmt = LVCFMT_LEFT;
  column.cx = cx;
  column.pszText = const_cast<LPWSTR>(text);
  column.cchTextMax = chars;
  return column;
}

inline LVITEMW makeItem(UINT mask, int item, int subItem, const wchar_t* text) {
  LVITEMW row{};
  row.mask = mask;
  row.iItem = item;
  row.iSubItem = subItem;
  row.pszText = const_cast<LPWSTR>(text);
  return row;
}
