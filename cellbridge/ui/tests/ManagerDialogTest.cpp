// The Parameter Links Manager: its list of links, adding, replacing and
// removing them, the table-cell pick, and the command that opens it.
#include "ui_fixture.h"

#include "AcDbAssocVariable.h"
#include "app/Commands.h"
#include "cbtest/sysvars.h"
#include "dbtable.h"
#include "dbvport.h"
#include "sim/view.h"

namespace {

using namespace uitest;

// A typed line source that also notes OSMODE as each prompt is asked.
struct WatchedLines : cbtest::TypedLines {
  using TypedLines::TypedLines;
  std::optional<std::wstring> nextLine(const std::wstring& prompt) override {
    osmodeSeen.push_back(*sim::acad::sysVarText(L"OSMODE"));
    return TypedLines::nextLine(prompt);
  }
  std::vector<std::wstring> osmodeSeen;
};

struct Manager : ManagerTest {
  // A table of 3 rows and 27 columns, each cell 1 x 1, its top left corner at
  // (0,10) unless placed elsewhere: cell (row r, column c) counted from 0 is
  // around (c + 0.5, 9.5 - r).
  AcDbObjectId addTable(AcDbObjectId space = AcDbObjectId(), AcGePoint3d at = AcGePoint3d(0, 10, 0)) {
    auto* table = new AcDbTable;
    EXPECT_EQ(table->setNumRows(3), Acad::eOk);
    EXPECT_EQ(table->setNumColumns(27), Acad::eOk);
    table->setRowHeight(1.0);
    table->setColumnWidth(1.0);
    table->setPosition(at);
    return cbtest::addEntity(db, table, space);
  }
  std::wstring ref(AcDbObjectId table, const wchar_t* cell) { return L"Table(" + cbtest::hex(table) + L")." + cell; }
  void setOsmode(short value) { ASSERT_EQ(cbtest::setShortVar(L"OSMODE", value), RTNORM); }
  std::wstring expressionOf(AcDbObjectId id) {
    AcDbAssocVariable* v = nullptr;
    EXPECT_EQ(acdbOpenObject(v, id, AcDb::kForRead), Acad::eOk);
    if (!v) return L"?";
    std::wstring expression = v->expression().kwszPtr();
    v->close();
    return expression;
  }
};

TEST_F(Manager, OpensWithEveryParameterAndTheLinkedOnesAsRowsSortedByKey) {
  const AcDbObjectId table = addTable();
  parameter(L"c", ref(table, L"$A$1"));
  parameter(L"a", ref(table, L"$B$1"));
  parameter(L"d");
  parameter(L"B", L"C:\\plans\\sizes.xlsx*Sheet1*$C$7");
  ManagerView view;
  EXPECT_EQ(runManager({}, &view), IDCANCEL);
  EXPECT_EQ(view.parameters, (std::vector<std::wstring>{L"a", L"B", L"c", L"d"}));
  EXPECT_EQ(
      view.rows,
      (Rows{{L"a", ref(table, L"$B$1")}, {L"B", L"C:\\plans\\sizes.xlsx*Sheet1*$C$7"}, {L"c", ref(table, L"$A$1")}}));
  EXPECT_TRUE(view.selected.empty());
  EXPECT_TRUE(view.cellExpression.empty());
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(view.excelTip, L"Pick a cell from Excel.");
  EXPECT_TRUE(view.tipActive);
  ASSERT_EQ(ui.dialogs().size(), 1u);
  const std::wstring& shown = ui.dialogs()[0];
  EXPECT_EQ(shown.rfind(L"Parameter Links Manager", 0), 0u) << utf8(shown);
  EXPECT_NE(shown.find(L"Parameter Name"), std::wstring::npos) << utf8(shown);
  EXPECT_NE(shown.find(L"Cell Expression"), std::wstring::npos) << utf8(shown);
}

TEST_F(Manager, EveryMessageOfTheModalLoopIsRelayedToTheTooltip) {
  parameter(L"d1");
  ManagerView first, later;
  ui.onInput = nullptr;
  runManager({}, &first);
  runManager({L"select 101 d1", L"click 104"}, &later);
  EXPECT_GT(later.relayed, first.relayed) << "the mouse and keys acted on the dialog went by the tooltip";
}

TEST_F(Manager, AFailedCollectionIsShownAndLeavesBothListsEmpty) {
  parameter(L"d1", L"x");
  sim::acad::setAssocManagerFailure(Acad::eNotApplicable);
  ManagerView view;
  runManager({}, &view);
  sim::acad::setAssocManagerFailure(Acad::eOk);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_TRUE(view.parameters.empty());
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"[Cellbridge] eNotApplicable"});
  EXPECT_EQ(ui.boxes()[0].type, MB_OK | MB_ICONINFORMATION);
}

TEST_F(Manager, APickedCellIsAddedBeforeTheFirstGreaterKeyAndStoredAtOnce) {
  const AcDbObjectId table = addTable();
  parameter(L"a", ref(table, L"$A$1"));
  parameter(L"B", ref(table, L"$A$2"));
  parameter(L"c", ref(table, L"$A$3"));
  const AcDbObjectId b2 = parameter(L"b2");
  type({L"1.5,8.5"});
  ManagerView view;
  runManager({L"select 101 b2", L"click 103", L"click 104"}, &view);
  EXPECT_EQ(view.rows, (Rows{{L"a", ref(table, L"$A$1")},
                             {L"B", ref(table, L"$A$2")},
                             {L"b2", ref(table, L"$B$2")},
                             {L"c", ref(table, L"$A$3")}}));
  EXPECT_EQ(linkTexts(b2), std::vector<std::wstring>{ref(table, L"$B$2")});
  EXPECT_TRUE(view.cellExpression.empty()) << "the field clears after Add";
  EXPECT_EQ(view.selected, L"b2") << "the parameter stays selected";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Manager, ReplacingAKeyThatDiffersOnlyInLetterCaseAsksAndYesKeepsTheListedCase) {
  const AcDbObjectId table = addTable();
  const AcDbObjectId width = parameter(L"Width", ref(table, L"$A$1"));
  const AcDbObjectId height = parameter(L"Height", ref(table, L"$A$2"));
  // The same keys in other letters, from a link list file: Yes for the first, No for the second.
  writeFile(host(L"C:\\plans\\links.csv"),
            utf8(L"WIDTH," + ref(table, L"$C$3") + L"\nheight," + ref(table, L"$C$2") + L"\n"));
  ui.pushFile(L"C:\\plans\\links.csv");
  ui.pushAnswer(IDYES);
  ui.pushAnswer(IDNO);
  ManagerView view;
  runManager({L"click 107"}, &view);
  EXPECT_EQ(view.rows, (Rows{{L"Height", ref(table, L"$A$2")}, {L"Width", ref(table, L"$C$3")}}));
  // Parameter names count their case: the drawing has no WIDTH to change, and says so.
  EXPECT_EQ(linkTexts(width), std::vector<std::wstring>{ref(table, L"$A$1")});
  EXPECT_EQ(linkTexts(height), std::vector<std::wstring>{ref(table, L"$A$2")});
  EXPECT_EQ(boxes(), (std::vector<std::wstring>{
                         L"[Norvale Cellbridge] WIDTH already has a linked cell. Do you want to replace it?",
                         L"[Cellbridge] eNullObjectId",  // removing the old link
                         L"[Cellbridge] eNullObjectId",  // storing the new one
                         L"[Norvale Cellbridge] height already has a linked cell. Do you want to replace it?",
                         L"[Norvale Cellbridge] Successfully import the links.",
                     }));
  EXPECT_EQ(ui.boxes()[0].type, MB_YESNO | MB_ICONINFORMATION);

  // Picked and added, the listed key asks in its own letters.
  ui = Driver();
  ui.pushAnswer(IDYES);
  type({L"4.5,7.5"});
  runManager({L"select 101 Height", L"click 103", L"click 104"}, &view);
  EXPECT_EQ(boxes(), std::vector<std::wstring>{
                         L"[Norvale Cellbridge] Height already has a linked cell. Do you want to replace it?"});
  EXPECT_EQ(view.rows[0], (std::pair<std::wstring, std::wstring>{L"Height", ref(table, L"$E$3")}));
  EXPECT_EQ(linkTexts(height), std::vector<std::wstring>{ref(table, L"$E$3")});
}

TEST_F(Manager, AddingTheListedPairInAnyLetterCaseChangesAndStoresNothing) {
  const AcDbObjectId table = addTable();
  const std::wstring stored = L"Table(" + cbtest::hex(table) + L").$b$2";  // stored in other letters
  const AcDbObjectId d1 = parameter(L"d1", stored);
  type({L"1.5,8.5"});
  ManagerView view;
  runManager({L"select 101 d1", L"click 103", L"click 104"}, &view);
  EXPECT_EQ(view.rows, (Rows{{L"d1", stored}}));
  EXPECT_EQ(linkTexts(d1), std::vector<std::wstring>{stored});
  EXPECT_TRUE(boxes().empty()) << "no question";
}

TEST_F(Manager, AddRefusesWithoutAParameterOrACellExpression) {
  parameter(L"d1");
  struct Case {
    std::vector<std::wstring> lines;
    std::wstring box;
  } cases[] = {
      {{L"click 104"}, L"[Cellbridge] Please select a parameter first."},
      {{L"select 101 d1", L"click 104"}, L"[Cellbridge] Invalid Cell Expression."},
  };
  for (const Case& c : cases) {
    ui = Driver();
    ManagerView view;
    runManager(c.lines, &view);
    EXPECT_EQ(boxes(), std::vector<std::wstring>{c.box});
    EXPECT_TRUE(view.rows.empty());
  }
}

TEST_F(Manager, RemoveAsksAndTakesTheRowAndItsStoredLink) {
  const AcDbObjectId a = parameter(L"a", L"Table(1).$A$1");
  const AcDbObjectId b = parameter(L"b", L"Table(1).$A$2");
  struct Case {
    const char* what;
    std::vector<std::wstring> lines;
    std::vector<int> answers;
    std::vector<std::wstring> boxes;
    Rows rows;
  } cases[] = {
      {"no row selected",
       {L"click 105"},
       {},
       {L"[Cellbridge] Please select a item first."},
       {{L"a", L"Table(1).$A$1"}, {L"b", L"Table(1).$A$2"}}},
      {"answered no",
       {L"pickrow 100 1", L"click 105"},
       {IDNO},
       {L"[Cellbridge] Are you sure you want to remove this item?"},
       {{L"a", L"Table(1).$A$1"}, {L"b", L"Table(1).$A$2"}}},
      {"answered yes",
       {L"pickrow 100 1", L"click 105"},
       {IDYES},
       {L"[Cellbridge] Are you sure you want to remove this item?"},
       {{L"a", L"Table(1).$A$1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = Driver();
    for (int answer : c.answers) ui.pushAnswer(answer);
    ManagerView view;
    runManager(c.lines, &view);
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(view.rows, c.rows);
  }
  EXPECT_EQ(linkTexts(a), std::vector<std::wstring>{L"Table(1).$A$1"});
  EXPECT_TRUE(linkTexts(b).empty());
  EXPECT_EQ(ui.boxes()[0].type, MB_YESNO | MB_ICONINFORMATION);
}

TEST_F(Manager, RemoveAllAsksThenEmptiesTheListAndTheDrawingButKeepsTheParameters) {
  const AcDbObjectId a = parameter(L"a", L"Table(1).$A$1");
  const AcDbObjectId b = parameter(L"b", L"Table(1).$A$2");
  ui.pushAnswer(IDNO);
  ManagerView view;
  runManager({L"click 142"}, &view);
  EXPECT_EQ(view.rows.size(), 2u);

  ui = Driver();
  ui.pushAnswer(IDYES);
  runManager({L"click 142"}, &view);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(view.parameters, (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_TRUE(linkTexts(a).empty());
  EXPECT_TRUE(linkTexts(b).empty());

  // An empty list still asks, then there is nothing to do.
  ui = Driver();
  ui.pushAnswer(IDYES);
  runManager({L"click 142"}, &view);
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"[Cellbridge] Are you sure you want to remove all the links?"});
  EXPECT_EQ(ui.boxes()[0].type, MB_YESNO | MB_ICONINFORMATION);
}

TEST_F(Manager, ATableCellPickNamesTheCellHitInTheCurrentSpace) {
  const AcDbObjectId table = addTable();
  parameter(L"d1");
  struct Case {
    const char* what;
    std::wstring point;
    std::wstring expression;
  } cases[] = {
      {"first cell", L"0.5,9.5", ref(table, L"$A$1")},
      {"26th column", L"25.5,7.5", ref(table, L"$Z$3")},
      {"27th column", L"26.5,8.5", ref(table, L"$AA$2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = Driver();
    type({c.point});
    ManagerView view;
    runManager({L"click 103"}, &view);
    EXPECT_EQ(view.cellExpression, c.expression);
    EXPECT_TRUE(boxes().empty());
  }
  EXPECT_NE(sim::acad::commandLineText().find(L"\nSelect table cell:"), std::wstring::npos);
}

TEST_F(Manager, APickOffEveryTableOfTheCurrentSpaceKeepsTheField) {
  const AcDbObjectId table = addTable(AcDbObjectId(), AcGePoint3d(100, 10, 0));
  addTable(db->paperSpaceId());  // at (0,10), in a layout
  struct Case {
    const char* what;
    std::vector<std::wstring> typed;  // after a first pick of the first cell
  } cases[] = {
      {"beside the table", {L"130,5"}},
      {"on the table in the layout", {L"0.5,9.5"}},
      {"cancelled", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = Driver();
    std::vector<std::wstring> lines{L"100.5,9.5"};
    lines.insert(lines.end(), c.typed.begin(), c.typed.end());
    type(lines);
    ManagerView view;
    runManager({L"click 103", L"click 103"}, &view);
    EXPECT_EQ(view.cellExpression, ref(table, L"$A$1"));
    EXPECT_TRUE(boxes().empty());
  }
}

TEST_F(Manager, TheViewportsDirectionIsTheOneTheTableIsSeenAlong) {
  const AcDbObjectId table = addTable();
  auto* viewport = new AcDbViewport;
  ASSERT_EQ(viewport->setViewDirection(AcGeVector3d(1, 0, 0)), Acad::eOk);
  const AcDbObjectId viewportId = cbtest::addEntity(db, viewport);
  sim::acad::setCurrentViewport(viewportId);
  type({L"0.5,9.5"});
  ManagerView view;
  runManager({L"click 103"}, &view);
  EXPECT_TRUE(view.cellExpression.empty()) << "seen edge-on, no cell is hit";

  sim::acad::setCurrentViewport(AcDbObjectId());
  type({L"0.5,9.5"});
  runManager({L"click 103"}, &view);
  EXPECT_EQ(view.cellExpression, ref(table, L"$A$1"));
}

TEST_F(Manager, ObjectSnapsAreOffDuringThePickAndRestoredHoweverItEnds) {
  addTable();
  for (const std::vector<std::wstring>& lines : {std::vector<std::wstring>{L"0.5,9.5"}, std::vector<std::wstring>{}}) {
    ui = Driver();
    setOsmode(39);
    WatchedLines watched(lines);
    sim::acad::setInputSource(&watched);
    ManagerView view;
    runManager({L"click 103"}, &view);
    sim::acad::setInputSource(nullptr);
    EXPECT_EQ(watched.osmodeSeen, std::vector<std::wstring>{L"0"});
    EXPECT_EQ(*sim::acad::sysVarText(L"OSMODE"), L"39");
  }
  // A host that refuses the change says so twice; the pick goes on.
  ui = Driver();
  sim::acad::setSysVarRefused(L"OSMODE", true);
  type({L"0.5,9.5"});
  ManagerView view;
  runManager({L"click 103"}, &view);
  sim::acad::setSysVarRefused(L"OSMODE", false);
  EXPECT_EQ(boxes(), (std::vector<std::wstring>(2, L"[Cellbridge] Could not set system variable \"OSMODE\".")));
  EXPECT_EQ(ui.boxes()[0].type, MB_OK | MB_ICONERROR);
  EXPECT_FALSE(view.cellExpression.empty());
}

TEST_F(Manager, APointInARotatedUcsIsPickedWhereItLiesInTheWorld) {
  const AcDbObjectId table = addTable();
  // UCS origin (100,0), axes turned a quarter: UCS (9.5, 99.5) is world (0.5, 9.5).
  ASSERT_EQ(sim::acad::setCurrentUcs(db, AcGePoint3d(100, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0)),
            Acad::eOk);
  type({L"9.5,99.5"});
  ManagerView view;
  runManager({L"click 103"}, &view);
  EXPECT_EQ(view.cellExpression, ref(table, L"$A$1"));
}

TEST_F(Manager, TheCommandOpensTheManagerWithItsOwnResourcesAndUpdatesOnlyOnOk) {
  const AcDbObjectId table = addTable();
  AcDbTable* t = nullptr;
  ASSERT_EQ(acdbOpenObject(t, table, AcDb::kForWrite), Acad::eOk);
  t->setTextString(0, 1, L"25");
  t->close();
  const AcDbObjectId d1 = parameter(L"d1");
  const HINSTANCE before = AfxGetResourceHandle();

  // Linked, then closed: the link is stored, nothing is updated.
  type({L"1.5,9.5"});
  for (const wchar_t* line : {L"select 101 d1", L"click 103", L"click 104", L"click 2"}) ui.pushDialogLine(line);
  CmdLinkParameters();
  EXPECT_EQ(AfxGetResourceHandle(), before) << "the resources are switched back";
  ASSERT_EQ(ui.dialogs().size(), 1u);
  EXPECT_EQ(ui.dialogs()[0].rfind(L"Parameter Links Manager", 0), 0u);
  EXPECT_EQ(linkTexts(d1), std::vector<std::wstring>{ref(table, L"$B$1")});
  EXPECT_EQ(expressionOf(d1), L"1");
  EXPECT_EQ(sim::acad::commandLineText().find(L"Finish."), std::wstring::npos) << "Close runs no update";

  // "Update Parameters" runs the update of every link.
  ui.pushDialogLine(L"click 1");
  CmdLinkParameters();
  EXPECT_EQ(AfxGetResourceHandle(), before);
  EXPECT_EQ(expressionOf(d1), L"25");
  EXPECT_NE(sim::acad::commandLineText().find(L"\nFinish."), std::wstring::npos);
}

TEST_F(Manager, WithoutTheModulesResourcesTheDialogCannotOpen) {
  CParametersManagerDialog dialog(acedGetAcadFrame());
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_TRUE(ui.dialogs().empty());
}

}  // namespace
