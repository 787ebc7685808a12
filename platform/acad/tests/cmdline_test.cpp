// acutPrintf: the text it puts on the command line and the count it returns,
// and the formats it refuses.
#include <gtest/gtest.h>

#include <string>

#include "arxHeaders.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

// Both enum kinds go through the variadic call below: the plain one must print under %d as 1, and
// the scoped one, stored in a short, under %hd as 7.
enum Color { kRed = 1 };
enum class Size : short { kLarge = 7 };

struct CommandLinePrintf : ::testing::Test {
  void SetUp() override { sim::acad::resetHost(); }
  void TearDown() override { sim::acad::resetHost(); }
};

// Clears the captured text first, so the returned count is compared with this call's output alone.
// A wrong count is reported but does not stop the test, and the text is still returned for the
// caller to check.
template <class... Args>
std::wstring printed(const ACHAR* format, const Args&... args) {
  sim::acad::clearCommandLineText();
  const int n = acutPrintf(format, args...);
  EXPECT_EQ(n, static_cast<int>(sim::acad::commandLineText().size()));
  return sim::acad::commandLineText();
}

TEST_F(CommandLinePrintf, PrintsTheTextAndReturnsItsLength) {
  ACHAR buffer[16] = L"buffer";
  const struct {
    // The calls run while the array is being built, so got holds a copy of the text before the
    // next call clears it.
    std::wstring got, expected;
  } cases[] = {
      {printed(L"\nNo arguments."), L"\nNo arguments."},
      {printed(L"%s|%S|%d|%5.2f", L"wide", "narrow", 42, 3.14159), L"wide|narrow|42| 3.14"},
      {printed(L"\n%s: %d", L"Gr\u00f6\u00dfe", 3), L"\nGr\u00f6\u00dfe: 3"},
      {printed(L"[%s][%-8s]", buffer, L"left"), L"[buffer][left    ]"},
      {printed(L"%d %hd", kRed, Size::kLarge), L"1 7"},
      {printed(L"%c%d %.1f %p", 'A', true, 2.5f, nullptr), L"A1 2.5 0000000000000000"},
      {printed(L""), L""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << sim::win32::toUtf8(c.expected);
}

TEST_F(CommandLinePrintf, RefusedFormatPrintsNothing) {
  // A value no count could have, so a %n that stored anything would show.
  int written = -1;
  EXPECT_EQ(acutPrintf(L"\nDone: 100%"), RTERROR);
  EXPECT_EQ(acutPrintf(L"\n%d items%n", 3, &written), RTERROR);
  EXPECT_EQ(acutPrintf(nullptr), RTERROR);
  EXPECT_EQ(written, -1);
  // Nothing is cleared between the three calls, so this one check covers them all.
  EXPECT_EQ(sim::acad::commandLineText(), L"");
}

}  // namespace
