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
    std::ofstream(root / "Data" / "Sizes.xlsx") << "x";
    sim::win32::mapDrive(L'C', root.string());
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    sim::acad::resetHost();
    sim::win32::unmapDrive(L'C');
    sim::com::resetUserDefaultLocale();
    fs::remove_all(root);
  }
};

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

TEST_F(WorkbookExpressions, MissingFieldsAreRejectedSilently) {
  for (const wchar_t* text : {L"", L"*", L"***", L"Sizes.xlsx", L"Sizes.xlsx*Sheet1", L"Sizes.xlsx**$C$7",
                              L"Sizes.xlsx*Sheet1**", L"Table(2A3).$B$4"}) {
    CLinkedParameterXlsInfo info;
    EXPECT_FALSE(info.parseWorkbookCellExpression(text)) << text;
  }
  CLinkedParameterXlsInfo info;
  info.parseWorkbookCellExpression(L"Sizes.xlsx**$C$7");
  EXPECT_STREQ(info.m_sheet, L"$C$7") << "the empty field is not counted";
  EXPECT_STREQ(info.m_cell, L"");
  EXPECT_EQ(sim::acad::commandLineText(), L"");
}

TEST_F(WorkbookExpressions, AMissingWorkbookIsNamedInFullAndSkipped) {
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
    EXPECT_EQ(info.parseWorkbookCellExpression(c.text.c_str()), c.printed.empty()) << c.text;
    EXPECT_EQ(sim::acad::commandLineText(), c.printed) << c.text;
  }
}

TEST_F(WorkbookExpressions, ARelativePathOfADrawingNeverSavedIsNotFound) {
  sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"");
  sim::acad::clearCommandLineText();
  CLinkedParameterXlsInfo info;
  EXPECT_FALSE(info.parseWorkbookCellExpression(L"Sizes.xlsx*Sheet1*A1"));
  EXPECT_EQ(sim::acad::commandLineText().rfind(L"\nCannot find ", 0), 0u) << sim::win32::toUtf8(sim::acad::commandLineText());
}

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
    const CString text = CString(L"Sizes.xlsx*Sheet1*$C$7*") + c.date + L"*ignored";
    EXPECT_TRUE(info.parseWorkbookCellExpression(text)) << c.date << ": the date never decides";
    EXPECT_EQ(info.m_date.GetStatus(), c.status) << c.date;
    EXPECT_EQ(info.m_date.m_dt, c.value) << c.date;
  }
  ASSERT_TRUE(sim::com::setUserDefaultLocale(0x0809));
  CLinkedParameterXlsInfo british;
  EXPECT_TRUE(british.parseWorkbookCellExpression(L"Sizes.xlsx*Sheet1*$C$7*02/01/2024"));
  EXPECT_EQ(british.m_date.m_dt, COleDateTime(2024, 1, 2, 0, 0, 0).m_dt) << "day first";
}

TEST(LinkRecord, NewRecordsAndCopies) {
  CLinkedParameterXlsInfo fresh;
  EXPECT_TRUE(fresh.m_objectId.isNull());
  EXPECT_TRUE(fresh.m_name.isEmpty());
  EXPECT_TRUE(fresh.m_value.isEmpty());
  EXPECT_TRUE(fresh.m_workbookPath.IsEmpty() && fresh.m_sheet.IsEmpty() && fresh.m_cell.IsEmpty());
  EXPECT_EQ(fresh.m_date.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(fresh.m_date.m_dt, 0.0);
  EXPECT_EQ(fresh.m_isBlockProperty, 0);

  AcDbDatabase db;
  CLinkedParameterXlsInfo original;
  original.m_objectId = db.modelSpaceId();
  original.m_name = L"Width";
  original.m_value = L"12.5";
  original.m_workbookPath = L"C:\\Data\\Sizes.xlsx";
  original.m_sheet = L"Sheet1";
  original.m_cell = L"$C$7";
  original.m_date = COleDateTime(2024, 12, 31, 10, 0, 0);
  original.m_isBlockProperty = 1;

  CLinkedParameterXlsInfoArray links;
  EXPECT_EQ(links.Add(original), 0);
  EXPECT_EQ(links.Add(fresh), 1);
  original.m_name = L"Changed";
  original.m_workbookPath.Empty();
  const CLinkedParameterXlsInfo& kept = links[0];
  EXPECT_EQ(kept.m_objectId, db.modelSpaceId());
  EXPECT_EQ(kept.m_name, L"Width") << "a copy owns its texts";
  EXPECT_EQ(kept.m_value, L"12.5");
  EXPECT_STREQ(kept.m_workbookPath, L"C:\\Data\\Sizes.xlsx");
  EXPECT_STREQ(kept.m_sheet, L"Sheet1");
  EXPECT_STREQ(kept.m_cell, L"$C$7");
  EXPECT_EQ(kept.m_date, COleDateTime(2024, 12, 31, 10, 0, 0));
  EXPECT_EQ(kept.m_isBlockProperty, 1);
  EXPECT_EQ(links[1].m_isBlockProperty, 0);
  EXPECT_EQ(links.GetSize(), 2);

  bool refused = false;
  try {
    links.GetAt(2);
  } catch (CInvalidArgException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused) << "an index outside the set";
  links.RemoveAll();
  EXPECT_EQ(links.GetSize(), 0);
}

}  // namespace
