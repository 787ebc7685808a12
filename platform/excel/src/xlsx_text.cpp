#include "xlsx_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "sim/win32.h"

namespace excel::xlsx {

namespace {

constexpr double kDigitPixels = 7;
constexpr double kPaddingPixels = 5;

template <class C>
int hexValue(C c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of an _xHHHH_ sequence starting at s[i], or -1.
template <class C>
int escapeAt(std::basic_string_view<C> s, size_t i) {
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
  int value = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    const int h = hexValue(s[k]);
    if (h < 0) return -1;
    value = value * 16 + h;
  }
  return value;
}

bool needsEscape(wchar_t c) { return (c < 0x20 && c != L'\t' && c != L'\n') || c == 0xFFFE || c == 0xFFFF; }

// A literal "_xHHHH" that would read back as an escape once written: followed
// by "_", or by a character that is itself written as an escape ("_x0001_").
bool readsAsEscape(std::wstring_view s, size_t i) {
  if (i + 7 > s.size() || s[i] != L'_' || s[i + 1] != L'x') return false;
  for (size_t k = i + 2; k < i + 6; ++k)
    if (hexValue(s[k]) < 0) return false;
  return s[i + 6] == L'_' || needsEscape(s[i + 6]);
}

}  // namespace

std::wstring decodeText(std::string_view utf8) {
  if (utf8.find("_x") == std::string_view::npos) return sim::win32::fromUtf8(utf8);
  std::string plain;
  plain.reserve(utf8.size());
  std::wstring out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const int unit = escapeAt(utf8, i);
    if (unit < 0) {
      plain += utf8[i];
      continue;
    }
    out += sim::win32::fromUtf8(plain);
    plain.clear();
    out += static_cast<wchar_t>(unit);
    i += 6;
  }
  return out + sim::win32::fromUtf8(plain);
}

std::string encodeText(std::wstring_view text) {
  std::wstring escaped;
  escaped.reserve(text.size());
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto escape = [&](unsigned unit) {
    escaped += L"_x";
    for (int shift = 12; shift >= 0; shift -= 4) escaped += static_cast<wchar_t>(kHex[(unit >> shift) & 0xF]);
    escaped += L'_';
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (needsEscape(c)) {
      escape(static_cast<unsigned>(c));
    } else if (readsAsEscape(text, i)) {
      escape(L'_');  // keeps a literal "_x0041_" from reading back as "A"
    } else {
      escaped += c;
    }
  }
  return sim::win32::toUtf8(escaped);
}

std::string formatNumber(double value) {
  // The shortest digits that read back the same, written plainly unless the
  // exponent is below -4 or above 15 (as Python's repr() does).
  if (value == 0) return "0";
  char buffer[400];
  const auto scientific = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view s(buffer, static_cast<size_t>(scientific.ptr - buffer));
  // The digits are not terminated: the exponent is read within them.
  const size_t e = s.find('e') + 1;
  int exponent = 0;
  std::from_chars(s.data() + e + (s[e] == '+' ? 1 : 0), s.data() + s.size(), exponent);
  if (exponent < -4 || exponent > 15) return std::string(s);
  const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, fixed.ptr);
}

namespace {

// Plain decimals ("-12.375", at most 15 digits) as sheets mostly store them:
// digits and the power of ten are both exact doubles, so one division rounds
// correctly. nullopt sends anything else to the full parser.
std::optional<double> plainDecimal(std::string_view text) {
  static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = text.data();
  const char* end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  // More than 15 digits are refused below, so the wrap of a longer run does not matter.
  uint64_t digits = 0;
  const char* whole = p;
  for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
  const ptrdiff_t wholeCount = p - whole;
  ptrdiff_t decimals = 0;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    decimals = p - fraction;
  }
  if (p != end || wholeCount + decimals == 0 || wholeCount + decimals > 15) return std::nullopt;
  const double value = static_cast<double>(digits) / kPowers[decimals];
  return negative ? -value : value;
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
  if (std::optional<double> plain = plainDecimal(text)) return plain;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<long> parseInteger(std::string_view text) {
  // Style and string indices, mostly: a few plain digits.
  if (!text.empty() && text.size() <= 9) {
    long plain = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) plain = plain * 10 + (text[i] - '0');
    if (i == text.size()) return plain;
  }
  long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

double widthInCharacters(double fileWidth) {
  if (!(fileWidth > 0)) return 0;
  const double pixels = std::trunc((256 * fileWidth + std::trunc(128 / kDigitPixels)) / 256 * kDigitPixels);
  if (pixels <= kPaddingPixels) return 0;
  return std::trunc((pixels - kPaddingPixels) / kDigitPixels * 100 + 0.5) / 100;
}

double widthInFile(double characters) {
  if (!(characters > 0)) return 0;
  return std::trunc((characters * kDigitPixels + kPaddingPixels) / kDigitPixels * 256) / 256;
}

double widthFromBase(int characters) {
  const double pixels = std::ceil((characters * kDigitPixels + kPaddingPixels) / 8) * 8;
  return std::trunc((pixels - kPaddingPixels) / kDigitPixels * 100 + 0.5) / 100;
}

}  // namespace excel::xlsx
