/*
 * Checks how CArray and CStringArray allocate, shift, refuse bad indices and manage the lifetime
 * of their elements. Probe reveals the allocated size, items turns an array into a vector for
 * comparison, and Counted keeps a tally of living objects. Most expected values build on the steps
 * before them in the same test, so changing one call shifts the numbers that follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "afxcoll.h"
#include "afxtempl.h"
#include "support.h"

namespace {

// Reads the allocation, which MFC keeps in m_nMaxSize.
template <class T>
struct Probe : CArray<T> {
  // The base class depends on T, so the member is found only through this->.
  INT_PTR allocated() const { return this->m_nMaxSize; }
};

template <class T, class A>
std::vector<T> items(const CArray<T, A>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetSize());
}

TEST(CArray, DefaultGrowthRule) {
  Probe<int> a;
  std::vector<INT_PTR> allocations;
  for (int i = 0; i < 42; ++i) {
    EXPECT_EQ(a.Add(i), i);
    // Only changes are recorded. The last comes when the 42nd Add finds 41 places full: 41 / 8 =
    // 5, giving 46, whereas 37 / 8 = 4 had given 41.
    if (allocations.empty() || allocations.back() != a.allocated()) allocations.push_back(a.allocated());
  }
  // Grows by max(4, size/8) once full: 4 until 32 elements, then 5.
  EXPECT_EQ(allocations, (std::vector<INT_PTR>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46}));

  a.SetSize(10000);
  // An eighth of 10000 is 1250, which exceeds the cap.
  a.Add(0);
  EXPECT_EQ(a.allocated(), 10000 + 1024);  // capped at 1024
  a.FreeExtra();
  EXPECT_EQ(a.allocated(), 10001);
  EXPECT_EQ(a.GetAt(10000), 0);
  EXPECT_EQ(a.GetAt(9999), 0);  // new elements are zero
  EXPECT_EQ(a.GetAt(41), 41);
}

TEST(CArray, ExplicitGrowBy) {
  Probe<int> a;
  a.SetSize(3, 50);  // the first allocation takes the grow-by when larger
  EXPECT_EQ(a.allocated(), 50);
  // One step of the grow-by is enough: 50 + 50 = 100 covers 51.
  a.SetSize(51);
  EXPECT_EQ(a.allocated(), 100);
  // A step would reach only 150, so the request itself sets the allocation.
  a.SetSize(200, -1);  // -1 keeps the grow-by; a larger request wins
  EXPECT_EQ(a.allocated(), 200);
  // Shrinking keeps the allocation; RemoveAll below gives it back.
  a.SetSize(2);
  EXPECT_EQ(a.allocated(), 200);
  a.RemoveAll();
  EXPECT_EQ(a.allocated(), 0);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetUpperBound(), -1);
}

TEST(CArray, InsertAndRemoveShift) {
  CArray<int> a;
  for (int v : {1, 2, 3, 4, 5}) a.Add(v);
  // The arguments are index, value and count: two nines at index 1.
  a.InsertAt(1, 9, 2);
  EXPECT_EQ(items(a), (std::vector<int>{1, 9, 9, 2, 3, 4, 5}));
  a.RemoveAt(0, 3);
  EXPECT_EQ(items(a), (std::vector<int>{2, 3, 4, 5}));
  // Leaves {2, 3, 4}, so the insertion at 6 has to fill indices 3 to 5.
  a.RemoveAt(3);
  a.InsertAt(6, 7);  // past the end: grows, the gap is zero
  EXPECT_EQ(items(a), (std::vector<int>{2, 3, 4, 0, 0, 0, 7}));
  // The size was 7, so index 7 is filled with zero; it appears between 7 and 8 in the list further
  // down.
  a.SetAtGrow(8, 8);
  EXPECT_EQ(a.GetCount(), 9);
  EXPECT_EQ(a[8], 8);

  CArray<int> b;
  b.Add(-1);
  b.Add(-2);
  a.InsertAt(1, &b);
  EXPECT_EQ(items(a), (std::vector<int>{2, -1, -2, 3, 4, 0, 0, 0, 7, 0, 8}));
  // Append returns the index of the first new element, here the old size 2; 2 + 11 elements make
  // 13.
  EXPECT_EQ(b.Append(a), 2);
  EXPECT_EQ(b.GetSize(), 13);
  b.Copy(a);
  EXPECT_EQ(items(b), items(a));
  a.ElementAt(0) = 100;
  a.SetAt(1, 101);
  EXPECT_EQ(a.GetAt(0) + a[1], 201);
}

TEST(CArray, AddOfOwnElementSurvivesGrowth) {
  CArray<CString> a;
  a.Add(L"a long string that lives on the heap, not inline");
  // a[0] refers into the array's own storage, which is replaced when it grows, so the value has to
  // be copied before the old storage goes.
  for (int i = 0; i < 20; ++i) a.Add(a[0]);
  for (INT_PTR i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a[i], a[0]);
  // Here the source element is also moved by the shift that makes room: 21 + 5 = 26.
  a.InsertAt(0, a[3], 5);
  EXPECT_EQ(a.GetSize(), 26);
  EXPECT_EQ(a[0], a[25]);
}

TEST(CArray, IndexOutsideTheArrayIsAnInvalidArgument) {
  CArray<int> a;
  a.SetSize(3);
  // The const reference selects the const overloads.
  const CArray<int>& c = a;
  // Beside plain bad indices, this covers a removal running past the end (1 + 3 > 3), an insertion
  // of zero elements and an array appended to itself.
  const std::vector<std::function<void()>> cases = {
      [&] { a.GetAt(-1); },       [&] { a.GetAt(3); },           [&] { c.GetAt(3); },
      [&] { a.SetAt(3, 0); },     [&] { a.ElementAt(-1); },      [&] { a[3]; },
      [&] { c[-1]; },             [&] { a.RemoveAt(3); },        [&] { a.RemoveAt(1, 3); },
      [&] { a.RemoveAt(-1); },    [&] { a.InsertAt(-1, 0); },    [&] { a.InsertAt(0, 0, 0); },
      [&] { a.SetSize(-1); },     [&] { a.SetAtGrow(-1, 0); },   [&] { a.Append(a); },
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(throwsInvalidArg(cases[i])) << "case " << i;
  // None of the refused calls may have changed the size.
  EXPECT_EQ(a.GetSize(), 3);
}

// Every constructor adds one and the destructor takes one away. Assignment leaves the tally alone,
// as it makes no object.
struct Counted {
  static int live;
  int value = 0;
  Counted() { ++live; }
  Counted(int v) : value(v) { ++live; }
  Counted(const Counted& o) : value(o.value) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
};
int Counted::live = 0;

TEST(CArray, ElementsAreConstructedAndDestroyed) {
  {
    CArray<Counted> a;
    // The temporary dies at the end of each statement, so only the array's 30 elements remain.
    for (int i = 0; i < 30; ++i) a.Add(Counted(i));
    EXPECT_EQ(Counted::live, 30);
    a.RemoveAt(5, 10);
    // 30 - 10 + 3 = 23, and the three copies of -1 occupy indices 2 to 4.
    a.InsertAt(2, Counted(-1), 3);
    EXPECT_EQ(Counted::live, 23);
    // The 18 elements cut off must be destroyed at once, not merely hidden behind a smaller size.
    a.SetSize(5);
    EXPECT_EQ(Counted::live, 5);
    a.FreeExtra();
    EXPECT_EQ(Counted::live, 5);
    EXPECT_EQ(a[2].value, -1);
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(CStringArray, HoldsStringsByValue) {
  CStringArray names;
  const wchar_t* literal = L"from a pointer";
  names.Add(literal);
  names.Add(CString(L"from a CString, long enough to leave the small buffer"));
  names.InsertAt(0, L"first");
  // The size was 3, so index 3 comes into being as an empty string.
  names.SetAtGrow(4, L"grown");
  EXPECT_EQ(names.GetSize(), 5);
  EXPECT_EQ(names[0], L"first");
  EXPECT_EQ(names[1], literal);
  EXPECT_TRUE(names[3].IsEmpty());
  // Removes the two texts at 1 and 2, which moves the empty string to 1 and "grown" to 2.
  names.RemoveAt(1, 2);
  EXPECT_EQ(names[1], L"");
  EXPECT_EQ(names.GetAt(2), L"grown");

  CStringArray copy;
  copy.Copy(names);
  // Emptying the source shows that the copy holds its own strings.
  names.RemoveAll();
  EXPECT_EQ(copy.GetSize(), 3);
  EXPECT_EQ(copy[2], L"grown");
}

}  // namespace

// Rows of a table of texts: an array of string arrays keeps every row's
// texts as it grows and moves its rows.
TEST(CArray, ArraysOfArraysKeepTheirElementsThroughGrowth) {
  CArray<CStringArray, CStringArray&> rows;
  for (int r = 0; r < 40; ++r) {
    CStringArray row;
    // Row r gets r % 3 + 1 texts; row 38 has three, the last being "38.2".
    for (int c = 0; c <= r % 3; ++c) {
      CString text;
      text.Format(L"%d.%d", r, c);
      row.Add(text);
    }
    const INT_PTR last = rows.GetSize();
    // The row is added empty and then filled in place; growth may move the earlier rows, whose
    // texts are checked at the end.
    rows.SetSize(last + 1);
    rows.ElementAt(last).Copy(row);
  }
  ASSERT_EQ(rows.GetSize(), 40);
  ASSERT_EQ(rows[38].GetSize(), 3);
  EXPECT_EQ(rows[38][2], CString(L"38.2"));
  EXPECT_EQ(rows[0][0], CString(L"0.0"));
}
