// UTF-8 <-> wide text. wchar_t holds UTF-32 on this platform.
#include "sim/win32.h"

#include <cwctype>
#include <locale>
#include <stdexcept>

#include "utf8.h"

namespace sim::win32 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}  // namespace

std::string toUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto cp = static_cast<char32_t>(wc);
    // Surrogates and values past U+10FFFF have no UTF-8 form; the unsigned cast also brings
    // negative wchar_t values into this test.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    appendUtf8(out, cp);
  }
  return out;
}

// A malformed sequence becomes one U+FFFD per maximal invalid prefix, the
// replacement practice Unicode recommends, so the count of replacements does
// not depend on how the decoder happens to resynchronise.
std::wstring fromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    int length = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the next byte
    // C0 and C1 could only start overlong forms of ASCII, so they fall to the last branch with
    // stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      cp = lead & 0x0F;
      if (lead == 0xE0) lo = 0xA0;  // overlong
      if (lead == 0xED) hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07;
      if (lead == 0xF0) lo = 0x90;  // overlong
      if (lead == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
      out += static_cast<wchar_t>(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int got = 1;
    while (got < length && j < n) {
      const auto c = static_cast<unsigned char>(text[j]);
      if (c < lo || c > hi) break;
      cp = (cp << 6) | (c & 0x3F);
      // Only the second byte can have a narrowed range; later ones take the full 80 to BF.
      lo = 0x80;
      hi = 0xBF;
      ++got;
      ++j;
    }
    // j stands on the byte that broke the sequence, so it is read again as a lead: E2 82 41 gives
    // U+FFFD and then "A". Input that ends early also gives one U+FFFD here.
    out += static_cast<wchar_t>(got == length ? cp : kReplacement);
    i = j;
  }
  return out;
}

wchar_t upperLetter(wchar_t c) {
  if (c < 0x80) return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  // Looked up once, on the first non-ASCII character. The locale is static because the facet
  // pointer is valid only while a locale holding it lives. Where C.UTF-8 is not installed, the
  // null facet sends calls to towupper, which follows the process's C locale.
  static const std::ctype<wchar_t>* const facet = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale utf8("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(utf8);
    } catch (const std::runtime_error&) {
      return nullptr;
    }
  }();
  return facet ? facet->toupper(c) : static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

}  // namespace sim::win32
