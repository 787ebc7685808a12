/*
 * Pins down how cell names such as "$AB$12" and references such as "Table(2A3).$B$4" are built and
 * parsed. Names are checked in both directions, and indexes that cannot be written through the
 * message boxes a scripted driver records. The reference matcher is held against fixed tables,
 * against a regular expression that serves as the model on short texts, and against texts of
 * 100000 characters that are given to the matcher alone.
 */
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "links/CellExpressions.h"
#include "sim/mfc.h"
#include "sim/ui.h"

namespace {

constexpr const wchar_t* kBadIndex = L"The row index and column index should be a positive number.";

// makeCellName reports bad indexes in a message box, so a driver that records the boxes is
// installed for each test. It is a member of the fixture and dies with it, so TearDown has to
// unregister it.
struct CellNames : ::testing::Test {
  sim::ui::ScriptedDriver ui;
  void SetUp() override { sim::ui::setDriver(&ui); }
  void TearDown() override {
    sim::ui::setDriver(nullptr);
    sim::mfc::reset();
  }
};

TEST_F(CellNames, BuiltInUpperCaseAndReadBack) {
  struct Case {
    int row, column;
    const wchar_t* name;
  } cases[] = {
      {4, 1, L"$A$4"},    {1, 26, L"$Z$1"},    {12, 27, L"$AA$12"},  {7, 28, L"$AB$7"},
      {3, 52, L"$AZ$3"},  {9, 53, L"$BA$9"},   {2, 676, L"$YZ$2"},   {2, 677, L"$ZA$2"},
      {100000, 702, L"$ZZ$100000"},
  };
  // Column letters count in base 26 without a zero digit: 28 is 1*26+2, "AB"; 676 is 25*26+26,
  // "YZ"; 702 is 26*26+26, "ZZ", the last column that two letters can name.
  for (const Case& c : cases) {
    CString name = makeCellName(c.row, c.column);
    EXPECT_STREQ(name, c.name);
    int row = -1, column = -1;
    ASSERT_TRUE(parseCellName(name, row, column)) << c.name;
    EXPECT_EQ(row, c.row) << c.name;
    EXPECT_EQ(column, c.column) << c.name;
  }
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(CellNames, IndexesThatCannotBeWrittenShowTheMessageAndGiveNoName) {
  // Beyond ZZ a name would need three letters; nothing that reads back as
  // another cell is made.
  struct Case {
    int row, column;
  } cases[] = {{0, 1}, {1, 0}, {-3, 2}, {5, -1}, {1, 703}, {1, 100000}};
  for (const Case& c : cases) {
    // The boxes pile up over the loop, so each case is measured against the count before it, and
    // the newest box is the one examined.
    const size_t before = ui.boxes().size();
    EXPECT_STREQ(makeCellName(c.row, c.column), L"") << c.row << "," << c.column;
    ASSERT_EQ(ui.boxes().size(), before + 1) << c.row << "," << c.column;
    const sim::ui::MessageBoxRequest& box = ui.boxes().back();
    EXPECT_EQ(box.text, kBadIndex);
    // The mask keeps the button bits only, so an icon flag would not fail this check.
    EXPECT_EQ(box.type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(box.caption, AfxGetAppName()) << "the host application's caption";
  }
}

// The row is read as a number prefix: blanks and a sign may lead, other text ends it, no digits
// give 0, and too large a number stops at 2147483647. Text before the first dollar is skipped, so
// "B4$C$2" is row 2, column 3. True therefore does not mean a usable row, and callers must check
// the range.
TEST(CellNameParse, AcceptedNames) {
  struct Case {
    const wchar_t* text;
    int row, column;
  } cases[] = {
      {L"$B$4", 4, 2},       {L"$b$4", 4, 2},      {L"xyz$B$4", 4, 2},     {L"$AB$12", 12, 28},
      {L"$zz$3", 3, 702},    {L"$B$", 0, 2},       {L"$B$0", 0, 2},        {L"$B$12abc", 12, 2},
      {L"$B$ 12", 12, 2},    {L"$B$\t-7", -7, 2},  {L"$B$+5", 5, 2},       {L"$B$-", 0, 2},
      {L"$B$99999999999", 2147483647, 2},          {L"B4$C$2", 2, 3},      {L"$C$2$D$5", 2, 3},
  };
  for (const Case& c : cases) {
    int row = -100, column = -100;
    ASSERT_TRUE(parseCellName(c.text, row, column)) << c.text;
    EXPECT_EQ(row, c.row) << c.text;
    EXPECT_EQ(column, c.column) << c.text;
  }
}

// One or two ASCII letters have to stand between two dollars; "$ABC$1" has three, "$$4" none, and
// "$AB12" lacks the second dollar.
TEST(CellNameParse, RejectedNamesLeaveTheOutputsAlone) {
  for (const wchar_t* text : {L"", L"B4", L"$B4", L"B$4", L"$AB12", L"$ABC$1", L"$", L"$$4", L"$1$4", L"$A",
                              L"$AB", L"$\u00c4$1", L"$A\u00c4$1"}) {
    // No valid index, so any write to the outputs on the way to a rejection would show.
    int row = -100, column = -100;
    EXPECT_FALSE(parseCellName(text, row, column)) << text;
    EXPECT_EQ(row, -100) << text;
    EXPECT_EQ(column, -100) << text;
  }
}

TEST(TableCellReference, BuiltFromHandleAndCellName) {
  EXPECT_STREQ(makeTableCellReference(L"2A3", L"$B$4"), L"Table(2A3).$B$4");
  EXPECT_STREQ(makeTableCellReference(L"1F", makeCellName(12, 28)), L"Table(1F).$AB$12");
}

// Declared ahead of its definition because the table test below also runs each of its texts
// through the regular expression.
void expectSameAsRegex(const std::wstring& text);

// The leftmost complete match wins, and its cell part runs on as long as letters, digits and
// dollars follow. So "$B$4Table(9)" gives the cell "$B$4Table", while "$B$4.5" stops at the point.
// A failed candidate such as "Table(x y)" does not end the search, which goes on to "Table(FF)".
// The cell part need not be a valid name: a lone "$" matches, and parseCellName has to reject it
// later.
TEST(TableCellReference, Matching) {
  struct Case {
    const wchar_t* text;
    const wchar_t* handle;  // nullptr: no match
    const wchar_t* cell;
  } cases[] = {
      {L"Table(2A3).$B$4", L"2A3", L"$B$4"},
      {L"=Table(2A3).$B$4+1", L"2A3", L"$B$4"},
      {L"Table(2A3).B4", L"2A3", L"B4"},
      {L"Table(ab12).$AB$12$", L"ab12", L"$AB$12$"},
      {L"Table(2A3).$B$4 Table(FF).$C$1", L"2A3", L"$B$4"},
      {L"Table(x y).$A$1 Table(FF).$C$1", L"FF", L"$C$1"},
      {L"TableTable(7).$A$1", L"7", L"$A$1"},
      {L"Table(2A3).$B$4Table(9).$A$1", L"2A3", L"$B$4Table"},
      {L"Table(2A3).$B$4.5", L"2A3", L"$B$4"},
      {L"", nullptr, nullptr},
      {L"TABLE(2A3).$B$4", nullptr, nullptr},
      {L"table(2A3).$B$4", nullptr, nullptr},
      {L"Table().$B$4", nullptr, nullptr},
      {L"Table(2A3)$B$4", nullptr, nullptr},
      {L"Table(2A3).", nullptr, nullptr},
      {L"Table(2-A3).$B$4", nullptr, nullptr},
      {L"Table(2A3 ).$B$4", nullptr, nullptr},
      {L"Table(\u00c43).$B$4", nullptr, nullptr},
      {L"C:\\Data\\Sizes.xlsx*Sheet1*$C$7", nullptr, nullptr},
      {L"Table(Table(1A).$B$2", L"1A", L"$B$2"},
      {L"Table(1A)Table(2B).$C$3", L"2B", L"$C$3"},
      {L"Table(1A).Table(2B).$C$3", L"1A", L"Table"},
      {L"Table(1A).(2B).$C$3", nullptr, nullptr},
      {L"Table(1A).$", L"1A", L"$"},
      {L"Table(1A)..$B$1 Table(2B).$", L"2B", L"$"},
      {L"Table((1A).$B$1", nullptr, nullptr},
      {L"Table(1A)).$B$1", nullptr, nullptr},
      {L"Table(1ATable(2B).$C$3", L"2B", L"$C$3"},
      {L"Table(1A).$B\u00c4$1", L"1A", L"$B"},
      {L"Table(1A).\u00c4$B$1", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // The marker shows that a failed match leaves both outputs as they were.
    CString handle = L"untouched", cell = L"untouched";
    const bool matched = matchTableCellReference(c.text, handle, cell);
    ASSERT_EQ(matched, c.handle != nullptr) << c.text;
    EXPECT_STREQ(handle, matched ? c.handle : L"untouched") << c.text;
    EXPECT_STREQ(cell, matched ? c.cell : L"untouched") << c.text;
    expectSameAsRegex(c.text);
  }
}

// The search the matcher replaces, kept here as the reference on short texts
// (its matcher recurses once per character).
struct RegexMatch {
  bool matched = false;
  std::wstring handle, cell;
};
RegexMatch regexMatch(const std::wstring& text) {
  // Group 1 is the handle and group 2 the cell text. The pattern is static because compiling it
  // anew for each of the thousands of random texts would be slow.
  static const std::wregex pattern(L"Table\\(([a-zA-Z0-9]+)\\)\\.([a-zA-Z0-9$]+)", std::regex::ECMAScript);
  std::wsmatch m;
  if (!std::regex_search(text, m, pattern)) return {};
  return {true, m[1].str(), m[2].str()};
}

void expectSameAsRegex(const std::wstring& text) {
  const RegexMatch expected = regexMatch(text);
  CString handle = L"untouched", cell = L"untouched";
  // The length is passed along so that text after an embedded NUL reaches the matcher too; a bare
  // pointer would end the text there.
  const bool matched = matchTableCellReference(CString(text.c_str(), static_cast<int>(text.size())), handle, cell);
  ASSERT_EQ(matched, expected.matched) << text;
  EXPECT_EQ(std::wstring(handle.GetString()), matched ? expected.handle : L"untouched") << text;
  EXPECT_EQ(std::wstring(cell.GetString()), matched ? expected.cell : L"untouched") << text;
}

TEST(TableCellReference, MatchesAsTheRegularExpressionDid) {
  // Texts stitched from the pieces a reference is made of, so that near
  // misses, overlapping candidates and embedded NULs come up often.
  const std::wstring pieces[] = {L"Table(", L"Table(", L"Table(1A).", L"Table",  L"(",    L")",
                                 L").",     L").",     L".",           L"$",      L"1A",   L"B",
                                 L"7",      L" ",      L"\u00c4",      L"$B$2",   std::wstring(1, L'\0')};
  // The fixed seed lets a failing text come up again on the next run.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1), count(0, 12);
  for (int i = 0; i < 20000; ++i) {
    std::wstring text;
    for (size_t n = count(random); n > 0; --n) text += pieces[piece(random)];
    expectSameAsRegex(text);
    // Stops at the first mismatch, since one mistake in the matcher could otherwise print
    // thousands of failures.
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(TableCellReference, LongLinksAreMatchedWithoutExhaustingTheStack) {
  // The regular expression overflowed a 1 MB stack at 4,000 characters.
  const size_t kLength = 100000;
  const std::wstring letters(kLength, L'A'), dollars(kLength, L'$');
  // 16667 openings in a row, none of them closed. Only the last becomes a reference once "9).$C$3"
  // is appended, so the matcher has to give up all the earlier candidates first.
  std::wstring candidates;
  while (candidates.size() < kLength) candidates += L"Table(";
  struct Case {
    std::wstring text;
    const wchar_t* handle;  // nullptr: no match; empty: the long run
    const wchar_t* cell;
  } cases[] = {
      {L"Table(" + letters + L").$B$2", L"", L"$B$2"},
      {L"Table(1A)." + dollars, L"1A", L""},
      {std::wstring(kLength, L'x') + L"Table(1A).$B$2", L"1A", L"$B$2"},
      {candidates + L"9).$C$3", L"9", L"$C$3"},
      {L"Table(" + letters + L")", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    CString handle, cell;
    const bool matched =
        matchTableCellReference(CString(c.text.c_str(), static_cast<int>(c.text.size())), handle, cell);
    ASSERT_EQ(matched, c.handle != nullptr) << c.text.substr(0, 40);
    // An unmatched case has null expectations, which the lines below would dereference.
    if (!matched) continue;
    EXPECT_EQ(std::wstring(handle.GetString()), *c.handle ? c.handle : letters) << c.text.substr(0, 40);
    EXPECT_EQ(std::wstring(cell.GetString()), *c.cell ? c.cell : dollars) << c.text.substr(0, 40);
  }
}

}  // namespace
