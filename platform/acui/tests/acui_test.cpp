/*
 * Exercises the UI library's initialisation counter, then its dialogs and image buttons inside
 * real modal loops. Each HostDialogs test queues lines on a scripted driver before calling
 * DoModal, and the driver plays them as the user's input while the call blocks. Test code that
 * needs the open dialog runs from PickDialog's onInit and onPick hooks, which leave their findings
 * in locals checked after DoModal returns. The current resource handle is shared state: it decides
 * where templates and bitmaps are found, so the tests compare it with the handle noted in SetUp.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "AcExtensionModule.h"
#include "acui.h"
#include "afxcmn.h"
#include "res/acuitest.h"
#include "sim/acui.h"
#include "sim/mfc.h"
#include "sim/ui.h"
#include "sim/win32.h"

// The test program's extension state, as a module has it.
AC_IMPLEMENT_EXTENSION_MODULE(AcuiTestDLL)

namespace {

TEST(AcUi, InitialisationIsRecorded) {
  // The counter is shared by the whole process, so it is cleared before the test and again after
  // it.
  sim::acui::reset();
  EXPECT_EQ(sim::acui::initCount(), 0);
  InitAcUiDLL();
  EXPECT_EQ(sim::acui::initCount(), 1);
  sim::acui::reset();
}

// The module whose resources the tests' dialog and bitmap are, loaded once;
// the test program's extension state is attached to it.
HMODULE testResources() {
  // The initialiser runs once, so a failed load is remembered too: without CB_BIN_DIR the result
  // stays null and SetUp's assertion stops each HostDialogs test. Attaching with no separate
  // resource module makes h the ModuleResourceInstance that a default CAcModuleResourceOverride
  // switches to; it does not itself change the current handle.
  static HMODULE module = [] {
    const char* bin = std::getenv("CB_BIN_DIR");
    if (!bin) return HMODULE{};
    HMODULE h = LoadLibraryW(sim::win32::fromUtf8(std::string(bin) + "/acui_testres.dll").c_str());
    if (h) AcuiTestDLLModule.AttachInstance(h);
    return h;
  }();
  return module;
}

class PickDialog : public CAcUiDialog {
 public:
  // With null resources, DoModal leaves the current handle alone and looks for the template there.
  explicit PickDialog(HINSTANCE resources = nullptr) : CAcUiDialog(IDD_PICK, nullptr, resources) {}

  CAcUiPickButton pick;
  CAcUiBitmapButton excel, noBitmap;
  CToolTipCtrl tips;
  std::function<void(PickDialog&)> onInit, onPick;
  HINSTANCE resourcesAtInit = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CAcUiDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PICK, pick);
    DDX_Control(dx, IDC_EXCEL, excel);
    DDX_Control(dx, IDC_NOBITMAP, noBitmap);
  }
  BOOL OnInitDialog() override {
    // The base call runs DoDataExchange, which binds the button members to their windows; onInit
    // can use them only after it.
    CAcUiDialog::OnInitDialog();
    resourcesAtInit = AfxGetResourceHandle();
    if (onInit) onInit(*this);
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    // A tooltip control sees the mouse only through relayed messages. Most tests never create one,
    // hence the window check.
    if (tips.m_hWnd) tips.RelayEvent(msg);
    return CAcUiDialog::PreTranslateMessage(msg);
  }
  void OnPick() {
    if (onPick) onPick(*this);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PickDialog, CAcUiDialog)
ON_BN_CLICKED(IDC_PICK, &PickDialog::OnPick)
END_MESSAGE_MAP()

class HostDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::mfc::reset();  // the test program's resources are current: they hold no template
    sim::ui::setDriver(&ui);
    frame.Attach(sim::win32::createWindow());
    sim::mfc::setMainWindow(&frame);
    ASSERT_NE(testResources(), nullptr) << sim::win32::lastLoadError();
    // The baseline handle, which the tests expect to find again after DoModal or an override ends.
    program = AfxGetResourceHandle();
  }
  void TearDown() override {
    // The driver is a member of the fixture, so it is unregistered before it is destroyed.
    sim::ui::setDriver(nullptr);
    sim::mfc::reset();
  }

  sim::ui::ScriptedDriver ui;
  CMDIFrameWnd frame;
  HINSTANCE program = nullptr;
};

TEST_F(HostDialogs, TheModulesResourcesAreCurrentInsideAnOverrideOnly) {
  PickDialog outside;
  // No template is found, so no window opens and no driver line is needed.
  EXPECT_EQ(outside.DoModal(), -1);  // the module forgot to switch
  EXPECT_TRUE(ui.dialogs().empty());
  {
    CAcModuleResourceOverride resources;
    EXPECT_EQ(AfxGetResourceHandle(), testResources());
    {
      CAcModuleResourceOverride nested(program);  // an instance given
      EXPECT_EQ(AfxGetResourceHandle(), program);
    }
    // The inner override restores the handle it found, which is the outer one's, not the
    // program's.
    EXPECT_EQ(AfxGetResourceHandle(), testResources());
    PickDialog inside;
    ui.pushDialogLine(L"click OK");
    EXPECT_EQ(inside.DoModal(), IDOK);
  }
  EXPECT_EQ(AfxGetResourceHandle(), program);
  EXPECT_EQ(ui.dialogs().size(), 1u);

  // Left by an exception, the scope restores the handle all the same.
  EXPECT_THROW(
      {
        CAcModuleResourceOverride resources;
        throw std::runtime_error("command failed");
      },
      std::runtime_error);
  EXPECT_EQ(AfxGetResourceHandle(), program);
}

TEST_F(HostDialogs, ADialogGivenItsResourceModuleFindsItsTemplateThere) {
  PickDialog dlg(testResources());
  ui.pushDialogLine(L"click OK");
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Read during OnInitDialog, this shows that DoModal's switch lasts while the dialog runs, not
  // just while the template is loaded.
  EXPECT_EQ(dlg.resourcesAtInit, testResources());
  EXPECT_EQ(AfxGetResourceHandle(), program);
}

TEST_F(HostDialogs, TheDialogStepsAsideForTheEditor) {
  PickDialog dlg(testResources());
  struct Seen {
    BOOL visible, ownerEnabled;
  };
  std::vector<Seen> seen;
  std::optional<std::wstring> refusal;
  auto look = [&](PickDialog& d) { seen.push_back({d.IsWindowVisible(), frame.IsWindowEnabled()}); };
  dlg.onPick = [&](PickDialog& d) {
    look(d);
    d.BeginEditorCommand();
    look(d);
    // Performed directly instead of queued, so that the refusal comes back here as text to check.
    refusal = sim::ui::performDialogLine(d.m_hWnd, L"click OK");  // nobody can act on a hidden dialog
    d.CompleteEditorCommand();
    look(d);
  };
  // 3001 is IDC_PICK; the message map takes the click to OnPick and so to the hook. The OK line
  // after it can work only because the hook has brought the dialog back.
  ui.pushDialogLine(L"click 3001");
  ui.pushDialogLine(L"click OK");

  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(ui.pendingDialogLines(), 0u);
  EXPECT_TRUE(ui.dialogErrors().empty());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].visible);
  EXPECT_FALSE(seen[0].ownerEnabled);
  EXPECT_FALSE(seen[1].visible);  // the editor has the input
  EXPECT_TRUE(seen[1].ownerEnabled);
  EXPECT_TRUE(seen[2].visible);  // and the dialog has it back
  EXPECT_FALSE(seen[2].ownerEnabled);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_NE(refusal->find(L"hidden"), std::wstring::npos) << sim::win32::toUtf8(*refusal);
  EXPECT_TRUE(frame.IsWindowEnabled());
}

TEST_F(HostDialogs, WithoutRestoringTheDialogStaysHidden) {
  PickDialog dlg(testResources());
  BOOL visible = TRUE;
  dlg.onPick = [&](PickDialog& d) {
    d.BeginEditorCommand();
    d.CompleteEditorCommand(FALSE);
    visible = d.IsWindowVisible();
    // The dialog is still hidden and no OK line is queued, so the hook has to end the modal loop
    // itself.
    d.EndDialog(IDOK);
  };
  ui.pushDialogLine(L"click 3001");
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(visible);
  EXPECT_TRUE(frame.IsWindowEnabled());
}

TEST_F(HostDialogs, ImageButtonsLoadTheirBitmaps) {
  PickDialog dlg(testResources());
  dlg.onInit = [](PickDialog& d) {
    // A bitmap button's image is the current resource module's bitmap its caption names.
    EXPECT_TRUE(d.excel.AutoLoad());
    HBITMAP image = d.excel.GetBitmap();
    // ASSERT macros return from the enclosing void function, here the hook alone; the dialog
    // carries on and the queued lines still close it.
    ASSERT_NE(image, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(image, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    EXPECT_FALSE(d.noBitmap.AutoLoad());
    EXPECT_EQ(d.noBitmap.GetBitmap(), nullptr);

    // The pick button shows the host's own image, whatever resources are current.
    CAcModuleResourceOverride elsewhere(AfxGetInstanceHandle());
    // AutoLoad returns before setImage when the bitmap is not found, so the old image is neither
    // deleted nor replaced.
    EXPECT_FALSE(d.excel.AutoLoad());
    EXPECT_EQ(d.excel.GetBitmap(), image);  // the image found before stays
    EXPECT_TRUE(d.pick.AutoLoad());
    EXPECT_NE(d.pick.GetBitmap(), nullptr);

    EXPECT_TRUE(d.tips.Create(&d));
    EXPECT_TRUE(d.tips.AddTool(&d.excel, L"Pick a cell from Excel."));
    d.tips.Activate(TRUE);
    EXPECT_EQ(d.tips.GetToolCount(), 1);
  };
  std::optional<sim::win32::TooltipState> tips;
  // The state is copied while the dialog is open, since the tooltip's window does not outlive it.
  dlg.onPick = [&](PickDialog& d) { tips = sim::win32::tooltipState(d.tips.m_hWnd); };
  ui.pushDialogLine(L"click 3001");  // the mouse's messages reach the tooltip too
  ui.pushDialogLine(L"click OK");
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(ui.dialogErrors().empty());
  ASSERT_TRUE(tips.has_value());
  EXPECT_TRUE(tips->active);
  EXPECT_GT(tips->relayed, 0u);
}

}  // namespace
