// A1 references: column letters, areas in every form the program writes,
// several areas, and the absolute form with quoted sheet names.
#include "excel/address.h"

#include <gtest/gtest.h>

#include "sim/win32.h"

using namespace excel;

namespace {

// googletest failure messages go to a narrow stream, so wide text is turned into UTF-8 before it
// is streamed.
std::string utf8(const std::wstring& s) { return sim::win32::toUtf8(s); }

TEST(ColumnLetters, NumbersAndLettersBothWaysUpToXFD) {
  // Letters count in base 26 with digits 1 to 26 and no zero, so AZ is 1*26+26 = 52, ZZ is
  // 26*26+26 = 702 and AAA follows as 703. XFD, the last column, is 24*676 + 6*26 + 4 = 16384.
  const std::pair<const wchar_t*, int> cases[] = {
      {L"A", 1}, {L"Z", 26}, {L"AA", 27}, {L"AZ", 52}, {L"BA", 53}, {L"ZZ", 702}, {L"AAA", 703}, {L"XFD", 16384},
  };
  for (const auto& [letters, number] : cases) {
    EXPECT_EQ(columnNumber(letters), number) << utf8(letters);
    EXPECT_EQ(columnLetters(number), letters) << number;
  }
  EXPECT_EQ(columnNumber(L"xfd"), 16384);
  // Zero is the refusal value, which no real column can have. XFE is one past the last column, and
  // a row digit, a dollar sign or an accented letter makes the whole text invalid.
  for (const wchar_t* bad : {L"", L"XFE", L"AAAA", L"A1", L"$A", L"\u00c9"})
    EXPECT_EQ(columnNumber(bad), 0) << utf8(bad);
  for (int bad : {0, -1, 16385}) EXPECT_EQ(columnLetters(bad), L"") << bad;
  // The row comes first and the column second, the reverse of how the name is written: row
  // 1048576, column 16384 gives XFD1048576.
  EXPECT_EQ(cellName(2, 2), L"B2");
  EXPECT_EQ(cellName(1048576, 16384), L"XFD1048576");
}

// Area lists the sheet, then first row, first column, last row and last column, so $A:$C is rows 1
// to kMaxRow and columns 1 to 3. An empty sheet means that the text named none.
struct AreaCase {
  const wchar_t* text;
  bool valid;
  Area area;
  const wchar_t* absolute;  // formatAbsolute of the parsed area
};

TEST(Areas, ParseEveryFormAndWriteItAbsolute) {
  // Corners are sorted for rows and columns separately: D2:B4 gives rows 2 to 4 and columns 2 to
  // 4, although neither corner written is the top left one. Whole columns and rows become areas
  // that span the grid. The full grid fits both the column form and the row form, and is written
  // as rows, $1:$1048576.
  const AreaCase cases[] = {
      {L"B2", true, {L"", 2, 2, 2, 2}, L"$B$2"},
      {L"$B$2", true, {L"", 2, 2, 2, 2}, L"$B$2"},
      {L"b$2", true, {L"", 2, 2, 2, 2}, L"$B$2"},
      {L"$B2", true, {L"", 2, 2, 2, 2}, L"$B$2"},
      {L"B2:D4", true, {L"", 2, 2, 4, 4}, L"$B$2:$D$4"},
      {L"D4:B2", true, {L"", 2, 2, 4, 4}, L"$B$2:$D$4"},
      {L"D2:B4", true, {L"", 2, 2, 4, 4}, L"$B$2:$D$4"},
      {L" B2:D4 ", true, {L"", 2, 2, 4, 4}, L"$B$2:$D$4"},
      {L"$A:$C", true, {L"", 1, 1, kMaxRow, 3}, L"$A:$C"},
      {L"C:A", true, {L"", 1, 1, kMaxRow, 3}, L"$A:$C"},
      {L"$3:$5", true, {L"", 3, 1, 5, kMaxColumn}, L"$3:$5"},
      {L"7:7", true, {L"", 7, 1, 7, kMaxColumn}, L"$7:$7"},
      {L"A1:XFD1048576", true, {L"", 1, 1, kMaxRow, kMaxColumn}, L"$1:$1048576"},
      {L"Sheet2!B2", true, {L"Sheet2", 2, 2, 2, 2}, L"Sheet2!$B$2"},
      {L"Sheet1!$B$2:$C$5", true, {L"Sheet1", 2, 2, 5, 3}, L"Sheet1!$B$2:$C$5"},
      {L"'My sheet'!A1:B2", true, {L"My sheet", 1, 1, 2, 2}, L"'My sheet'!$A$1:$B$2"},
      {L"'It''s'!$A:$A", true, {L"It's", 1, 1, kMaxRow, 1}, L"'It''s'!$A:$A"},
      {L"'2024'!C3", true, {L"2024", 3, 3, 3, 3}, L"'2024'!$C$3"},
      {L"\u00dcbersicht!A1", true, {L"\u00dcbersicht", 1, 1, 1, 1}, L"\u00dcbersicht!$A$1"},
      {L"XFD1048576", true, {L"", kMaxRow, kMaxColumn, kMaxRow, kMaxColumn}, L"$XFD$1048576"},
      // Not areas: names, out of the grid, mixed or broken forms, other workbooks, sheet spans.
      {L"", false, {}, nullptr},
      {L"A", false, {}, nullptr},
      {L"3", false, {}, nullptr},
      {L"A0", false, {}, nullptr},
      {L"XFE1", false, {}, nullptr},
      {L"A1048577", false, {}, nullptr},
      {L"A1:B", false, {}, nullptr},
      {L"A:3", false, {}, nullptr},
      {L"A1:", false, {}, nullptr},
      {L"A1:B2:C3", false, {}, nullptr},
      {L"$$A1", false, {}, nullptr},
      {L"A$", false, {}, nullptr},
      {L"Rate", false, {}, nullptr},
      {L"!A1", false, {}, nullptr},
      {L"'Open!A1", false, {}, nullptr},
      {L"''!A1", false, {}, nullptr},
      {L"[1]Sheet1!A1", false, {}, nullptr},
      {L"Sheet1:Sheet3!A1", false, {}, nullptr},
      {L"Sheet1!#REF!", false, {}, nullptr},
      {L"A1,B2", false, {}, nullptr},
      // Runs of letters or digits far past the grid are refused, not overflowed.
      {L"ZZZZZZZZZZZZZZZZ1", false, {}, nullptr},
      {L"A99999999999", false, {}, nullptr},
      {L"$ZZZZZZZZZZZZZZZZ$99999999999999999999", false, {}, nullptr},
      {L"ZZZZZZZZZZZZZZZZ:A", false, {}, nullptr},
      {L"1:99999999999", false, {}, nullptr},
  };
  for (const AreaCase& c : cases) {
    std::optional<Area> area = parseArea(c.text);
    // The assertion ends the test on a mismatch. Refused texts then leave the loop turn at the
    // check below, so their null absolute text is never compared.
    ASSERT_EQ(area.has_value(), c.valid) << utf8(c.text);
    if (!area) continue;
    EXPECT_EQ(*area, c.area) << utf8(c.text);
    EXPECT_EQ(formatAbsolute(*area), c.absolute) << utf8(c.text);
    // Writing and parsing again must lose nothing, which also covers the doubled quote in 'It''s'
    // and the full grid written as rows.
    EXPECT_EQ(parseArea(formatAbsolute(*area)), area) << utf8(c.text) << " reads back";
  }
}

TEST(Areas, SeveralAreasSeparatedByCommas) {
  std::optional<std::vector<Area>> areas = parseAreas(L"A1,C3:D4");
  ASSERT_TRUE(areas);
  EXPECT_EQ(*areas, (std::vector<Area>{{L"", 1, 1, 1, 1}, {L"", 3, 3, 4, 4}}));
  EXPECT_EQ(formatAbsolute(*areas), L"$A$1,$C$3:$D$4");

  // The comma in 'a,b' belongs to the sheet name, so the list must be split with regard to quotes.
  // A split at each comma would give three broken pieces instead of two areas.
  areas = parseAreas(L"Sheet1!$A$1,'a,b'!$C$3:$D$4");
  ASSERT_TRUE(areas);
  EXPECT_EQ(*areas, (std::vector<Area>{{L"Sheet1", 1, 1, 1, 1}, {L"a,b", 3, 3, 4, 4}}));
  EXPECT_EQ(formatAbsolute(*areas), L"Sheet1!$A$1,'a,b'!$C$3:$D$4");

  // One bad or empty item refuses the whole list and no partial result comes back. Expressions
  // such as 0.2 or Sheet1!$A$1*2 must not pass as references either.
  for (const wchar_t* bad : {L"", L"A1,", L",A1", L"A1,,B2", L"A1,Rate", L"0.2", L"Sheet1!$A$1*2"})
    EXPECT_FALSE(parseAreas(bad)) << utf8(bad);
}

TEST(Areas, SheetNamesAreQuotedWhenAReferenceNeedsIt) {
  // Besides spaces, quotes, hyphens and a leading digit, a name needs quotes when it could be read
  // as a cell in A1 or R1C1 style, in either case of letters. ABCD1 stays plain because four
  // letters lie past column XFD, and Rate because more than R alone would be needed to make it a
  // reference.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Sheet1", L"Sheet1"},
      {L"Data_2.v", L"Data_2.v"},
      {L"\u00dcbersicht", L"\u00dcbersicht"},
      {L"My sheet", L"'My sheet'"},
      {L"It's", L"'It''s'"},
      {L"2024", L"'2024'"},
      {L"A1", L"'A1'"},
      {L"xfd9", L"'xfd9'"},
      {L"R1C1", L"'R1C1'"},
      {L"R", L"'R'"},
      {L"C12", L"'C12'"},
      {L"a-b", L"'a-b'"},
      {L"ABCD1", L"ABCD1"},
      {L"Rate", L"Rate"},
  };
  for (const auto& [name, quoted] : cases) EXPECT_EQ(quotedSheetName(name), quoted) << utf8(name);
}

}  // namespace
