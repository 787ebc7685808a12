// The connection to the spreadsheet program and what it reads and writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArxUtils/ExcelUtils.h"
#include "sim/com.h"
#include "sim/host.h"
#include "sim/statusbar.h"
#include "sim/ui.h"
#include "sim/win32.h"

namespace {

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

TEST_F(ExcelConnection, FailuresShowTheSystemTextOrNameTheCode) {
  ExcelUtils::ShowOleError(static_cast<SCODE>(0x80070002));
  ExcelUtils::ShowOleError(static_cast<SCODE>(0x80041234));
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[0].text.rfind(L"The system cannot find the file specified.", 0), 0u);
  EXPECT_EQ(ui.boxes()[0].type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
  const std::wstring fallback = ui.boxes()[1].text;
  EXPECT_EQ(fallback.rfind(L"\nExcelUtils(", 0), 0u) << sim::win32::toUtf8(fallback);
  EXPECT_NE(fallback.find(L"): OLE Execption caught: SCODE = 80041234"), std::wstring::npos)
      << sim::win32::toUtf8(fallback);
}

// Without a worksheet the calls are skipped: what is read is empty, but the
// reading follows the address rules, cell by cell, with its progress meter.
TEST_F(ExcelConnection, RangeAddressesGiveTheCellsRead) {
  struct Case {
    const wchar_t* address;
    size_t rows, columns;
    int meterLast;  // -1: no meter
  } cases[] = {
      {L"$B$2:$D$4", 3, 3, 10}, {L"$B$2", 1, 1, -1},          {L"$A$1:$AB$3", 3, 28, 85},
      {L"$3:$5", 0, 0, 4},       {L"$A:$C", 0, 0, 2},           {L"$A$1:$ABC$3", 0, 0, 1},
      {L"$A$1,$C$3:$D$4", 4, 4, 17}, {L":$B$2", 1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sim::win32::toUtf8(c.address));
    CStringTable table;
    EXPECT_TRUE(ExcelUtils::ReadRange(table, c.address));
    EXPECT_EQ(table.m_sourceAddress, CString(c.address));
    ASSERT_EQ(static_cast<size_t>(table.GetSize()), c.rows);
    for (INT_PTR r = 0; r < table.GetSize(); ++r) EXPECT_EQ(static_cast<size_t>(table[r].GetSize()), c.columns);
    const auto calls = sim::acad::takeProgressCalls();
    if (c.meterLast < 0) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().label, L"Reading Excel data ...");
    EXPECT_EQ(calls.front().first, 0);
    EXPECT_EQ(calls.front().last, c.meterLast);
    EXPECT_EQ(calls.size(), c.rows * c.columns + 2) << "one position per cell, then the restore";
    EXPECT_EQ(calls.back().kind, sim::acad::ProgressCall::kRestore);
  }
}

TEST_F(ExcelConnection, ExportBufferTakesCellsWithinItsBounds) {
  ExcelUtils::PutExportCell(L"no buffer yet", 0, 0);  // nothing to put it in
  ExcelUtils::CreateExportBuffer(2, 3);
  ExcelUtils::PutExportCell(L"width", 0, 0);
  ExcelUtils::PutExportCell(L"400", 1, 2);
  ExcelUtils::PutExportCell(L"outside", 2, 0);
  ExcelUtils::PutExportCell(L"outside", 0, 3);
  ExcelUtils::PutExportCell(L"outside", -1, 0);
  long at[2] = {1, 2};
  BSTR text = nullptr;
  ExcelUtils::s_exportBuffer.GetElement(at, &text);
  EXPECT_EQ(std::wstring(text ? text : L""), L"400");
  SysFreeString(text);
  // Written (to no sheet: the call is skipped) and emptied, so the next export starts afresh.
  ExcelUtils::WriteExportBuffer(L"$A$1");
  EXPECT_EQ(ExcelUtils::s_exportBuffer.GetElemSize(), 0u);
  ExcelUtils::WriteExportBuffer(L"$A$1");
  EXPECT_TRUE(ui.boxes().empty());
}

}  // namespace
