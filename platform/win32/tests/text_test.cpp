/*
 * Checks the conversions between UTF-8 and wide text in both directions, with U+FFFD replacing
 * what cannot be converted.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/win32.h"

namespace {

TEST(Utf8, DecodesAndReplacesMalformedInput) {
  // The rows hold string objects, not pointers, so the text with an embedded null keeps its full
  // length.
  const struct {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"plain", L"plain"},
      {"\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", L"\u00DF \u20AC \U0001F600"},
      {"a\xFFz", L"a\uFFFDz"},                        // byte never valid
      {"\xC0\xAF", L"\uFFFD\uFFFD"},                  // overlong '/'
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},        // encoded surrogate
      {"\xE2\x82", L"\uFFFD"},                        // truncated: one replacement
      {"\xE2\x82z", L"\uFFFDz"},                      // truncated, resumes at the next byte
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(sim::win32::fromUtf8(c.utf8), c.wide) << c.utf8;
}

TEST(Utf8, EncodesAndRoundTrips) {
  const std::wstring text = L"Ma\u00DFe \u20AC \U0001F600 \u4E2D";
  // The literal is split before "e" because a hex escape takes in as many hex digits as follow.
  EXPECT_EQ(sim::win32::toUtf8(text), "Ma\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD");
  EXPECT_EQ(sim::win32::fromUtf8(sim::win32::toUtf8(text)), text);
  // A lone surrogate and a value beyond U+10FFFF have no UTF-8 form, so each becomes EF BF BD,
  // which is U+FFFD encoded.
  const wchar_t invalid[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
  EXPECT_EQ(sim::win32::toUtf8(invalid), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
