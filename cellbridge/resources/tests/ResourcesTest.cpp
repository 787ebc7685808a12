// The module's dialog templates and bitmap, compiled from Cellbridge.rc and
// carried in Cellbridge.arx.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "afxwin.h"
#include "cbtest/dialog_header.h"
#include "resource.h"
#include "sim/mfc.h"
#include "sim/win32.h"
#include "windows.h"

namespace {

class ModuleResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* bin = std::getenv("CB_BIN_DIR");
    ASSERT_NE(bin, nullptr) << "run through ctest";
    module = LoadLibraryW(sim::win32::toWindowsPath(std::string(bin) + "/Cellbridge.arx").c_str());
    ASSERT_NE(module, nullptr) << sim::win32::lastLoadError();
  }
  static void TearDownTestSuite() { FreeLibrary(module); }
  static HMODULE module;
};
HMODULE ModuleResources::module = nullptr;

TEST_F(ModuleResources, DialogTemplates) {
  struct Case {
    int id;
    const wchar_t* title;
    short cx, cy;
    WORD controls;
  } cases[] = {
      {IDD_PARAMETER_LINKS_MANAGER, L"Parameter Links Manager", 463, 257, 17},
      {IDD_DYNAMIC_BLOCK, L"Dynamic Block", 153, 105, 8},
      {IDD_PICK_EXCEL_CELL, L"Select an Excel Cell", 220, 158, 13},
  };
  EXPECT_EQ(IDD_PARAMETER_LINKS_MANAGER, 102);
  EXPECT_EQ(IDD_DYNAMIC_BLOCK, 105);
  EXPECT_EQ(IDD_PICK_EXCEL_CELL, 106);
  for (const Case& c : cases) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(c.id), RT_DIALOG);
    ASSERT_NE(found, nullptr) << c.id << ": error " << GetLastError();
    auto header = cbtest::readDialogHeader(LockResource(LoadResource(module, found)), SizeofResource(module, found));
    ASSERT_TRUE(header) << c.id;
    EXPECT_EQ(header->dlgVer, 1) << c.id;
    EXPECT_EQ(header->signature, 0xFFFF) << c.id;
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
  // The export and import options' templates come with their dialogs.
  for (int id : {103, 104}) {
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG), nullptr) << id;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << id;
  }
}

TEST_F(ModuleResources, ThePickExcelCellBitmapIsTheCheckedInImage) {
  HBITMAP bitmap = LoadBitmapW(module, L"PICK_EXCEL_CELL");
  ASSERT_NE(bitmap, nullptr) << GetLastError();
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 16);
  EXPECT_TRUE(DeleteObject(bitmap));

  // The resource is the .bmp file less its 14-byte file header, as compiled.
  const char* source = std::getenv("CB_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/cellbridge/resources/PICK_EXCEL_CELL.bmp", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 14u);
  HRSRC found = FindResourceW(module, L"pick_excel_cell", RT_BITMAP);
  ASSERT_NE(found, nullptr);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
  EXPECT_EQ(std::string(bytes, SizeofResource(module, found)), file.substr(14));
}

TEST_F(ModuleResources, LoadingLinksThemIntoTheFrameworksResourceChain) {
  // What the framework searches after the current resource handle.
  HINSTANCE resources = nullptr;
  for (CDynLinkLibrary* library : sim::mfc::dynLinkLibraries())
    if (library->m_hModule == module) resources = library->m_hResource;
  ASSERT_EQ(resources, module);
  EXPECT_NE(FindResourceW(resources, MAKEINTRESOURCEW(IDD_PARAMETER_LINKS_MANAGER), RT_DIALOG), nullptr);
}

}  // namespace
