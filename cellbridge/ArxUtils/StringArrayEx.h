#pragma once
#include "StdAfx.h"

// A string array that can say where a text is; rows of worksheet texts and
// lists of workbook paths use it.
class CStringArrayEx : public CStringArray {
 public:
  // Index of an element equal to text (without regard to case when
  // ignoreCase), or -1. Probes from both ends at once: 0, n-1, 1, n-2, ...
  int Find(const CString& text, BOOL ignoreCase) const;
};
