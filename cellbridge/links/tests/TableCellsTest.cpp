// Reading table cells through table-cell references.
#include <gtest/gtest.h>

#include <memory>

#include "ArxUtils/ArxUtils.h"
#include "cbtest/test_drawing.h"
#include "dbtable.h"
#include "links/TableCells.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

using cbtest::hex;

// A 3 x 2 table whose cells hold plain and formatted texts, and a line.
struct TableCells : ::testing::Test {
  AcDbDatabase* db = nullptr;
  AcDbObjectId table, line;
  void SetUp() override {
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
    db = acdbHostApplicationServices()->workingDatabase();
    auto* t = new AcDbTable;
    t->setNumRows(3);
    t->setNumColumns(2);
    t->setTextString(1, 1, L"12.5");
    t->setTextString(2, 0, L"{\\fArial|b1;\\C1;40}");
    ASSERT_EQ(addToCurrentSpace(t, db), Acad::eOk);
    table = t->objectId();
    t->close();
    line = cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    EXPECT_TRUE(sim::acad::openObjects().empty());
    sim::acad::resetHost();
  }
  std::wstring ref(AcDbObjectId id, const wchar_t* cell) { return L"Table(" + hex(id) + L")." + cell; }
};

TEST_F(TableCells, ReferencesResolveToThePlainCellText) {
  struct Case {
    std::wstring reference;
    bool found;
    const wchar_t* text;
  } cases[] = {
      {ref(table, L"$B$2"), true, L"12.5"},
      {L"=" + ref(table, L"$A$3") + L"+1", true, L"40"},  // formatting left out, text around ignored
      {ref(table, L"$A$1"), true, L""},
      {ref(table, L"$C$1"), false, nullptr},  // beyond the last column
      {ref(table, L"$A$4"), false, nullptr},  // beyond the last row
      {ref(table, L"$A$0"), false, nullptr},  // row 0 is not looked up
      {ref(table, L"B2"), false, nullptr},
      {ref(line, L"$A$1"), false, nullptr},  // not a table: no text, no message
      {L"", false, nullptr},
  };
  for (const Case& c : cases) {
    CString text = L"unchanged";
    EXPECT_EQ(getTableCellText(c.reference.c_str(), text), c.found) << sim::win32::toUtf8(c.reference);
    if (c.found) {
      EXPECT_STREQ(text, c.text);
    }
  }
  EXPECT_EQ(sim::acad::commandLineText(), L"");
}

TEST_F(TableCells, AnUnknownHandleIsReported) {
  CString text;
  EXPECT_FALSE(getTableCellText(L"Table(FFFFF).$A$1", text));
  EXPECT_EQ(sim::acad::commandLineText(), L"\nERROR: Could not translate handle to objectId (eUnknownHandle)");
}

}  // namespace
