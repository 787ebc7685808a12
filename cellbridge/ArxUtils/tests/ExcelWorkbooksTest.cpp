// The module at work on the spreadsheet program: attaching, opening,
// reading and writing real workbooks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ArxUtils/ExcelUtils.h"
#include "sim/com.h"
#include "sim/excel.h"
#include "sim/host.h"
#include "sim/statusbar.h"
#include "sim/ui.h"
#include "sim/win32.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a simulated spreadsheet program with nothing running and a temporary folder named
// after the process id, so parallel runs do not collide. The subfolders a and b allow two
// workbooks with the same file name.
struct ExcelWorkbooks : ::testing::Test {
  sim::ui::ScriptedDriver ui;
  fs::path folder;

  void SetUp() override {
    sim::acad::resetHost();
    sim::ui::setDriver(&ui);
    ExcelUtils::ReleaseExcel();
    sim::excel::reset();
    folder = fs::temp_directory_path() / ("cb-excel-" + std::to_string(::getpid()));
    fs::create_directories(folder / "a");
    fs::create_directories(folder / "b");
  }
  void TearDown() override {
    ExcelUtils::ReleaseExcel();
    sim::excel::reset();
    // Counted only after the module has let go of its connection and the simulation is reset, so
    // anything above 0 is a reference that some call did not release.
    EXPECT_EQ(sim::excel::liveObjects(), 0) << "every automation object released";
    sim::ui::setDriver(nullptr);
    sim::acad::resetHost();
    fs::remove_all(folder);
  }
  CString windows(const fs::path& p) { return sim::win32::toWindowsPath(p.string()).c_str(); }

  // A workbook saved at path: B2:D4 numbered 1..9, B2 formatted, a narrow column D.
  void saveBook(const fs::path& path) {
    sim::excel::Instance user = sim::excel::start(true);
    user.newWorkbook();
    // Numbers run along each row: B2 to D2 get 1 to 3, B3 to D3 get 4 to 6, B4 to D4 get 7 to 9.
    // B2 and D4 are then overwritten, which leaves C3 = 5 and D3 = 6 for the tests to read back.
    int n = 1;
    for (const wchar_t* row : {L"2", L"3", L"4"})
      for (const wchar_t* column : {L"B", L"C", L"D"}) user.set(std::wstring(column) + row, std::to_wstring(n++));
    user.set(L"B2", L"1234.5");
    user.format(L"B2", L"#,##0.00");
    user.set(L"D4", L"123456789");
    user.width(L"D", 3);
    user.save(path.string());
    // The program is ended so that instances()[0] in the tests is the one CreateExcel started, not
    // this one.
    user.quit();
  }
};

TEST_F(ExcelWorkbooks, AttachingShowsTheRunningProgramAndTakesItsActiveSheet) {
  sim::excel::Instance user = sim::excel::start(true);
  ASSERT_TRUE(ExcelUtils::AttachToRunningExcel());
  EXPECT_TRUE(user.visible());
  EXPECT_FALSE(ExcelUtils::s_workbook.m_lpDispatch) << "no workbook open";

  user.newWorkbook();
  // Attaching again picks up the workbook that was opened since the first attach.
  ASSERT_TRUE(ExcelUtils::AttachToRunningExcel());
  EXPECT_TRUE(ExcelUtils::s_workbook.m_lpDispatch);
  EXPECT_TRUE(ExcelUtils::s_worksheet.m_lpDispatch);
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(ExcelWorkbooks, CreatedProgramIsShownAndItsVersionKept) {
  ASSERT_TRUE(ExcelUtils::CreateExcel());
  EXPECT_EQ(ExcelUtils::s_majorVersion, 16);
  ASSERT_EQ(sim::excel::instances().size(), 1u);
  EXPECT_TRUE(sim::excel::instances()[0].visible());
  EXPECT_EQ(GetForegroundWindow(), sim::excel::instances()[0].window()) << "brought to the front";
  ExcelUtils::ReleaseExcel();
  EXPECT_EQ(ExcelUtils::s_majorVersion, 0);
}

TEST_F(ExcelWorkbooks, OpenReusesTheSameFileAndRefusesAnotherOfTheSameName) {
  saveBook(folder / "a" / "Book1.xlsx");
  saveBook(folder / "b" / "Book1.xlsx");
  ASSERT_TRUE(ExcelUtils::CreateExcel());
  ASSERT_TRUE(ExcelUtils::OpenWorkbook(windows(folder / "a" / "Book1.xlsx"), 1));
  // The same path in capitals must match the open workbook, since file paths are compared without
  // regard to case.
  CString upper = windows(folder / "a" / "Book1.xlsx");
  upper.MakeUpper();
  ASSERT_TRUE(ExcelUtils::OpenWorkbook(upper, 1));
  EXPECT_EQ(sim::excel::instances()[0].workbookNames().size(), 1u) << "reused, not opened twice";

  // Same file name, different folder: the program cannot hold two open workbooks of one name, so
  // the module refuses and says so in a box.
  EXPECT_FALSE(ExcelUtils::OpenWorkbook(windows(folder / "b" / "Book1.xlsx"), 1));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text.rfind(L"A document with the name 'Book1.xlsx' is already open.", 0), 0u);

  // A missing file: the program's failure, shown as the module shows failures.
  EXPECT_FALSE(ExcelUtils::OpenWorkbook(windows(folder / "missing.xlsx"), 1));
  // Boxes accumulate over the test: one from the refused name, one from the missing file.
  EXPECT_EQ(ui.boxes().size(), 2u);
}

TEST_F(ExcelWorkbooks, RangesReadAsDisplayed) {
  saveBook(folder / "a" / "Sizes.xlsx");
  ASSERT_TRUE(ExcelUtils::CreateExcel());
  ASSERT_TRUE(ExcelUtils::OpenWorkbook(windows(folder / "a" / "Sizes.xlsx"), 1));
  ASSERT_TRUE(ExcelUtils::EnsureActiveSheet());
  CStringTable table;
  ASSERT_TRUE(ExcelUtils::ReadRange(table, L"$B$2:$D$4"));
  ASSERT_EQ(table.GetSize(), 3);
  // Cells come back as shown on the sheet, not as stored: 1234.5 under the format #,##0.00 reads
  // 1,234.50.
  EXPECT_EQ(table[0][0], CString(L"1,234.50"));
  // Table indices start at 0 at the range's top left cell, so [1][2] in B2:D4 is D3, which holds
  // 6.
  EXPECT_EQ(table[1][2], CString(L"6"));
  EXPECT_EQ(table[2][2], CString(L"###")) << "too wide for its column";
  CStringTable one;
  ASSERT_TRUE(ExcelUtils::ReadRange(one, L"$C$3"));
  EXPECT_EQ(one[0][0], CString(L"5"));
}

// The address decides which cells are read, one by one with the progress
// meter for a range, and the sheet gives their displayed texts.
TEST_F(ExcelWorkbooks, RangeAddressesGiveTheCellsRead) {
  saveBook(folder / "a" / "Sizes.xlsx");
  ASSERT_TRUE(ExcelUtils::CreateExcel());
  ASSERT_TRUE(ExcelUtils::OpenWorkbook(windows(folder / "a" / "Sizes.xlsx"), 1));
  ASSERT_TRUE(ExcelUtils::EnsureActiveSheet());
  // Drops the progress calls made so far, so that the first case counts only its own.
  sim::acad::takeProgressCalls();
  // Where cells are read, meterLast is their number plus one: 3 x 3 gives 10, and A to AB is 28
  // columns, so 3 x 28 gives 85. The address with a comma is read as the whole block from A1 to
  // D4, 4 x 4, giving 17. Three addresses succeed with an empty table, yet the meter is still
  // started and restored.
  struct Case {
    const wchar_t* address;
    BOOL read;
    size_t rows, columns;
    int meterLast;  // -1: no meter
    std::vector<std::wstring> diagonal;  // the texts of cells (0,0), (1,1), ...
  } cases[] = {
      {L"$B$2:$D$4", TRUE, 3, 3, 10, {L"1,234.50", L"5", L"###"}},
      {L"$B$2", TRUE, 1, 1, -1, {L"1,234.50"}},
      {L"$A$1:$AB$3", TRUE, 3, 28, 85, {L"", L"1,234.50", L"5"}},
      {L"$3:$5", TRUE, 0, 0, 4, {}},
      {L"$A:$C", TRUE, 0, 0, 2, {}},
      {L"$A$1:$ABC$3", TRUE, 0, 0, 1, {}},
      {L"$A$1,$C$3:$D$4", TRUE, 4, 4, 17, {L"", L"1,234.50", L"5", L"###"}},
      // Read as one cell, which the sheet refuses: the failure is shown, as every failure of a call is.
      {L":$B$2", FALSE, 0, 0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sim::win32::toUtf8(c.address));
    // Boxes are never cleared between cases, so each case compares with the count before its own
    // read.
    const size_t boxes = ui.boxes().size();
    CStringTable table;
    EXPECT_EQ(ExcelUtils::ReadRange(table, c.address), c.read);
    EXPECT_EQ(ui.boxes().size(), boxes + (c.read ? 0 : 1));
    // The address is kept in the table even when the read fails, as the last case shows.
    EXPECT_EQ(table.m_sourceAddress, CString(c.address));
    ASSERT_EQ(static_cast<size_t>(table.GetSize()), c.rows);
    for (INT_PTR r = 0; r < table.GetSize(); ++r) ASSERT_EQ(static_cast<size_t>(table[r].GetSize()), c.columns);
    // The diagonal catches a shifted row or column: in a table that starts at A1, (1,1) is B2,
    // (2,2) is C3 and (3,3) is D4.
    for (size_t i = 0; i < c.diagonal.size(); ++i) EXPECT_EQ(std::wstring(table[i][i]), c.diagonal[i]) << i;
    // Taking the calls also empties the record, so it must happen before the continue, or the next
    // case would see them too.
    const auto calls = sim::acad::takeProgressCalls();
    if (c.meterLast < 0) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().label, L"Reading Excel data ...");
    EXPECT_EQ(calls.front().first, 0);
    EXPECT_EQ(calls.front().last, c.meterLast);
    // For 9 cells that is 11 calls: the start with its label, 9 positions and the restore.
    EXPECT_EQ(calls.size(), c.rows * c.columns + 2) << "one position per cell, then the restore";
    EXPECT_EQ(calls.back().kind, sim::acad::ProgressCall::kRestore);
  }
}

TEST_F(ExcelWorkbooks, SelectionAddressOnlyForRanges) {
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  user.select(L"B2:D9");
  ASSERT_TRUE(ExcelUtils::AttachToRunningExcel());
  // The selection made as B2:D9 is reported in absolute form, the form ReadRange is given in these
  // tests. A selected chart has no address and gives an empty string.
  EXPECT_EQ(ExcelUtils::GetSelectionAddress(), CString(L"$B$2:$D$9"));
  user.select(L"chart");
  EXPECT_EQ(ExcelUtils::GetSelectionAddress(), CString());
}

TEST_F(ExcelWorkbooks, ActivateWorksheetByNameInAnyCase) {
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  user.sheet(L"Sizes");
  user.sheet(L"Sheet1");
  ASSERT_TRUE(ExcelUtils::AttachToRunningExcel());
  EXPECT_TRUE(ExcelUtils::ActivateWorksheet(L"sizes"));
  // The cell is named without a sheet, so it lands on whichever sheet is active; finding it on
  // Sizes proves that the switch reached the program itself.
  user.set(L"A1", L"x");  // typed where the program now is
  EXPECT_EQ(user.show(L"Sizes!A1")[0][0], L"x");
  EXPECT_FALSE(ExcelUtils::ActivateWorksheet(L"Other"));
  EXPECT_FALSE(ExcelUtils::ActivateWorksheet(L""));
}

TEST_F(ExcelWorkbooks, ExportWritesTheBufferInOneBlock) {
  // Starts at -1 so that the 0 expected below can only have been written by the guard.
  int atHand = -1;
  {
    ExcelInstanceGuard guard(nullptr, atHand);
    EXPECT_EQ(atHand, 0) << "nothing ran: a new program with a new workbook";
    ExcelUtils::CreateExportBuffer(2, 2);
    ExcelUtils::PutExportCell(L"width", 0, 0);
    ExcelUtils::PutExportCell(L"400", 0, 1);
    ExcelUtils::PutExportCell(L"height", 1, 0);
    ExcelUtils::PutExportCell(L"250", 1, 1);
    // Only the top left cell is given; the 2 x 2 buffer sets the extent, so it fills B2:C3 and
    // element (1,1) lands in C3.
    ExcelUtils::WriteExportBuffer(L"$B$2");
    EXPECT_TRUE(ExcelUtils::AutoFitUsedColumns());
  }
  // The sharing form leaves the program running with its workbook.
  sim::excel::Instance left = sim::excel::running();
  ASSERT_TRUE(left);
  const auto shown = left.show(L"B2:C3");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0][0], L"width");
  EXPECT_EQ(shown[1][1], L"250");
  EXPECT_TRUE(ui.boxes().empty());
}

// A guard made without arguments owns the program it starts: leaving the scope ends that program
// and also clears the module's connection.
TEST_F(ExcelWorkbooks, OwningScopeEndsItsProgram) {
  {
    ExcelInstanceGuard guard;
    EXPECT_EQ(sim::excel::instances().size(), 1u);
  }
  EXPECT_TRUE(sim::excel::instances().empty());
  EXPECT_FALSE(ExcelUtils::s_application.m_lpDispatch);
}

}  // namespace
