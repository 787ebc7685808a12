// The wide CRT printf: each conversion by the Windows rules, and the formats
// the runtime refuses.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/crtformat.h"
#include "sim/win32.h"

namespace {

// The text, or nullopt when the format is refused.
std::optional<std::wstring> formatted(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring out;
  const bool ok = sim::win32::appendFormatWide(out, format, args);
  va_end(args);
  if (!ok) return std::nullopt;
  return out;
}

TEST(CrtFormat, ConversionsFollowTheWindowsRules) {
  // Not terminated: a precision must bound what is read.
  const wchar_t wideUnterminated[] = {L'a', L'b', L'c', L'd'};
  const char narrowUnterminated[] = {'w', 'x', 'y', 'z'};
  const struct {
    std::optional<std::wstring> got;
    std::wstring expected;
  } cases[] = {
      // text: %s and %c wide, upper case or h narrow, l and w wide again
      {formatted(L"%s and %c", L"wide", L'x'), L"wide and x"},
      {formatted(L"%S|%hs|%C|%hc", "narrow", "short", 'a', 'b'), L"narrow|short|a|b"},
      {formatted(L"%ls|%ws|%lc|%wc|%lS|%wC", L"long", L"w", L'y', L'z', L"L", L'W'), L"long|w|y|z|L|W"},
      {formatted(L"%s|%S|%c", L"Gr\u00f6\u00dfe", "Gr\xc3\xb6\xc3\x9f" "e", L'\u20AC'),
       L"Gr\u00f6\u00dfe|Gr\u00f6\u00dfe|\u20AC"},
      {formatted(L"[%5s][%-5s][%.2s][%04s][%-04s]", L"ab", L"ab", L"abcdef", L"ab", L"ab"),
       L"[   ab][ab   ][ab][00ab][ab  ]"},
      {formatted(L"[%3c][%-3c][%.0c]", L'x', L'y', L'z'), L"[  x][y  ][z]"},
      {formatted(L"%.3s|%.2S", wideUnterminated, narrowUnterminated), L"abc|wx"},
      {formatted(L"%s %hs %.3s", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr),
                 static_cast<const wchar_t*>(nullptr)),
       L"(null) (null) (nu"},
      // integers: l is 32 bits, ll and I64 64, I, z and t pointer-sized
      {formatted(L"%d|%5d|%-5d|%05d|%+d|% d|%i", 42, 42, 42, 42, 42, 42, -3), L"42|   42|42   |00042|+42| 42|-3"},
      {formatted(L"%x|%X|%#x|%o|%#o|%u", 255, 255, 255, 8, 8, 3000000000u), L"ff|FF|0xff|10|010|3000000000"},
      {formatted(L"%hx|%x|%hd|%hhd|%hhu", 0x12345, -1, 70000, 300, 300), L"2345|ffffffff|4464|44|44"},
      {formatted(L"%ld|%lu|%I32d", std::int32_t{-7}, std::uint32_t{4000000000u}, 9), L"-7|4000000000|9"},
      {formatted(L"%I64d|%lld|%I64x|%I64u", std::int64_t{1} << 40, -5LL, std::uint64_t{0xABCDEF0123ull}, UINT64_MAX),
       L"1099511627776|-5|abcdef0123|18446744073709551615"},
      {formatted(L"%Iu|%zu|%Id|%td|%jd", std::size_t{12}, SIZE_MAX, std::ptrdiff_t{-1} << 40,
                 std::ptrdiff_t{-2}, INTMAX_MIN),
       L"12|18446744073709551615|-1099511627776|-2|-9223372036854775808"},
      // floating point; L takes a long double
      {formatted(L"%f|%.2f|%9.4f|%e|%g|%G|%E", 1.5, 3.14159, 1.0, 12345.678, 0.0001, 1e20, 0.5),
       L"1.500000|3.14|   1.0000|1.234568e+04|0.0001|1E+20|5.000000E-01"},
      {formatted(L"%Lf|%lf|%+.1f", 2.25L, 0.125, 7.0), L"2.250000|0.125000|+7.0"},
      // * takes the width and the precision from the arguments
      {formatted(L"[%*d][%-*d][%.*f]", 5, 42, 4, 7, 2, 3.14159), L"[   42][7   ][3.14]"},
      {formatted(L"[%*d][%.*f]", -4, 7, -1, 0.5), L"[7   ][0.500000]"},  // negative: left, none
      {formatted(L"%p|%20p|%-18p|", reinterpret_cast<void*>(std::uintptr_t{0x1234}),
                 reinterpret_cast<void*>(std::uintptr_t{0xAB}), static_cast<void*>(nullptr)),
       L"0000000000001234|    00000000000000AB|0000000000000000  |"},
      {formatted(L"100%% %d%%", 5), L"100% 5%"},
      {formatted(L"\nLine: %s.", L"text"), L"\nLine: text."},
      {formatted(L""), L""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.got.has_value()) << sim::win32::toUtf8(c.expected);
    EXPECT_EQ(*c.got, c.expected) << sim::win32::toUtf8(c.expected);
  }
}

TEST(CrtFormat, RefusedFormatsLeaveTheTextAsItWas) {
  int written = -1;
  const struct {
    const char* what;
    const wchar_t* format;
  } cases[] = {
      {"no format", nullptr},
      {"a % at the end", L"abc %"},
      {"a length with no conversion", L"abc %l"},
      {"an unknown conversion", L"abc %y"},
      {"%n, which would write", L"abc %n"},
      {"a width beyond INT_MAX", L"abc %2147483648d"},
      {"a precision beyond INT_MAX", L"abc %.2147483648f"},
      {"an error after good conversions", L"%p %p %"},
  };
  for (const auto& c : cases) {
    std::wstring out = L"kept";
    // Every conversion gets a pointer it may read; none is written through.
    const bool ok = [&](const wchar_t* format, ...) {
      va_list args;
      va_start(args, format);
      const bool result = sim::win32::appendFormatWide(out, format, args);
      va_end(args);
      return result;
    }(c.format, &written, &written, &written);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(out, L"kept") << c.what;
  }
  EXPECT_EQ(written, -1);
}

}  // namespace
