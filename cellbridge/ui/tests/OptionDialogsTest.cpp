// The export and import option dialogs run as their commands run them, with
// the user's settings in a scratch registry file: what they show at opening,
// what they hand on after OK and what they remember for the next time.
#include "ui_fixture.h"

#include "app/Registry.h"
#include "sim/registry.h"
#include "ui/ExportParametersDialog.h"
#include "ui/ImportParametersDialog.h"

namespace {

using namespace uitest;

const std::wstring kExportDefaults =
    L"Export Constraint Parameters\n"
    L"  list box 100:\n"
    L"      [x] A\n"
    L"      [x] b\n"
    L"      [x] c\n"
    L"  button 134 \"Select All\"\n"
    L"  button 135 \"Deselect All\"\n"
    L"  check box 106 \"Name\": checked\n"
    L"  check box 107 \"Expression\": checked\n"
    L"  check box 108 \"Value\": checked\n"
    L"  check box 109 \"Description\": unchecked\n"
    L"  check box 139 \"Header\": unchecked\n"
    L"  radio 113 \"AutoCAD Table\": checked\n"
    L"  radio 114 \"Excel (to active cell)\": unchecked\n"
    L"  button 1 \"Export\"\n"
    L"  button 2 \"Cancel\"\n"
    L"  label \"Export\"\n"
    L"  label \"Destination\"\n"
    L"  label \"Parameters:\"\n";

const std::wstring kImportDefaults =
    L"Import Parameters from Excel\n"
    L"  combo box 117: \"1st\" [1st | 2nd | 3rd | 4th | 5th]\n"
    L"  check box 115 \"Expression:\": checked\n"
    L"  combo box 118: \"2nd\" [1st | 2nd | 3rd | 4th | 5th]\n"
    L"  check box 116 \"Description:\": unchecked\n"
    L"  combo box 119: \"4th\" [1st | 2nd | 3rd | 4th | 5th] (disabled)\n"
    L"  check box 122 \"Create parameter if it doesn't exist\": unchecked\n"
    L"  button 1 \"Import Selected Range\" (default)\n"
    L"  button 2 \"Cancel\"\n"
    L"  label \"Parameter Name:\"\n"
    L"  label \"column in the selected range\"\n"
    L"  label \"column in the selected range\"\n"
    L"  label \"column in the selected range\"\n"
    L"  label \"Note: Please open a workbook and select the cells of the data "
    L"firstly.\"\n";

const wchar_t* const kConfirmation =
    L"[Norvale Cellbridge] Importing the selected range will change the "
    L"parameters in the drawing. Are you sure you "
    L"want to import the selected range from the active worksheet?";

const CRegistryValue kExportValues[] = {
    RegistryValues::kExportPRMName,        RegistryValues::kExportPRMExpr,   RegistryValues::kExportPRMValue,
    RegistryValues::kExportPRMDescription, RegistryValues::kExportPRMHeader, RegistryValues::kExportDestination,
    RegistryValues::kExportLinkToCells,
};
const CRegistryValue kImportValues[] = {
    RegistryValues::kImportPRMExpr,
    RegistryValues::kImportPRMDescription,
    RegistryValues::kImportRPMLinkToCells,
    RegistryValues::kImportCreateIfDoesNotExist,
};

struct OptionDialogs : ManagerTest {
  std::vector<std::wstring> views;  // the dialog as it read each time it waited for input
  std::function<void(HWND)> onWait;
  HWND shownDialog = nullptr;  // the last dialog that waited for input

  void SetUp() override {
    ManagerTest::SetUp();
    sim::registry::setFile((root.path / "registry").string());
    CRegistry::SetRegistryKey(L"Norvale");
  }
  void TearDown() override {
    CRegistry::SetRegistryKey(L"");
    sim::registry::setFile("");
    ManagerTest::TearDown();
  }

  template <class Dialog>
  INT_PTR run(Dialog& dialog, const std::vector<std::wstring>& lines) {
    for (const std::wstring& line : lines) ui.pushDialogLine(line);
    views.clear();
    ui.onInput = [&](HWND shown) {
      if (onWait) onWait(shown);
      shownDialog = shown;
      views.push_back(sim::ui::describeDialog(shown));
    };
    CAcModuleResourceOverride resources;
    const INT_PTR result = dialog.DoModal();
    ui.onInput = nullptr;
    EXPECT_EQ(ui.pendingDialogLines(), 0u);
    return result;
  }

  // The stored values, -1 for one not stored.
  template <std::size_t N>
  std::vector<int> stored(const CRegistryValue (&values)[N]) {
    std::vector<int> out;
    for (const CRegistryValue& value : values) out.push_back(CRegistry::GetProfileInt(value.name, -1));
    return out;
  }
};

std::vector<std::wstring> names(const CStringArray& array) {
  std::vector<std::wstring> out;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) out.push_back(text(array[i]));
  return out;
}

TEST_F(OptionDialogs, ExportOpensWithTheDefaultsAndEveryParameterTickedInNameOrder) {
  for (const wchar_t* name : {L"b", L"A", L"c"}) parameter(name);
  CExportParametersDialog dialog(acedGetAcadFrame());
  EXPECT_EQ(run(dialog, {L"click Export"}), IDOK);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0], kExportDefaults) << utf8(views[0]);
  EXPECT_EQ(names(dialog.m_chosenNames), (std::vector<std::wstring>{L"A", L"b", L"c"}));
  EXPECT_EQ(
      (std::vector<int>{dialog.m_writeNames, dialog.m_writeExpressions, dialog.m_writeValues,
                        dialog.m_writeDescriptions, dialog.m_writeHeader, dialog.m_destination, dialog.m_linkToCells}),
      (std::vector<int>{1, 1, 1, 0, 0, 0, 0}));
  // OK stores every switch, the hidden one too.
  EXPECT_EQ(stored(kExportValues), (std::vector<int>{1, 1, 1, 0, 0, 0, 0}));
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(OptionDialogs, ExportRemembersItsSwitchesButNotWhichParametersWereTicked) {
  for (const wchar_t* name : {L"d1", L"d2", L"d3"}) parameter(name);
  {
    CExportParametersDialog dialog(acedGetAcadFrame());
    EXPECT_EQ(run(dialog, {L"check 106 off", L"check 109 on", L"check 139 on", L"check 114 on", L"click Deselect All",
                           L"check 100:d3 on", L"check 100:D1 on", L"click Export"}),
              IDOK);
    EXPECT_EQ(names(dialog.m_chosenNames), (std::vector<std::wstring>{L"d1", L"d3"}));  // in the list's order
    EXPECT_EQ(dialog.m_destination, 1);
  }
  EXPECT_EQ(stored(kExportValues), (std::vector<int>{0, 1, 1, 1, 1, 1, 0}));

  CExportParametersDialog again(acedGetAcadFrame());
  EXPECT_EQ(run(again, {L"click Deselect All", L"click Select All", L"check 100:d2 off", L"click Export"}), IDOK);
  ASSERT_FALSE(views.empty());
  for (const wchar_t* line :
       {L"      [x] d1\n      [x] d2\n      [x] d3\n", L"\"Name\": unchecked", L"\"Description\": checked",
        L"\"Header\": checked", L"\"AutoCAD Table\": unchecked", L"\"Excel (to active cell)\": checked"})
    EXPECT_NE(views[0].find(line), std::wstring::npos) << utf8(line) << "\n" << utf8(views[0]);
  EXPECT_EQ(names(again.m_chosenNames), (std::vector<std::wstring>{L"d1", L"d3"}));
  EXPECT_EQ((std::vector<int>{again.m_writeNames, again.m_writeDescriptions, again.m_writeHeader}),
            (std::vector<int>{0, 1, 1}));
}

TEST_F(OptionDialogs, ExportWithNothingTickedClosesNormallyAndHandsOnNoName) {
  parameter(L"d1");
  CExportParametersDialog dialog(acedGetAcadFrame());
  EXPECT_EQ(run(dialog, {L"check 100:d1 off", L"click Export"}), IDOK);
  EXPECT_EQ(dialog.m_chosenNames.GetSize(), 0);
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(OptionDialogs, ImportOpensWithTheDefaultsAndHandsOnTheColumnsAfterTheUserConfirms) {
  ui.pushAnswer(IDYES);
  CImportParametersDialog dialog(acedGetAcadFrame());
  EXPECT_EQ(run(dialog, {L"click Import Selected Range"}), IDOK);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0], kImportDefaults) << utf8(views[0]);
  EXPECT_EQ(boxes(), (std::vector<std::wstring>{kConfirmation}));
  EXPECT_EQ(ui.boxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
  EXPECT_EQ(ui.boxes()[0].owner, shownDialog);  // over the dialog
  EXPECT_EQ((std::vector<int>{dialog.m_nameColumn, dialog.m_expressionColumn, dialog.m_descriptionColumn,
                              dialog.m_importExpressions, dialog.m_importDescriptions, dialog.m_linkToCells,
                              dialog.m_createMissingParameters}),
            (std::vector<int>{0, 1, 3, 1, 0, 0, 0}));
  EXPECT_EQ(stored(kImportValues), (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(OptionDialogs, ImportRefusesMissingOrSharedNameColumnsWhateverIsTicked) {
  const std::wstring shared = L"[Norvale Cellbridge] There is already a column with the same index.";
  const struct {
    const char* what;
    std::vector<std::wstring> lines;
    bool clearNameColumn;  // the name list shown without a selection
    std::vector<int> answers;
    std::vector<std::wstring> boxes;
    INT_PTR result;
    std::vector<int> columns;  // name, expression, description after OK
  } cases[] = {
      {"name and description both 1st, Description not ticked",
       {L"check 116 on", L"select 119 1st", L"check 116 off", L"click 1", L"click Cancel"},
       false,
       {},
       {shared},
       IDCANCEL,
       {}},
      {"name and expression both 2nd",
       {L"select 117 2nd", L"click 1", L"click Cancel"},
       false,
       {},
       {shared},
       IDCANCEL,
       {}},
      {"no name column",
       {L"click 1", L"click Cancel"},
       true,
       {},
       {L"[Norvale Cellbridge] Invalid column index."},
       IDCANCEL,
       {}},
      {"expression and description both 2nd",
       {L"check 116 on", L"select 119 2nd", L"click 1"},
       false,
       {IDYES},
       {kConfirmation},
       IDOK,
       {0, 1, 1}},
      {"the last columns",
       {L"select 117 5th", L"select 118 4th", L"click 1"},
       false,
       {IDYES},
       {kConfirmation},
       IDOK,
       {4, 3, 3}},
      {"confirmation answered No, then Yes",
       {L"click 1", L"click 1"},
       false,
       {IDNO, IDYES},
       {kConfirmation, kConfirmation},
       IDOK,
       {0, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int answer : c.answers) ui.pushAnswer(answer);
    const std::size_t boxesBefore = ui.boxes().size();
    onWait = [&, first = true](HWND shown) mutable {
      if (c.clearNameColumn && first)
        SendDlgItemMessageW(shown, IDC_NAME_COLUMN, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      first = false;
    };
    CImportParametersDialog dialog(acedGetAcadFrame());
    EXPECT_EQ(run(dialog, c.lines), c.result);
    onWait = nullptr;
    std::vector<std::wstring> shown = boxes();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(boxesBefore));
    EXPECT_EQ(shown, c.boxes);
    for (std::size_t i = boxesBefore; i < ui.boxes().size(); ++i) EXPECT_TRUE(ui.boxes()[i].type & MB_ICONINFORMATION);
    if (c.result == IDOK) {
      EXPECT_EQ((std::vector<int>{dialog.m_nameColumn, dialog.m_expressionColumn, dialog.m_descriptionColumn}),
                c.columns);
    }
  }
}

TEST_F(OptionDialogs, ImportRemembersItsSwitchesAndEnablesTheColumnListsByThem) {
  {
    ui.pushAnswer(IDYES);
    CImportParametersDialog dialog(acedGetAcadFrame());
    EXPECT_EQ(run(dialog, {L"check 116 on", L"check 122 on", L"click 1"}), IDOK);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_NE(views[1].find(L"combo box 119: \"4th\" [1st | 2nd | 3rd | 4th | 5th]\n"),
              std::wstring::npos)
        << utf8(views[1]);  // enabled as Description was ticked
  }
  EXPECT_EQ(stored(kImportValues), (std::vector<int>{1, 1, 0, 1}));
  {
    // The columns start again at 1st, 2nd and 4th.
    ui.pushAnswer(IDYES);
    CImportParametersDialog dialog(acedGetAcadFrame());
    EXPECT_EQ(run(dialog, {L"check 116 off", L"check 115 off", L"click 1"}), IDOK);
    ASSERT_EQ(views.size(), 3u);
    for (const wchar_t* line :
         {L"check box 116 \"Description:\": checked", L"combo box 119: \"4th\" [1st | 2nd | 3rd | 4th | 5th]\n",
          L"\"Create parameter if it doesn't exist\": checked"})
      EXPECT_NE(views[0].find(line), std::wstring::npos) << utf8(line) << "\n" << utf8(views[0]);
    EXPECT_NE(views[2].find(L"combo box 118: \"2nd\" [1st | 2nd | 3rd | 4th | 5th] (disabled)"), std::wstring::npos)
        << utf8(views[2]);
    EXPECT_EQ(
        (std::vector<int>{dialog.m_importExpressions, dialog.m_importDescriptions, dialog.m_createMissingParameters}),
        (std::vector<int>{0, 0, 1}));
  }
  EXPECT_EQ(stored(kImportValues), (std::vector<int>{0, 0, 0, 1}));
  CImportParametersDialog dialog(acedGetAcadFrame());
  EXPECT_EQ(run(dialog, {L"click Cancel"}), IDCANCEL);
  for (const wchar_t* line : {L"check box 115 \"Expression:\": unchecked\n  combo box 118: \"2nd\" "
                              L"[1st | 2nd | 3rd | 4th | 5th] (disabled)",
                              L"check box 116 \"Description:\": unchecked\n  combo box 119: \"4th\" "
                              L"[1st | 2nd | 3rd | 4th | 5th] (disabled)"})
    EXPECT_NE(views[0].find(line), std::wstring::npos) << utf8(line) << "\n" << utf8(views[0]);
}

TEST_F(OptionDialogs, CancelWithoutAnEarlierOkWritesNoSettings) {
  parameter(L"d1");
  CExportParametersDialog exportDialog(acedGetAcadFrame());
  EXPECT_EQ(run(exportDialog, {L"check 106 off", L"check 114 on", L"click Cancel"}), IDCANCEL);
  CImportParametersDialog importDialog(acedGetAcadFrame());
  EXPECT_EQ(run(importDialog, {L"check 115 off", L"check 122 on", L"cancel"}), IDCANCEL);
  EXPECT_EQ(stored(kExportValues), std::vector<int>(std::size(kExportValues), -1));
  EXPECT_EQ(stored(kImportValues), std::vector<int>(std::size(kImportValues), -1));
  // Opening left the product's key behind, and no value in it.
  EXPECT_EQ(fileBytes(root.path / "registry").find("dword"), std::string::npos);
}

TEST_F(OptionDialogs, WithoutASettingsStoreTheDialogsKeepTheirDefaults) {
  CRegistry::SetRegistryKey(L"");  // before the module's initialisation roots it
  parameter(L"d1");
  CExportParametersDialog exportDialog(acedGetAcadFrame());
  EXPECT_EQ(run(exportDialog, {L"check 109 on", L"click Export"}), IDOK);
  CExportParametersDialog again(acedGetAcadFrame());
  EXPECT_EQ(run(again, {L"click Export"}), IDOK);
  EXPECT_FALSE(again.m_writeDescriptions);
  EXPECT_FALSE(fs::exists(root.path / "registry"));
}

}  // namespace
