// The connection to the spreadsheet program and what it reads and writes.
#include <gtest/gtest.h>

#include <string>

#include "ArxUtils/ExcelUtils.h"
#include "sim/com.h"
#include "sim/host.h"
#include "sim/ui.h"
#include "sim/win32.h"

namespace {

// The connection under test sits in static members of ExcelUtils, which outlive a test, so it is
// released both before and after each one. The driver pointer is cleared at the end because ui is
// destroyed with the fixture.
struct ExcelConnection : ::testing::Test {
  sim::ui::ScriptedDriver ui;
  void SetUp() override {
    sim::acad::resetHost();
    sim::ui::setDriver(&ui);
    ExcelUtils::ReleaseExcel();
  }
  void TearDown() override {
    ExcelUtils::ReleaseExcel();
    sim::ui::setDriver(nullptr);
    sim::acad::resetHost();
  }
  static bool empty() {
    return !ExcelUtils::s_application.m_lpDispatch && !ExcelUtils::s_workbook.m_lpDispatch &&
           !ExcelUtils::s_worksheet.m_lpDispatch;
  }
};

TEST_F(ExcelConnection, NothingRunningMeansNoConnectionAndNoMessage) {
  EXPECT_FALSE(ExcelUtils::AttachToRunningExcel());
  EXPECT_FALSE(ExcelUtils::AttachToWorkbook(L"C:\\data\\sizes.xlsx"));
  EXPECT_TRUE(empty());
  EXPECT_TRUE(ui.boxes().empty());
  ExcelUtils::ReleaseExcel();
  EXPECT_EQ(ExcelUtils::s_majorVersion, 0);
  EXPECT_FALSE(ExcelUtils::OpenWorkbook(L"", 0));
  EXPECT_TRUE(ui.boxes().empty());
}

// The first code has a system text, which opens the box. The second has none, so the box names the
// code in hexadecimal instead.
TEST_F(ExcelConnection, FailuresShowTheSystemTextOrNameTheCode) {
  ExcelUtils::ShowOleError(static_cast<SCODE>(0x80070002));
  ExcelUtils::ShowOleError(static_cast<SCODE>(0x80041234));
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[0].text.rfind(L"The system cannot find the file specified.", 0), 0u);
  EXPECT_EQ(ui.boxes()[0].type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
  const std::wstring fallback = ui.boxes()[1].text;
  // Only the start and the tail of the fallback are matched, letter for letter; what stands
  // between the brackets is left open.
  EXPECT_EQ(fallback.rfind(L"\nExcelUtils(", 0), 0u) << sim::win32::toUtf8(fallback);
  EXPECT_NE(fallback.find(L"): OLE Execption caught: SCODE = 80041234"), std::wstring::npos)
      << sim::win32::toUtf8(fallback);
}

// A buffer of 2 rows and 3 columns takes rows 0 to 1 and columns 0 to 2. Row 2, column 3 and row
// -1 each miss by one and are dropped without a message.
TEST_F(ExcelConnection, ExportBufferTakesCellsWithinItsBounds) {
  ExcelUtils::PutExportCell(L"no buffer yet", 0, 0);  // nothing to put it in
  ExcelUtils::CreateExportBuffer(2, 3);
  ExcelUtils::PutExportCell(L"width", 0, 0);
  ExcelUtils::PutExportCell(L"400", 1, 2);
  ExcelUtils::PutExportCell(L"outside", 2, 0);
  ExcelUtils::PutExportCell(L"outside", 0, 3);
  ExcelUtils::PutExportCell(L"outside", -1, 0);
  // Indices are row, then column. GetElement hands out a copy of the string, which the test must
  // free.
  long at[2] = {1, 2};
  BSTR text = nullptr;
  ExcelUtils::s_exportBuffer.GetElement(at, &text);
  EXPECT_EQ(std::wstring(text ? text : L""), L"400");
  SysFreeString(text);
  // Written (to no sheet: the call is skipped) and emptied, so the next export starts afresh.
  ExcelUtils::WriteExportBuffer(L"$A$1");
  // An element size of 0 shows that the array was cleared; the second write then finds nothing to
  // send and stays silent.
  EXPECT_EQ(ExcelUtils::s_exportBuffer.GetElemSize(), 0u);
  ExcelUtils::WriteExportBuffer(L"$A$1");
  EXPECT_TRUE(ui.boxes().empty());
}

}  // namespace
