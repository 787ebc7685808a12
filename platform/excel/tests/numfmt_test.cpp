// Displayed texts under number formats: LibreOffice Calc's texts recorded in
// data/formats.tsv (by interop/make_format_fixtures.py), and the other
// program's own rules (General's width, "####", the 1900 date system) that
// Calc does not share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sim/win32.h>

#include "excel/numfmt.h"

namespace {

using excel::DateSystem;
using excel::CellValue;
using excel::displayText;
using sim::win32::fromUtf8;
using sim::win32::toUtf8;

constexpr double kWide = 80;  // nothing overflows, as in the fixture's sheet

struct Row {
  int line;
  CellValue value;
  std::wstring code, shown;
};

std::string unquote(const std::string& s) {
  return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

std::vector<Row> readFixture() {
  std::ifstream in(std::string(CB_EXCEL_TEST_DIR) + "/data/formats.tsv");
  std::vector<Row> rows;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) {
      ADD_FAILURE() << "formats.tsv:" << n << " has not three columns";
      continue;
    }
    const std::string value = line.substr(0, a);
    Row r{n,
          value[0] == '"' ? CellValue::ofText(fromUtf8(unquote(value))) : CellValue::ofNumber(std::stod(value)),
          fromUtf8(line.substr(a + 1, b - a - 1)), fromUtf8(unquote(line.substr(b + 1)))};
    rows.push_back(std::move(r));
  }
  return rows;
}

TEST(NumberFormat, ShowsWhatLibreOfficeShowedForEachRecordedValueAndFormat) {
  const std::vector<Row> rows = readFixture();
  ASSERT_GT(rows.size(), 200u) << "the fixture is read";
  for (const Row& r : rows) {
    EXPECT_EQ(toUtf8(displayText(r.value, r.code, kWide)), toUtf8(r.shown))
        << "formats.tsv:" << r.line << ": " << toUtf8(r.code);
  }
}

struct Case {
  double value;
  const wchar_t* code;
  double width;
  const wchar_t* shown;
};

void expectShown(const std::vector<Case>& cases, DateSystem dates = DateSystem::k1900) {
  for (const Case& c : cases) {
    EXPECT_EQ(toUtf8(displayText(CellValue::ofNumber(c.value), c.code, c.width, dates)), toUtf8(c.shown))
        << c.value << " under " << toUtf8(c.code) << " at width " << c.width;
  }
}

constexpr double kDefault = excel::kDefaultColumnWidth;

// General has 11 characters at the default width (fewer in proportion to a
// narrower column's pixels, never more in a wider one): fixed form with as
// many decimals as fit; scientific form for 12 or more integer digits, below
// 1E-4, or when not one significant digit would show; "####" when even one
// mantissa digit and its exponent do not fit.
TEST(NumberFormat, GeneralRoundsToItsCharactersAndSwitchesToScientificForm) {
  expectShown({
      {123456789012, L"General", kDefault, L"1.23457E+11"},
      {-123456789012, L"General", kDefault, L"-1.2346E+11"},
      {12345678901, L"General", kDefault, L"12345678901"},
      {99999999999.7, L"General", kDefault, L"1E+11"},
      {1234567890, L"General", kDefault, L"1234567890"},
      {1234567890.12, L"General", kDefault, L"1234567890"},
      {12345678.9, L"General", kDefault, L"12345678.9"},
      {0.1234567890123, L"General", kDefault, L"0.123456789"},
      {-0.1234567890123, L"General", kDefault, L"-0.12345679"},
      {-1234.56789, L"General", kDefault, L"-1234.56789"},
      {-1234.567891, L"General", kDefault, L"-1234.56789"},
      {3.14159265358979, L"General", kDefault, L"3.141592654"},
      {9.99999999999, L"General", kDefault, L"10"},
      {0.1 + 0.2, L"General", kDefault, L"0.3"},
      {1e-10, L"General", kDefault, L"1E-10"},
      {0.00001, L"General", kDefault, L"1E-05"},
      {0.0001, L"General", kDefault, L"0.0001"},
      {0.000123456789, L"General", kDefault, L"0.000123457"},
      {0.0000123456789, L"General", kDefault, L"1.23457E-05"},
      {1e100, L"General", kDefault, L"1E+100"},
      {-1.5e-100, L"General", kDefault, L"-1.5E-100"},
      {0, L"General", kDefault, L"0"},
      // A wide column still shows 11 characters at most.
      {123456789012, L"General", 30, L"1.23457E+11"},
      {0.1234567890123, L"General", 30, L"0.123456789"},
      // Width 4 (33 px) leaves General 5 characters.
      {1234.5, L"General", 4, L"1235"},
      {123.45, L"General", 4, L"123.5"},
      {123456, L"General", 4, L"1E+05"},
      {-123456, L"General", 4, L"####"},
      {0.0001234, L"General", 4, L"1E-04"},
      {0.5, L"General", 4, L"0.5"},
      {1e100, L"General", 4, L"####"},
      // Width 2 (19 px): 3 characters.
      {7, L"General", 2, L"7"},
      {-12, L"General", 2, L"-12"},
      {1234, L"General", 2, L"##"},
      // General inside a section, beside texts, shares the characters.
      {1234.56789, L"General\" m\"", kDefault, L"1234.5679 m"},
  });
}

// Other formats show their whole text when it fits the column, measured in
// Calibri 11's advances (digits 7 px, ',' '.' '-' '(' 4, '/' 6, '#' 7) against
// the column less its padding: 59 of 64 px at the default width, 28 of 33 at
// width 4; otherwise '#' across that room (8 and 4). Texts never turn into '#'.
TEST(NumberFormat, ANumberWiderThanItsColumnShowsHashes) {
  expectShown({
      {12345678, L"0", kDefault, L"12345678"},                      // 56 px
      {123456789, L"0", kDefault, L"########"},                     // 63
      {1234567890, L"0", kDefault, L"########"},
      {12345.67, L"#,##0.00", kDefault, L"12,345.67"},              // 57
      {-12345.67, L"#,##0.00", kDefault, L"########"},              // 61
      {-1234.5, L"#,##0.00", kDefault, L"-1,234.50"},               // 54
      {-1234.5, L"#,##0.00;(#,##0.00)", kDefault, L"(1,234.50)"},   // 58: ten narrow characters fit
      {45657, L"m/d/yyyy", kDefault, L"########"},                  // 12/31/2024, 68
      {45000, L"m/d/yyyy", kDefault, L"########"},                  // 3/15/2023, 61
      {45000, L"m/d/yyyy", 9, L"3/15/2023"},
      {45000, L"yyyy-mm-dd", kDefault, L"########"},
      {45000, L"yyyy-mm-dd", 10, L"2023-03-15"},
      {1234, L"0", 4, L"1234"},
      {12345, L"0", 4, L"####"},
      {12.5, L"0.00", 4, L"####"},
      {0.5, L"0%", 4, L"50%"},
      {5, L"\"total\" 0", 4, L"####"},
  });
  EXPECT_EQ(displayText(CellValue::ofText(L"a long text in a narrow column"), L"0.00", 2),
            L"a long text in a narrow column");
  EXPECT_EQ(displayText(CellValue::ofText(L"abcdef"), L"0;0;0;\"t: \"@", 2), L"t: abcdef");
}

// The faces that stand in for the program's fonts have its fonts' widths;
// each is found by the Windows name in any case.
TEST(FontMetrics, MetricCompatibleFacesGiveTheProgramsWidths) {
  const struct {
    excel::Font font;
    const char* file;
    int digit;
  } faces[] = {
      {{L"Calibri", 11}, "Carlito-Regular.ttf", 7},
      {{L"calibri", 11, true}, "Carlito-Bold.ttf", 7},
      {{L"Arial", 10}, "LiberationSans-Regular.ttf", 7},
      {{L"Times New Roman", 12}, "LiberationSerif-Regular.ttf", 8},
      {{L"Courier New", 10, false, true}, "LiberationMono-Italic.ttf", 8},
  };
  for (const auto& f : faces) {
    const excel::FontMetrics& metrics = excel::FontMetrics::of(f.font);
    ASSERT_TRUE(metrics.measured()) << toUtf8(f.font.name) << ": no face installed (scripts/setup installs them)";
    EXPECT_EQ(std::filesystem::path(metrics.file()).filename(), f.file) << toUtf8(f.font.name);
    EXPECT_EQ(metrics.maxDigitWidth(), f.digit) << toUtf8(f.font.name);
  }
  const excel::FontMetrics& calibri = excel::FontMetrics::of(excel::defaultFont());
  EXPECT_EQ(calibri.width(L"-1,234.50"), 54);
  EXPECT_EQ(calibri.width(L"12/31/2024"), 68);
  EXPECT_EQ(calibri.width(L"\u20AC"), 7);  // beyond ASCII too
  EXPECT_FALSE(excel::FontMetrics::of({L"No Such Font", 11}).measured());
}

// A cell's own font decides what fits the column, whose width stays in
// characters of the default font; a font no face stands in for counts
// characters, one digit each, as many as the whole column holds (9 at the
// default width).
TEST(NumberFormat, WhatFitsDependsOnTheCellsFont) {
  const struct {
    double value;
    const wchar_t* code;
    excel::Font font;
    const wchar_t* shown;
  } cases[] = {
      {12345.67, L"#,##0.00", {L"Arial", 11}, L"#######"},      // 64 px; '#' is 8
      {1234.5, L"#,##0.00", {L"Arial", 11}, L"1,234.50"},       // 56
      {123456, L"0", {L"Courier New", 11}, L"123456"},          // 9 px a character
      {1234567, L"0", {L"Courier New", 11}, L"######"},
      {45000, L"m/d/yyyy", {L"Times New Roman", 11}, L"3/15/2023"},  // 57: its '/' is 4
      {45657, L"m/d/yyyy", {L"Times New Roman", 11}, L"########"},   // 64
      {123456789, L"0", {L"No Such Font", 11}, L"123456789"},
      {1234567890, L"0", {L"No Such Font", 11}, L"#########"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toUtf8(displayText(CellValue::ofNumber(c.value), c.code, kDefault, DateSystem::k1900, c.font)),
              toUtf8(c.shown))
        << c.value << " under " << toUtf8(c.code) << " in " << toUtf8(c.font.name);
  }
}

// The 1900 date system keeps a 29 February 1900 (day 60) and a day 0; it
// shows no date or time before it nor after 9999, where Calc differs. A date
// without a time is the day the value falls in; a time rounds to the second.
TEST(NumberFormat, DatesFollowThe1900DateSystemAndShowHashesOutsideIt) {
  expectShown({
      {36526.9999999, L"yyyy-mm-dd", kWide, L"2000-01-01"},
      {36526.9999999, L"yyyy-mm-dd h", kWide, L"2000-01-02 0"},
      {0, L"yyyy-mm-dd", kWide, L"1900-01-00"},
      {1, L"yyyy-mm-dd", kWide, L"1900-01-01"},
      {1, L"dddd", kWide, L"Sunday"},
      {59, L"yyyy-mm-dd", kWide, L"1900-02-28"},
      {60, L"yyyy-mm-dd", kWide, L"1900-02-29"},
      {61, L"yyyy-mm-dd ddd", kWide, L"1900-03-01 Thu"},
      {2958465.99999, L"yyyy-mm-dd hh:mm:ss", kWide, L"9999-12-31 23:59:59"},
      {2958466, L"yyyy-mm-dd", 10, L"##########"},
      {2958465.999999999, L"yyyy-mm-dd", 10, L"##########"},
      {-1, L"yyyy-mm-dd", 10, L"##########"},
      {-0.5, L"[h]:mm", 10, L"##########"},
      {-0.5, L"h:mm;h:mm", 4, L"####"},
  });
}

// The 1904 date system counts from 1 January 1904 (a Friday) without the
// 1900 system's extra day, and shows a negative date or time as its
// magnitude after a minus; elapsed times are the same in both.
TEST(NumberFormat, DatesOfThe1904DateSystem) {
  expectShown(
      {
          {0, L"yyyy-mm-dd dddd", kWide, L"1904-01-01 Friday"},
          {0.75, L"yyyy-mm-dd hh:mm", kWide, L"1904-01-01 18:00"},
          {1462, L"yyyy-mm-dd", kWide, L"1908-01-02"},
          {43890, L"yyyy-mm-dd ddd", kWide, L"2024-03-01 Fri"},
          {1.5, L"[h]:mm", kWide, L"36:00"},
          {-0.0625, L"h:mm", kWide, L"-1:30"},
          {-1, L"yyyy-mm-dd", kWide, L"-1904-01-02"},
          {-0.0625, L"h:mm;(h:mm)", kWide, L"(1:30)"},
          {2957003.5, L"yyyy-mm-dd hh:mm", kWide, L"9999-12-31 12:00"},
          {2957004, L"yyyy-mm-dd", 10, L"##########"},
          {-0.0625, L"h:mm", 4, L"####"},
      },
      DateSystem::k1904);
}

// Where Calc 7.4 reads or rounds differently from the other program, the
// other program's rules: clock times round to the second shown; "0.#" keeps
// the point after a whole number; the minus
// stays before a negative value rounded to zero; y and yyy are yy and yyyy;
// every % multiplies; A/P keeps its case.
TEST(NumberFormat, FollowsTheOtherProgramWhereCalcDiffers) {
  expectShown({
      {0.999999, L"h:mm", kWide, L"0:00"},
      {45000.999999, L"m/d/yyyy h:mm", kWide, L"3/16/2023 0:00"},
      {59.99999 / 86400, L"mm:ss.0", kWide, L"01:00.0"},
      {0.5 - 0.4 / 86400, L"h:mm:ss", kWide, L"12:00:00"},
      {0.5 - 0.6 / 86400, L"h:mm:ss", kWide, L"11:59:59"},
      {1, L"0.#", kWide, L"1."},
      {-0.001, L"0.00", kWide, L"-0.00"},
      {-0.4, L"0", kWide, L"-0"},
      {45000, L"y", kWide, L"23"},
      {45000, L"yyy", kWide, L"2023"},
      {45000, L"ddddd", kWide, L"Wednesday"},
      {45000, L"mmmmmm", kWide, L"March"},
      {0.5, L"0.0%%", kWide, L"5000.0%%"},
      {0.75, L"h A/P", kWide, L"6 P"},
      {0.25, L"h a/p", kWide, L"6 a"},
      {12345, L"00.00E+00", kWide, L"01.23E+04"},
  });
}

TEST(NumberFormat, TextsBooleansErrorsAndEmptyCellsShowAsTheyAre) {
  struct {
    CellValue value;
    const wchar_t* code;
    const wchar_t* shown;
  } cases[] = {
      {CellValue::ofText(L"abc"), L"0.00", L"abc"},
      {CellValue::ofText(L"abc"), L"0;-0;0", L"abc"},
      {CellValue::ofText(L"abc"), L"\"<\"@\">\"", L"<abc>"},
      {CellValue::ofText(L"abc"), L"0;@\"!\"", L"abc!"},
      {CellValue::ofText(L"abc"), L"0;0;0;\"fixed\"", L"fixed"},
      {CellValue::ofText(L"\u00e9t\u00e9"), L"General", L"\u00e9t\u00e9"},
      {CellValue::ofBoolean(true), L"0.00", L"TRUE"},
      {CellValue::ofBoolean(false), L"General", L"FALSE"},
      {CellValue::ofError(L"#DIV/0!"), L"0.00", L"#DIV/0!"},
      {CellValue::ofError(L"#N/A"), L"General", L"#N/A"},
      {CellValue{}, L"0.00", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(toUtf8(displayText(c.value, c.code, 2)), toUtf8(c.shown)) << toUtf8(c.code);
}

// Codes the reader does not know are shown, not refused: unknown brackets
// show nothing, stray letters and an unclosed quote show as text.
TEST(NumberFormat, MalformedCodesStillShowSomething) {
  expectShown({
      {5, L"", kWide, L"5"},
      {5, L"0\"kg", kWide, L"5kg"},
      {5, L"[Color12][DBNum1]0", kWide, L"5"},
      {5, L"[", kWide, L""},
      {5, L"0 x", kWide, L"5 x"},
      {5, L"0.00E+", kWide, L"5.00E+0"},
      {5, L"0;0;0;@;0;0", kWide, L"5"},
      {-5, L"0;", kWide, L""},
      {5, L"\\", kWide, L""},
      {1.5, L"#/", kWide, L"2/"},
      {45000, L"[$-409]mmmm", kWide, L"March"},
  });
}

// Numbers keep 15 significant digits, scaled and rounded as decimals.
TEST(NumberFormat, ExtremeMagnitudesKeepTheirDigits) {
  expectShown({
      {1e300, L"0.00E+00", kWide, L"1.00E+300"},
      {5e-324, L"0.00E+00", kWide, L"4.94E-324"},
      {1.7976931348623157e308, L"##0.0E+0", kWide, L"179.8E+306"},
      {1e20, L"?/?", kWide, L"100000000000000000000/1"},
      {1e20, L"?/4", kWide, L"400000000000000000000/4"},
      {1e20, L"# ?/?", kWide, L"100000000000000000000    "},
      {123456789.5, L"????\?/?????", kWide, L"246913579/2    "},
      {1e25, L"#,##0", kWide, L"10,000,000,000,000,000,000,000,000"},
      {0.29, L"0%", kWide, L"29%"},
      {1e-300, L"0.00", kWide, L"0.00"},
      {1e-300, L"General", kDefault, L"1E-300"},
  });
}

TEST(NumberFormat, BuiltInFormatIdsHaveTheirCodes) {
  const struct {
    int id;
    const wchar_t* code;
  } ids[] = {
      {0, L"General"}, {1, L"0"}, {2, L"0.00"}, {3, L"#,##0"}, {4, L"#,##0.00"},
      {9, L"0%"}, {10, L"0.00%"}, {11, L"0.00E+00"}, {12, L"# ?/?"}, {13, L"# ?\?/?\?"},
      {14, L"m/d/yyyy"}, {15, L"d-mmm-yy"}, {16, L"d-mmm"}, {17, L"mmm-yy"},
      {18, L"h:mm AM/PM"}, {19, L"h:mm:ss AM/PM"}, {20, L"h:mm"}, {21, L"h:mm:ss"},
      {22, L"m/d/yyyy h:mm"}, {37, L"#,##0 ;(#,##0)"}, {38, L"#,##0 ;[Red](#,##0)"},
      {39, L"#,##0.00;(#,##0.00)"}, {40, L"#,##0.00;[Red](#,##0.00)"}, {45, L"mm:ss"},
      {46, L"[h]:mm:ss"}, {47, L"mm:ss.0"}, {48, L"##0.0E+0"}, {49, L"@"},
      {5, L"General"}, {23, L"General"}, {50, L"General"}, {-1, L"General"}, {164, L"General"},
  };
  for (const auto& c : ids) EXPECT_EQ(toUtf8(excel::builtinFormatCode(c.id)), toUtf8(c.code)) << c.id;
  expectShown({
      {45000.75, excel::builtinFormatCode(22).c_str(), kWide, L"3/15/2023 18:00"},
      {45000.75, excel::builtinFormatCode(18).c_str(), kWide, L"6:00 PM"},
      {1.75, excel::builtinFormatCode(46).c_str(), kWide, L"42:00:00"},
      {-1234.5, excel::builtinFormatCode(39).c_str(), kWide, L"(1,234.50)"},
      {1234.5, excel::builtinFormatCode(37).c_str(), kWide, L"1,235 "},
  });
}

}  // namespace
