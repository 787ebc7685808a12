/*
 * Checks which index CStringArrayEx::Find returns, above all when several elements match, with and
 * without regard to case.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "ArxUtils/StringArrayEx.h"

namespace {

struct FindCase {
  std::initializer_list<const wchar_t*> elements;
  const wchar_t* text;
  BOOL ignoreCase;
  int index;
};

// The expected indices follow from the probing order: first, last, second, second to last, and so
// on inwards. For x, y, a, a, z the probes are 0, 4, 1, 3, so the result is 3 although index 2
// also matches. No match, or an empty array, gives -1.
TEST(StringArrayFind, ProbesFromBothEnds) {
  const FindCase cases[] = {
      {{}, L"a", FALSE, -1},
      {{}, L"", TRUE, -1},
      {{L"a"}, L"a", FALSE, 0},
      {{L"a"}, L"b", FALSE, -1},
      {{L"b", L"a", L"a"}, L"a", FALSE, 2},
      {{L"a", L"b", L"a"}, L"a", FALSE, 0},
      {{L"x", L"a", L"a", L"y"}, L"a", FALSE, 1},
      {{L"x", L"y", L"a", L"a", L"z"}, L"a", FALSE, 3},
      {{L"x", L"y", L"a", L"z", L"w"}, L"a", FALSE, 2},
      {{L"a", L"b", L"c"}, L"d", FALSE, -1},
      {{L"c:\\data\\x.xlsx"}, L"C:\\DATA\\X.XLSX", TRUE, 0},
      {{L"c:\\data\\x.xlsx"}, L"C:\\DATA\\X.XLSX", FALSE, -1},
      {{L"A", L"b", L"a"}, L"a", FALSE, 2},
      {{L"A", L"b", L"a"}, L"a", TRUE, 0},
      {{L"ab", L"a"}, L"a", FALSE, 1},
      {{L"", L"a"}, L"", FALSE, 0},
  };
  for (const FindCase& c : cases) {
    CStringArrayEx array;
    for (const wchar_t* element : c.elements) array.Add(element);
    EXPECT_EQ(array.Find(c.text, c.ignoreCase), c.index)
        << c.elements.size() << " elements, text " << testing::PrintToString(std::wstring(c.text));
  }
}

}  // namespace
