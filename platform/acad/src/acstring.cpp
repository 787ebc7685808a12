/*
 * Compares character by character in lower case, with null read as empty text and a prefix sorting
 * first.
 */
#include "AcString.h"

#include <cwctype>

int AcString::compareNoCase(const ACHAR* other) const {
  const ACHAR* a = mText.c_str();
  const ACHAR* b = other ? other : L"";
  for (;; ++a, ++b) {
    wint_t ca = std::towlower(static_cast<wint_t>(*a));
    wint_t cb = std::towlower(static_cast<wint_t>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (*a == L'\0') return 0;
  }
}
