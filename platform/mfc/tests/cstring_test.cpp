/*
 * Pins down what CString returns and leaves behind for formatting, comparison, trimming,
 * searching, editing, tokenizing and direct buffer access. Many cases pass positions or counts
 * outside the string, to separate the calls that clamp from those that answer -1 and those that
 * throw. The editing and buffer tests carry one string through a series of calls, so each
 * expectation depends on the calls before it. Refusals are checked with throwsInvalidArg.
 */
#include <gtest/gtest.h>

#include <vector>

#include "afx.h"
#include "support.h"

namespace {

// FormatV takes a va_list, which only a variadic function can produce.
CString formattedV(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  CString s;
  s.FormatV(format, args);
  va_end(args);
  return s;
}

// The conversions themselves are the wide CRT's (see the win32 tests); these
// show that each entry point reaches them and what CString adds.
TEST(CStringFormat, EntryPointsAndCStringArguments) {
  CString s(L"abc");
  // The result must be finished before s is overwritten, since s is also being read.
  s.Format(L"<%s>", s);  // a CString passed as MFC code passes it, even the string itself
  EXPECT_EQ(s, L"<abc>");
  // The bytes C3 A4 are the UTF-8 form of U+00E4, and %S takes narrow text in a wide format.
  s.AppendFormat(L"%d|%S|%s", 12, "n\xC3\xA4", CString(L"w"));
  EXPECT_EQ(s, L"<abc>12|n\u00E4|w");
  EXPECT_EQ(formattedV(L"%5.1f|%-3s|", 2.3, L"x"), L"  2.3|x  |");
}

TEST(CStringFormat, RefusedFormatThrowsAndKeepsTheText) {
  // Gives %n a real target: the value must still be -1 after all formats have been refused.
  int written = -1;
  const wchar_t* const formats[] = {nullptr, L"trailing %", L"%y", L"%d%n"};
  for (const wchar_t* format : formats) {
    CString s(L"kept");
    EXPECT_TRUE(throwsInvalidArg([&] { s.Format(format, 1, &written); }));
    EXPECT_TRUE(throwsInvalidArg([&] { s.AppendFormat(format, 1, &written); }));
    EXPECT_EQ(s, L"kept");
  }
  EXPECT_EQ(written, -1);
}

TEST(CString, ConstructionAndConversion) {
  // The literal is split because a hex escape takes every hex digit that follows, so the e would
  // otherwise join \x9F.
  EXPECT_EQ(CString("Ma\xC3\x9F" "e"), L"Ma\u00DFe");  // narrow text is UTF-8
  EXPECT_EQ(CString(L'-', 3), L"---");
  EXPECT_EQ(CString(L"abcdef", 3), L"abc");
  // The cast picks the wide pointer constructor, for which null means an empty string.
  EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
  const CString s = L"x";
  const wchar_t* p = s;
  EXPECT_STREQ(p, L"x");
  EXPECT_EQ(CString(L"a") + L"b" + L'c' + CString(L"d"), L"abcd");
  EXPECT_EQ(L"<" + s + L'>', L"<x>");
}

TEST(CString, Comparisons) {
  const CString b(L"b");
  EXPECT_TRUE(b == L"b" && L"b" == b && b == CString(L"b"));
  EXPECT_TRUE(b != L"a" && L"a" != b);
  EXPECT_TRUE(L"a" < b && b < L"c" && b > L"a" && L"c" > b);
  EXPECT_TRUE(b <= L"b" && L"b" >= b && b <= CString(L"c"));
  EXPECT_LT(b.Compare(L"c"), 0);
  EXPECT_GT(b.Compare(L"B"), 0);

  // The results are compared exactly, so CompareNoCase has to return -1, 0 or 1. In the '_' case,
  // 5F lies between 'A' (41) and 'a' (61), so folding to upper case would turn the sign around.
  const struct {
    const wchar_t *a, *b;
    int noCase;
  } cases[] = {
      {L"Hello", L"hELLO", 0},
      {L"abc", L"ABD", -1},
      {L"\u00C4rger", L"\u00E4RGER", 0},  // beyond ASCII too
      {L"_", L"A", -1},                    // compares lower case: '_' < 'a'
      {L"ab", L"A", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.noCase) << c.a;
}

TEST(CString, CaseAndReverse) {
  CString s(L"Stra\u00DFe \u00E9\u0107\u044F");
  // The sharp s stays one character instead of becoming SS, while the accented Latin and Cyrillic
  // letters do change.
  EXPECT_EQ(CString(s).MakeUpper(), L"STRA\u00DFE \u00C9\u0106\u042F");
  EXPECT_EQ(CString(L"AbC \u00C9").MakeLower(), L"abc \u00E9");
  EXPECT_EQ(CString(L"abc").MakeReverse(), L"cba");
}

TEST(CString, TrimFamily) {
  // A string argument is a set of characters, so L"-*" and L"*-" mean the same. Without an
  // argument, white space goes, including the no-break space U+00A0 and the ideographic space
  // U+3000.
  const struct {
    CString actual;
    const wchar_t* expected;
  } cases[] = {
      {CString(L" \t x y \r\n").Trim(), L"x y"},
      {CString(L"  x  ").TrimLeft(), L"x  "},
      {CString(L"  x  ").TrimRight(), L"  x"},
      {CString(L"--x--").Trim(L'-'), L"x"},
      {CString(L"--x--").TrimLeft(L'-'), L"x--"},
      {CString(L"--x--").TrimRight(L'-'), L"--x"},
      {CString(L"*-x-*").Trim(L"-*"), L"x"},
      {CString(L"*-x-*").TrimLeft(L"-*"), L"x-*"},
      {CString(L"*-x-*").TrimRight(L"*-"), L"*-x"},
      {CString(L"   ").Trim(), L""},
      {CString(L"\u00A0x\u3000").Trim(), L"x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(CString, Searching) {
  const CString s(L"a.b.c");
  EXPECT_EQ(s.Find(L'.'), 1);
  EXPECT_EQ(s.Find(L'.', 2), 3);
  EXPECT_EQ(s.Find(L'.', 4), -1);
  // A start outside the string finds nothing and does not throw.
  EXPECT_EQ(s.Find(L'.', 99), -1);
  EXPECT_EQ(s.Find(L'.', -1), -1);
  EXPECT_EQ(s.Find(L"b.c"), 2);
  EXPECT_EQ(s.Find(L"b", 3), -1);
  // Empty text is found at the start position, even when that is the string's length.
  EXPECT_EQ(s.Find(L"", 5), 5);
  EXPECT_EQ(s.ReverseFind(L'.'), 3);
  EXPECT_EQ(s.ReverseFind(L'x'), -1);
  // The earliest position in s counts, not the order of the set: b at 2 comes before c at 4.
  EXPECT_EQ(s.FindOneOf(L"cb"), 2);
  EXPECT_EQ(s.FindOneOf(L"xyz"), -1);
  EXPECT_EQ(CString(L"123abc").SpanIncluding(L"0123456789"), L"123");
  EXPECT_EQ(CString(L"key=value").SpanExcluding(L"=;"), L"key");
}

TEST(CString, ExtractionClampsOutOfRangeArguments) {
  const CString s(L"abcdef");
  // A negative start becomes 0 without shortening the count, so Mid(-3, 2) is "ab". A negative
  // count gives an empty string.
  const struct {
    CString actual;
    const wchar_t* expected;
  } cases[] = {
      {s.Mid(2), L"cdef"},       {s.Mid(2, 2), L"cd"},  {s.Mid(-3, 2), L"ab"},
      {s.Mid(4, 99), L"ef"},     {s.Mid(9), L""},       {s.Mid(2, -1), L""},
      {s.Mid(-1), L"abcdef"},    {s.Left(2), L"ab"},    {s.Left(-1), L""},
      {s.Left(99), L"abcdef"},   {s.Right(2), L"ef"},   {s.Right(-1), L""},
      {s.Right(99), L"abcdef"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(CString, Editing) {
  CString s(L"a-b-c");
  EXPECT_EQ(s.Replace(L'-', L'+'), 2);
  EXPECT_EQ(s, L"a+b+c");
  EXPECT_EQ(s.Replace(L"+", L"::"), 2);
  EXPECT_EQ(s, L"a::b::c");
  // A null replacement deletes the matches.
  EXPECT_EQ(s.Replace(L"::", nullptr), 2);
  EXPECT_EQ(s, L"abc");
  // Empty search text matches nothing, so the string stays as it is.
  EXPECT_EQ(s.Replace(L"", L"x"), 0);
  s = L"aaaa";
  EXPECT_EQ(s.Replace(L"aa", L"a"), 2);  // left to right, without overlap
  EXPECT_EQ(s, L"aa");

  s = L"a,b,,c";
  EXPECT_EQ(s.Remove(L','), 3);
  EXPECT_EQ(s, L"abc");
  // Insert returns the new length and clamps its index: "a-bc" has 4, 99 appends for 6, and -5
  // goes to the front for 7.
  EXPECT_EQ(s.Insert(1, L'-'), 4);
  EXPECT_EQ(s.Insert(99, L"!!"), 6);
  EXPECT_EQ(s.Insert(-5, L"<"), 7);
  EXPECT_EQ(s, L"<a-bc!!");
  // Takes the '-' out, leaving "<abc!!". The next call stops at the end after removing "!!", and
  // an index past the end removes nothing.
  EXPECT_EQ(s.Delete(2), 6);
  EXPECT_EQ(s.Delete(4, 99), 4);
  EXPECT_EQ(s.Delete(99, 1), 4);
  EXPECT_EQ(s, L"<abc");

  s = L"abc";
  s.SetAt(1, L'X');
  EXPECT_EQ(s, L"aXc");
  // The index equal to the length reads the terminator. It is the last one allowed, and SetAt
  // refuses even that.
  EXPECT_EQ(s.GetAt(3), L'\0');
  EXPECT_EQ(s[0], L'a');
  EXPECT_TRUE(throwsInvalidArg([&] { s.GetAt(4); }));
  EXPECT_TRUE(throwsInvalidArg([&] { s.GetAt(-1); }));
  EXPECT_TRUE(throwsInvalidArg([&] { s.SetAt(3, L'x'); }));
}

TEST(CString, Tokenize) {
  const CString s(L";;alpha; beta;;gamma;");
  std::vector<CString> tokens;
  int pos = 0;
  // The loop tests pos, not the token: pos becomes -1 only on the call that finds no further
  // token, so "gamma" is still stored. Runs of delimiters yield no empty tokens.
  for (CString t = s.Tokenize(L"; ", pos); pos != -1; t = s.Tokenize(L"; ", pos)) tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<CString>{L"alpha", L"beta", L"gamma"}));
  pos = 0;
  EXPECT_EQ(CString(L";;").Tokenize(L";", pos), L"");
  EXPECT_EQ(pos, -1);
  pos = -1;
  // The -1 that ends a series is not a valid start for another call.
  EXPECT_TRUE(throwsInvalidArg([&] { s.Tokenize(L";", pos); }));
}

TEST(CString, Buffer) {
  CString s(L"abc");
  // Asks for room for ten characters besides the terminator, which is just what the wcscpy below
  // fills.
  wchar_t* p = s.GetBuffer(10);
  EXPECT_STREQ(p, L"abc");  // content kept
  wcscpy(p, L"abcdefghij");
  // Without an argument the length is measured up to the first null. Written text has no effect on
  // the length until then.
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"abcdefghij");
  p = s.GetBuffer(0);
  // Moves the end to index 2, so the release that follows shortens the string to "ab".
  p[2] = L'\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 2);
  // The length becomes 4 at once and "ab" is kept, so only indices 2 and 3 need writing. Releasing
  // with 3 then cuts off the z.
  p = s.GetBufferSetLength(4);
  p[2] = L'y';
  p[3] = L'z';
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, L"aby");
}

}  // namespace
