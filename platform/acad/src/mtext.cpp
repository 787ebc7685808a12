// MText formatting codes read away, as the host shows a cell without formatting.
#include "mtext.h"

#include <cwctype>

namespace sim::acad {

namespace {

// Codes whose argument runs to the next ';'.
bool takesArgument(wchar_t c) {
  // Case counts: lower-case p takes an argument, while upper-case P is a line break and is handled
  // before this is asked.
  switch (c) {
    case L'f': case L'F': case L'C': case L'c': case L'H': case L'W': case L'Q':
    case L'T': case L'A': case L'p':
      return true;
    default:
      return false;
  }
}

bool toggles(wchar_t c) {
  switch (c) {
    case L'L': case L'l': case L'O': case L'o': case L'K': case L'k':
      return true;
    default:
      return false;
  }
}

int hexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// A stack "\Sup^down;": its parts with the stacking character between them.
size_t stack(const std::wstring& s, size_t i, std::wstring& out) {
  // On entry i is just past "\S". The return value is the index after the closing ';', or the end
  // of the string when there is none, so "\S1#2;" adds "1/2".
  for (; i < s.size() && s[i] != L';'; ++i) {
    // A backslash takes the next character as it is, so an escaped # stays #. Before ';' it does
    // not escape, and the ';' still ends the stack.
    if (s[i] == L'\\' && i + 1 < s.size() && s[i + 1] != L';') {
      out += s[++i];
      continue;
    }
    out += s[i] == L'#' ? L'/' : s[i];
  }
  return i < s.size() ? i + 1 : i;
}

}  // namespace

std::wstring stripMTextFormat(const std::wstring& s) {
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const wchar_t c = s[i];
    // Only group braces get here: "\{" and "\}" are consumed as pairs further down.
    if (c == L'{' || c == L'}') {
      ++i;
      continue;
    }
    if (c == L'%' && i + 2 < s.size() && s[i + 1] == L'%') {
      const wchar_t k = static_cast<wchar_t>(std::towlower(s[i + 2]));
      if (k == L'd') out += L'\u00b0';
      else if (k == L'c') out += L'\u2300';
      else if (k == L'p') out += L'\u00b1';
      else if (k == L'%') out += L'%';
      if (k == L'd' || k == L'c' || k == L'p' || k == L'%') {
        i += 3;
        continue;
      }
      // At most three digits are read: "%%065" gives A, and "%%1234" gives character 123 followed
      // by a plain 4.
      if (std::iswdigit(k)) {
        size_t j = i + 2;
        unsigned code = 0;
        for (int n = 0; n < 3 && j < s.size() && std::iswdigit(s[j]); ++n, ++j) code = code * 10 + (s[j] - L'0');
        out += static_cast<wchar_t>(code);
        i = j;
        continue;
      }
    }
    // A backslash that ends the string has no code after it and is kept.
    if (c != L'\\' || i + 1 >= s.size()) {
      out += c;
      ++i;
      continue;
    }
    const wchar_t code = s[i + 1];
    if (code == L'\\' || code == L'{' || code == L'}') {
      out += code;
      i += 2;
    } else if (code == L'P' || code == L'X') {
      out += L'\n';
      i += 2;
    } else if (code == L'~') {
      out += L' ';
      i += 2;
    } else if (toggles(code) || code == L'N') {
      i += 2;
    } else if (takesArgument(code)) {
      // Without a ';' the argument runs to the end of the string.
      const size_t end = s.find(L';', i + 2);
      i = end == std::wstring::npos ? s.size() : end + 1;
    } else if (code == L'S') {
      i = stack(s, i + 2, out);
    } else if ((code == L'U' || code == L'u') && i + 2 < s.size() && s[i + 2] == L'+') {
      unsigned value = 0;
      size_t j = i + 3;
      for (; j < s.size() && j < i + 7 && hexDigit(s[j]) >= 0; ++j) value = value * 16 + hexDigit(s[j]);
      // Exactly four hex digits are needed. With fewer, just the backslash is written here and the
      // rest follows as ordinary text.
      if (j == i + 7) {
        out += static_cast<wchar_t>(value);
        i = j;
      } else {
        out += c;
        ++i;
      }
    } else {
      // Writes the backslash alone; the next character is read afresh on the next pass.
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace sim::acad
