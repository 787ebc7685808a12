// The export and import commands as the user runs them: their options
// dialogs, the destination chosen, the import's confirmation, and what is
// printed however the work went.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArxUtils/ExcelUtils.h"
#include "app/Commands.h"
#include "cbtest/typed_input.h"
#include "dbobjptr.h"
#include "dbtable.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/editor.h"
#include "sim/excel.h"
#include "sim/host.h"
#include "sim/ui.h"
#include "sim/win32.h"
#include "ui/tests/ui_fixture.h"
#include "excel_watch.h"
#include "linked_parameter.h"

namespace {

using workflowtest::ExcelLog;
using workflowtest::Grid;

// Most tests compare the whole command line text with these, so one more printed message, or the
// same line printed twice, fails them.
const std::wstring kExported = L"\nSuccessfully export the constraint parameters.";
const std::wstring kImported = L"\nImport the constraint parameters successfully.";

// Runs each test in a new drawing with dialogs answered from a script; whatever a test queues must
// be used up by the time TearDown checks it.
struct ParameterCommands : ::testing::Test {
  sim::ui::ScriptedDriver ui;
  CMDIFrameWnd frame;
  ExcelLog log;
  AcDbDatabase* db = nullptr;

  void SetUp() override {
    uitest::attachModuleResources();
    uitest::openHost(ui, frame);
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
    db = acdbHostApplicationServices()->workingDatabase();
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    // The input source may be a local of the test body, already destroyed here, so the pointer is
    // dropped before anything else runs.
    sim::acad::setInputSource(nullptr);
    EXPECT_TRUE(ui.dialogErrors().empty()) << (ui.dialogErrors().empty() ? "" : uitest::utf8(ui.dialogErrors()[0]));
    EXPECT_EQ(ui.pendingDialogLines(), 0u) << "every dialog line was taken";
    EXPECT_EQ(ui.pendingAnswers(), 0u);
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every object is closed again";
    EXPECT_FALSE(ExcelUtils::s_application.m_lpDispatch) << "the connection is let go of";
    // An export attaches to a running program, so this one must not stay registered for the next
    // test to find.
    sim::com::revokeActiveObject(workflowtest::excelClass());
    sim::excel::reset();
    uitest::closeHost(frame);
  }

  void lines(std::initializer_list<const wchar_t*> dialogLines) {
    for (const wchar_t* line : dialogLines) ui.pushDialogLine(line);
  }
  // The selected cell becomes the active cell, where ExportToWorksheet puts the top left of its
  // block.
  sim::excel::Instance userAt(const wchar_t* cell) {
    sim::excel::Instance user = sim::excel::start();
    user.newWorkbook();
    user.select(cell);
    workflowtest::watchRunning(log);
    return user;
  }
  int tableCount() {
    int count = 0;
    AcDbObjectPointer<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    EXPECT_EQ(space->newIterator(it), Acad::eOk);
    for (; it && !it->done(); it->step()) {
      AcDbObjectId id;
      if (it->getEntityId(id) == Acad::eOk && id.objectClass() == AcDbTable::desc()) ++count;
    }
    // The iterator belongs to the caller once newIterator has handed it out.
    delete it;
    return count;
  }
  static std::wstring expressionOf(const wchar_t* name) {
    AcDbObjectId id;
    // Passing false keeps the lookup from creating the parameter. An empty result means it was not
    // found, "?" that it could not be opened.
    if (getVariableByName(acdbHostApplicationServices()->workingDatabase()->currentSpaceId(), name, false, id) !=
        Acad::eOk)
      return L"";
    AcDbObjectPointer<AcDbAssocVariable> variable(id, AcDb::kForRead);
    return variable.openStatus() == Acad::eOk ? variable->expression().kwszPtr() : L"?";
  }
};

TEST_F(ParameterCommands, ExportWritesTheTickedParametersToTheChosenDestination) {
  workflowtest::linkedParameter(L"b", L"2");
  workflowtest::linkedParameter(L"A", L"1");
  workflowtest::linkedParameter(L"c", L"3");

  sim::excel::Instance user = userAt(L"B2");
  lines({L"click 114", L"check 139 on", L"check 107 off", L"check 100:b off", L"click 1"});
  CmdExportParameters();
  // The row comes from the place in the list of chosen names, not from the order of creation: A is
  // 0 and c is 1, each moved down by the title row, so from B2 they land in rows 3 and 4. Row 5 is
  // included to show that b left nothing behind.
  EXPECT_EQ(user.show(L"B2:C5"), (Grid{{L"Name", L"Value"}, {L"A", L"1"}, {L"c", L"3"}, {L"", L""}}))
      << "the ticked parameters in the list's order, sorted by name";
  EXPECT_EQ(sim::acad::commandLineText(), kExported);
  EXPECT_EQ(tableCount(), 0);

  sim::acad::clearCommandLineText();
  cbtest::TypedLines typed({L"5,5"});
  sim::acad::setInputSource(&typed);
  lines({L"click 113", L"click 1"});
  CmdExportParameters();
  EXPECT_EQ(tableCount(), 1);
  EXPECT_EQ(log.blocks.size(), 1u) << "the worksheet is not written again";
  // Only the end is compared, since asking for the typed point may print text first.
  const std::wstring text = sim::acad::commandLineText();
  EXPECT_EQ(text.substr(text.size() - kExported.size()), kExported);
}

// ExportToWorksheet returns before it attaches to the program when no column is switched on, and
// it returns nothing that tells the command so.
TEST_F(ParameterCommands, WithEveryFieldOffNothingIsExportedButTheCommandStillSaysItDid) {
  workflowtest::linkedParameter(L"d1", L"1");
  userAt(L"A1");
  for (const wchar_t* destination : {L"click 113", L"click 114"}) {
    sim::acad::clearCommandLineText();
    lines({destination, L"check 106 off", L"check 107 off", L"check 108 off", L"check 109 off", L"click 1"});
    CmdExportParameters();
    EXPECT_EQ(sim::acad::commandLineText(), kExported);
  }
  EXPECT_EQ(log.calls, 0) << "the program is not touched";
  EXPECT_EQ(tableCount(), 0);
}

TEST_F(ParameterCommands, ExportCancelledOrWithoutATickedParameterDoesNothing) {
  workflowtest::linkedParameter(L"d1", L"1");
  userAt(L"A1");
  for (auto script : {std::vector<const wchar_t*>{L"click 114", L"cancel"},
                      std::vector<const wchar_t*>{L"click 114", L"click 135", L"click 1"}}) {
    for (const wchar_t* line : script) ui.pushDialogLine(line);
    CmdExportParameters();
  }
  // The text is not cleared between the two runs, so this one check covers both.
  EXPECT_EQ(sim::acad::commandLineText(), L"");
  EXPECT_EQ(log.calls, 0);
}

TEST_F(ParameterCommands, ImportRunsOnlyAfterTheUserConfirmedTheDialog) {
  workflowtest::linkedParameter(L"d1", L"1");
  workflowtest::linkedParameter(L"d2", L"2");
  sim::excel::Instance user = sim::excel::start();
  user.newWorkbook();
  user.set(L"A1", L"d1");
  // Column B stays empty: expressions read from there would be empty, and applyRows would pass
  // over the rows yet still print success. Only the values 7 and 8 show that the chosen column,
  // index 2, was used.
  user.set(L"C1", L"7");
  user.set(L"A2", L"d2");
  user.set(L"C2", L"8");
  user.select(L"A1:C2");

  lines({L"cancel"});
  CmdImportParameters();
  EXPECT_EQ(sim::acad::commandLineText(), L"");
  EXPECT_EQ(expressionOf(L"d1"), L"1");

  // The expression in the 3rd column; the first confirmation is declined and the dialog stays.
  lines({L"select 118 3rd", L"click 1", L"click 1"});
  // Each click on OK takes one answer, so clicks and answers must match in number or TearDown
  // finds some left.
  ui.pushAnswer(IDNO);
  ui.pushAnswer(IDYES);
  CmdImportParameters();
  EXPECT_EQ(expressionOf(L"d1"), L"7");
  EXPECT_EQ(expressionOf(L"d2"), L"8");
  EXPECT_EQ(sim::acad::commandLineText(), kImported);
}

}  // namespace
