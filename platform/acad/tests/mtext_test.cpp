// MText formatting codes read away into the text a person sees.
#include "mtext.h"

#include <gtest/gtest.h>

namespace {

// Holds formatted strings with the plain text that stripMTextFormat must give for each, and
// compares them in one loop. Codes with arguments disappear up to their semicolon, \P becomes a
// line break, and plain braces only group.
struct Case {
  const wchar_t* formatted;
  const wchar_t* plain;
};

TEST(MText, FormattingCodesAreLeftOut) {
  // Stacked text keeps its parts, with # turned into a slash: \S3#4; gives 3/4. An unknown code
  // stays as typed, while an unfinished \H1.5 is dropped.
  const Case cases[] = {
      {L"plain", L"plain"},
      {L"one\\Ptwo", L"one\ntwo"},
      {L"\\fArial|b1|i0|c0|p34;Bold", L"Bold"},
      {L"\\FRomans.shx;x", L"x"},
      {L"\\C1;red \\c16711680;true", L"red true"},
      {L"\\H2.5;big\\H0.7x;small", L"bigsmall"},
      {L"\\W0.8;\\Q15;\\T1.2;\\A1;text", L"text"},
      {L"\\pxi-3,l3,t3;item", L"item"},
      {L"\\Lunder\\l \\Oover\\o \\Kstrike\\k", L"under over strike"},
      {L"\\S1^2; and \\S1/2; and \\S3#4;", L"1^2 and 1/2 and 3/4"},
      {L"{\\C1;red} {\\H2;{nested}}", L"red nested"},
      {L"a\\\\b \\{c\\}", L"a\\b {c}"},
      {L"45%%d %%c10 %%p0.1 100%%%", L"45\u00b0 \u230010 \u00b10.1 100%"},
      {L"%%065 %%D", L"A \u00b0"},
      {L"non\\~breaking", L"non breaking"},
      {L"\\U+00E9t\\U+00E9", L"\u00e9t\u00e9"},
      {L"\\Zunknown", L"\\Zunknown"},
      {L"trailing\\", L"trailing\\"},
      {L"\\H1.5", L""},
      {L"%%", L"%%"},
  };
  for (const Case& c : cases) EXPECT_EQ(sim::acad::stripMTextFormat(c.formatted), c.plain) << testing::PrintToString(std::wstring(c.formatted));
}

}  // namespace
