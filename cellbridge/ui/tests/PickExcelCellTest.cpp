// The Excel cell picker: the workbook, sheet and cell typed or taken from
// the running spreadsheet program, and the expression the Manager builds.
#include "ui_fixture.h"

#include "ui/PickExcelCellDialog.h"

namespace {

using namespace uitest;

// What the picker showed.
struct PickerView {
  // The cell field holds either an address such as $C$4 or a defined name such as Width, depending
  // on useCellName.
  std::wstring workbook, worksheet, cell, pathType;
  // The entries in the order the drop-down lists them, so a test can check the order and spot
  // duplicates.
  std::vector<std::wstring> worksheets;
  bool useCellName = false;
};

// The user's spreadsheet program runs with C:\plans\book.xlsx open: sheets
// Sizes, Parameters (active) and Notes; the cell $C$4 of Parameters, named
// Width, is the active cell.
struct ExcelPick : ManagerTest {
  sim::excel::Instance user;
  // One entry per wait of the picker, added before the next line is acted on. As the first line
  // opens the picker from the Manager, pickers[k] shows the state after lines[k]. Entries pile up
  // over several runs.
  std::vector<PickerView> pickers;

  void SetUp() override {
    // Must come first: it maps drive C: and creates the plans folder that the workbook is saved
    // into below.
    ManagerTest::SetUp();
    user = sim::excel::start();
    user.newWorkbook();
    user.sheet(L"Sheet1");
    for (const wchar_t* name : {L"Sizes", L"Parameters", L"Notes"}) user.sheet(name);
    user.set(L"Parameters!C4", L"400");
    user.name(L"Width", L"Parameters!C4");
    user.save(host(L"C:\\plans\\book.xlsx").string());
    // The loop above ended on Notes, so Parameters is named again to make it the active sheet
    // before C4 is selected.
    user.sheet(L"Parameters");
    user.select(L"C4");
    // Taken again because the base class counted before this workbook existed. TearDown compares
    // against this number, so only objects left over by the Manager or picker fail the test, not
    // the user's own.
    excelObjectsAtStart = sim::excel::liveObjects();
  }

  // Runs the Manager and its picker; what the picker showed as it waited for each line is in pickers.
  ManagerView run(const std::vector<std::wstring>& lines) {
    ManagerView view;
    // The view is overwritten at each wait of the Manager and so ends as its last state; the
    // callback sees only the other dialogs.
    runManager(lines, &view, [&](HWND shown) {
      // A window that is not a picker gives null here and is skipped, so it adds no entry and does
      // not shift the indexes.
      auto* picker = dynamic_cast<CPickExcelCellDialog*>(CWnd::FromHandlePermanent(shown));
      if (!picker) return;
      PickerView seen;
      CString field;
      picker->GetDlgItemText(IDC_WORKBOOK, field);
      seen.workbook = text(field);
      // Read as window text rather than as a list selection, because a typed worksheet need not be
      // in the list.
      picker->m_worksheetList.GetWindowText(field);
      seen.worksheet = text(field);
      picker->GetDlgItemText(IDC_CELL, field);
      seen.cell = text(field);
      picker->m_pathTypeList.GetWindowText(field);
      seen.pathType = text(field);
      seen.useCellName = picker->IsDlgButtonChecked(IDC_USE_CELL_NAME) == BST_CHECKED;
      for (int i = 0; i < picker->m_worksheetList.GetCount(); ++i) {
        picker->m_worksheetList.GetLBText(i, field);
        seen.worksheets.push_back(text(field));
      }
      pickers.push_back(seen);
    });
    return view;
  }
};

TEST_F(ExcelPick, BrowsingFillsTheSheetsTheActiveSheetAndTheActiveCell) {
  ui.pushFile(L"C:\\plans\\book.xlsx");
  const ManagerView view = run({L"click 123", L"click 125", L"click 1"});
  ASSERT_GE(pickers.size(), 2u);
  EXPECT_EQ(pickers[0].pathType, L"Full Path");
  const PickerView& filled = pickers[1];
  EXPECT_EQ(filled.workbook, L"C:\\plans\\book.xlsx");
  // Sorted by name, not in the order in which SetUp named the sheets.
  EXPECT_EQ(filled.worksheets, (std::vector<std::wstring>{L"Notes", L"Parameters", L"Sheet1", L"Sizes"}));
  EXPECT_EQ(filled.worksheet, L"Parameters");
  EXPECT_EQ(filled.cell, L"$C$4");
  // Workbook, worksheet and cell are joined by stars, which is why a worksheet containing a star
  // is refused in a later test.
  EXPECT_EQ(view.cellExpression, L"C:\\plans\\book.xlsx*Parameters*$C$4");
  ASSERT_EQ(ui.fileRequests().size(), 1u);
  const sim::ui::FileDialogRequest& request = ui.fileRequests()[0];
  EXPECT_TRUE(request.open);
  EXPECT_EQ(request.defaultExt, L"*.xls;*.xlsx");
  EXPECT_EQ(request.filter, L"Microsoft Excel Files(*.xls;*.xlsx)|*.xls;*.xlsx|All Files(*.*)|*.*");
  EXPECT_TRUE(request.fileName.empty());
  EXPECT_TRUE(request.flags & OFN_HIDEREADONLY);
  EXPECT_TRUE(user.running()) << "the user's program stays open";
  // The picker used the running program and started no second one.
  EXPECT_EQ(sim::excel::instances().size(), 1u);
}

TEST_F(ExcelPick, GettingTheActiveCellTwiceListsEachSheetOnceAndFillsAnEmptyWorkbook) {
  run({L"click 123", L"click 128", L"click 128"});
  ASSERT_GE(pickers.size(), 3u);
  // Entry 1 follows the first press and entry 2 the second; a list that was added to instead of
  // refilled would show eight sheets in entry 2.
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(pickers[i].workbook, L"C:\\plans\\book.xlsx") << "the active workbook's full name";
    EXPECT_EQ(pickers[i].worksheets, (std::vector<std::wstring>{L"Notes", L"Parameters", L"Sheet1", L"Sizes"}));
  }
}

TEST_F(ExcelPick, UseCellNameSwitchesBetweenTheDefinedNameAndTheAddress) {
  const ManagerView view =
      run({L"click 123", L"click 128", L"check 129 on", L"check 129 off", L"check 129 on", L"click 1"});
  // Entry 2 follows the first "on", entry 3 the "off" and entry 4 the second "on", whose name is
  // what OK then takes.
  ASSERT_GE(pickers.size(), 5u);
  EXPECT_EQ(pickers[2].cell, L"Width");
  EXPECT_EQ(pickers[3].cell, L"$C$4");
  EXPECT_EQ(view.cellExpression, L"C:\\plans\\book.xlsx*Parameters*Width");

  // A cell without a name leaves the field empty, and OK refuses it.
  user.select(L"D9");
  // Assigning a new value clears the earlier boxes and lines but keeps the object's address, which
  // the host holds as its driver.
  ui = Driver();
  pickers.clear();
  run({L"click 123", L"click 128", L"check 129 on", L"click 1"});
  // The fourth entry exists only because the refused OK left the picker open and waiting again.
  ASSERT_GE(pickers.size(), 4u);
  EXPECT_TRUE(pickers[3].cell.empty());
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"[Norvale Cellbridge] Invalid cell."});
}

TEST_F(ExcelPick, OkRefusesAMissingWorkbookABadWorksheetOrNoCell) {
  struct Case {
    const char* what;
    std::vector<std::wstring> lines;
    std::wstring box;
  } cases[] = {
      {"no workbook", {L"click 1"}, L"Cannot find the workbook."},
      {"a missing workbook", {L"type 124 C:\\plans\\none.xlsx", L"click 1"}, L"Cannot find the workbook."},
      {"no worksheet", {L"type 124 C:\\plans\\book.xlsx", L"click 1"}, L"Invalid worksheet."},
      {"a star in the worksheet",
       {L"type 124 C:\\plans\\book.xlsx", L"type 132 Sheet*1", L"click 1"},
       L"Invalid worksheet."},
      {"no cell", {L"type 124 C:\\plans\\book.xlsx", L"type 132 Sheet1", L"click 1"}, L"Invalid cell."},
  };
  // Exactly one box is expected per case, even where several fields are missing: the workbook is
  // checked first, then the worksheet, then the cell.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = Driver();
    std::vector<std::wstring> lines{L"click 123"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    const ManagerView view = run(lines);
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"[Norvale Cellbridge] " + c.box});
    EXPECT_EQ(ui.boxes()[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_TRUE(view.cellExpression.empty()) << "the picker stayed open and was cancelled";
  }
}

TEST_F(ExcelPick, TypedValuesAreTakenAsTheyAreAndTheFolderMayBeRelative) {
  // The root folder is drive C:, so this becomes C:\data, a sibling of the drawing's folder
  // C:\plans.
  fs::create_directories(root.path / "data");
  writeFile(root.path / "data" / "other.xlsx", "a workbook");
  fs::create_directories(root.path / "d");
  // The contents are no real workbook, and the sheet typed below does not exist: OK accepts both,
  // as the file only has to be there.
  writeFile(root.path / "d" / "far.xlsx", "a workbook");
  sim::win32::mapDrive(L'D', (root.path / "d").string());
  struct Case {
    const char* what;
    std::wstring workbook;
    // Index in the path type list: 0 is the full path, 1 the relative one.
    int pathType;
    std::wstring expression;
    std::vector<std::wstring> boxes;
  } cases[] = {
      {"full path", L"C:\\plans\\book.xlsx", 0, L"C:\\plans\\book.xlsx*No such sheet*$B$2", {}},
      {"beside the drawing", L"C:\\plans\\book.xlsx", 1, L".\\book.xlsx*No such sheet*$B$2", {}},
      {"in another folder", L"C:\\data\\other.xlsx", 1, L"..\\data\\other.xlsx*No such sheet*$B$2", {}},
      {"on another drive",
       L"D:\\far.xlsx",
       1,
       L"D:\\far.xlsx*No such sheet*$B$2",
       {L"[Norvale Cellbridge] Failed to create a relative path from C:\\plans\\site.dwg to D:\\far.xlsx."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = Driver();
    // The relative path starts at the drawing's folder: from C:\plans to C:\data\other.xlsx it
    // goes up one level, giving ..\data\other.xlsx. Across drives there is none, so a box appears
    // and the full path is kept.
    const ManagerView view = run({L"click 123", L"type 124 " + c.workbook, L"type 132 No such sheet", L"type 127 $B$2",
                                  L"select 131 #" + std::to_wstring(c.pathType), L"click 1"});
    EXPECT_EQ(view.cellExpression, c.expression);
    EXPECT_EQ(boxes(), c.boxes);
  }
  // TearDown unmaps only C:, so this test has to remove its own drive.
  sim::win32::unmapDrive(L'D');
}

TEST_F(ExcelPick, ARelativePathNeedsASavedDrawing) {
  sim::acad::setDocumentFileName(doc, L"Drawing1.dwg");  // never saved
  // The relative path is chosen before a workbook is typed, so the notice comes from the choice
  // itself; the single box expected below shows that OK does not repeat it.
  const ManagerView view = run({L"click 123", L"select 131 Relative Path", L"type 124 C:\\plans\\book.xlsx",
                                L"type 132 Sheet1", L"type 127 $A$1", L"click 1"});
  ASSERT_GE(pickers.size(), 3u);
  EXPECT_EQ(pickers[1].pathType, L"Full Path") << "the choice falls back";
  const std::wstring notice =
      L"[Norvale Cellbridge] Current drawing must be saved before attaching a file with a relative path. The file "
      L"will be assigned a Full path.";
  EXPECT_EQ(boxes(), std::vector<std::wstring>{notice});
  EXPECT_EQ(ui.boxes()[0].type, MB_OK);
  EXPECT_EQ(view.cellExpression, L"C:\\plans\\book.xlsx*Sheet1*$A$1");
}

TEST_F(ExcelPick, CancelChangesNothing) {
  ui.pushFile(L"C:\\plans\\book.xlsx");
  // Browsing has already filled the picker with a complete cell, so an empty expression shows that
  // Cancel discards it.
  const ManagerView view = run({L"click 123", L"click 125", L"click 2"});
  EXPECT_TRUE(view.cellExpression.empty());
}

}  // namespace
