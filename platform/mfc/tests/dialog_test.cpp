// CDialog, message maps, data exchange and the control wrappers, driven as a
// person drives them: dialog lines of the scripted UI driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"
#include "dialogs/dialogs.h"
#include "support.h"
#include "sim/mfc.h"
#include "sim/ui.h"
#include "sim/win32.h"

namespace {

// The test templates' module, loaded once.
HMODULE dialogResources() {
  static HMODULE module = [] {
    const char* bin = std::getenv("CB_BIN_DIR");
    if (!bin) return HMODULE{};
    return LoadLibraryW(sim::win32::fromUtf8(std::string(bin) + "/mfc_testdialogs.dll").c_str());
  }();
  return module;
}

CString dlgItemText(CWnd& dlg, int id) {
  CString text;
  dlg.GetDlgItemText(id, text);
  return text;
}

// Its Add button is handled in the base class's map, the kind list's
// selection in the derived one's, OK in CDialog's.
class BaseForm : public CDialog {
 public:
  BaseForm() : CDialog(IDD_FORM) {}
  int adds = 0;
  std::function<void()> onAdd;

 protected:
  void OnAdd() {
    ++adds;
    if (onAdd) onAdd();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseForm, CDialog)
ON_BN_CLICKED(IDC_ADD, &BaseForm::OnAdd)
END_MESSAGE_MAP()

class FormDialog : public BaseForm {
 public:
  CString name = L"Beam";
  int count = 3;
  double ratio = 0.1;
  int bold = 1;
  int align = 2;
  int kind = -1;
  CString units;
  CComboBox kinds;
  CEdit nameEdit;

  std::function<void(FormDialog&)> onInit, onOk, onExchange;
  std::vector<CString> kindChanges;
  std::vector<UINT> preTranslated;  // the messages seen before dispatch
  int oks = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    if (onExchange) onExchange(*this);
    DDX_Control(dx, IDC_KIND, kinds);
    DDX_Control(dx, IDC_NAME, nameEdit);
    DDX_Text(dx, IDC_NAME, name);
    DDX_Text(dx, IDC_COUNT, count);
    DDX_Text(dx, IDC_RATIO, ratio);
    DDX_Check(dx, IDC_BOLD, bold);
    DDX_Radio(dx, IDC_LEFT, align);
    DDX_CBIndex(dx, IDC_KIND, kind);
    DDX_CBString(dx, IDC_UNITS, units);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    kinds.AddString(L"Steel");
    kinds.AddString(L"Concrete");
    kinds.AddString(L"Timber");
    if (onInit) onInit(*this);
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    preTranslated.push_back(msg->message);
    return CDialog::PreTranslateMessage(msg);
  }
  void OnOK() override {
    ++oks;
    CDialog::OnOK();
    if (onOk) onOk(*this);
  }
  void OnKindChange() {
    CString text;
    kinds.GetLBText(kinds.GetCurSel(), text);
    kindChanges.push_back(text);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FormDialog, BaseForm)
ON_CBN_SELCHANGE(IDC_KIND, &FormDialog::OnKindChange)
END_MESSAGE_MAP()

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::mfc::reset();
    sim::ui::setDriver(&ui);
    frame.Attach(sim::win32::createWindow());
    sim::mfc::setMainWindow(&frame);
    ASSERT_NE(dialogResources(), nullptr) << sim::win32::lastLoadError();
    AfxSetResourceHandle(dialogResources());
  }
  void TearDown() override {
    sim::ui::setDriver(nullptr);
    sim::mfc::reset();
  }
  void lines(std::initializer_list<const wchar_t*> script) {
    for (const wchar_t* line : script) ui.pushDialogLine(line);
  }
  // The driver consumed every line and refused none.
  void expectScriptDone() {
    EXPECT_EQ(ui.pendingDialogLines(), 0u);
    for (const auto& error : ui.dialogErrors()) ADD_FAILURE() << sim::win32::toUtf8(error);
  }

  sim::ui::ScriptedDriver ui;
  CMDIFrameWnd frame;
};

TEST_F(Dialogs, HandlersRunFromClicksAndSelectionsThroughTheMapsAndTheirBases) {
  FormDialog dlg;
  std::vector<BOOL> ownerEnabled;
  dlg.onAdd = [&] { ownerEnabled.push_back(frame.IsWindowEnabled()); };
  lines({L"select 1008 Steel", L"click Add", L"click Add", L"click OK"});

  EXPECT_EQ(dlg.DoModal(), IDOK);
  expectScriptDone();
  EXPECT_EQ(dlg.adds, 2);                                  // the base class's map
  EXPECT_EQ(dlg.kindChanges, std::vector<CString>{L"Steel"});  // the class's own
  EXPECT_EQ(dlg.oks, 1);                                   // CDialog's map, to the override
  EXPECT_EQ(dlg.kind, 1);                                  // Concrete, Steel, Timber
  EXPECT_EQ(ownerEnabled, (std::vector<BOOL>{FALSE, FALSE}));  // modal over the main window
  EXPECT_TRUE(frame.IsWindowEnabled());
  // The clicks came through the loop's pre-translation as the mouse's input.
  EXPECT_NE(std::find(dlg.preTranslated.begin(), dlg.preTranslated.end(), WM_LBUTTONDOWN), dlg.preTranslated.end());
  // The dialog and its bound controls are gone with the window.
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.kinds.m_hWnd, nullptr);
}

TEST_F(Dialogs, DataExchangeFillsTheControlsAndReadsThemBack) {
  FormDialog dlg;
  dlg.ratio = 1.0 / 3;
  dlg.onInit = [&](FormDialog& d) {
    EXPECT_EQ(dlgItemText(d, IDC_NAME), L"Beam");
    EXPECT_EQ(dlgItemText(d, IDC_COUNT), L"3");
    EXPECT_EQ(dlgItemText(d, IDC_RATIO), L"0.333333333333333");  // 15 significant digits
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_BOLD), BST_CHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_LEFT), BST_UNCHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_RIGHT), BST_CHECKED);
    EXPECT_EQ(d.kinds.GetCurSel(), CB_ERR);
    // Bound controls are subclassed: their messages reach MFC first.
    HWND kindsWnd = nullptr;
    d.GetDlgItem(IDC_KIND, &kindsWnd);
    EXPECT_EQ(d.kinds.m_hWnd, kindsWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(kindsWnd), &d.kinds);
    EXPECT_EQ(::GetWindowLongPtrW(kindsWnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
    EXPECT_EQ(CWnd::FromHandlePermanent(d.m_hWnd), &d);
    d.kind = 2;
    d.UpdateData(FALSE);
    EXPECT_EQ(d.kinds.GetCurSel(), 2);

    // An editable box's text: the first entry it begins, else the text itself.
    CComboBox units;
    units.Attach(d.GetDlgItem(IDC_UNITS)->GetSafeHwnd());
    units.AddString(L"mm");
    units.AddString(L"cm");
    d.units = L"c";
    d.UpdateData(FALSE);
    EXPECT_EQ(units.GetCurSel(), 1);
    units.Detach();
    EXPECT_EQ(dlgItemText(d, IDC_UNITS), L"cm");
    d.units = L"inch";
    d.UpdateData(FALSE);
    EXPECT_EQ(dlgItemText(d, IDC_UNITS), L"inch");
  };
  std::vector<int> focus;
  dlg.onAdd = [&] {
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_COUNT));
    focus.push_back(CWnd::GetFocus()->GetDlgCtrlID());
    dlg.NextDlgCtrl();
    focus.push_back(CWnd::GetFocus()->GetDlgCtrlID());
    dlg.PrevDlgCtrl();
    focus.push_back(CWnd::GetFocus()->GetDlgCtrlID());
  };
  lines({L"click Add", L"type 1001 Column", L"type 1002 -12", L"type 1003 2.5e3", L"check 1004 off", L"click Centre",
         L"select 1008 #0", L"type 1009 feet", L"click OK"});

  EXPECT_EQ(dlg.DoModal(), IDOK);
  expectScriptDone();
  EXPECT_EQ(dlg.name, L"Column");
  EXPECT_EQ(dlg.count, -12);
  EXPECT_EQ(dlg.ratio, 2500.0);
  EXPECT_EQ(dlg.bold, 0);
  EXPECT_EQ(dlg.align, 1);
  EXPECT_EQ(dlg.kind, 0);
  EXPECT_EQ(dlg.units, L"feet");
  EXPECT_EQ(focus, (std::vector<int>{IDC_COUNT, IDC_RATIO, IDC_COUNT}));
}

// A number that does not read back fails the exchange: the framework's box,
// the focus back on the field, the dialog still open and the member kept.
TEST_F(Dialogs, NumbersAreReadAsTheFrameworkReadsThem) {
  struct Case {
    const wchar_t* line;
    bool accepted;
    double value;  // the member's after OK, or its value kept
  };
  const Case counts[] = {
      {L"type 1002  42 ", true, 42},   {L"type 1002 -7", true, -7},  {L"type 1002 4x", false, 3},
      {L"type 1002 2.5", false, 3},    {L"type 1002 99999999999", false, 3},
  };
  const Case ratios[] = {
      {L"type 1003 2.5e3", true, 2500}, {L"type 1003 0", true, 0},     {L"type 1003 \t1.25 ", true, 1.25},
      {L"type 1003 .5", true, 0.5},     {L"type 1003 abc", false, 0.1}, {L"type 1003 1.5m", false, 0.1},
      {L"type 1003 .0", false, 0.1},  // a zero is taken only when the text starts with '0'
      {L"type 1003 -0", false, 0.1},
  };
  auto run = [&](const Case& c, bool isCount) {
    SCOPED_TRACE(sim::win32::toUtf8(c.line));
    sim::ui::ScriptedDriver driver;
    sim::ui::setDriver(&driver);
    FormDialog dlg;
    int focusAfterOk = 0;
    dlg.onOk = [&](FormDialog& d) {
      if (d.m_hWnd && CWnd::GetFocus()) focusAfterOk = CWnd::GetFocus()->GetDlgCtrlID();
    };
    driver.pushDialogLine(c.line);
    driver.pushDialogLine(L"click OK");
    if (!c.accepted) driver.pushDialogLine(L"cancel");
    EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL);
    EXPECT_TRUE(driver.dialogErrors().empty());
    EXPECT_EQ(isCount ? dlg.count : dlg.ratio, c.value);
    if (c.accepted) {
      EXPECT_TRUE(driver.boxes().empty());
    } else {
      ASSERT_EQ(driver.boxes().size(), 1u);
      EXPECT_EQ(driver.boxes()[0].text, isCount ? L"Please enter an integer." : L"Please enter a number.");
      EXPECT_EQ(driver.boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
      EXPECT_EQ(focusAfterOk, isCount ? IDC_COUNT : IDC_RATIO);
    }
    sim::ui::setDriver(&ui);
  };
  for (const Case& c : counts) run(c, true);
  for (const Case& c : ratios) run(c, false);
}

TEST_F(Dialogs, NotificationsWaitWhileDataIsExchanged) {
  FormDialog dlg;
  dlg.onExchange = [](FormDialog& d) {
    HWND add = nullptr;
    d.GetDlgItem(IDC_ADD, &add);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADD, BN_CLICKED), reinterpret_cast<LPARAM>(add));
  };
  lines({L"click Add", L"click OK"});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  expectScriptDone();
  EXPECT_EQ(dlg.adds, 1);  // the click only, not the notifications sent during the two exchanges
}

TEST_F(Dialogs, ComboBoxesSortFindAndSelect) {
  FormDialog dlg;
  dlg.onInit = [](FormDialog& d) {
    CComboBox& kinds = d.kinds;  // sorted: Concrete, Steel, Timber
    EXPECT_EQ(kinds.AddString(L"brick"), 0);
    EXPECT_EQ(kinds.GetCount(), 4);
    CString text;
    kinds.GetLBText(1, text);
    EXPECT_EQ(text, L"Concrete");
    wchar_t buffer[16];
    EXPECT_EQ(kinds.GetLBText(3, buffer), 6);
    EXPECT_STREQ(buffer, L"Timber");
    EXPECT_EQ(kinds.GetLBTextLen(2), 5);
    kinds.GetLBText(9, text);
    EXPECT_EQ(text, L"");

    EXPECT_EQ(kinds.FindStringExact(-1, L"STEEL"), 2);  // whole entry, any case
    EXPECT_EQ(kinds.FindStringExact(-1, L"Ste"), CB_ERR);
    EXPECT_EQ(kinds.FindString(-1, L"ste"), 2);  // a prefix
    EXPECT_EQ(kinds.FindStringExact(2, L"brick"), 0);  // after the start, wrapping around
    EXPECT_EQ(kinds.SelectString(-1, L"tim"), 3);
    EXPECT_EQ(kinds.GetCurSel(), 3);

    EXPECT_EQ(kinds.SetItemData(1, 77), 0);
    EXPECT_EQ(kinds.GetItemData(1), 77u);
    EXPECT_EQ(kinds.InsertString(0, L"zinc"), 0);  // inserted where asked, not sorted
    EXPECT_EQ(kinds.DeleteString(0), 4);
    kinds.ResetContent();
    EXPECT_EQ(kinds.GetCount(), 0);
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // no input: cancelled as Esc does
}

class ListDialog : public CDialog {
 public:
  ListDialog() : CDialog(IDD_LIST) {}
  CListCtrl links;
  std::function<void(ListDialog&)> onInit;
  std::vector<int> removed;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_LINKS, links); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (onInit) onInit(*this);
    return TRUE;
  }
  void OnRemove() {
    POSITION pos = links.GetFirstSelectedItemPosition();
    if (!pos) return;
    const int item = links.GetNextSelectedItem(pos);
    removed.push_back(item);
    links.DeleteItem(item);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ListDialog, CDialog)
ON_BN_CLICKED(IDC_REMOVE, &ListDialog::OnRemove)
END_MESSAGE_MAP()

std::vector<CString> column(CListCtrl& list, int subItem) {
  std::vector<CString> texts;
  for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, subItem));
  return texts;
}

TEST_F(Dialogs, ListViewColumnsItemsAndSelection) {
  ListDialog dlg;
  const CString longText(L'x', 600);
  dlg.onInit = [&](ListDialog& d) {
    CListCtrl& list = d.links;
    EXPECT_EQ(list.InsertColumn(0, L"Parameter Name", LVCFMT_LEFT, 160), 0);
    EXPECT_EQ(list.InsertColumn(1, L"Cell Expression", LVCFMT_LEFT, 480), 1);
    EXPECT_EQ(list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT), 0u);
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));

    // Each at the caller's index; past the end is the end.
    EXPECT_EQ(list.InsertItem(0, L"b"), 0);
    EXPECT_EQ(list.InsertItem(1, L"d"), 1);
    EXPECT_EQ(list.InsertItem(1, L"c"), 1);
    EXPECT_EQ(list.InsertItem(0, L"a"), 0);
    EXPECT_EQ(list.InsertItem(99, L"e"), 4);
    for (int i = 0; i < list.GetItemCount(); ++i) {
      CString expression;
      expression.Format(L"Table(2A).$B$%d", i + 1);
      EXPECT_TRUE(list.SetItemText(i, 1, expression));
    }
    EXPECT_TRUE(list.SetItemText(4, 1, longText));
    EXPECT_EQ(column(list, 0), (std::vector<CString>{L"a", L"b", L"c", L"d", L"e"}));
    EXPECT_EQ(list.GetItemText(2, 1), L"Table(2A).$B$3");
    EXPECT_EQ(list.GetItemText(4, 1), longText);  // longer than the first buffers
    wchar_t small[4];
    list.GetItemText(2, 1, small, 4);
    EXPECT_STREQ(small, L"Tab");

    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
    EXPECT_TRUE(list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    POSITION pos = list.GetFirstSelectedItemPosition();
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(list.GetNextSelectedItem(pos), 3);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    list.SetItemState(3, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
  };
  // The person picks the second row and removes it, then the first.
  lines({L"pickrow 1011 1", L"click Remove", L"pickrow 1011 0", L"click Remove", L"click OK"});

  EXPECT_EQ(dlg.DoModal(), IDOK);
  expectScriptDone();
  EXPECT_EQ(dlg.removed, (std::vector<int>{1, 0}));
  ASSERT_EQ(ui.dialogs().size(), 1u);
  EXPECT_NE(ui.dialogs()[0].find(L"Cell Expression"), std::wstring::npos) << sim::win32::toUtf8(ui.dialogs()[0]);
}

TEST_F(Dialogs, ListViewDeletesItems) {
  ListDialog dlg;
  dlg.onInit = [](ListDialog& d) {
    CListCtrl& list = d.links;
    list.InsertColumn(0, L"Name");
    for (const wchar_t* name : {L"a", L"b", L"c"}) list.InsertItem(list.GetItemCount(), name);
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_EQ(column(list, 0), (std::vector<CString>{L"a", L"c"}));
    EXPECT_FALSE(list.DeleteItem(5));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

class CheckDialog : public CDialog {
 public:
  CheckDialog() : CDialog(IDD_CHECKS) {}
  CCheckListBox checks;
  CListBox plain;
  std::function<void(CheckDialog&)> onInit;
  std::vector<CString> checkChanges, plainChanges;  // the entry selected when each was told

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_CHECKS, checks);
    DDX_Control(dx, IDC_PLAIN, plain);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (onInit) onInit(*this);
    return TRUE;
  }
  static CString selected(const CListBox& list) {
    CString text;
    list.GetText(list.GetCurSel(), text);
    return text;
  }
  void OnCheckChange() { checkChanges.push_back(selected(checks)); }
  void OnPlainChange() { plainChanges.push_back(selected(plain)); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CheckDialog, CDialog)
ON_CLBN_CHKCHANGE(IDC_CHECKS, &CheckDialog::OnCheckChange)
ON_LBN_SELCHANGE(IDC_PLAIN, &CheckDialog::OnPlainChange)
END_MESSAGE_MAP()

std::vector<int> checksOf(const CCheckListBox& list) {
  std::vector<int> checks;
  for (int i = 0; i < list.GetCount(); ++i) checks.push_back(list.GetCheck(i));
  return checks;
}

TEST_F(Dialogs, ListBoxesFindSelectAndKeepItemData) {
  CheckDialog dlg;
  dlg.onInit = [](CheckDialog& d) {
    CListBox& list = d.plain;
    for (const wchar_t* entry : {L"b", L"a", L"c"}) list.AddString(entry);
    CString text;
    list.GetText(0, text);
    EXPECT_EQ(text, L"a");
    wchar_t buffer[4];
    EXPECT_EQ(list.GetText(2, buffer), 1);
    EXPECT_STREQ(buffer, L"c");
    EXPECT_EQ(list.GetTextLen(1), 1);
    list.GetText(9, text);
    EXPECT_EQ(text, L"");
    EXPECT_EQ(list.FindStringExact(-1, L"B"), 1);
    EXPECT_EQ(list.FindString(1, L"a"), 0);  // after the start, wrapping around
    EXPECT_EQ(list.SelectString(-1, L"c"), 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.SetItemData(1, 77), 0);
    EXPECT_EQ(list.GetItemData(1), 77u);
    EXPECT_EQ(list.InsertString(0, L"z"), 0);
    EXPECT_EQ(list.DeleteString(0), 3);
    EXPECT_EQ(list.GetItemHeight(0), 16);
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(list.SetTopIndex(9), LB_ERR);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(dlg.plainChanges.empty());
}

TEST_F(Dialogs, ACheckListKeepsEachCheckWithItsEntry) {
  CheckDialog dlg;
  dlg.onInit = [](CheckDialog& d) {
    CCheckListBox& list = d.checks;
    EXPECT_EQ(list.AddString(L"beta"), 0);
    list.SetCheck(0, BST_CHECKED);
    EXPECT_EQ(list.AddString(L"Alpha"), 0);  // sorted in before it: the check moves with beta
    EXPECT_EQ(list.AddString(L"gamma"), 2);
    list.SetCheck(2, BST_INDETERMINATE);
    EXPECT_EQ(checksOf(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.InsertString(0, L"zinc"), 0);
    EXPECT_EQ(checksOf(list), (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(list.DeleteString(2), 3);
    EXPECT_EQ(checksOf(list), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(list.GetCheck(9), BST_UNCHECKED);
    list.SetCheck(9, BST_CHECKED);  // out of range: nothing
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.IsEnabled(1));
    list.Enable(1, FALSE);
    EXPECT_FALSE(list.IsEnabled(1));
    EXPECT_FALSE(list.IsEnabled(9));

    // The user's input: a click in an entry's box toggles it, a click on its
    // text only selects it, the space bar toggles the selected entry; a
    // disabled entry keeps its check. Each toggle is told.
    const struct {
      UINT msg;
      WPARAM wParam;
      LPARAM lParam;
      std::vector<int> checks;
    } input[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 4), {1, 0, 2}},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 36), {1, 0, 2}},
        {WM_KEYDOWN, VK_SPACE, 0, {1, 0, 1}},  // indeterminate goes to checked
        {WM_KEYDOWN, VK_UP, 0, {1, 0, 1}},
        {WM_KEYDOWN, VK_SPACE, 0, {1, 0, 1}},  // the disabled one
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 20), {1, 0, 1}},
    };
    for (const auto& i : input) {
      list.SendMessage(i.msg, i.wParam, i.lParam);
      EXPECT_EQ(checksOf(list), i.checks) << std::hex << i.msg << " " << i.lParam;
    }
    EXPECT_EQ(d.checkChanges, (std::vector<CString>{L"zinc", L"gamma"}));
    // Three states go round when the style says so.
    list.SetCheckStyle(BS_AUTO3STATE);
    EXPECT_EQ(list.GetCheckStyle(), static_cast<UINT>(BS_AUTO3STATE));
    list.SetCurSel(0);
    list.SendMessage(WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(list.GetCheck(0), BST_INDETERMINATE);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.AddString(L"new"), 0);
    EXPECT_EQ(list.GetCheck(0), BST_UNCHECKED);
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(Dialogs, DialogLinesTickACheckListsEntriesAndShowTheirChecks) {
  CheckDialog dlg;
  dlg.onInit = [](CheckDialog& d) {
    for (const wchar_t* name : {L"width", L"Height", L"depth"}) d.checks.AddString(name);
    d.checks.SetCheck(1, BST_CHECKED);
    d.checks.SetCheck(2, BST_CHECKED);
    for (const wchar_t* name : {L"b", L"a"}) d.plain.AddString(name);
  };
  lines({L"check 1013:width off", L"check 1013:DEPTH on", L"CHECK 1013:Height ON", L"select 1014 b", L"click OK"});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  expectScriptDone();
  EXPECT_EQ(dlg.checks.GetSafeHwnd(), nullptr);  // its checks went with the window
  EXPECT_EQ(dlg.checkChanges, (std::vector<CString>{L"width", L"depth"}));  // Height was ticked already
  EXPECT_EQ(dlg.plainChanges, (std::vector<CString>{L"b"}));
  ASSERT_EQ(ui.dialogs().size(), 1u);
  EXPECT_EQ(ui.dialogs()[0],
            L"Checks\n"
            L"  list box 1013:\n"
            L"      [ ] depth\n"
            L"      [x] Height\n"
            L"      [x] width\n"
            L"  list box 1014:\n"
            L"      a\n"
            L"      b\n"
            L"  button 1 \"OK\" (default)\n"
            L"  button 2 \"Cancel\"\n");
}

TEST_F(Dialogs, DialogLinesACheckListCannotTakeAreRefused) {
  const struct {
    const wchar_t* line;
    const wchar_t* refusal;
  } cases[] = {
      {L"check 1014:a on", L"Checks: control 1014 is not a check list"},
      {L"check 1013:zeta on", L"Checks: control 1013 has no entry \"zeta\""},
      {L"check 1013:width maybe", L"Checks: cannot read the line \"check 1013:width maybe\""},
      {L"check 1099:width on", L"Checks: no control 1099"},
      {L"select 1013 zeta", L"Checks: control 1013 has no entry \"zeta\""},
      {L"select 1014 #2", L"Checks: control 1014 has no entry #2"},
  };
  for (const auto& c : cases) {
    sim::ui::ScriptedDriver driver;
    sim::ui::setDriver(&driver);
    CheckDialog dlg;
    dlg.onInit = [](CheckDialog& d) {
      d.checks.AddString(L"width");
      d.plain.AddString(L"a");
      d.plain.AddString(L"b");
    };
    driver.pushDialogLine(c.line);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(driver.dialogErrors().size(), 1u) << sim::win32::toUtf8(c.line);
    EXPECT_EQ(driver.dialogErrors()[0], c.refusal);
  }
  sim::ui::setDriver(&ui);
}

TEST_F(Dialogs, ATemplateOutsideTheCurrentResourceModuleShowsNothing) {
  FormDialog dlg;
  AfxSetResourceHandle(AfxGetInstanceHandle());  // the test program's: no templates
  EXPECT_EQ(dlg.DoModal(), -1);
  CDialog missing(IDD_MISSING);
  AfxSetResourceHandle(dialogResources());
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_TRUE(ui.dialogs().empty());
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_TRUE(frame.IsWindowEnabled());
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(Dialogs, AHandlersExceptionsAreReportedOrLeaveTheDialogClosed) {
  FormDialog dlg;
  int adds = 0;
  dlg.onAdd = [&] {
    if (++adds == 1) AfxThrowNotSupportedException();  // MFC's: reported, the dialog goes on
    throw std::runtime_error("out of the loop");       // anything else leaves DoModal
  };
  lines({L"click Add", L"click Add", L"click OK"});
  EXPECT_THROW(dlg.DoModal(), std::runtime_error);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, L"Attempted an unsupported operation.");
  EXPECT_EQ(ui.boxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_TRUE(frame.IsWindowEnabled());
  EXPECT_EQ(ui.pendingDialogLines(), 1u);

  // The next dialog runs as usual.
  FormDialog next;
  EXPECT_EQ(next.DoModal(), IDOK);
}

}  // namespace
