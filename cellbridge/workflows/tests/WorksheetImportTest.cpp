// Constraint parameters taken from the range selected in the running
// spreadsheet program: which cells are read, how each row changes or makes a
// parameter, what is reported, and large ranges.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArxUtils/ExcelUtils.h"
#include "cbtest/com_recorder.h"
#include "dbobjptr.h"
#include "params/ADNAssocSampleUtils.h"
#include "sim/com.h"
#include "sim/excel.h"
#include "sim/host.h"
#include "sim/statusbar.h"
#include "sim/ui.h"
#include "sim/win32.h"
#include "ui/tests/host_window.h"
#include "workflows/WorksheetExport.h"
#include "workflows/WorksheetImport.h"
#include "excel_watch.h"
#include "linked_parameter.h"

namespace {

// Starts with its own line break, so a test can append it directly to the messages expected before
// it.
const std::wstring kDone = L"\nImport the constraint parameters successfully.";
const std::wstring kOneCell = L"You select only one cell. Do you want to import the whole worksheet?";

// A cell typed at the program, with a number format when given.
struct Typed {
  const wchar_t* cell;
  std::wstring text;
  const wchar_t* format = nullptr;
};

// Columns are counted from zero at the left edge of the cells read. A negative expression column
// switches the expression off, and column 1 then merely fills the field; createMissing keeps its
// default.
ImportOptions options(int name, int expression, bool withDescription = false, int description = 3) {
  ImportOptions o;
  o.nameColumn = name;
  o.expression = expression >= 0;
  o.expressionColumn = expression >= 0 ? expression : 1;
  o.description = withDescription;
  o.descriptionColumn = description;
  return o;
}

// Fixture for the import tests: each one fills a simulated program, runs the import and compares
// the parameters, the command line, the boxes and the progress calls.
struct WorksheetImport : ::testing::Test {
  sim::ui::ScriptedDriver ui;
  CMDIFrameWnd frame;
  long objectsAtStart = 0;

  void SetUp() override {
    uitest::openHost(ui, frame);
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
    sim::acad::clearCommandLineText();
    // Empties the list of recorded progress calls, so that front() in a test is the first call of
    // its own import.
    sim::acad::takeProgressCalls();
    objectsAtStart = sim::excel::liveObjects();
  }
  // The connection and the meter are checked before the reset, as the import left them. A test
  // that registers an active object itself has to revoke it, since that is not done here.
  void TearDown() override {
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every object is closed again";
    EXPECT_FALSE(ExcelUtils::s_application.m_lpDispatch) << "the connection is let go of";
    EXPECT_FALSE(sim::acad::progressMeterShown());
    sim::excel::reset();
    EXPECT_EQ(sim::excel::liveObjects(), objectsAtStart) << "every automation object released";
    uitest::closeHost(frame);
  }

  // The user's program with a new workbook holding the cells, the range selected.
  sim::excel::Instance userWith(const std::vector<Typed>& cells, const wchar_t* selected) {
    sim::excel::Instance user = sim::excel::start();
    user.newWorkbook();
    for (const Typed& t : cells) {
      user.set(t.cell, t.text);
      if (t.format) user.format(t.cell, t.format);
    }
    // The selection is made last because it is the input of the import; the cells outside it are
    // there to show what is not read.
    user.select(selected);
    return user;
  }

  // A new host with a new drawing, the main window kept.
  void freshDrawing() {
    sim::acad::resetHost();
    // The reset host has to be given the frame again, because the import's boxes are checked to
    // have it as their owner.
    sim::acad::setAcadFrame(&frame);
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
    sim::acad::clearCommandLineText();
  }

  static AcDbObjectId parameter(const wchar_t* name, const wchar_t* expression) {
    return workflowtest::linkedParameter(name, expression);
  }
  // "expression|description" of the parameter named so; empty when there is none.
  static std::wstring state(const wchar_t* name) {
    // Keeps three outcomes apart: an empty text for no such parameter, a question mark for one
    // that cannot be opened, and otherwise both texts, so that expression 5 without a description
    // gives "5|".
    AcDbObjectId id;
    if (getVariableByName(acdbHostApplicationServices()->workingDatabase()->currentSpaceId(), name, false, id) !=
        Acad::eOk)
      return L"";
    AcDbObjectPointer<AcDbAssocVariable> variable(id, AcDb::kForRead);
    if (variable.openStatus() != Acad::eOk) return L"?";
    return std::wstring(variable->expression().kwszPtr()) + L"|" + variable->description().kwszPtr();
  }
  // The text accumulates until it is cleared, so comparing the whole of it also rules out
  // unexpected messages.
  static std::wstring output() { return sim::acad::commandLineText(); }
};

TEST_F(WorksheetImport, EachRowOfTheSelectedBlockChangesTheParameterItNames) {
  parameter(L"d1", L"1");
  parameter(L"d2", L"2");
  parameter(L"d3", L"3");
  sim::excel::Instance user = userWith({{L"B2", L"d1"}, {L"C2", L"5"}, {L"D2", L"wide"},
                                        {L"B3", L"d2"}, {L"C3", L"6"}, {L"D3", L"deep"},
                                        {L"B4", L"d3"}, {L"C4", L"d1+1"}, {L"D4", L"high"}},
                                       L"B2:D4");
  // Name column 0 is sheet column B here, because the selection starts at B2.
  ImportFromWorksheet(options(0, 1));
  EXPECT_EQ(state(L"d1"), L"5|");
  EXPECT_EQ(state(L"d2"), L"6|");
  EXPECT_EQ(state(L"d3"), L"d1+1|") << "column D is not read for a switched-off description";
  EXPECT_EQ(output(), kDone);
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_TRUE(user.running()) << "the program keeps running";
  EXPECT_EQ(user.workbookNames().size(), 1u);

  const auto meter = sim::acad::takeProgressCalls();
  ASSERT_FALSE(meter.empty());
  EXPECT_EQ(meter.front().kind, sim::acad::ProgressCall::kShow);
  // Nine cells in B2:D4 plus one; the larger ranges further down follow the same rule, with 401
  // for 400 cells.
  EXPECT_EQ(meter.front().last, 10);
}

TEST_F(WorksheetImport, OneSelectedCellIsReadAloneOrTheWholeUsedRangeAsTheUserAnswers) {
  struct Case {
    int answer;
    std::wstring d1, d2;
  } cases[] = {
      {IDNO, L"1|", L"2|"},
      {IDYES, L"7|", L"8|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == IDYES ? "yes" : "no");
    freshDrawing();
    parameter(L"d1", L"1");
    parameter(L"d2", L"2");
    // The driver keeps its boxes over both cases, so the new one is found by counting from here.
    const size_t boxesBefore = ui.boxes().size();
    // With No, only B2 is read: it names d1 but there is no expression column, so nothing changes
    // and the import still ends normally. With Yes, the used range B2:C3 supplies both rows.
    userWith({{L"B2", L"d1"}, {L"C2", L"7"}, {L"B3", L"d2"}, {L"C3", L"8"}}, L"B2");
    // Queued beforehand, because the question is asked and answered within the import call.
    ui.pushAnswer(c.answer);
    ImportFromWorksheet(options(0, 1));
    ASSERT_EQ(ui.boxes().size(), boxesBefore + 1);
    const sim::ui::MessageBoxRequest& box = ui.boxes().back();
    EXPECT_EQ(box.text, kOneCell);
    EXPECT_EQ(box.caption, L"Norvale Cellbridge");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
    EXPECT_EQ(box.owner, frame.GetSafeHwnd());
    EXPECT_EQ(state(L"d1"), c.d1);
    EXPECT_EQ(state(L"d2"), c.d2);
    EXPECT_EQ(output(), kDone);
    sim::excel::reset();
  }
}

TEST_F(WorksheetImport, RowsTooNarrowForTheNameColumnAreReportedOneByOne) {
  parameter(L"d1", L"1");
  userWith({{L"A1", L"d1"}, {L"B1", L"5"}, {L"C1", L"x"}, {L"A2", L"d1"}, {L"B2", L"6"}}, L"A1:C2");
  // The selection has columns 0 to 2, so index 3 is the first one outside it. Both rows are
  // refused with the same message, and the closing message still follows.
  ImportFromWorksheet(options(3, 1));
  const std::wstring invalid = L"\nThe column index of the parameter name is invalid in the selected cells: 3.";
  EXPECT_EQ(output(), invalid + invalid + kDone);
  EXPECT_EQ(state(L"d1"), L"1|");
}

TEST_F(WorksheetImport, AMissingParameterIsMadeOnlyWhenAskedFor) {
  for (bool create : {false, true}) {
    SCOPED_TRACE(create ? "create" : "no create");
    freshDrawing();
    parameter(L"d1", L"1");
    userWith({{L"A1", L"d9"}, {L"B1", L"d1*4"}, {L"C1", L"made here"}}, L"A1:C1");
    ImportOptions o = options(0, 1, true, 2);
    // The only difference between the two cases; with it set, the new parameter takes both its
    // expression and its description from the row.
    o.createMissing = create;
    ImportFromWorksheet(o);
    EXPECT_EQ(state(L"d9"), create ? L"d1*4|made here" : L"");
    EXPECT_EQ(output(), kDone) << "a name not found is passed over without a message";
    sim::excel::reset();
  }
}

TEST_F(WorksheetImport, CellsAreTrimmedAndRowsAppliedInOrderTheLastStaying) {
  parameter(L"d1", L"1");
  parameter(L"d2", L"2");
  // Row 1 has blanks around both texts, rows 2 and 3 both name d2 so that 7 replaces 6, and row 4
  // has an expression but no name.
  userWith({{L"A1", L" d1 "}, {L"B1", L" 5 "}, {L"A2", L"d2"}, {L"B2", L"6"}, {L"A3", L"d2"}, {L"B3", L"7"},
            {L"A4", L""}, {L"B4", L"9"}},
           L"A1:B4");
  ImportFromWorksheet(options(0, 1));
  EXPECT_EQ(state(L"d1"), L"5|");
  EXPECT_EQ(state(L"d2"), L"7|");
  EXPECT_EQ(output(), kDone) << "a row without a name is passed over silently";
}

TEST_F(WorksheetImport, ARefusedExpressionIsReportedAndTheImportGoesOn) {
  parameter(L"d1", L"1");
  parameter(L"d2", L"2");
  // The number format makes the cell show 1,234.5. The import takes the shown text, not the stored
  // number, and the comma makes it an invalid expression.
  userWith({{L"A1", L"d1"}, {L"B1", L"1234.5", L"#,##0.0"}, {L"C1", L"kept"}, {L"A2", L"d2"}, {L"B2", L"3"}},
           L"A1:C2");
  ImportFromWorksheet(options(0, 1, true, 2));
  const std::wstring text = output();
  // The shown text 1,234.5 is no expression; the host's explanation follows its status.
  const std::wstring refused = L"Failed to set the parameter d1: eInvalidInput: ";
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind(refused, 0), 0u) << "no line break before it: " << sim::win32::toUtf8(text);
  // Leaves room for at least one character of explanation between the status and the final full
  // stop. It also keeps the substr below from starting before the text.
  ASSERT_GT(text.size(), refused.size() + kDone.size() + 1);
  EXPECT_EQ(text.substr(text.size() - kDone.size() - 1), L"." + kDone) << "once, and the import went on";
  // The first line break found is the one that opens the closing message, so there is none earlier
  // in the text.
  EXPECT_EQ(text.find(L'\n'), text.size() - kDone.size());
  EXPECT_EQ(state(L"d1"), L"1|kept") << "the description of the row was stored before the refusal";
  EXPECT_EQ(state(L"d2"), L"3|");
}

TEST_F(WorksheetImport, WithoutAProgramTheUserIsAskedToOpenOne) {
  parameter(L"d1", L"1");
  ImportFromWorksheet(options(0, 1));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, L"Please open a workbook and select the cells.");
  EXPECT_EQ(ui.boxes()[0].caption, L"Cellbridge");
  EXPECT_EQ(ui.boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  // The import stops at the box, without even its closing message.
  EXPECT_EQ(output(), L"");
  EXPECT_TRUE(sim::excel::instances().empty()) << "no program is started";
}

TEST_F(WorksheetImport, AProgramWithoutAWorkbookGivesOneEmptyCell) {
  struct Case {
    int nameColumn;
    std::wstring output;
  } cases[] = {
      {0, kDone},
      {1, L"\nThe column index of the parameter name is invalid in the selected cells: 1." + kDone},
  };
  for (const Case& c : cases) {
    sim::acad::clearCommandLineText();
    sim::excel::Instance user = sim::excel::start();
    // Yes asks for the whole worksheet, but with no workbook open the result is still a single
    // empty cell.
    ui.pushAnswer(IDYES);
    // The expression takes whichever column the name does not. In the first case the empty cell is
    // a row without a name and is skipped; in the second, name column 1 lies outside the one-cell
    // width.
    ImportFromWorksheet(options(c.nameColumn, c.nameColumn == 0 ? 1 : 0));
    EXPECT_EQ(ui.boxes().back().text, kOneCell);
    EXPECT_EQ(output(), c.output);
    EXPECT_TRUE(user.workbookNames().empty());
    sim::excel::reset();
  }
}

TEST_F(WorksheetImport, AnExportedBlockReadsBackWithItsHeaderRowLookedUpAsAName) {
  const AcDbObjectId d1 = parameter(L"d1", L"12");
  parameter(L"d2", L"d1/4");
  sim::excel::Instance user = userWith({}, L"A1");
  CStringArrayEx names;
  names.Add(L"d1");
  names.Add(L"d2");
  ExportFields fields;
  fields.name = fields.expression = fields.header = true;
  ExportToWorksheet(names, fields);
  AcString message;
  // Changes d1 after the export, so that 12 below can only have come from the sheet.
  ASSERT_EQ(setVariableExpression(d1, L"30", L"", message), Acad::eOk);
  sim::acad::clearCommandLineText();

  // The header and two parameter rows; the export switched on name and expression, which are
  // columns 0 and 1 for the import.
  user.select(L"A1:B3");
  ImportFromWorksheet(options(0, 1));
  EXPECT_EQ(state(L"d1"), L"12|");
  EXPECT_EQ(state(L"d2"), L"d1/4|");
  EXPECT_EQ(state(L"Name"), L"") << "the header's name matches no parameter";
  EXPECT_EQ(output(), kDone);
}

TEST_F(WorksheetImport, AMillionCellsAreReadWithTheMeterRunningToTheEnd) {
  parameter(L"d1", L"1");
  // 100,000 rows of 10 columns make the million cells. Only row 1 has a name, so the remaining
  // rows are read and then skipped.
  userWith({{L"A1", L"d1"}, {L"B1", L"42"}, {L"J100000", L"end"}}, L"A1:J100000");
  ImportFromWorksheet(options(0, 1));
  EXPECT_EQ(state(L"d1"), L"42|");
  EXPECT_EQ(output(), kDone);
  const auto meter = sim::acad::takeProgressCalls();
  // Three calls at least, so that the first, the one before last and the last are different
  // entries.
  ASSERT_GE(meter.size(), 3u);
  EXPECT_EQ(meter.front().last, 1000001);
  EXPECT_EQ(meter[meter.size() - 2].first, 1000000) << "one step per cell";
  EXPECT_EQ(meter.back().kind, sim::acad::ProgressCall::kRestore);
}

TEST_F(WorksheetImport, CellsOfTheLongestTextAreReadWhole) {
  parameter(L"d1", L"1");
  parameter(L"d2", L"2");
  // 32767 characters is the most that a spreadsheet cell can hold.
  const std::wstring longest(32767, L'w');
  // The last entry fills a whole range with one text. Rows 3 to 200 have no name; they only add to
  // the amount of text read.
  std::vector<Typed> cells = {{L"A1", L"d1"}, {L"A2", L"d2"}, {L"B1:B200", longest}};
  userWith(cells, L"A1:B200");
  // The expression is off and column 1 is read as the description, so both parameters keep their
  // expressions.
  ImportFromWorksheet(options(0, -1, true, 1));
  EXPECT_EQ(state(L"d1"), L"1|" + longest);
  EXPECT_EQ(state(L"d2"), L"2|" + longest);
  EXPECT_EQ(output(), kDone);
  const auto meter = sim::acad::takeProgressCalls();
  ASSERT_FALSE(meter.empty());
  EXPECT_EQ(meter.front().label, L"Reading Excel data ...");
  EXPECT_EQ(meter.front().last, 401);
}

TEST_F(WorksheetImport, AFailureOutsideTheSpreadsheetCallsEndsTheImportWithoutItsClosingMessage) {
  parameter(L"d1", L"1");
  // A program whose sheet refuses its used range; its selection is no range.
  auto* app = new comtest::Recorder;
  auto* books = new comtest::Recorder;
  auto* book = new comtest::Recorder;
  auto* sheet = new comtest::Recorder;
  // A count of one makes the program look as if it had a workbook open, so the import goes on to
  // ask for the selection.
  books->answerLong(0x76, 1);                   // Workbooks.Count
  book->answerObject(0x133, sheet);             // Workbook.ActiveSheet
  app->answerObject(0x23C, books);              // Application.Workbooks
  app->answerObject(0x134, book);               // Application.ActiveWorkbook
  // The selection answers with the sheet object, which is no range; the import handles that like a
  // single cell and asks its question.
  app->answerObject(0x93, sheet);               // Application.Selection
  sheet->fail(0x19C, sim::com::DispatchError(static_cast<HRESULT>(0x800A03ECL), L"Microsoft Excel",
                                             L"Method 'UsedRange' of object '_Worksheet' failed"));
  for (comtest::Recorder* r : {books, book, sheet}) r->Release();  // held by the answers
  const CLSID clsid = workflowtest::excelClass();
  sim::com::registerActiveObject(clsid, app);
  // Gives up the reference from new; the registration keeps the recorder alive until it is revoked
  // at the end of the test.
  app->Release();

  // Yes leads the import to the used range, the call that is set up to fail.
  ui.pushAnswer(IDYES);
  ImportFromWorksheet(options(0, 1));
  // The whole output: the error replaces the closing message and does not come before it.
  EXPECT_EQ(output(), L"\nUnknown error.");
  ASSERT_EQ(ui.boxes().size(), 1u) << "only the one-cell question";
  EXPECT_EQ(ui.boxes()[0].text, kOneCell);
  EXPECT_EQ(state(L"d1"), L"1|");
  EXPECT_FALSE(ExcelUtils::s_application.m_lpDispatch) << "let go of on the failure's way out";
  // Takes the recorder out of the active objects, so that a later test does not find it as the
  // running program.
  sim::com::revokeActiveObject(clsid);
}

}  // namespace
