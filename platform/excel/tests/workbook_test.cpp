// The in-memory workbook: sparse cells in row order, the used range, column
// widths by spans, sheet names and defined names.
#include "excel/workbook.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/win32.h"

using namespace excel;

namespace {

// Wide strings cannot be streamed into a gtest failure message, so names are turned to UTF-8
// first.
std::string utf8(const std::wstring& s) { return sim::win32::toUtf8(s); }

TEST(Sheet, CellsAreSparseAndComeInRowOrder) {
  Sheet sheet(L"Data");
  sheet.setValue(5, 1, CellValue::ofNumber(5));
  sheet.setValue(1, 3, CellValue::ofText(L"c1"));
  sheet.setValue(1, 2, CellValue::ofBoolean(true));
  // The last corner of the grid counts as one cell like the others: the size is the number of
  // cells set, not the area they span.
  sheet.setValue(kMaxRow, kMaxColumn, CellValue::ofError(L"#N/A"));
  ASSERT_EQ(sheet.cells().size(), 4u);

  // The cells were set as (5,1), (1,3), (1,2) and the corner; iteration has to sort them by row
  // and then by column, so (1,2) comes first.
  std::vector<std::pair<int, int>> order;
  for (const auto& [at, cell] : sheet.cells()) order.emplace_back(at.row, at.column);
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {5, 1}, {kMaxRow, kMaxColumn}}));

  ASSERT_TRUE(sheet.cell(1, 3));
  EXPECT_EQ(sheet.cell(1, 3)->value, CellValue::ofText(L"c1"));
  EXPECT_EQ(sheet.cell(1, 3)->numberFormat, L"General");
  EXPECT_FALSE(sheet.cell(2, 2));
  EXPECT_EQ(sheet.cells().size(), 4u) << "looking up makes nothing";

  sheet.eraseCell(1, 3);
  EXPECT_FALSE(sheet.cell(1, 3));

  // Cells put between others, a row emptied, a cell replaced whole.
  sheet.setValue(1, 1, CellValue::ofNumber(11));
  // Three cells are left after the erase above. Setting (1,1) and (3,7) makes five, erasing (5,1)
  // makes four, and the second erase changes nothing.
  sheet.setValue(3, 7, CellValue::ofNumber(37));
  sheet.eraseCell(5, 1);
  sheet.eraseCell(5, 1);  // nothing there any more
  Cell replaced;
  replaced.formula = L"A1*2";
  // setCell replaces the whole cell and merges nothing: the Boolean that stood in (1,2) is gone,
  // and the new cell stays although it has a formula but no value.
  sheet.setCell(1, 2, std::move(replaced));
  order.clear();
  for (const auto& [at, cell] : sheet.cells()) order.emplace_back(at.row, at.column);
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {3, 7}, {kMaxRow, kMaxColumn}}));
  EXPECT_EQ(sheet.cells().size(), 4u);
  EXPECT_EQ(sheet.cell(1, 2)->value.kind, CellValue::Kind::kEmpty);
  EXPECT_EQ(sheet.cell(1, 2)->formula, L"A1*2");
  EXPECT_EQ(sheet.cell(1, 1)->value, CellValue::ofNumber(11));
}

TEST(Sheet, TheUsedRangeSpansCellsWithValuesOrFormulas) {
  Sheet sheet(L"Data");
  EXPECT_FALSE(sheet.usedRange());
  sheet.setNumberFormat(1, 1, L"0.00");  // formatted only: not used
  EXPECT_FALSE(sheet.usedRange());
  sheet.setValue(3, 4, CellValue::ofNumber(1));
  // A formula without a value is enough to count as used; this cell sets the last row, 7, and the
  // first column, 2.
  sheet.setCell(7, 2, Cell{{}, L"D3*2", {}});
  sheet.setValue(5, 6, CellValue::ofText(L"x"));
  sheet.setCell(9, 9, Cell{});  // a blank cell put is not kept
  // Area lists first row, first column, last row, last column. Cells (3,4), (7,2) and (5,6) give
  // rows 3 to 7 and columns 2 to 6; the formatted (1,1) or the blank (9,9) would have stretched
  // it.
  EXPECT_EQ(sheet.usedRange(), (Area{L"", 3, 2, 7, 6}));
}

TEST(Sheet, ColumnWidthsAreKeptBySpans) {
  Sheet sheet(L"Data");
  EXPECT_EQ(sheet.columnWidth(1), kDefaultColumnWidth);
  sheet.setColumnWidth(2, 6, 20);
  sheet.setColumnWidth(4, 12);     // splits the span
  sheet.setColumnWidth(6, 8, 20);  // overlaps its end and joins it
  sheet.setColumnWidth(10, 11, 5);
  sheet.setColumnWidth(9, 9, 5);    // joins the next span
  sheet.setColumnWidth(20, 30, 0);  // hidden
  sheet.setColumnWidth(25, 25, 3);  // inside
  // Spans stay sorted and disjoint, and neighbours of equal width are one span. Columns 2-6 at 20
  // split around 4 into 2-3 and 5-6, and setting 6-8 to 20 then grows the second into 5-8.
  EXPECT_EQ(
      sheet.columnSpans(),
      (std::vector<ColumnSpan>{{2, 3, 20}, {4, 4, 12}, {5, 8, 20}, {9, 11, 5}, {20, 24, 0}, {25, 25, 3}, {26, 30, 0}}));
  // Both ends of spans and the gaps between them are probed. Width 0 is a width of its own and
  // does not fall back to the default as columns 12 and 31 do.
  const std::pair<int, double> widths[] = {
      {1, kDefaultColumnWidth},  {2, 20}, {4, 12}, {8, 20}, {11, 5},
      {12, kDefaultColumnWidth}, {20, 0}, {25, 3}, {30, 0}, {31, kDefaultColumnWidth}};
  for (const auto& [column, width] : widths) EXPECT_EQ(sheet.columnWidth(column), width) << column;

  // The default is looked up when a width is asked for, so column 12, in no span, follows the
  // change while column 2 keeps its 20.
  sheet.setDefaultColumnWidth(13);
  EXPECT_EQ(sheet.columnWidth(12), 13);
  EXPECT_EQ(sheet.columnWidth(2), 20);
  sheet.setColumnWidth(1, kMaxColumn, 9);
  EXPECT_EQ(sheet.columnSpans(), (std::vector<ColumnSpan>{{1, kMaxColumn, 9}}));
}

TEST(Sheet, WidthsStayWithinTheWidestColumn) {
  // Widths are held between 0 and 255: infinities go to the nearer end, NaN becomes 0, and a
  // fraction within the range such as 12.5 is not rounded.
  const std::pair<double, double> cases[] = {
      {255, 255}, {255.5, 255}, {3e7, 255}, {1e308, 255}, {HUGE_VAL, 255}, {-1, 0}, {-HUGE_VAL, 0}, {NAN, 0}, {12.5, 12.5},
  };
  for (const auto& [given, kept] : cases) {
    Sheet sheet(L"Data");
    sheet.setColumnWidth(2, 3, given);
    sheet.setDefaultColumnWidth(given);
    EXPECT_EQ(sheet.columnWidth(2), kept) << given;
    // The span itself must hold the limited width, not just the value columnWidth gives back.
    // Column 4, outside the span 2-3, checks the default in the same way.
    EXPECT_EQ(sheet.columnSpans().front().width, kept) << given;
    EXPECT_EQ(sheet.defaultColumnWidth(), kept) << given;
    EXPECT_EQ(sheet.columnWidth(4), kept) << given;
  }
}

TEST(Workbook, SheetNamesFollowTheProgramsRules) {
  // The limit is 31 characters, so the name of 32 fails. An apostrophe is refused at either end
  // but allowed inside, as in It's.
  const std::pair<const wchar_t*, bool> names[] = {
      {L"Sheet1", true},
      {L"My sheet", true},
      {L"It's", true},
      {L"\u00dcbersicht", true},
      {L"1234567890123456789012345678901", true},
      {L"12345678901234567890123456789012", false},
      {L"", false},
      {L"a:b", false},
      {L"a\\b", false},
      {L"a/b", false},
      {L"a?", false},
      {L"a*", false},
      {L"[a]", false},
      {L"'quoted", false},
      {L"quoted'", false},
  };
  for (const auto& [name, valid] : names) EXPECT_EQ(isValidSheetName(name), valid) << utf8(name);

  Workbook book;
  Sheet* data = book.addSheet(L"Data");
  ASSERT_TRUE(data);
  EXPECT_FALSE(book.addSheet(L"DATA")) << "names differ in more than case";
  EXPECT_FALSE(book.addSheet(L"a:b"));
  Sheet* other = book.addSheet(L"Other");
  // Enough sheets are added to make a growing container move its elements; the pointers in data
  // and other must still hold afterwards. The two refused names add nothing, so the count is 2 +
  // 50 = 52.
  for (int i = 0; i < 50; ++i) book.addSheet(L"S" + std::to_wstring(i));
  EXPECT_EQ(book.sheetCount(), 52u);
  EXPECT_EQ(&book.sheet(0), data) << "sheets keep their place as others are added";
  EXPECT_EQ(book.findSheet(L"other"), other);
  Sheet* umlaut = book.addSheet(L"\u00dcbersicht");
  ASSERT_TRUE(umlaut);
  EXPECT_EQ(book.findSheet(L"\u00fcBERSICHT"), umlaut) << "case is ignored beyond ASCII too";
  EXPECT_EQ(book.findSheet(L"Missing"), nullptr);
}

TEST(Workbook, NamesAreFoundInTheirScopeAndGiveTheirAreas) {
  Workbook book;
  book.addSheet(L"Data");
  // The second field is the scope: empty for the whole workbook, else a sheet's name. Sizes stands
  // in both scopes, so a lookup must tell them apart.
  book.names().push_back({L"Sizes", L"", L"Data!$B$2:$C$5", false});
  book.names().push_back({L"Sizes", L"Data", L"Data!$A$1", true});
  book.names().push_back({L"Pair", L"", L"Data!$A$1,Data!$C:$D", false});
  book.names().push_back({L"Rate", L"", L"0.2", false});

  const DefinedName* global = book.findName(L"sizes");
  ASSERT_TRUE(global);
  EXPECT_EQ(global->refersTo, L"Data!$B$2:$C$5");
  const DefinedName* local = book.findName(L"Sizes", L"DATA");
  ASSERT_TRUE(local);
  EXPECT_EQ(local->refersTo, L"Data!$A$1");
  // A lookup in a sheet's scope does not fall back to the workbook's names: Pair exists there, but
  // not under Data.
  EXPECT_FALSE(book.findName(L"Pair", L"Data"));

  EXPECT_EQ(global->areas(), (std::vector<Area>{{L"Data", 2, 2, 5, 3}}));
  // A reference with a comma gives one area for each piece, in order. Whole columns $C:$D run from
  // row 1 to kMaxRow in columns 3 to 4.
  EXPECT_EQ(book.findName(L"Pair")->areas(), (std::vector<Area>{{L"Data", 1, 1, 1, 1}, {L"Data", 1, 3, kMaxRow, 4}}));
  EXPECT_FALSE(book.findName(L"Rate")->areas()) << "a constant refers to no cells";
}

}  // namespace
