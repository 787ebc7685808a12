// Workbooks other programs wrote (interop/make_fixtures.py made them with
// openpyxl and LibreOffice Calc) open here with their sheets, values, number
// formats, widths, names, states and protection.
#include <cmath>
#include <random>

#include "xlsx_support.h"

using namespace excel;
using namespace xlsxtest;

namespace {

// One expected cell. Row and column count from one, so {1, 5} is E1, and an empty formula stands
// for a cell that holds a plain value. Format and formula are bare pointers, so give them literals
// or strings that outlive the list.
struct CellCase {
  int row;
  int column;
  CellValue value;
  const wchar_t* format;
  const wchar_t* formula;
};

// Checks a sheet in both directions: each listed cell has to exist with its value, format and
// formula, and the count at the end catches cells that nobody listed. Listing the same cell twice
// would therefore break the count. An ASSERT here leaves this helper alone, not the test that
// called it, so later checks in that test still run.
void expectCells(const Sheet& sheet, const std::vector<CellCase>& cases) {
  for (const CellCase& c : cases) {
    const std::optional<Cell> cell = sheet.cell(c.row, c.column);
    const std::string where = utf8(sheet.name() + L"!" + cellName(c.row, c.column));
    ASSERT_TRUE(cell) << where;
    // Text and number are both printed because a wrong value may be of another kind than the
    // expected one. The comparison itself is of the whole CellValue.
    EXPECT_EQ(cell->value, c.value) << where << " holds " << utf8(cell->value.text) << " " << cell->value.number;
    EXPECT_EQ(cell->numberFormat, c.format) << where;
    EXPECT_EQ(cell->formula, c.formula) << where;
  }
  // Reached only when every listed cell was found, because a missing one returns above. A
  // different count then means the sheet holds more cells than the list.
  EXPECT_EQ(sheet.cells().size(), cases.size()) << utf8(sheet.name()) << " has no other cells";
}

// Opens a fixture and hands over the workbook, or null when reading failed. GoogleTest allows
// ASSERT macros only in functions that return void, so this one records the failure with EXPECT
// and each caller has to assert the pointer before using it.
std::unique_ptr<Workbook> open(const std::string& name) {
  ReadResult r = readXlsx(fixture(name));
  EXPECT_TRUE(r.workbook) << utf8(r.error);
  EXPECT_EQ(r.error, L"");
  return std::move(r.workbook);
}

using V = CellValue;

TEST(ReadXlsx, OpenpyxlWorkbookWithValuesFormatsWidthsNamesAndSheetStates) {
  std::unique_ptr<Workbook> book = open("openpyxl_workbook.xlsx");
  ASSERT_TRUE(book);
  EXPECT_EQ(book->path(), fixture("openpyxl_workbook.xlsx"));
  EXPECT_FALSE(book->date1904());
  // Fatal, because the loop and the checks below index sheets 0 to 3 directly.
  ASSERT_EQ(book->sheetCount(), 4u);
  const std::tuple<const wchar_t*, SheetState, bool> sheets[] = {
      {L"Values", SheetState::kVisible, false},
      {L"Hidden", SheetState::kHidden, false},
      {L"Very Hidden", SheetState::kVeryHidden, false},
      {L"Locked", SheetState::kVisible, true},
  };
  for (size_t i = 0; i < 4; ++i) {
    const auto& [name, state, locked] = sheets[i];
    EXPECT_EQ(book->sheet(i).name(), name);
    EXPECT_EQ(book->sheet(i).state(), state) << utf8(name);
    EXPECT_EQ(book->sheet(i).isProtected(), locked) << utf8(name);
  }

  const Sheet& values = book->sheet(0);
  // The list need not follow the file's order, since each cell is looked up by its position. E4's
  // 45352 is 1 March 2024 as a serial day of the 1900 system: a date reads as a plain number, and
  // just its format tells that it is one.
  expectCells(values, {
                          {1, 1, V::ofNumber(42), L"General", L""},
                          {2, 1, V::ofNumber(-1.5), L"General", L""},
                          {3, 1, V::ofNumber(1e20), L"General", L""},
                          {4, 1, V::ofNumber(0.3), L"General", L""},  // openpyxl writes 0.1 + 0.2 so
                          {1, 2, V::ofText(L"text \u00e9\u4e2d"), L"General", L""},
                          {2, 2, V::ofText(L"  padded  "), L"General", L""},
                          {3, 2, V::ofText(L"two\nlines"), L"General", L""},
                          {1, 3, V::ofBoolean(true), L"General", L""},
                          {2, 3, V::ofBoolean(false), L"General", L""},
                          {1, 4, V::ofError(L"#DIV/0!"), L"General", L""},
                          {2, 4, V::ofError(L"#N/A"), L"General", L""},
                          {1, 5, V::ofNumber(1234.5678), L"0.00", L""},  // built-in 2
                          {2, 5, V::ofNumber(0.25), L"0%", L""},         // built-in 9
                          {3, 5, V::ofNumber(1234.5), L"#,##0.00 \"kg\"", L""},
                          {4, 5, V::ofNumber(45352), L"yyyy-mm-dd", L""},
                          {5, 5, V::ofNumber(0.5), L"0.000", L""},
                      });
  // The corner E5 comes from column E, the only one filled down to row 5. Column F has a width of
  // its own but no cell, and so does not stretch the range. The area carries no sheet name.
  EXPECT_EQ(values.usedRange(), (Area{L"", 1, 1, 5, 5}));

  // Widths in characters: the file's 20 is 19.29, its 9.140625 is 8.43; a
  // hidden column is zero wide; the others take the sheet's default.
  EXPECT_EQ(values.defaultColumnWidth(), 13);
  // The figures fit seven pixels a character with five of padding: 20 in the file is 140 pixels,
  // and (140 - 5) / 7 = 19.29; 9.140625 is 64 pixels, and (64 - 5) / 7 = 8.43. Columns 1, 5 and 7
  // have no width of their own and give the default of 13.
  const std::pair<int, double> widths[] = {{1, 13}, {2, 19.29}, {3, 8.43}, {5, 13}, {6, 0}, {7, 13}};
  for (const auto& [column, width] : widths) EXPECT_DOUBLE_EQ(values.columnWidth(column), width) << column;
  EXPECT_EQ(book->sheet(3).columnWidth(1), kDefaultColumnWidth) << "base width 8 is 8.43 characters";

  // Compared as a list, so the order counts too: names of the whole workbook first, then those
  // local to a sheet. "Sizes" may stand twice because the second belongs to the sheet "Hidden".
  const std::vector<DefinedName> names = {
      {L"Sizes", L"", L"Values!$B$2:$C$5", false},
      {L"Pair", L"", L"Values!$A$1,Values!$C$3:$D$4", false},
      {L"Columns", L"", L"Values!$A:$C", false},
      {L"Rows", L"", L"'Very Hidden'!$3:$5", false},
      {L"Rate", L"", L"0.2", false},
      {L"Local", L"Locked", L"Locked!$A$1", false},
      {L"Sizes", L"Hidden", L"Hidden!$A$1", true},
  };
  EXPECT_EQ(book->names(), names);
  // A reference to whole rows has no columns in its text, so the area is filled out from column 1
  // to kMaxColumn. The quotes around the sheet name belong to the formula syntax and are gone from
  // the area.
  EXPECT_EQ(book->findName(L"Rows")->areas(), (std::vector<Area>{{L"Very Hidden", 3, 1, 5, kMaxColumn}}));
  // With a scope given, the sheet's own "Sizes" is found and not the workbook's, which refers to
  // Values!$B$2:$C$5.
  EXPECT_EQ(book->findName(L"Sizes", L"Hidden")->refersTo, L"Hidden!$A$1");

  expectCells(book->sheet(1), {{1, 1, V::ofText(L"in a hidden sheet"), L"General", L""}});
  expectCells(book->sheet(2), {{1, 1, V::ofNumber(7), L"General", L""}});
}

TEST(ReadXlsx, The1904DateSystem) {
  std::unique_ptr<Workbook> book = open("openpyxl_1904.xlsx");
  ASSERT_TRUE(book);
  // The flag has to survive reading because the serial numbers are not converted. The same day is
  // 45352 in the 1900 system and 43890 here, 1462 days less.
  EXPECT_TRUE(book->date1904());
  // 2024-03-01 counted from 1904-01-01.
  expectCells(book->sheet(0), {{1, 1, V::ofNumber(43890), L"yyyy-mm-dd", L""}});
}

TEST(ReadXlsx, LibreOfficeFormulasKeepTheirTextsAndCachedValues) {
  std::unique_ptr<Workbook> book = open("libreoffice_formulas.xlsx");
  ASSERT_TRUE(book);
  ASSERT_EQ(book->sheetCount(), 2u);
  // Formulas come without a leading equals sign, and the value beside each is the result stored in
  // the file. B1 holds 1 + 2 + 3.5 = 6.5, and B5 doubles it to 13 through the name Total, which
  // refers to B1.
  expectCells(book->sheet(0), {
                                  {1, 1, V::ofNumber(1), L"General", L""},
                                  {2, 1, V::ofNumber(2), L"General", L""},
                                  {3, 1, V::ofNumber(3.5), L"General", L""},
                                  {1, 2, V::ofNumber(6.5), L"0.00", L"SUM(A1:A3)"},
                                  {2, 2, V::ofText(L"1 item"), L"General", L"A1&\" item\""},
                                  {3, 2, V::ofBoolean(true), L"General", L"A2>A1"},
                                  {4, 2, V::ofError(L"#DIV/0!"), L"General", L"1/0"},
                                  {5, 2, V::ofNumber(13), L"General", L"Total*2"},
                                  {1, 3, V::ofText(L"label"), L"General", L""},  // a shared string
                              });
  EXPECT_EQ(book->sheet(1).name(), L"Other");
  EXPECT_EQ(book->sheet(1).state(), SheetState::kHidden);
  expectCells(book->sheet(1), {{1, 1, V::ofNumber(35), L"General", L"Calc!A3*10"}});
  EXPECT_EQ(book->sheet(0).columnWidth(2), 15);
  EXPECT_EQ(book->names(), (std::vector<DefinedName>{{L"Total", L"", L"Calc!$B$1", false}}));
}

TEST(ReadXlsx, PartsInTheFormTheOtherProgramWrites) {
  // Shared formulas, inline and rich texts, _xHHHH_ escapes, cells without
  // references, an ISO date, element names with a prefix.
  std::unique_ptr<Workbook> book = open("excel_parts.xlsx");
  ASSERT_TRUE(book);
  // B1 to B3 show how a formula moves down: A1 becomes A2, $A$1 stays, and A$1:A1 grows to A$1:A2,
  // so B2 is 2*2 + 1 + (1 + 2) = 8. E1 to F1 is a move to the right, where $B1 keeps its column
  // and A$1 becomes B$1. LOG10 looks like a cell in column LOG but is a function and must stay. B4
  // is the ISO date as a serial number, its .5 being noon.
  expectCells(book->sheet(0),
              {
                  {1, 1, V::ofNumber(1), L"General", L""},
                  {2, 1, V::ofNumber(2), L"General", L""},
                  {3, 1, V::ofNumber(3), L"General", L""},
                  {4, 1, V::ofNumber(4), L"General", L""},
                  {1, 2, V::ofNumber(4), L"General", L"A1*2+$A$1+SUM(A$1:A1)"},
                  {2, 2, V::ofNumber(8), L"General", L"A2*2+$A$1+SUM(A$1:A2)"},
                  {3, 2, V::ofNumber(13), L"General", L"A3*2+$A$1+SUM(A$1:A3)"},
                  {4, 2, V::ofNumber(45352.5), L"General", L""},
                  {1, 3, V::ofText(L" inline "), L"General", L""},
                  {2, 3, V::ofText(L"Bold and plain"), L"General", L""},
                  {3, 3, V::ofText(L"carriage\rreturn and _x0041_"), L"General", L""},
                  {4, 3, V::ofText(L"ab"), L"General", L"\"a\"&\"b\""},
                  // Texts, sheet names, functions and structured references stay; columns and rows move.
                  {1, 4, V::ofText(L"d1"), L"General",
                   L"LOG10(A1)&\"A1\"&'Other sheet'!B1&SUM(A:A)&SUM(1:1)&Table1[[#This Row],[Col A1]]"},
                  {2, 4, V::ofText(L"d2"), L"General",
                   L"LOG10(A2)&\"A1\"&'Other sheet'!B2&SUM(A:A)&SUM(2:2)&Table1[[#This Row],[Col A1]]"},
                  {3, 4, V::ofText(L"d3"), L"General",
                   L"LOG10(A3)&\"A1\"&'Other sheet'!B3&SUM(A:A)&SUM(3:3)&Table1[[#This Row],[Col A1]]"},
                  {1, 5, V::ofNumber(0), L"General", L"A1+$B1+A$1+_xlfn.CONCAT(A1)"},
                  {1, 6, V::ofNumber(0), L"General", L"B1+$B1+B$1+_xlfn.CONCAT(B1)"},
              });
}

using ReadPackages = ScratchDir;

// Parts stored without compression read as deflated ones do.
TEST_F(ReadPackages, StoredPartsRead) {
  // Both packages hold the same parts and must give the same cells; the compression method is all
  // that differs. Each has a file name of its own in the scratch folder.
  for (const bool stored : {false, true}) {
    const std::string file = path(stored ? "stored.xlsx" : "deflated.xlsx");
    writeZip(file, minimalWorkbook(), stored);
    ReadResult r = readXlsx(file);
    ASSERT_TRUE(r.workbook) << utf8(r.error);
    expectCells(r.workbook->sheet(0),
                {{1, 1, V::ofNumber(1.5), L"General", L""}, {1, 2, V::ofText(L"x"), L"General", L""}});
  }
}

// A formula that was never calculated carries an empty value or none: the
// cell keeps its formula and shows nothing, and a number's empty value is no
// error either.
TEST_F(ReadPackages, FormulasWithoutAValueRead) {
  const std::string file = path("uncalculated.xlsx");
  // The three formulas cover the ways a value can be absent: B1 has an empty element, C1 a
  // self-closed one on a cell typed as a number, and D1 none. A1 holds a real value, to show that
  // the row around them still reads.
  writeZip(file, withPart(minimalWorkbook(), "xl/worksheets/sheet1.xml",
                          R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                          R"(<row r="1"><c r="A1"><v>2</v></c><c r="B1"><f>A1*2</f><v></v></c>)"
                          R"(<c r="C1" t="n"><f>A1*3</f><v/></c><c r="D1"><f>A1*4</f></c></row>)"
                          R"(</sheetData></worksheet>)"));
  ReadResult r = readXlsx(file);
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  expectCells(r.workbook->sheet(0), {{1, 1, V::ofNumber(2), L"General", L""},
                                     {1, 2, V{}, L"General", L"A1*2"},
                                     {1, 3, V{}, L"General", L"A1*3"},
                                     {1, 4, V{}, L"General", L"A1*4"}});
}

using ReadNumbers = ScratchDir;

// Every stored number reads as the nearest double, the plain decimals sheets
// mostly hold as well as forms with exponents, signs, blanks and more digits
// than a double keeps.
TEST_F(ReadNumbers, EachTextReadsAsTheNearestDouble) {
  // Some of these sit on an edge. 9007199254740993 is 2^53 + 1, halfway between two doubles, and
  // has to round to the even one, ...992. The last is the largest finite double, where a careless
  // scaling step would overflow to infinity.
  std::vector<std::string> texts = {"0",          "-0",        "7",        "-12.375",          "0.1",
                                    "0.3",        "2.675",     "1e3",      "-1.5E-7",          "+2",
                                    " 5 ",        ".5",        "5.",       "123456789012345",  "1234567890123456789",
                                    "0.30000000000000004",     "9007199254740993", "999999999999999.9", "1.7976931348623157e308"};
  // The seed is fixed, so each run tests the same numbers and a failure can be repeated.
  std::mt19937_64 random(42);  // decimals of up to 15 digits with their point anywhere
  for (int i = 0; i < 2000; ++i) {
    std::string digits = std::to_string(random() % 1000000000000000ULL);
    // The position runs from 0 to the length inclusive, so 123 can become .123, 1.23, 12.3 or 123.
    // with the point at the very end.
    digits.insert(random() % (digits.size() + 1), ".");
    texts.push_back((random() % 2 ? "-" : "") + digits);
  }
  std::string rows;
  // Each text gets a row of its own in column A, so texts[i] is found again at row i + 1. They go
  // into the XML unescaped, which works because they consist of digits, signs, points, exponents
  // and blanks.
  for (size_t i = 0; i < texts.size(); ++i)
    rows += "<row r=\"" + std::to_string(i + 1) + "\"><c r=\"A" + std::to_string(i + 1) + "\"><v>" + texts[i] +
            "</v></c></row>";
  const std::string file = path("numbers.xlsx");
  writeZip(file, withPart(minimalWorkbook(), "xl/worksheets/sheet1.xml",
                          R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                              rows + "</sheetData></worksheet>"));
  ReadResult r = readXlsx(file);
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::optional<Cell> cell = r.workbook->sheet(0).cell(static_cast<int>(i + 1), 1);
    ASSERT_TRUE(cell) << texts[i];
    ASSERT_EQ(cell->value.kind, CellValue::Kind::kNumber) << texts[i];
    // The C library's strtod is the yardstick. It skips the leading blank of " 5 " and stops at
    // the trailing one.
    const double want = std::strtod(texts[i].c_str(), nullptr);
    // Exact equality is meant here: a result one step off the nearest double is a failure, so do
    // not loosen this to a tolerance.
    EXPECT_EQ(cell->value.number, want) << texts[i];
    // Needed for "-0", because -0.0 == 0.0 is true and the comparison above would not notice a
    // lost sign.
    EXPECT_EQ(std::signbit(cell->value.number), std::signbit(want)) << texts[i];
  }
}

}  // namespace
