// The C runtime's wide-character conversions and comparison, "C" locale.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <locale.h>

#include "corecrt_wstdlib.h"
#include "corecrt_wstring.h"

namespace {

bool isSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
wchar_t foldCase(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

const wchar_t* skipSpace(const wchar_t* p) {
  while (isSpace(*p)) ++p;
  return p;
}

// The process's locale may be anything; the runtime reads numbers as "C" does.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t());
  return locale;
}

}  // namespace

extern "C" int _wtoi(const wchar_t* str) {
  if (!str) {
    errno = EINVAL;
    return 0;
  }
  const wchar_t* p = skipSpace(str);
  const bool negative = *p == L'-';
  if (*p == L'+' || *p == L'-') ++p;
  // Counted as a magnitude, which may reach one past INT_MAX for INT_MIN.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  bool overflow = false;
  for (; isDigit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - L'0');
    if (magnitude > limit) {
      overflow = true;
      magnitude = limit;
    }
  }
  if (overflow) errno = ERANGE;
  return static_cast<int>(negative ? -magnitude : magnitude);
}

extern "C" double _wtof(const wchar_t* str) {
  if (!str) {
    errno = EINVAL;
    return 0.0;
  }
  const wchar_t* p = skipSpace(str);
  std::string number;
  if (*p == L'+' || *p == L'-') number += static_cast<char>(*p++);
  bool digits = false;
  for (; isDigit(*p); ++p, digits = true) number += static_cast<char>(*p);
  if (*p == L'.') {
    number += '.';
    for (++p; isDigit(*p); ++p, digits = true) number += static_cast<char>(*p);
  }
  if (!digits) return 0.0;
  if (*p == L'e' || *p == L'E') {
    const wchar_t* q = p + 1;
    if (*q == L'+' || *q == L'-') ++q;
    if (isDigit(*q)) {
      number += 'e';
      for (const wchar_t* s = p + 1; s < q; ++s) number += static_cast<char>(*s);
      for (; isDigit(*q); ++q) number += static_cast<char>(*q);
    }
  }
  // The prefix is known to be a number: strtod only converts it and reports the range.
  return strtod_l(number.c_str(), nullptr, cLocale());
}

extern "C" int _wcsicmp(const wchar_t* string1, const wchar_t* string2) {
  if (!string1 || !string2) {
    errno = EINVAL;
    return _NLSCMPERROR;
  }
  for (;; ++string1, ++string2) {
    const wchar_t a = foldCase(*string1), b = foldCase(*string2);
    if (a != b || a == L'\0') return static_cast<int>(a) - static_cast<int>(b);
  }
}
