// Constraint parameters exported into the spreadsheet program's active
// worksheet: the block at the active cell, its columns and texts, the
// program's settings around the write, and a program started when none runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArxUtils/ExcelUtils.h"
#include "dbobjptr.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/excel.h"
#include "sim/host.h"
#include "sim/ui.h"
#include "sim/win32.h"
#include "ui/tests/host_window.h"
#include "workflows/WorksheetExport.h"
#include "excel_watch.h"
#include "linked_parameter.h"

namespace {

using workflowtest::ExcelLog;
using workflowtest::Grid;

// Dispatch ids of the two settings that the tests read or change directly through setting and
// setSetting.
constexpr DISPID kDisplayAlerts = 0x157, kEditDirectlyInCell = 0x3A1;

ExportFields fields(bool name, bool expression, bool value, bool description, bool header) {
  ExportFields f;
  f.name = name;
  f.expression = expression;
  f.value = value;
  f.description = description;
  f.header = header;
  return f;
}

CStringArrayEx chosen(std::initializer_list<const wchar_t*> names) {
  CStringArrayEx list;
  for (const wchar_t* name : names) list.Add(name);
  return list;
}

// Fixture for the export tests. The log is a member so that it outlives the test body: a watch
// registered there can still be in place until TearDown revokes it.
struct WorksheetExport : ::testing::Test {
  sim::ui::ScriptedDriver ui;
  CMDIFrameWnd frame;
  ExcelLog log;
  // Baseline for the leak check, which compares counts rather than expecting zero.
  long objectsAtStart = 0;

  void SetUp() override {
    uitest::openHost(ui, frame);
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
    sim::acad::clearCommandLineText();
    objectsAtStart = sim::excel::liveObjects();
  }
  // Runs after the test body's own Instance handles are gone. The static connection and buffer are
  // checked first, as the export left them; the live count is compared only after the revoke and
  // the reset, so that the simulated programs themselves are not counted as leaks.
  void TearDown() override {
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every object is closed again";
    EXPECT_FALSE(ExcelUtils::s_application.m_lpDispatch) << "the connection is let go of";
    EXPECT_EQ(ExcelUtils::s_exportBuffer.GetElemSize(), 0u) << "no buffer is left for the next export";
    sim::com::revokeActiveObject(workflowtest::excelClass());  // a watch put in place of the running program
    sim::excel::reset();
    EXPECT_EQ(sim::excel::liveObjects(), objectsAtStart) << "every automation object released";
    uitest::closeHost(frame);
  }

  // The user's program with a new workbook, the cell selected, watched.
  sim::excel::Instance userAt(const wchar_t* cell) {
    sim::excel::Instance user = sim::excel::start();
    user.newWorkbook();
    user.select(cell);
    // Watched last, so that making the workbook and selecting the cell leave no entries in the log
    // and its events can be compared exactly.
    workflowtest::watchRunning(log);
    return user;
  }

  // The description goes in by a second call with an empty expression, which leaves the expression
  // as it was: a parameter made with 2.5 and Depth still exports 2.5.
  static AcDbObjectId parameter(const wchar_t* name, const wchar_t* expression, const wchar_t* description = L"") {
    const AcDbObjectId id = workflowtest::linkedParameter(name, expression);
    if (*description) {
      AcString message;
      // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
      // has to return an id.
      EXPECT_EQ(setVariableExpression(id, L"", description, message), Acad::eOk);
    }
    return id;
  }
  // A value of a type the export does not know (a point, say).
  static void giveOddValue(AcDbObjectId id) {
    resbuf odd{};
    odd.restype = 1071;
    odd.resval.rlong = 12;
    AcDbEvalVariant value;
    ASSERT_EQ(value.copyFrom(&odd), Acad::eOk);
    // The pointer closes the variable when it leaves scope; one left open would fail the
    // open-objects check in TearDown.
    AcDbObjectPointer<AcDbAssocVariable> variable(id, AcDb::kForWrite);
    ASSERT_EQ(variable.openStatus(), Acad::eOk);
    variable->setValue(value);
  }

  // A setting of the running program, read through automation.
  static bool setting(DISPID id) {
    COleDispatchDriver app;
    IUnknown* running = nullptr;
    // A failed lookup is recorded here because the false returned below would look like a setting
    // that is off.
    EXPECT_EQ(GetActiveObject(workflowtest::excelClass(), nullptr, &running), S_OK);
    if (!running) return false;
    IDispatch* dispatch = nullptr;
    running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    running->Release();
    // TRUE hands the queried reference to the driver, which releases it on destruction. With the
    // Release of the IUnknown above, the count is balanced for TearDown.
    app.AttachDispatch(dispatch, TRUE);
    BOOL on = FALSE;
    app.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BOOL, &on, nullptr);
    return on != FALSE;
  }
  // Reaches whatever is registered as the active object, so with a watch in place the write goes
  // through the watch too.
  static void setSetting(DISPID id, BOOL on) {
    IUnknown* running = nullptr;
    ASSERT_EQ(GetActiveObject(workflowtest::excelClass(), nullptr, &running), S_OK);
    IDispatch* dispatch = nullptr;
    running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    running->Release();
    COleDispatchDriver app(dispatch, TRUE);
    // Describes the one argument that follows it in the variadic InvokeHelper call; the two must
    // agree in type.
    static const BYTE kParams[] = VTS_BOOL;
    app.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kParams, on);
  }
};

// The settings around the one write: off while the block goes in, back afterwards.
const std::vector<std::string> kQuietWrite = {"DisplayAlerts=0",    "EditDirectlyInCell=0", "Interactive=0", "Value",
                                              "AutoFit",            "EditDirectlyInCell=1", "Interactive=1",
                                              "DisplayAlerts=1"};

TEST_F(WorksheetExport, TheBlockStartsAtTheActiveCellWithOrWithoutItsHeader) {
  struct Case {
    bool header;
    Grid shown;  // C5:D7
  } cases[] = {
      {true, {{L"Name", L"Value"}, {L"d1", L"10"}, {L"d2", L"20"}}},
      {false, {{L"d1", L"10"}, {L"d2", L"20"}, {L"", L""}}},
  };
  // d2 depends on d1, so 20 in the Value column shows that the evaluated result is exported and
  // not the text d1*2.
  parameter(L"d1", L"10");
  parameter(L"d2", L"d1*2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header ? "header" : "no header");
    // Cleared for each case, since the comparison with kQuietWrite covers the whole log.
    log = {};
    sim::excel::Instance user = userAt(L"C5");
    ExportToWorksheet(chosen({L"d1", L"d2"}), fields(true, false, true, false, c.header));
    // Three rows are read in both cases. Without the header the block is only two rows high, so
    // row 7 must stay empty.
    EXPECT_EQ(user.show(L"C5:D7"), c.shown);
    // Four rows of two empty texts: the cells above and to the left of C5.
    EXPECT_EQ(user.show(L"A1:B4"), Grid(4, std::vector<std::wstring>(2))) << "nothing else written";
    EXPECT_EQ(log.events, kQuietWrite) << "one write of the whole block";
    EXPECT_TRUE(user.running());
    EXPECT_EQ(user.workbookNames().size(), 1u);
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(sim::acad::commandLineText(), L"");
    // The same cleanup as in TearDown, needed between the cases so that the next userAt starts and
    // watches a program of its own.
    sim::com::revokeActiveObject(workflowtest::excelClass());
    sim::excel::reset();
  }
}

TEST_F(WorksheetExport, ColumnsFollowTheSwitchedOnFieldsWithoutGapsAndCellsAreWrittenAsText) {
  parameter(L"d1", L"1234567", L"Width");
  const AcDbObjectId odd = parameter(L"d2", L"3");
  giveOddValue(odd);
  parameter(L"d3", L"d1/2");  // not chosen
  sim::excel::Instance user = userAt(L"B2");
  // Three names and three switched-on fields give a 3 by 3 block from B2 to D4. Expression is off,
  // so Value moves up directly beside Name. D2 finds d2, and the name is written as the parameter
  // spells it.
  ExportToWorksheet(chosen({L"D2", L"nowhere", L"d1"}), fields(true, false, true, true, false));
  ASSERT_EQ(log.blocks.size(), 1u);
  // The value text keeps six significant digits, so 1234567 becomes 1.23457e+06.
  EXPECT_EQ(log.blocks[0], (Grid{{L"d2", L"unknown", L""}, {L"", L"", L""}, {L"d1", L"1.23457e+06", L"Width"}}))
      << "a name is found in any case; a name no parameter has leaves its row empty";
  // Typed into a cell, 1.23457e+06 is the number 1234570; the last digit of 1234567 was already
  // lost in the text.
  EXPECT_EQ(user.show(L"B2:D4"), (Grid{{L"d2", L"unknown", L""}, {L"", L"", L""}, {L"d1", L"1234570", L"Width"}}))
      << "the program reads the text as the number it shows";
}

TEST_F(WorksheetExport, WithoutARunningProgramANewOneGetsAWorkbookAndTheBlockAtA1) {
  parameter(L"d1", L"2.5", L"Depth");
  // Must come before the export, because the program to be watched is created inside that call.
  workflowtest::watchNextCreated(log);
  ExportToWorksheet(chosen({L"d1"}), fields(true, true, false, true, true));
  const std::vector<sim::excel::Instance> running = sim::excel::instances();
  ASSERT_EQ(running.size(), 1u) << "the new program is left running";
  sim::excel::Instance program = running[0];
  EXPECT_TRUE(program.visible());
  EXPECT_EQ(program.workbookNames().size(), 1u);
  EXPECT_EQ(program.show(L"A1:C2"), (Grid{{L"Name", L"Expression", L"Description"}, {L"d1", L"2.5", L"Depth"}}));
  EXPECT_EQ(log.events, kQuietWrite);
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(WorksheetExport, TheProgramsSettingsComeBackAfterAWriteToAProtectedSheetFails) {
  parameter(L"d1", L"10");
  sim::excel::Instance user = userAt(L"A1");
  setSetting(kDisplayAlerts, FALSE);  // the user's own choice, kept
  user.protect();
  // Drops what setSetting and protect may have logged, leaving only the export's own events.
  log = {};
  ExportToWorksheet(chosen({L"d1"}), fields(true, true, false, false, false));
  EXPECT_EQ(user.show(L"A1:B1"), Grid({{L"", L""}})) << "the sheet refused the block";
  // The fitting is still tried after the write has failed, so each of the two reports its own box.
  ASSERT_EQ(ui.boxes().size(), 2u) << "the refused write, then the refused fitting";
  for (const auto& box : ui.boxes()) {
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(box.text.empty()) << sim::win32::toUtf8(box.text);
  }
  // The earlier state is put back, not a fixed one: alerts were off before the export, so the last
  // event is DisplayAlerts=0 where kQuietWrite ends with 1.
  EXPECT_FALSE(setting(kDisplayAlerts));
  EXPECT_TRUE(setting(kEditDirectlyInCell));
  EXPECT_TRUE(user.interactive());
  EXPECT_EQ(log.events, (std::vector<std::string>{"DisplayAlerts=0", "EditDirectlyInCell=0", "Interactive=0", "Value",
                                                  "AutoFit", "EditDirectlyInCell=1", "Interactive=1",
                                                  "DisplayAlerts=0"}));
}

TEST_F(WorksheetExport, WithEveryFieldOffTheProgramIsNotTouched) {
  parameter(L"d1", L"10");
  userAt(L"A1");
  // The header flag alone gives no column, so the export ends before making a single call to the
  // program.
  ExportToWorksheet(chosen({L"d1"}), fields(false, false, false, false, true));
  EXPECT_EQ(log.calls, 0);
  EXPECT_EQ(sim::excel::instances().size(), 1u);
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(WorksheetExport, WhenNoProgramCanBeStartedTheUserIsToldAndNothingElseHappens) {
  parameter(L"d1", L"10");
  sim::com::unregisterClass(workflowtest::excelClass());
  ExportToWorksheet(chosen({L"d1"}), fields(true, true, true, false, false));
  // Asserted as fatal because the next line indexes the second box.
  ASSERT_EQ(ui.boxes().size(), 2u) << "the failed start, then the missing instance";
  EXPECT_EQ(ui.boxes()[1].text, L"Failed to get an instance of Excel!");
  EXPECT_TRUE(sim::excel::instances().empty());
  sim::excel::reset();  // the program's class again
}

}  // namespace
