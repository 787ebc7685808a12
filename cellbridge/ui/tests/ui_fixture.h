// The Links Manager run as the command runs it, over a drawing
// C:\plans\site.dwg on a drive of its own, with a scripted user: dialog
// lines for the dialogs, answers for the boxes and file dialogs, typed lines
// for the prompts of the picks.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <AcExtensionModule.h>
#include <commdlg.h>
#include <acui.h>

#include <cstdlib>

#include "ArxUtils/ArxUtils.h"
#include "app/CellbridgeApp.h"
#include "ArxUtils/ExcelUtils.h"
#include "cbtest/process.h"
#include "cbtest/test_drawing.h"
#include "cbtest/typed_input.h"
#include "links/LinkStorage.h"
#include "sim/excel.h"
#include "sim/host.h"
#include "sim/ui.h"
#include "sim/win32.h"
#include "ui/ParametersManagerDialog.h"
#include "ui/tests/host_window.h"
#include "workflows/tests/linked_parameter.h"

namespace uitest {

namespace fs = std::filesystem;
using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

inline std::wstring text(const CString& s) { return std::wstring(static_cast<LPCTSTR>(s)); }

// The module's extension state attached as the host attaches it, once: the
// module's code is this program's, its resources those of the library built
// for the tests.
inline void attachModuleResources() {
  static const bool attached = [] {
    const char* bin = std::getenv("CB_BIN_DIR");
    EXPECT_TRUE(bin) << "CB_BIN_DIR names the build's bin folder";
    HMODULE resources =
        bin ? LoadLibraryW(sim::win32::fromUtf8(std::string(bin) + "/cellbridge_ui_resources.dll").c_str()) : nullptr;
    EXPECT_TRUE(resources) << sim::win32::lastLoadError();
    return resources && CellbridgeDLLModule.AttachInstance(AfxGetInstanceHandle(), resources);
  }();
  ASSERT_TRUE(attached);
}
inline std::string utf8(const std::wstring& s) { return sim::win32::toUtf8(s); }

// A scripted user that lets the test look at each dialog whenever it waits for input.
struct Driver : sim::ui::ScriptedDriver {
  std::function<void(HWND)> onInput;
  bool dialogInput(HWND dialog) override {
    if (onInput) onInput(dialog);
    return ScriptedDriver::dialogInput(dialog);
  }
};

// What the Manager showed.
struct ManagerView {
  Rows rows;
  std::vector<std::wstring> parameters;  // the drop-down list, in its order
  std::wstring selected;                 // the drop-down's selected entry
  std::wstring cellExpression, blockName;
  std::wstring excelTip;  // the tip over the Excel cell button
  bool tipActive = false;
  std::size_t relayed = 0;  // messages handed on to the tooltip
};

inline ManagerView viewOf(CParametersManagerDialog& dialog) {
  ManagerView view;
  for (int i = 0; i < dialog.m_linkList.GetItemCount(); ++i)
    view.rows.emplace_back(text(dialog.m_linkList.GetItemText(i, 0)), text(dialog.m_linkList.GetItemText(i, 1)));
  for (int i = 0; i < dialog.m_parameterList.GetCount(); ++i) {
    CString entry;
    dialog.m_parameterList.GetLBText(i, entry);
    view.parameters.push_back(text(entry));
  }
  const int selected = dialog.m_parameterList.GetCurSel();
  if (selected != CB_ERR) {
    CString entry;
    dialog.m_parameterList.GetLBText(selected, entry);
    view.selected = text(entry);
  }
  CString field;
  dialog.GetDlgItemText(IDC_CELL_EXPRESSION, field);
  view.cellExpression = text(field);
  dialog.GetDlgItemText(IDC_BLOCK_NAME, field);
  view.blockName = text(field);
  if (dialog.m_toolTip.GetSafeHwnd()) {
    wchar_t tip[80] = L"";
    TOOLINFO tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = dialog.GetSafeHwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(dialog.m_pickExcelCellButton.GetSafeHwnd());
    tool.lpszText = tip;
    dialog.m_toolTip.SendMessage(TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    view.excelTip = tip;
    if (const auto state = sim::win32::tooltipState(dialog.m_toolTip.GetSafeHwnd())) {
      view.tipActive = state->active;
      view.relayed = state->relayed;
    }
  }
  return view;
}

struct ManagerTest : ::testing::Test {
  Driver ui;
  CMDIFrameWnd frame;
  cbtest::TempDir root{"cb-ui"};
  AcApDocument* doc = nullptr;
  AcDbDatabase* db = nullptr;
  std::unique_ptr<cbtest::TypedLines> typed;
  long excelObjectsAtStart = 0;

  void SetUp() override {
    attachModuleResources();
    uitest::openHost(ui, frame);
    excelObjectsAtStart = sim::excel::liveObjects();
    fs::create_directories(root.path / "plans");
    sim::win32::mapDrive(L'C', root.path.string());
    doc = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    db = doc->database();
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    ui.onInput = nullptr;
    sim::acad::setInputSource(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every object is closed again";
    EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
    EXPECT_FALSE(ExcelUtils::s_application.m_lpDispatch) << "the connection is let go of";
    EXPECT_EQ(sim::excel::liveObjects(), excelObjectsAtStart) << "every automation object released";
    EXPECT_EQ(ui.pendingAnswers(), 0u) << "every answer was asked for";
    EXPECT_EQ(ui.pendingFiles(), 0u) << "every file dialog was shown";
    EXPECT_TRUE(ui.dialogErrors().empty()) << (ui.dialogErrors().empty() ? "" : utf8(ui.dialogErrors()[0]));
    sim::excel::reset();
    uitest::closeHost(frame);
    sim::win32::unmapDrive(L'C');
  }

  // The lines typed at the prompts of the picks.
  void type(std::vector<std::wstring> lines) {
    typed = std::make_unique<cbtest::TypedLines>(std::move(lines));
    sim::acad::setInputSource(typed.get());
  }

  // Runs the Manager over the main window with the module's resources
  // current, acting the dialog lines; view receives what it showed when they
  // ran out, and other is given each dialog the Manager opened as it waits
  // for a line. Its result (IDCANCEL when the lines ran out).
  INT_PTR runManager(const std::vector<std::wstring>& lines, ManagerView* view = nullptr,
                     const std::function<void(HWND)>& other = nullptr) {
    for (const std::wstring& line : lines) ui.pushDialogLine(line);
    CAcModuleResourceOverride resources;
    CParametersManagerDialog dialog(acedGetAcadFrame());
    ui.onInput = [&](HWND shown) {
      if (shown != dialog.GetSafeHwnd()) {
        if (other) other(shown);
      } else if (view) {
        *view = viewOf(dialog);
      }
    };
    const INT_PTR result = dialog.DoModal();
    ui.onInput = nullptr;
    return result;
  }

  // The message boxes shown, as "[caption] text".
  std::vector<std::wstring> boxes() const {
    std::vector<std::wstring> out;
    for (const auto& box : ui.boxes()) out.push_back(L"[" + box.caption + L"] " + box.text);
    return out;
  }

  // A constraint parameter of the current space, linked when a link is given.
  AcDbObjectId parameter(const wchar_t* name, const std::wstring& link = L"") {
    return workflowtest::linkedParameter(name, L"1", link);
  }
  // The texts an object carries under an application.
  std::vector<std::wstring> linkTexts(AcDbObjectId id, const wchar_t* app = kParameterLinkApp) {
    AcDbObject* obj = nullptr;
    EXPECT_EQ(acdbOpenObject(obj, id, AcDb::kForRead), Acad::eOk);
    std::vector<std::wstring> out;
    if (!obj) return out;
    CStringArray texts;
    getAllXDataTexts(obj, app, texts);
    obj->close();
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) out.push_back(text(texts[i]));
    return out;
  }

  fs::path host(const std::wstring& windowsPath) { return *sim::win32::toHostPath(windowsPath); }
  std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
};

}  // namespace uitest
