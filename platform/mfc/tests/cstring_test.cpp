#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "afx.h"
#include "support.h"

namespace {

CString fmt(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  CString s;
  s.FormatV(format, args);
  va_end(args);
  return s;
}

TEST(CStringFormat, WideConventions) {
  const struct {
    const wchar_t* expected;
    CString actual;
  } cases[] = {
      {L"wide \u00E9t\u00E9", fmt(L"wide %s", L"\u00E9t\u00E9")},
      {L"narrow \u00DF / h / l", fmt(L"narrow %S / %hs / %ls", "\xC3\x9F", "h", L"l")},
      {L"[\u20AC][A][b][z]", fmt(L"[%c][%C][%hc][%lc]", L'\u20AC', 'A', 'b', L'z')},
      {L" 3.14|left    |0000BEEF", fmt(L"%5.2f|%-8s|%08X", 3.14159, L"left", 0xBEEFu)},
      {L"   ab|ab   |ab", fmt(L"%5s|%-5s|%.2s", L"ab", L"ab", L"abcdef")},
      {L"-5000000000000 18446744073709551615 -7",
       fmt(L"%I64d %I64u %lld", -5000000000000LL, UINT64_MAX, -7LL)},
      {L"100%", fmt(L"%d%%", 100)},
      {L"[   42][7   ][3.14]", fmt(L"[%*d][%-*d][%.*f]", 5, 42, 4, 7, 2, 3.14159)},
      {L"[7   ]", fmt(L"[%*d]", -4, 7)},  // a negative * width left-justifies
      {L"(null) (null) (nu", fmt(L"%s %hs %.3s", static_cast<const wchar_t*>(nullptr),
                                 static_cast<const char*>(nullptr), static_cast<const wchar_t*>(nullptr))},
      {L"-1 2 3 ff FF 10", fmt(L"%d %i %u %x %X %o", -1, 2, 3u, 255, 255, 8)},
      {L"+5  5 0xff 010", fmt(L"%+d % d %#x %#o", 5, 5, 255, 8)},
      {L"7 -2 9 10 4294967295", fmt(L"%ld %hd %zu %I32d %lu", LONG{7}, short{-2}, std::size_t{9}, 10,
                                    DWORD{0xFFFFFFFF})},
      {L"1.234568e+04 0.0001 1E+20", fmt(L"%e %g %G", 12345.678, 0.0001, 1e20)},
      {L"0000000000001234", fmt(L"%p", reinterpret_cast<void*>(std::uintptr_t{0x1234}))},
      {L"x=00ab", fmt(L"x=%04s", L"ab")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(CStringFormat, AppendAndOwnTextAsArgument) {
  CString s(L"abc");
  s.Format(L"<%s>", s);  // a CString passed as MFC code passes it
  EXPECT_EQ(s, L"<abc>");
  s.AppendFormat(L"%d", 12);
  EXPECT_EQ(s, L"<abc>12");
  EXPECT_TRUE(throwsInvalidArg([] { fmt(L"%n", nullptr); }));
  EXPECT_TRUE(throwsInvalidArg([] { fmt(L"trailing %"); }));
}

TEST(CString, ConstructionAndConversion) {
  EXPECT_EQ(CString("Ma\xC3\x9F" "e"), L"Ma\u00DFe");  // narrow text is UTF-8
  EXPECT_EQ(CString(L'-', 3), L"---");
  EXPECT_EQ(CString(L"abcdef", 3), L"abc");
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
  EXPECT_EQ(CString(s).MakeUpper(), L"STRA\u00DFE \u00C9\u0106\u042F");
  EXPECT_EQ(CString(L"AbC \u00C9").MakeLower(), L"abc \u00E9");
  EXPECT_EQ(CString(L"abc").MakeReverse(), L"cba");
}

TEST(CString, TrimFamily) {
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
  EXPECT_EQ(s.Find(L'.', 99), -1);
  EXPECT_EQ(s.Find(L'.', -1), -1);
  EXPECT_EQ(s.Find(L"b.c"), 2);
  EXPECT_EQ(s.Find(L"b", 3), -1);
  EXPECT_EQ(s.Find(L"", 5), 5);
  EXPECT_EQ(s.ReverseFind(L'.'), 3);
  EXPECT_EQ(s.ReverseFind(L'x'), -1);
  EXPECT_EQ(s.FindOneOf(L"cb"), 2);
  EXPECT_EQ(s.FindOneOf(L"xyz"), -1);
  EXPECT_EQ(CString(L"123abc").SpanIncluding(L"0123456789"), L"123");
  EXPECT_EQ(CString(L"key=value").SpanExcluding(L"=;"), L"key");
}

TEST(CString, ExtractionClampsOutOfRangeArguments) {
  const CString s(L"abcdef");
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
  EXPECT_EQ(s.Replace(L"::", nullptr), 2);
  EXPECT_EQ(s, L"abc");
  EXPECT_EQ(s.Replace(L"", L"x"), 0);
  s = L"aaaa";
  EXPECT_EQ(s.Replace(L"aa", L"a"), 2);  // left to right, without overlap
  EXPECT_EQ(s, L"aa");

  s = L"a,b,,c";
  EXPECT_EQ(s.Remove(L','), 3);
  EXPECT_EQ(s, L"abc");
  EXPECT_EQ(s.Insert(1, L'-'), 4);
  EXPECT_EQ(s.Insert(99, L"!!"), 6);
  EXPECT_EQ(s.Insert(-5, L"<"), 7);
  EXPECT_EQ(s, L"<a-bc!!");
  EXPECT_EQ(s.Delete(2), 6);
  EXPECT_EQ(s.Delete(4, 99), 4);
  EXPECT_EQ(s.Delete(99, 1), 4);
  EXPECT_EQ(s, L"<abc");

  s = L"abc";
  s.SetAt(1, L'X');
  EXPECT_EQ(s, L"aXc");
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
  for (CString t = s.Tokenize(L"; ", pos); pos != -1; t = s.Tokenize(L"; ", pos)) tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<CString>{L"alpha", L"beta", L"gamma"}));
  pos = 0;
  EXPECT_EQ(CString(L";;").Tokenize(L";", pos), L"");
  EXPECT_EQ(pos, -1);
  pos = -1;
  EXPECT_TRUE(throwsInvalidArg([&] { s.Tokenize(L";", pos); }));
}

TEST(CString, Buffer) {
  CString s(L"abc");
  wchar_t* p = s.GetBuffer(10);
  EXPECT_STREQ(p, L"abc");  // content kept
  wcscpy(p, L"abcdefghij");
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"abcdefghij");
  p = s.GetBuffer(0);
  p[2] = L'\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 2);
  p = s.GetBufferSetLength(4);
  p[2] = L'y';
  p[3] = L'z';
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, L"aby");
}

}  // namespace
