/*
 * Checks wide-character number parsing and case-insensitive comparison, along with the errno they
 * report: ERANGE for a number out of range, EINVAL for a null argument. errno keeps its old value
 * until something sets it, so the tests clear it before a call whose errno they check.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>

#include "corecrt_wstdlib.h"
#include "corecrt_wstring.h"
#include "sim/win32.h"

namespace {

// Reading stops at the first character that does not fit, so "0x1A" gives 0. A value out of range
// is clamped: 2147483648 gives INT_MAX with ERANGE, while 2147483647 gives the same number and
// leaves errno at 0.
TEST(WideCrt, WtoiReadsTheLeadingDecimalInteger) {
  const struct {
    const wchar_t* text;
    int value;
    bool outOfRange;
  } cases[] = {
      {L"42", 42, false},
      {L" \t\r\n\v\f-17abc", -17, false},
      {L"+8", 8, false},
      {L"007", 7, false},
      {L"12.9", 12, false},
      {L"1e3", 1, false},
      {L"", 0, false},
      {L"abc", 0, false},
      {L"- 5", 0, false},
      {L"+-5", 0, false},
      {L"0x1A", 0, false},
      {L"\x00A0" L"5", 0, false},  // no-break space is no white space in the "C" locale
      {L"\x0663", 0, false},        // nor is an Arabic-Indic three a digit
      {L"2147483647", INT_MAX, false},
      {L"-2147483648", INT_MIN, false},
      {L"2147483648", INT_MAX, true},
      {L"-2147483649", INT_MIN, true},
      {L"99999999999999999999999", INT_MAX, true},
      {L"-99999999999999999999999x", INT_MIN, true},
  };
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_EQ(_wtoi(c.text), c.value) << sim::win32::toUtf8(c.text);
    EXPECT_EQ(errno, c.outOfRange ? ERANGE : 0) << sim::win32::toUtf8(c.text);
  }
  errno = 0;
  EXPECT_EQ(_wtoi(nullptr), 0);
  EXPECT_EQ(errno, EINVAL);
}

// An exponent counts only if it has digits, so "7e+x" gives 7. The forms "0x10", "inf" and "nan",
// which the standard wcstod accepts, must give 0 here.
TEST(WideCrt, WtofReadsTheLongestDecimalPrefix) {
  const struct {
    const wchar_t* text;
    double value;
  } cases[] = {
      {L"12.5", 12.5},
      {L"  -0.25mm", -0.25},
      {L"+.5", 0.5},
      {L"5.", 5.0},
      {L"1.5e3", 1500.0},
      {L"2E-2", 0.02},
      {L"7e", 7.0},
      {L"7e+", 7.0},
      {L"7e+x", 7.0},
      {L"3.2.1", 3.2},
      {L"12'6\"", 12.0},
      {L"1,5", 1.0},
      {L".", 0.0},
      {L"-", 0.0},
      {L"", 0.0},
      {L"abc", 0.0},
      {L"0x10", 0.0},
      {L"inf", 0.0},
      {L"nan", 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(_wtof(c.text), c.value) << sim::win32::toUtf8(c.text);

  errno = 0;
  // Overflow gives an infinity that keeps the sign of the text.
  EXPECT_EQ(_wtof(L"1e999"), HUGE_VAL);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(_wtof(L"-1e999"), -HUGE_VAL);
  errno = 0;
  EXPECT_EQ(_wtof(nullptr), 0.0);
  EXPECT_EQ(errno, EINVAL);
}

// The direction of folding matters for '_' (0x5F), which lies between 'Z' (0x5A) and 'a' (0x61):
// it sorts before "A" only when letters are compared in lower case.
TEST(WideCrt, WcsicmpComparesTheLowerCaseForms) {
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
  } cases[] = {
      {L"acadlt", L"ACADLT", 0},
      {L"_DATA", L"_data", 0},
      {L"", L"", 0},
      {L"abc", L"ABD", -1},
      {L"abc", L"ab", 1},
      {L"", L"a", -1},
      {L"_", L"A", -1},  // '_' sorts before the letters, which compare in lower case
      {L"[", L"a", -1},
      {L"\x00C9", L"\x00E9", -1},  // beyond A to Z nothing folds
  };
  // The tests rely on the sign of the result and not its size, so it is reduced to -1, 0 or 1.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const auto& c : cases) {
    const std::string where = sim::win32::toUtf8(c.a) + " / " + sim::win32::toUtf8(c.b);
    EXPECT_EQ(sign(_wcsicmp(c.a, c.b)), c.sign) << where;
    // Swapping the arguments must reverse the order, and equal strings must stay equal.
    EXPECT_EQ(sign(_wcsicmp(c.b, c.a)), -c.sign) << where;
  }
  errno = 0;
  EXPECT_EQ(_wcsicmp(nullptr, L"a"), _NLSCMPERROR);
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
