/*
 * Wraps a std::wstring so that text can pass to and from ACHAR pointers. Equality and ordering are
 * case-sensitive, unlike compareNoCase.
 */
#pragma once
#include <compare>
#include <string>

#include "AdAChar.h"
#include "acexport.h"

// The host's string type where its interface takes or returns text.
class ACDBCORE2D_PORT AcString {
 public:
  AcString() = default;
  // Null becomes empty text, as std::wstring must not be built from a null pointer.
  AcString(const ACHAR* s) : mText(s ? s : L"") {}
  AcString(std::wstring s) : mText(std::move(s)) {}

  const ACHAR* kwszPtr() const { return mText.c_str(); }
  const ACHAR* constPtr() const { return mText.c_str(); }
  // The pointer is into mText, so it lasts only until this string is changed or destroyed.
  operator const ACHAR*() const { return mText.c_str(); }
  unsigned length() const { return static_cast<unsigned>(mText.size()); }
  bool isEmpty() const { return mText.empty(); }
  const std::wstring& str() const { return mText; }
  // Case-insensitive compare, as the host compares symbol names.
  int compareNoCase(const ACHAR* other) const;

  friend bool operator==(const AcString& a, const AcString& b) { return a.mText == b.mText; }
  // Null compares equal to empty text, matching the constructor.
  friend bool operator==(const AcString& a, const ACHAR* b) { return a.mText == (b ? b : L""); }
  friend auto operator<=>(const AcString& a, const AcString& b) { return a.mText <=> b.mText; }

 private:
  std::wstring mText;
};
