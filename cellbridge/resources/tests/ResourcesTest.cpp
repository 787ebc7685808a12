// The module's dialog templates and bitmap, compiled from Cellbridge.rc and
// carried in Cellbridge.arx.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "afxres.h"
#include "afxwin.h"
#include "cbtest/dialog_header.h"
#include "resource.h"
#include "sim/mfc.h"
#include "sim/win32.h"
#include "windows.h"

namespace {

// Loads the built module once for the whole suite and shares its handle through a static member.
// The tests only read resources from it, so they can run in any order.
class ModuleResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder of the built module comes from the environment, so a run without CB_BIN_DIR stops
    // here with a hint instead of building a path from a null pointer.
    const char* bin = std::getenv("CB_BIN_DIR");
    ASSERT_NE(bin, nullptr) << "run through ctest";
    module = LoadLibraryW(sim::win32::toWindowsPath(std::string(bin) + "/Cellbridge.arx").c_str());
    ASSERT_NE(module, nullptr) << sim::win32::lastLoadError();
  }
  static void TearDownTestSuite() { FreeLibrary(module); }
  static HMODULE module;
};
HMODULE ModuleResources::module = nullptr;

// Checks the template headers as raw resource bytes, without making a window, so a wrong size,
// style, font or title is reported for its dialog number.
TEST_F(ModuleResources, DialogTemplates) {
  // The sizes are in dialog units as stored in the template. The control count includes static
  // labels and hidden controls: the 20 of the export dialog are 13 controls with ids of their own
  // and 7 statics.
  struct Case {
    int id;
    const wchar_t* title;
    short cx, cy;
    WORD controls;
  } cases[] = {
      {IDD_PARAMETER_LINKS_MANAGER, L"Parameter Links Manager", 463, 257, 17},
      {IDD_DYNAMIC_BLOCK, L"Dynamic Block", 153, 105, 8},
      {IDD_PICK_EXCEL_CELL, L"Select an Excel Cell", 220, 158, 13},
      {IDD_EXPORT_PARAMETERS, L"Export Constraint Parameters", 213, 266, 20},
      {IDD_IMPORT_PARAMETERS, L"Import Parameters from Excel", 221, 151, 14},
  };
  // The module and this test share resource.h, so a renumbered template would still be found by
  // its symbol. Comparing the symbols with plain numbers makes such a change fail.
  EXPECT_EQ(IDD_PARAMETER_LINKS_MANAGER, 102);
  EXPECT_EQ(IDD_EXPORT_PARAMETERS, 103);
  EXPECT_EQ(IDD_IMPORT_PARAMETERS, 104);
  EXPECT_EQ(IDD_DYNAMIC_BLOCK, 105);
  EXPECT_EQ(IDD_PICK_EXCEL_CELL, 106);
  for (const Case& c : cases) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(c.id), RT_DIALOG);
    // Stops the test, since the calls below need a resource that was found; the checks after them
    // go on, to report each difference of a header.
    ASSERT_NE(found, nullptr) << c.id << ": error " << GetLastError();
    auto header = cbtest::readDialogHeader(LockResource(LoadResource(module, found)), SizeofResource(module, found));
    ASSERT_TRUE(header) << c.id;
    // Version 1 with signature 0xFFFF marks the extended template form, DLGTEMPLATEEX, whose
    // header is laid out differently from the older DLGTEMPLATE.
    EXPECT_EQ(header->dlgVer, 1) << c.id;
    EXPECT_EQ(header->signature, 0xFFFF) << c.id;
    // Compared whole, so an added style bit fails as well as a lost one. DS_SETFONT is what makes
    // the template carry the point size and typeface checked below.
    EXPECT_EQ(header->style, static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU))
        << c.id;
    EXPECT_EQ(header->items, c.controls) << c.id;
    EXPECT_EQ(header->x, 0) << c.id;
    EXPECT_EQ(header->y, 0) << c.id;
    EXPECT_EQ(header->cx, c.cx) << c.id;
    EXPECT_EQ(header->cy, c.cy) << c.id;
    EXPECT_EQ(header->title, c.title) << c.id;
    EXPECT_EQ(header->pointSize, 8) << c.id;
    EXPECT_EQ(header->typeface, L"Microsoft Sans Serif") << c.id;
  }
}

// A control of a dialog made from a template, as the dialog manager made it:
// its place and size in dialog units.
struct Control {
  int id;
  std::wstring className, text;
  RECT at;  // left, top, width, height
  LONG_PTR style;
  // RECT has no comparison of its own, so its four members are compared one by one.
  bool operator==(const Control& o) const {
    return id == o.id && className == o.className && text == o.text && at.left == o.at.left && at.top == o.at.top &&
           at.right == o.at.right && at.bottom == o.at.bottom && style == o.style;
  }
};
// GoogleTest prints both controls with this when a comparison fails. The stream is set back to
// decimal at the end, or the numbers printed after the style would come out in hexadecimal.
std::ostream& operator<<(std::ostream& out, const Control& c) {
  return out << c.id << " " << sim::win32::toUtf8(c.className) << " \"" << sim::win32::toUtf8(c.text) << "\" "
             << c.at.left << "," << c.at.top << " " << c.at.right << "x" << c.at.bottom << " style 0x" << std::hex
             << c.style << std::dec;
}

// The controls of the template in tab order, their places in pixels, and
// the expected ones with their dialog units mapped as the dialog maps them.
void compareControls(HMODULE module, int id, std::vector<Control> expected) {
  // Makes a real dialog from the template, with no parent and no dialog procedure, and reads its
  // child windows back. A failed ASSERT returns from this function only, so the caller still goes
  // on to its next dialog.
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
  ASSERT_NE(found, nullptr) << id;
  HWND dialog = CreateDialogIndirectParamW(module, LockResource(LoadResource(module, found)), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr) << id;
  std::vector<Control> made;
  // The dialog manager creates the controls in template order and the sibling chain keeps it, so
  // the position in the vector is the place in the tab order.
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[64] = {}, text[128] = {};
    GetClassNameW(c, cls, 64);
    GetWindowTextW(c, text, 128);
    RECT r{};
    // The rectangle is in screen coordinates. Only its corner has to be moved into the dialog's
    // client area; width and height are differences and stay the same.
    GetWindowRect(c, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(dialog, &corner);
    made.push_back({GetDlgCtrlID(c),
                    cls,
                    text,
                    {corner.x, corner.y, r.right - r.left, r.bottom - r.top},
                    GetWindowLongPtrW(c, GWL_STYLE)});
  }
  for (Control& c : expected) {
    // MapDialogRect works on edges, not on sizes, so {36, 132, 50, 14} goes in as the edges 36,
    // 132, 86, 146 and is turned back into a place and a size afterwards.
    RECT r{c.at.left, c.at.top, c.at.left + c.at.right, c.at.top + c.at.bottom};
    MapDialogRect(dialog, &r);
    c.at = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  // The mapping above depends on the dialog's font and needs the live window. Destroying it before
  // the assertions keeps a mismatch from leaving the window behind.
  DestroyWindow(dialog);
  // The loop below indexes both vectors with one counter, so unequal lengths must end the function
  // first.
  ASSERT_EQ(made.size(), expected.size()) << id;
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i], expected[i]) << id << " control " << i;
}

// The options dialogs' controls in tab order, with their styles.
TEST_F(ModuleResources, TheOptionDialogsControls) {
  // Controls that are made but not shown lack only WS_VISIBLE; they still count as controls and
  // can still take part in data exchange.
  constexpr DWORD child = WS_CHILD | WS_VISIBLE, hidden = WS_CHILD;
  constexpr DWORD check = child | BS_AUTOCHECKBOX | WS_TABSTOP, button = child | BS_PUSHBUTTON | WS_TABSTOP;
  constexpr DWORD label = child | SS_LEFT | WS_GROUP, line = child | SS_ETCHEDHORZ;
  constexpr DWORD columns = child | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
  // The order of the entries is part of the check. WS_GROUP on the table button starts the radio
  // group that DDX_Radio walks, and the Excel button follows without it, which keeps the two in
  // one group.
  const std::vector<Control> exportControls = {
      {IDC_EXPORT_PARAMETER_LIST,
       L"ListBox",
       L"",
       {19, 35, 178, 84},
       child | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
           WS_BORDER | WS_TABSTOP},
      {IDC_SELECT_ALL, L"Button", L"Select All", {36, 132, 50, 14}, button},
      {IDC_DESELECT_ALL, L"Button", L"Deselect All", {126, 132, 50, 14}, button},
      {IDC_EXPORT_NAME, L"Button", L"Name", {25, 159, 35, 10}, check},
      {IDC_EXPORT_EXPRESSION, L"Button", L"Expression", {83, 159, 50, 10}, check},
      {IDC_EXPORT_VALUE, L"Button", L"Value", {155, 159, 34, 10}, check},
      {IDC_EXPORT_DESCRIPTION, L"Button", L"Description", {25, 180, 51, 10}, check},
      {IDC_EXPORT_HEADER, L"Button", L"Header", {83, 180, 39, 10}, check},
      {IDC_EXPORT_TO_TABLE,
       L"Button",
       L"AutoCAD Table",
       {24, 222, 65, 10},
       child | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {IDC_EXPORT_TO_EXCEL, L"Button", L"Excel (to active cell)", {102, 221, 79, 10}, child | BS_AUTORADIOBUTTON},
      {IDC_EXPORT_LINK_TO_CELLS,
       L"Button",
       L"Link parameter expressions to cells",
       {30, 240, 125, 10},
       hidden | BS_AUTOCHECKBOX | WS_TABSTOP},
      {IDOK, L"Button", L"Export", {37, 245, 50, 14}, button},
      {IDCANCEL, L"Button", L"Cancel", {125, 245, 50, 14}, button},
      {IDC_STATIC, L"Static", L"Link", {7, 235, 14, 8}, hidden | SS_LEFT | WS_GROUP},
      {IDC_STATIC, L"Static", L"Export", {7, 7, 21, 8}, label},
      {IDC_STATIC, L"Static", L"", {34, 11, 172, 1}, line},
      {IDC_STATIC, L"Static", L"Destination", {8, 202, 36, 8}, label},
      {IDC_STATIC, L"Static", L"", {52, 206, 154, 1}, line},
      {IDC_STATIC, L"Static", L"", {31, 239, 174, 1}, hidden | SS_ETCHEDHORZ},
      {IDC_STATIC, L"Static", L"Parameters:", {19, 22, 38, 8}, label},
  };
  // The import button is the default one, so Enter presses it, whereas both buttons of the export
  // dialog are plain. The column boxes sort their entries, which leaves "1st" to "5th" in counting
  // order.
  const std::vector<Control> importControls = {
      {IDC_NAME_COLUMN, L"ComboBox", L"", {69, 32, 48, 61}, columns},
      {IDC_IMPORT_EXPRESSION, L"Button", L"Expression:", {15, 57, 48, 10}, check},
      {IDC_EXPRESSION_COLUMN, L"ComboBox", L"", {69, 55, 48, 67}, columns},
      {IDC_IMPORT_DESCRIPTION, L"Button", L"Description:", {15, 83, 50, 10}, check},
      {IDC_DESCRIPTION_COLUMN, L"ComboBox", L"", {69, 80, 48, 48}, columns},
      {IDC_CREATE_IF_MISSING, L"Button", L"Create parameter if it doesn't exist", {15, 106, 121, 10}, check},
      {IDC_IMPORT_LINK_TO_CELLS,
       L"Button",
       L"Link parameter expressions to cells",
       {7, 118, 125, 10},
       hidden | BS_AUTOCHECKBOX | WS_TABSTOP},
      {IDOK, L"Button", L"Import Selected Range", {30, 130, 98, 14}, child | BS_DEFPUSHBUTTON | WS_TABSTOP},
      {IDCANCEL, L"Button", L"Cancel", {141, 130, 50, 14}, button},
      {IDC_STATIC, L"Static", L"Parameter Name:", {7, 33, 56, 8}, label},
      {IDC_STATIC, L"Static", L"column in the selected range", {122, 34, 92, 8}, label},
      {IDC_STATIC, L"Static", L"column in the selected range", {122, 57, 92, 8}, label},
      {IDC_STATIC, L"Static", L"column in the selected range", {122, 83, 92, 8}, label},
      {IDC_STATIC,
       L"Static",
       L"Note: Please open a workbook and select the cells of the data firstly.",
       {7, 7, 207, 18},
       label},
  };
  compareControls(module, IDD_EXPORT_PARAMETERS, exportControls);
  compareControls(module, IDD_IMPORT_PARAMETERS, importControls);
}

TEST_F(ModuleResources, ThePickExcelCellBitmapIsTheCheckedInImage) {
  HBITMAP bitmap = LoadBitmapW(module, L"PICK_EXCEL_CELL");
  ASSERT_NE(bitmap, nullptr) << GetLastError();
  BITMAP bm{};
  // GetObjectW returns the number of bytes it stored, so anything but the full structure size
  // means that the fields below were not filled.
  ASSERT_EQ(GetObjectW(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 16);
  // A bitmap from LoadBitmapW belongs to the caller and has to be deleted.
  EXPECT_TRUE(DeleteObject(bitmap));

  // The resource is the .bmp file less its 14-byte file header, as compiled.
  const char* source = std::getenv("CB_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // Opened as binary so that no byte is translated on the way in, since the comparison is byte for
  // byte.
  std::ifstream in(std::string(source) + "/cellbridge/resources/PICK_EXCEL_CELL.bmp", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Ensures that something is left after the file header, so a missing or cut-off file cannot
  // match as an empty string.
  ASSERT_GT(file.size(), 14u);
  // Resource names ignore case, so this lower-case name finds the same bitmap as the upper-case
  // one above.
  HRSRC found = FindResourceW(module, L"pick_excel_cell", RT_BITMAP);
  ASSERT_NE(found, nullptr);
  // The pointer leads into the loaded module's own memory: it needs no release and holds as long
  // as the module stays loaded.
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
  EXPECT_EQ(std::string(bytes, SizeofResource(module, found)), file.substr(14));
}

TEST_F(ModuleResources, LoadingLinksThemIntoTheFrameworksResourceChain) {
  // What the framework searches after the current resource handle.
  HINSTANCE resources = nullptr;
  // The handle stays null when no library in the chain belongs to this module, and the assertion
  // then fails.
  for (CDynLinkLibrary* library : sim::mfc::dynLinkLibraries())
    if (library->m_hModule == module) resources = library->m_hResource;
  ASSERT_EQ(resources, module);
  // Looks a template up through the handle taken from the chain, not through the one the fixture
  // loaded.
  EXPECT_NE(FindResourceW(resources, MAKEINTRESOURCEW(IDD_PARAMETER_LINKS_MANAGER), RT_DIALOG), nullptr);
}

}  // namespace
