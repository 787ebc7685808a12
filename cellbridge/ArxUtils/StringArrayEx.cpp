/*
 * Probes both ends in turn, so with duplicates a match near the end can win over a lower index.
 */
#include "ArxUtils/StringArrayEx.h"

int CStringArrayEx::Find(const CString& text, BOOL ignoreCase) const {
  auto same = [&](const CString& element) {
    return (ignoreCase ? element.CompareNoCase(text) : element.Compare(text)) == 0;
  };
  for (INT_PTR i = 0, j = GetSize() - 1; i <= j; ++i, --j) {
    if (same(GetAt(i))) return static_cast<int>(i);
    if (same(GetAt(j))) return static_cast<int>(j);
  }
  return -1;
}
