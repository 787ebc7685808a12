/*
 * Checks how one "path*sheet*cell[*date]" text becomes a link record, using a scratch folder
 * mapped as drive C: with real files in it. Accepted texts are judged by the filled fields and an
 * empty command line, incomplete ones by a silent refusal, and missing workbooks by the exact line
 * printed. The last test parses a list of texts in a loop and gathers the accepted records in the
 * array.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "links/LinkedParameterXlsInfo.h"
#include "sim/com.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

namespace fs = std::filesystem;

// A drawing C:\plans\site.dwg on a drive of its own, with workbooks beside it
// and in C:\Data.
struct WorkbookExpressions : ::testing::Test {
  fs::path root;
  void SetUp() override {
    sim::acad::resetHost();
    char pattern[] = "/tmp/cb-links-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    fs::create_directories(root / "plans");
    fs::create_directories(root / "Data");
    std::ofstream(root / "plans" / "Sizes.xlsx") << "x";
    // Both folders hold a file of the same name, so only the resolved path tells which of the two
    // was meant.
    std::ofstream(root / "Data" / "Sizes.xlsx") << "x";
    sim::win32::mapDrive(L'C', root.string());
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    sim::acad::resetHost();
    sim::win32::unmapDrive(L'C');
    // The date test switches the user's locale; left in place, it would change how later tests
    // read their dates.
    sim::com::resetUserDefaultLocale();
    fs::remove_all(root);
  }
};

// Relative paths start from C:\plans. In "sub\..\..\Data\.\Sizes.xlsx" the first ".." cancels
// "sub", the second leaves "plans" and the dot drops out, which gives C:\Data\Sizes.xlsx although
// no folder "sub" exists. An absolute path is kept as written, forward slashes included. A run of
// asterisks separates like a single one, and leading or trailing ones add no field.
TEST_F(WorkbookExpressions, AcceptedWithThePathMadeAbsolute) {
  struct Case {
    const wchar_t* text;
    const wchar_t* path;
    const wchar_t* sheet;
    const wchar_t* cell;
  } cases[] = {
      {L"Sizes.xlsx*Sheet1*$C$7", L"C:\\plans\\Sizes.xlsx", L"Sheet1", L"$C$7"},
      {L".\\Sizes.xlsx*Sheet1*$C$7", L"C:\\plans\\Sizes.xlsx", L"Sheet1", L"$C$7"},
      {L"..\\Data\\Sizes.xlsx*Sheet 2*Total", L"C:\\Data\\Sizes.xlsx", L"Sheet 2", L"Total"},
      {L"sub\\..\\..\\Data\\.\\Sizes.xlsx*S*A1", L"C:\\Data\\Sizes.xlsx", L"S", L"A1"},
      {L"C:\\Data\\Sizes.xlsx*Sheet1*$C$7", L"C:\\Data\\Sizes.xlsx", L"Sheet1", L"$C$7"},
      {L"C:/Data/Sizes.xlsx*Sheet1*$C$7", L"C:/Data/Sizes.xlsx", L"Sheet1", L"$C$7"},
      {L"**Sizes.xlsx***Sheet1*$C$7**", L"C:\\plans\\Sizes.xlsx", L"Sheet1", L"$C$7"},
  };
  for (const Case& c : cases) {
    CLinkedParameterXlsInfo info;
    ASSERT_TRUE(info.parseWorkbookCellExpression(c.text)) << c.text;
    EXPECT_STREQ(info.m_workbookPath, c.path) << c.text;
    EXPECT_STREQ(info.m_sheet, c.sheet) << c.text;
    EXPECT_STREQ(info.m_cell, c.cell) << c.text;
    EXPECT_EQ(info.m_date.GetStatus(), COleDateTime::valid) << "no date field: the new record's date";
    EXPECT_EQ(info.m_date.m_dt, 0.0);
  }
  EXPECT_EQ(sim::acad::commandLineText(), L"");
}

// Empty fields are dropped before counting, so "Sizes.xlsx**$C$7" has two fields and not three. A
// table reference holds no asterisk and counts as one field. It is refused without a message, so a
// caller can try any stored link here.
TEST_F(WorkbookExpressions, MissingFieldsAreRejectedSilently) {
  for (const wchar_t* text : {L"", L"*", L"***", L"Sizes.xlsx", L"Sizes.xlsx*Sheet1", L"Sizes.xlsx**$C$7",
                              L"Sizes.xlsx*Sheet1**", L"Table(2A3).$B$4"}) {
    CLinkedParameterXlsInfo info;
    EXPECT_FALSE(info.parseWorkbookCellExpression(text)) << text;
  }
  CLinkedParameterXlsInfo info;
  // The result is known from the loop above; what matters here is what a refused text leaves in
  // the record.
  info.parseWorkbookCellExpression(L"Sizes.xlsx**$C$7");
  EXPECT_STREQ(info.m_sheet, L"$C$7") << "the empty field is not counted";
  EXPECT_STREQ(info.m_cell, L"");
  EXPECT_EQ(sim::acad::commandLineText(), L"");
}

// The message gives the resolved path and not the text as stored, so a user can see where the
// workbook was looked for. A date in the fourth field changes nothing about that.
TEST_F(WorkbookExpressions, AMissingWorkbookIsNamedInFullAndSkipped) {
  // With "C:\plans\" before it and ".xlsx" after it, the resolved path has 9+300+5 = 314
  // characters, more than the 260 of MAX_PATH.
  const std::wstring longName(300, L'x');
  const std::wstring longRelative = longName + L".xlsx*Sheet1*A1";
  struct Case {
    std::wstring text;
    std::wstring printed;
  } cases[] = {
      {L"C:\\Missing.xlsx*Sheet1*A1", L"\nCannot find C:\\Missing.xlsx. Skip it."},
      {L"..\\Missing.xlsx*Sheet1*A1*12/31/2024", L"\nCannot find C:\\Missing.xlsx. Skip it."},
      {L"Missing.xlsx*Sheet1*A1", L"\nCannot find C:\\plans\\Missing.xlsx. Skip it."},
      // Resolved beyond the path limit: not found, named as far as it was made.
      {longRelative, L"\nCannot find C:\\plans\\" + longName + L".xlsx. Skip it."},
  };
  for (const Case& c : cases) {
    sim::acad::clearCommandLineText();
    CLinkedParameterXlsInfo info;
    // Each case has a line to print, so false is expected throughout.
    EXPECT_EQ(info.parseWorkbookCellExpression(c.text.c_str()), c.printed.empty()) << c.text;
    EXPECT_EQ(sim::acad::commandLineText(), c.printed) << c.text;
  }
}

// An unsaved drawing has no folder to resolve against. The rest of the message depends on the path
// made without one, so only its beginning is checked.
TEST_F(WorkbookExpressions, ARelativePathOfADrawingNeverSavedIsNotFound) {
  sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"");
  sim::acad::clearCommandLineText();
  CLinkedParameterXlsInfo info;
  EXPECT_FALSE(info.parseWorkbookCellExpression(L"Sizes.xlsx*Sheet1*A1"));
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(sim::acad::commandLineText().rfind(L"\nCannot find ", 0), 0u) << sim::win32::toUtf8(sim::acad::commandLineText());
}

// An unreadable date marks m_date invalid but does not refuse the link. The two failures differ in
// value: "tomorrow" is no date at all and leaves 0.0, while the year 10000 lies beyond the last
// year COleDateTime can hold and gives -1.0.
TEST_F(WorkbookExpressions, TheFourthFieldIsADateInTheUsersLocale) {
  struct Case {
    const wchar_t* date;
    COleDateTime::DateTimeStatus status;
    double value;
  } cases[] = {
      {L"12/31/2024 10:00", COleDateTime::valid, COleDateTime(2024, 12, 31, 10, 0, 0).m_dt},
      {L"2024-01-02", COleDateTime::valid, COleDateTime(2024, 1, 2, 0, 0, 0).m_dt},
      {L"tomorrow", COleDateTime::invalid, 0.0},
      {L"12/31/10000", COleDateTime::invalid, -1.0},
  };
  for (const Case& c : cases) {
    CLinkedParameterXlsInfo info;
    // The fifth field shows that whatever follows the date is passed over.
    const CString text = CString(L"Sizes.xlsx*Sheet1*$C$7*") + c.date + L"*ignored";
    EXPECT_TRUE(info.parseWorkbookCellExpression(text)) << c.date << ": the date never decides";
    EXPECT_EQ(info.m_date.GetStatus(), c.status) << c.date;
    EXPECT_EQ(info.m_date.m_dt, c.value) << c.date;
  }
  // With the day first, 02/01/2024 is 2 January; read month first it would be 1 February.
  ASSERT_TRUE(sim::com::setUserDefaultLocale(0x0809));
  CLinkedParameterXlsInfo british;
  EXPECT_TRUE(british.parseWorkbookCellExpression(L"Sizes.xlsx*Sheet1*$C$7*02/01/2024"));
  EXPECT_EQ(british.m_date.m_dt, COleDateTime(2024, 1, 2, 0, 0, 0).m_dt) << "day first";
}

// The loader's way: each stored expression parsed into a record, the
// accepted ones added to the set, which keeps them in that order.
TEST_F(WorkbookExpressions, TheSetHoldsTheAcceptedLinksInTheOrderAdded) {
  // The second text fails for its missing workbook and the third for its missing cell. The first
  // and the last name the same cell, and both are kept: the set does not merge duplicates.
  const struct {
    const wchar_t* text;
    const wchar_t* name;
  } stored[] = {
      {L"..\\Data\\Sizes.xlsx*Totals*Width", L"width"},
      {L"Missing.xlsx*Sheet1*A1", L"gone"},
      {L"Sizes.xlsx*Sheet1", L"incomplete"},
      {L".\\Sizes.xlsx*Sheet1*$C$7", L"depth"},
      {L"C:\\Data\\Sizes.xlsx*Totals*Width", L"again"},
  };
  CLinkedParameterXlsInfoArray links;
  for (const auto& s : stored) {
    CLinkedParameterXlsInfo record;
    if (!record.parseWorkbookCellExpression(s.text)) continue;
    // The expression does not carry the name, so the caller fills it in after a successful parse.
    record.m_name = s.name;
    // The array stores a copy, so the record may go out of scope at the end of the turn.
    links.Add(record);
  }
  const struct {
    const wchar_t* name;
    const wchar_t* path;
    const wchar_t* sheet;
    const wchar_t* cell;
  } expected[] = {
      {L"width", L"C:\\Data\\Sizes.xlsx", L"Totals", L"Width"},
      {L"depth", L"C:\\plans\\Sizes.xlsx", L"Sheet1", L"$C$7"},
      {L"again", L"C:\\Data\\Sizes.xlsx", L"Totals", L"Width"},
  };
  ASSERT_EQ(links.GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(links[i].m_name, expected[i].name) << i;
    EXPECT_STREQ(links[i].m_workbookPath, expected[i].path) << i;
    EXPECT_STREQ(links[i].m_sheet, expected[i].sheet) << i;
    EXPECT_STREQ(links[i].m_cell, expected[i].cell) << i;
    EXPECT_TRUE(links[i].m_value.isEmpty()) << "read later, by the update";
  }
  // Only the missing workbook is named; the incomplete text was passed over silently.
  EXPECT_EQ(sim::acad::commandLineText(), L"\nCannot find C:\\plans\\Missing.xlsx. Skip it.");
}

}  // namespace
