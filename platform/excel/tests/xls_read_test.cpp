// Legacy .xls workbooks (interop/make_xls_fixtures.py had LibreOffice Calc
// save openpyxl's workbooks in that format) open with their sheets, values
// and dates; their number formats stay in the file, so numbers show under
// General. A damaged file is refused with what is wrong.
#include "excel/xls.h"

#include "xlsx_support.h"

using namespace excel;
using namespace xlsxtest;

namespace {

using V = CellValue;

struct Shown {
  const char* cell;
  V value;
  const wchar_t* format;
  const wchar_t* text;  // at the default width, in Calibri 11
};

void expectShown(const Workbook& book, const Sheet& sheet, const std::vector<Shown>& cases) {
  for (const Shown& c : cases) {
    const std::optional<Area> at = parseArea(sim::win32::fromUtf8(c.cell));
    ASSERT_TRUE(at) << c.cell;
    const std::optional<Cell> cell = sheet.cell(at->firstRow, at->firstColumn);
    ASSERT_TRUE(cell) << c.cell;
    if (c.value.kind == V::Kind::kNumber && cell->value.kind == V::Kind::kNumber)
      EXPECT_NEAR(cell->value.number, c.value.number, 1e-9) << c.cell;
    else
      EXPECT_EQ(cell->value, c.value) << c.cell;
    EXPECT_EQ(cell->numberFormat, c.format) << c.cell;
    EXPECT_EQ(utf8(displayText(cell->value, cell->numberFormat, sheet.columnWidth(at->firstColumn), book.dateSystem())),
              utf8(c.text))
        << c.cell;
  }
}

constexpr double k20240301 = 45352;  // in the 1900 date system

TEST(ReadXls, LegacyWorkbookWithSheetNamesValuesAndDates) {
  ASSERT_TRUE(isCompoundFile(fixture("legacy.xls")));
  ReadResult r = readXls(fixture("legacy.xls"));
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  const Workbook& book = *r.workbook;
  EXPECT_EQ(book.path(), fixture("legacy.xls"));
  EXPECT_FALSE(book.date1904());
  ASSERT_EQ(book.sheetCount(), 2u);
  EXPECT_EQ(book.sheet(0).name(), L"Values");
  EXPECT_EQ(book.sheet(1).name(), L"Second sheet");
  expectShown(book, book.sheet(0),
              {
                  {"A1", V::ofNumber(42), L"General", L"42"},
                  {"A2", V::ofNumber(-1.5), L"General", L"-1.5"},
                  {"A3", V::ofNumber(1e20), L"General", L"1E+20"},
                  {"A4", V::ofNumber(0.1 + 0.2), L"General", L"0.3"},
                  {"A5", V::ofNumber(-1234.5), L"General", L"-1234.5"},  // #,##0.00 in the file
                  {"A6", V::ofNumber(123456789012), L"General", L"1.23457E+11"},
                  {"B1", V::ofText(L"text \u00e9\u4e2d"), L"General", L"text \u00e9\u4e2d"},
                  {"B2", V::ofText(L"  padded  "), L"General", L"  padded  "},
                  {"D1", V::ofNumber(45657), L"m/d/yyyy", L"########"},  // 12/31/2024 does not fit
                  {"D2", V::ofNumber(k20240301 + (12 * 3600 + 30 * 60 + 15) / 86400.0), L"m/d/yyyy h:mm", L"########"},
                  {"D3", V::ofNumber(0.75), L"h:mm:ss", L"18:00:00"},
                  {"D4", V::ofNumber(k20240301), L"m/d/yyyy", L"3/1/2024"},
              });
  // Formulas (C1, C2) are not read: FreeXL passes over them.
  EXPECT_EQ(book.sheet(0).cells().size(), 12u);
  expectShown(book, book.sheet(1),
              {{"A1", V::ofText(L"on the second sheet"), L"General", L"on the second sheet"},
               {"B2", V::ofNumber(7), L"General", L"7"}});
  EXPECT_EQ(book.sheet(1).cells().size(), 2u);
}

// The workbook the legacy file was made from keeps its formats: in a column
// of the default width -1,234.50 fits and 12/31/2024 does not.
TEST(ReadXls, TheSourceWorkbookShowsItsFormatsInTheDefaultWidth) {
  ReadResult r = readXlsx(fixture("legacy.xlsx"));
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  const Workbook& book = *r.workbook;
  expectShown(book, book.sheet(0),
              {
                  {"A5", V::ofNumber(-1234.5), L"#,##0.00", L"-1,234.50"},
                  {"D1", V::ofNumber(45657), L"m/d/yyyy", L"########"},
                  {"D4", V::ofNumber(k20240301), L"yyyy\\-mm\\-dd", L"########"},  // as Calc writes it
                  {"C1", V::ofNumber(84), L"General", L"84"},  // a formula's value, which the .xls loses
              });
}

TEST(ReadXls, DatesOfThe1904DateSystem) {
  ReadResult r = readXls(fixture("legacy_1904.xls"));
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  const Workbook& book = *r.workbook;
  EXPECT_TRUE(book.date1904());
  expectShown(book, book.sheet(0),
              {{"A1", V::ofNumber(k20240301 - 1462), L"m/d/yyyy", L"3/1/2024"},
               {"A2", V::ofNumber(1.25), L"General", L"1.25"}});
}

using ReadXlsFaults = ScratchDir;

TEST_F(ReadXlsFaults, ADamagedFileIsRefusedWithWhatIsWrong) {
  const std::string whole = readFile(fixture("legacy.xls"));
  std::string badHeader = whole;
  badHeader[0x1E] = 0x7F;  // a sector size no compound file has
  const struct {
    const char* name;
    std::string bytes;
    const wchar_t* reason;
  } cases[] = {
      {"truncated.xls", whole.substr(0, 2048), L"the compound file ends before its sectors do (the file is truncated)"},
      {"header.xls", badHeader, L"its compound file header is damaged"},
      {"signature.xls", whole.substr(0, 8) + std::string(504, '\0'), L"its compound file header is damaged"},
      {"empty.xls", "", L"the compound file ends before its sectors do (the file is truncated)"},
  };
  for (const auto& c : cases) {
    writeFile(path(c.name), c.bytes);
    ReadResult r = readXls(path(c.name));
    EXPECT_FALSE(r.workbook) << c.name;
    EXPECT_EQ(utf8(r.reason), utf8(c.reason)) << c.name;
    EXPECT_EQ(r.error, L"Cannot read the workbook '" + sim::win32::fromUtf8(path(c.name)) + L"': " + c.reason);
  }
  EXPECT_FALSE(isCompoundFile(path("empty.xls")));
  EXPECT_FALSE(isCompoundFile(fixture("legacy.xlsx")));
}

TEST(XlsName, TheLegacyExtensionInAnyCase) {
  for (const char* name : {"a.xls", "/x/B.XLS", "c.Xls"}) EXPECT_TRUE(isXlsName(name)) << name;
  for (const char* name : {"a.xlsx", "xls", "a.xl", "a.xlsm", "/x.xls/y"}) EXPECT_FALSE(isXlsName(name)) << name;
}

}  // namespace
