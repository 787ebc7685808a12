// MFC's non-template collections.
#pragma once

#include "afx.h"
#include "afxtempl.h"

// Add, SetAt and InsertAt take a CString or a const wchar_t* alike.
class CStringArray : public CArray<CString, const CString&> {
 public:
  CStringArray() = default;
};
