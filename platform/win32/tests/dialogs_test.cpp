// Dialogs made from compiled templates: their controls, the modal loop and
// the UI driver, the dialog keys, and acting on and reading a dialog as a
// person does.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_resources.h"
#include "listview_items.h"
#include "sim/ui.h"
#include "sim/win32.h"

namespace {

// What the dialog procedure heard: WM_COMMAND (id, code) and WM_NOTIFY (id,
// code, row); the focus notifications are left out.
struct Event {
  UINT message;
  // The row stays -1 for commands, so command() can leave it out and whole events still compare
  // with ==.
  int id, code, row = -1;
  bool operator==(const Event&) const = default;
};

// GoogleTest finds PrintTo through the type's namespace, so a failed comparison of event lists
// prints ids and codes instead of raw bytes.
void PrintTo(const Event& e, std::ostream* os) {
  *os << (e.message == WM_COMMAND ? "command " : "notify ") << e.id << " code " << e.code << " row " << e.row;
}

// One run's record and settings. sampleProc fills the fields after initFocus only when OK arrives,
// or for ownerEnabled when the dialog ends, so after any other course they keep the defaults given
// here.
struct Session {
  std::vector<Event> events;
  bool endOnCancel = true;
  // Zero means that no message has come yet.
  UINT firstMessage = 0;
  LPARAM initParam = 0;
  HWND initFocus = nullptr;
  // Read as OK is pressed.
  std::wstring name, sheet;
  UINT useCellName = 0, relative = 0;
  // Both start at -1, the answer for no selection.
  LRESULT chosen = -1, row = -1;
  // Starts as TRUE so that finding it false proves that the owner was looked at while it was
  // disabled.
  BOOL ownerEnabled = TRUE;
};
// A dialog procedure is a plain function and cannot reach the fixture, so it finds its session
// here. sampleProc uses the pointer without a check: it must be set for as long as a dialog with
// that procedure exists.
Session* gSession = nullptr;

Event command(int id, int code) { return {WM_COMMAND, id, code}; }

// Runs inside WM_INITDIALOG, so the controls are filled before the first input line or key reaches
// them. The entries are added out of order on purpose: the expected texts list them sorted, which
// shows the boxes' own sorting.
void fill(HWND dialog) {
  for (const wchar_t* entry : {L"gamma", L"alpha", L"beta"})
    SendDlgItemMessageW(dialog, 103, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  for (const wchar_t* entry : {L"Sizes", L"Parameters"})
    SendDlgItemMessageW(dialog, 104, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  // The index counts in the sorted list, alpha 0, beta 1, gamma 2, so beta is chosen. It has to
  // follow the three additions. Selecting by message sends no CBN_SELCHANGE, so the recorded
  // events start empty.
  SendDlgItemMessageW(dialog, 103, CB_SETCURSEL, 1, 0);
  CheckRadioButton(dialog, 106, 107, 106);
  HWND list = GetDlgItem(dialog, 108);
  const wchar_t* titles[] = {L"Parameter Name", L"Cell Expression"};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW column = makeColumn(LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, i ? 480 : 160, titles[i]);
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  const wchar_t* rows[][2] = {{L"height", L"Table(59).$B$3"}, {L"width", L"Table(59).$B$2"}};
  for (int r = 0; r < 2; ++r) {
    // Inserting an item sets the text of its first column only; the same structure is then turned
    // to subitem 1 and sent again for the second column.
    LVITEMW item = makeItem(LVIF_TEXT, r, 0, rows[r][0]);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<LPWSTR>(rows[r][1]);
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
  }
}

// Text of 256 characters or more is cut to 255 and the terminating NUL.
std::wstring itemText(HWND dialog, int id) {
  wchar_t text[256];
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

// Records what arrives and ends the dialog on OK, or on Cancel while endOnCancel is set. Returning
// FALSE leaves a message to the dialog's default handling.
INT_PTR CALLBACK sampleProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  Session& s = *gSession;
  if (!s.firstMessage) s.firstMessage = msg;
  switch (msg) {
    case WM_INITDIALOG:
      s.initParam = lParam;
      // For WM_INITDIALOG wParam is the control about to get the focus; returning TRUE below lets
      // the dialog manager give it.
      s.initFocus = reinterpret_cast<HWND>(wParam);
      fill(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int code = HIWORD(wParam);
      // The update codes are dropped with the focus codes because they come paired with a change:
      // one typed letter would otherwise be recorded twice. Only the code is compared, whatever
      // control sent it.
      if (code == EN_SETFOCUS || code == EN_KILLFOCUS || code == CBN_SETFOCUS || code == CBN_KILLFOCUS ||
          code == EN_UPDATE || code == CBN_EDITUPDATE)
        return TRUE;
      s.events.push_back(command(LOWORD(wParam), code));
      // The controls are read now because they are gone by the time DialogBoxIndirectParamW
      // returns to the test.
      if (LOWORD(wParam) == IDOK) {
        s.name = itemText(dialog, 101);
        s.sheet = itemText(dialog, 104);
        s.useCellName = IsDlgButtonChecked(dialog, 105);
        s.relative = IsDlgButtonChecked(dialog, 107);
        s.chosen = SendDlgItemMessageW(dialog, 103, CB_GETCURSEL, 0, 0);
        // Starting from -1 makes the search begin at the first row; the result is -1 when no row
        // is selected.
        s.row = SendDlgItemMessageW(dialog, 108, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
      }
      if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == IDCANCEL && s.endOnCancel)) {
        // Has to come before EndDialog, while the dialog still holds its owner disabled.
        s.ownerEnabled = IsWindowEnabled(GetWindow(dialog, GW_OWNER));
        // The command's id becomes the return value of modal().
        EndDialog(dialog, LOWORD(wParam));
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // List view codes are negative numbers kept in an unsigned field; the cast brings them to
      // the int that the expected events hold.
      s.events.push_back({WM_NOTIFY, static_cast<int>(nm->hdr.idFrom), static_cast<int>(nm->hdr.code), nm->iItem});
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Holds at most one modeless dialog, in the member that pump() and TearDown use. A test that
// destroys it by hand has to clear the member first, or it would be destroyed a second time.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    gSession = &session;
    sim::ui::setDriver(&ui);
    owner = sim::win32::createWindow();
  }
  void TearDown() override {
    // The dialog goes while gSession still points at the session, since its procedure may be
    // called during destruction.
    if (dialog) DestroyWindow(dialog);
    DestroyWindow(owner);
    sim::ui::setDriver(nullptr);
    gSession = nullptr;
  }
  // Template 200 is not visible by itself, hence the ShowWindow. The 42 has to arrive as the
  // lParam of WM_INITDIALOG.
  HWND modeless() {
    dialog = CreateDialogIndirectParamW(nullptr, sample.data(), owner, sampleProc, 42);
    ShowWindow(dialog, SW_SHOW);
    return dialog;
  }
  // Returns only when the dialog has ended, so the input lines have to be pushed before the call.
  INT_PTR modal() { return DialogBoxIndirectParamW(nullptr, sample.data(), owner, sampleProc, 7); }
  // Takes what is queued as a modeless dialog's loop does.
  void pump() {
    MSG msg;
    // A message that IsDialogMessageW has taken must not be dispatched as well, or a dialog key
    // would act twice. PeekMessageW does not wait, so the loop ends with the queue empty.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessageW(dialog, &msg)) DispatchMessageW(&msg);
  }
  // Posts the press and the release to the same window before either is handled, so the release
  // goes there even if the press moves the focus. The release's lParam has the two top bits set,
  // for a key that was down and is going up.
  void key(HWND target, WPARAM vk) {
    PostMessageW(target, WM_KEYDOWN, vk, 1);
    PostMessageW(target, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    pump();
  }

  const std::vector<unsigned char> sample = dialogs_test::dialogTemplate(200);
  Session session;
  sim::ui::ScriptedDriver ui;
  HWND owner = nullptr, dialog = nullptr;
};

TEST_F(Dialogs, ControlsComeFromTheTemplateInDialogUnitsOfItsFont) {
  modeless();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(session.firstMessage, static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(session.initParam, 42);
  EXPECT_EQ(GetParent(dialog), owner);  // a popup's parent is its owner
  wchar_t name[32];
  GetClassNameW(dialog, name, 32);
  EXPECT_STREQ(name, L"#32770");
  const struct {
    int id;
    const wchar_t* className;
  } controls[] = {{101, L"Edit"}, {103, L"ComboBox"}, {105, L"Button"}, {108, L"SysListView32"}, {2, L"Button"}};
  for (const auto& c : controls) {
    HWND control = GetDlgItem(dialog, c.id);
    ASSERT_TRUE(control) << c.id;
    GetClassNameW(control, name, 32);
    EXPECT_STREQ(name, c.className) << c.id;  // as registered, whatever the template's case
    EXPECT_EQ(GetParent(control), dialog);
    EXPECT_EQ(GetDlgCtrlID(control), c.id);
  }
  // The window text keeps its ampersand; the driver's description of the same control shows it
  // without.
  EXPECT_EQ(itemText(dialog, 105), L"Use &Cell Name");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 109)));
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), GetDlgItem(dialog, -1));  // the first static, in template order

  // "Microsoft Sans Serif" 8: 6 x 13 pixels to 4 x 8 dialog units.
  RECT units{40, 7, 140, 21};
  // Across, units are multiplied by 6 / 4: 40 gives 60 and 140 gives 210. Down, by 13 / 8: 7 gives
  // 11.375, so 11, and 21 gives 34.125, so 34.
  ASSERT_TRUE(MapDialogRect(dialog, &units));
  EXPECT_EQ(units.left, 60);
  EXPECT_EQ(units.top, 11);
  EXPECT_EQ(units.right, 210);
  EXPECT_EQ(units.bottom, 34);
  RECT edit, client, window;
  GetWindowRect(GetDlgItem(dialog, 101), &edit);
  GetClientRect(dialog, &client);
  GetWindowRect(dialog, &window);
  EXPECT_EQ(edit.right - edit.left, 150);
  // This is the distance between the mapped edges, 34 - 11; the 14 units between them are 22.75
  // pixels by themselves.
  EXPECT_EQ(edit.bottom - edit.top, 23);
  EXPECT_EQ(client.right, 330);                          // 220 x 6 / 4
  EXPECT_EQ(client.bottom, 257);                         // 158 x 13 / 8
  EXPECT_GT(window.bottom - window.top, client.bottom);  // and a caption
  POINT corner{edit.left, edit.top};
  ASSERT_TRUE(ScreenToClient(dialog, &corner));
  EXPECT_EQ(corner.x, units.left);  // where the template placed it
  EXPECT_EQ(corner.y, units.top);

  // WM_INITDIALOG returned TRUE: the first tab stop has the focus; the template is not WS_VISIBLE.
  EXPECT_EQ(session.initFocus, GetDlgItem(dialog, 101));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101));

  // The older template without a font: the system font's 8 x 16, shown as it is WS_VISIBLE.
  const auto plain = dialogs_test::dialogTemplate(201);
  // No procedure and no owner: the template alone has to be enough. The handle is not kept in the
  // fixture, so the test destroys it itself.
  HWND old = CreateDialogIndirectParamW(nullptr, plain.data(), nullptr, nullptr, 0);
  ASSERT_TRUE(old);
  EXPECT_TRUE(IsWindowVisible(old));
  RECT r{4, 8, 0, 0};
  MapDialogRect(old, &r);
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.top, 16);
  EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(old, 7)), 0);  // an icon's ordinal is no text
  DestroyWindow(old);
}

TEST_F(Dialogs, AnUnknownControlClassFailsTheDialog) {
  // Template 200 with the list view's class renamed to one nobody registered.
  auto bytes = sample;
  // Both names have 13 characters, so the bytes after the name keep their offsets. They are
  // char16_t because a template holds 16-bit units, whatever the width of wchar_t.
  const std::u16string from = u"SYSLISTVIEW32", to = u"NOSUCHCLASS32";
  auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const unsigned char*>(from.data()),
                        reinterpret_cast<const unsigned char*>(from.data() + from.size()));
  ASSERT_NE(at, bytes.end());
  std::copy_n(reinterpret_cast<const unsigned char*>(to.data()), to.size() * 2, at);
  // Cleared first, so that the code read below can only come from this call.
  SetLastError(0);
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, bytes.data(), nullptr, sampleProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  // The modal call answers -1 for a dialog that could not be made, which no button's id can be
  // mistaken for.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, bytes.data(), nullptr, sampleProc, 0), -1);
}

TEST_F(Dialogs, LinesReachTheDialogProcedureAsTheControlsNotifications) {
  for (const wchar_t* line : {L"type 101 ab", L"select 103 gamma", L"type 104 Sh", L"check 105 on", L"click relative",
                              L"pickrow 108 width", L"click OK"})
    ui.pushDialogLine(line);
  EXPECT_EQ(modal(), IDOK);
  // Typing reports one change per letter, so "ab" and "Sh" give two events each. The word
  // "relative" finds button 107 by its text, and "width" finds row 1 of the list.
  const std::vector<Event> expected = {
      command(101, EN_CHANGE),      command(101, EN_CHANGE),
      command(103, CBN_SELCHANGE),  command(104, CBN_EDITCHANGE),
      command(104, CBN_EDITCHANGE), command(105, BN_CLICKED),
      command(107, BN_CLICKED),     {WM_NOTIFY, 108, static_cast<int>(LVN_ITEMCHANGED), 1},
      command(IDOK, BN_CLICKED)};
  EXPECT_EQ(session.events, expected);
  EXPECT_EQ(session.name, L"ab");
  EXPECT_EQ(session.sheet, L"Sh");
  EXPECT_EQ(session.useCellName, BST_CHECKED);
  EXPECT_EQ(session.relative, BST_CHECKED);
  EXPECT_EQ(session.chosen, 2);  // alpha, beta, gamma
  EXPECT_EQ(session.row, 1);
  EXPECT_FALSE(session.ownerEnabled);  // disabled while the dialog runs
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(ui.dialogErrors().empty());
  EXPECT_EQ(ui.pendingDialogLines(), 0u);
}

TEST_F(Dialogs, TheDriverSeesTheDialogAsAPersonReadsIt) {
  ui.pushDialogLine(L"cancel");
  EXPECT_EQ(modal(), IDCANCEL);
  ASSERT_EQ(ui.dialogs().size(), 1u);
  // The text shows the state after fill() had run. The list's columns are padded to their widest
  // text: "Parameter Name" has 14 characters and two spaces follow, so the second column starts 16
  // characters in, whatever the pixel widths.
  EXPECT_EQ(ui.dialogs()[0],
            L"Sample Dialog\n"
            L"  label \"Name:\"\n"
            L"  edit 101: \"\"\n"
            L"  edit 102: \"\" (read-only)\n"
            L"  combo box 103: \"beta\" [alpha | beta | gamma]\n"
            L"  combo box 104: \"\" [Parameters | Sizes] (editable)\n"
            L"  check box 105 \"Use Cell Name\": unchecked\n"
            L"  group \"Path\"\n"
            L"  radio 106 \"Full\": checked\n"
            L"  radio 107 \"Relative\": unchecked\n"
            L"  list 108:\n"
            L"      Parameter Name  Cell Expression\n"
            L"      height          Table(59).$B$3\n"
            L"      width           Table(59).$B$2\n"
            L"  button 109 \"Add\" (disabled)\n"
            L"  button 1 \"OK\" (default)\n"
            L"  button 2 \"Cancel\"\n");
}

TEST_F(Dialogs, DescribesTheStateAsItChanges) {
  modeless();
  SetDlgItemTextW(dialog, 102, L"Table(59).$B$2");
  // An index of -1 clears the selection.
  SendDlgItemMessageW(dialog, 103, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  CheckDlgButton(dialog, 105, BST_CHECKED);
  LVITEMW state{};
  // The mask names the bits to change and the state gives their new values; a bit missing from the
  // mask would be ignored.
  state.stateMask = state.state = LVIS_SELECTED;
  SendDlgItemMessageW(dialog, 108, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  ShowWindow(GetDlgItem(dialog, 104), SW_HIDE);
  EnableWindow(GetDlgItem(dialog, 2), FALSE);
  const std::wstring text = sim::ui::describeDialog(dialog);
  // Only the lines that changed, or that must not change, are looked for; the full text is
  // compared in the test above.
  for (const wchar_t* line :
       {L"  edit 102: \"Table(59).$B$2\" (read-only)\n", L"  combo box 103: nothing selected [alpha | beta | gamma]\n",
        L"  check box 105 \"Use Cell Name\": checked\n", L"    > height          Table(59).$B$3\n",
        L"      width           Table(59).$B$2\n", L"  button 2 \"Cancel\" (disabled)\n"})
    EXPECT_NE(text.find(line), std::wstring::npos) << sim::win32::toUtf8(line) << sim::win32::toUtf8(text);
  EXPECT_EQ(text.find(L"104"), std::wstring::npos);  // hidden
}

TEST_F(Dialogs, WithoutInputTheModalLoopCancelsAsEscDoes) {
  EXPECT_EQ(modal(), IDCANCEL);
  // Esc arrives as a click on Cancel would, so the two cannot be told apart here.
  EXPECT_EQ(session.events, std::vector<Event>{command(IDCANCEL, BN_CLICKED)});
  EXPECT_EQ(ui.dialogs().size(), 1u);
  EXPECT_TRUE(IsWindowEnabled(owner));

  // A dialog that stays open on Esc and on its close box is ended all the same.
  session = Session{};
  // The session was replaced in place, so gSession still points at it.
  session.endOnCancel = false;
  EXPECT_EQ(modal(), IDCANCEL);
  // The procedure hears Cancel three times and never calls EndDialog, yet the loop ends and
  // answers IDCANCEL.
  EXPECT_EQ(session.events, std::vector<Event>(3, command(IDCANCEL, BN_CLICKED)));
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// Results of the two procedures below, which do not use gSession. Nothing resets them, so a second
// test using them would have to do so.
struct Nested {
  INT_PTR inner = 0;
  BOOL outerEnabledInside = TRUE;
  int focusAfter = 0;
  std::wstring typed;
} gNested;

INT_PTR CALLBACK innerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  // Read during WM_INITDIALOG, so the outer dialog has to be disabled before the inner one is set
  // up. The owner here is the outer dialog, not the fixture's window.
  if (msg == WM_INITDIALOG) gNested.outerEnabledInside = IsWindowEnabled(GetWindow(dialog, GW_OWNER));
  if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

INT_PTR CALLBACK outerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg != WM_COMMAND) return msg == WM_INITDIALOG;
  if (LOWORD(wParam) == 105 && HIWORD(wParam) == BN_CLICKED) {
    const auto plain = dialogs_test::dialogTemplate(201);
    // Runs a second modal loop inside the handler of the outer one's command. The template's bytes
    // live until it returns.
    gNested.inner = DialogBoxIndirectParamW(nullptr, plain.data(), dialog, innerProc, 0);
    // The inner dialog is gone by now, so this is the control that got the focus back.
    gNested.focusAfter = GetDlgCtrlID(GetFocus());
  }
  if (LOWORD(wParam) == IDOK) {
    gNested.typed = itemText(dialog, 101);
    EndDialog(dialog, IDOK);
  }
  return TRUE;
}

TEST_F(Dialogs, ADialogOpenedFromADialogTakesTheLinesUntilItEnds) {
  // The first line makes the outer dialog open the inner one, "click Cancel" then goes to the
  // inner one, and the last two go to the outer one again.
  for (const wchar_t* line : {L"check 105 on", L"click Cancel", L"type 101 x", L"click OK"}) ui.pushDialogLine(line);
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, sample.data(), owner, outerProc, 0), IDOK);
  EXPECT_EQ(gNested.inner, IDCANCEL);
  EXPECT_FALSE(gNested.outerEnabledInside);
  EXPECT_EQ(gNested.focusAfter, 105);  // back where it was in the outer one
  EXPECT_EQ(gNested.typed, L"x");
  // Dialogs are kept in the order they opened: the outer one is first, the inner one second.
  ASSERT_EQ(ui.dialogs().size(), 2u);
  EXPECT_EQ(ui.dialogs()[1], L"Plain\n  button 2 \"Cancel\"\n  picture 7\n");
  EXPECT_TRUE(ui.dialogErrors().empty());
}

TEST_F(Dialogs, ARefusedLineEndsTheInput) {
  ui.pushDialogLine(L"click 109");
  ui.pushDialogLine(L"click OK");
  EXPECT_EQ(modal(), IDCANCEL);
  EXPECT_EQ(ui.dialogErrors(), std::vector<std::wstring>{L"Sample Dialog: control 109 is disabled"});
  // The refused line itself is used up; "click OK" is the one left.
  EXPECT_EQ(ui.pendingDialogLines(), 1u);
  EXPECT_EQ(session.events, std::vector<Event>{command(IDCANCEL, BN_CLICKED)});
  EXPECT_EQ(modal(), IDCANCEL);  // nor does the next dialog take the rest
  EXPECT_EQ(ui.pendingDialogLines(), 1u);
}

TEST_F(Dialogs, RefusalsNameTheDialogAndTheControlAndPostNothing) {
  modeless();
  // Hides the check box for the case that expects a hidden control. The case "check 105 maybe"
  // names it too and is still refused as unreadable, so a line is parsed before its control is
  // looked at.
  ShowWindow(GetDlgItem(dialog, 105), SW_HIDE);
  const struct {
    const wchar_t* line;
    const wchar_t* refusal;
  } cases[] = {
      {L"click 999", L"Sample Dialog: no control 999"},
      {L"click 109", L"Sample Dialog: control 109 is disabled"},
      {L"click add", L"Sample Dialog: control 109 is disabled"},
      {L"click Apply", L"Sample Dialog: no button \"Apply\""},
      {L"click 101", L"Sample Dialog: control 101 is not a button"},
      {L"check 105 on", L"Sample Dialog: control 105 is hidden"},
      {L"check 101 on", L"Sample Dialog: control 101 is not a check box or a radio button"},
      {L"check 106 off", L"Sample Dialog: control 106 is a radio button: it is cleared by choosing another"},
      {L"type 102 x", L"Sample Dialog: control 102 is read-only"},
      {L"type 103 x", L"Sample Dialog: control 103 is a drop-down list: it takes select"},
      {L"type 1 x", L"Sample Dialog: control 1 takes no typing"},
      {L"select 103 delta", L"Sample Dialog: control 103 has no entry \"delta\""},
      {L"select 103 #3", L"Sample Dialog: control 103 has no entry #3"},
      {L"select 108 depth", L"Sample Dialog: control 108 has no row \"depth\""},
      {L"pickrow 108 2", L"Sample Dialog: control 108 has no row 2"},
      {L"pickrow 103 0", L"Sample Dialog: control 103 is not a list"},
      {L"check 105 maybe", L"Sample Dialog: cannot read the line \"check 105 maybe\""},
      {L"press 1", L"Sample Dialog: cannot read the line \"press 1\""},
      {L"select 103", L"Sample Dialog: cannot read the line \"select 103\""},
      {L"cancel now", L"Sample Dialog: cannot read the line \"cancel now\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sim::ui::performDialogLine(dialog, c.line), std::optional<std::wstring>(c.refusal))
        << sim::win32::toUtf8(c.line);
    MSG msg;
    // Looks without removing. The check means something only because nothing is queued before the
    // loop starts.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) << sim::win32::toUtf8(c.line);
  }
  ShowWindow(dialog, SW_HIDE);
  EXPECT_EQ(sim::ui::performDialogLine(dialog, L"click OK"), L"Sample Dialog: the dialog is hidden");
  // The expected first line has 23 characters, its line feed included.
  EXPECT_EQ(sim::ui::describeDialog(dialog).substr(0, 23), L"Sample Dialog (hidden)\n");
}

TEST_F(Dialogs, CheckAndSelectActOnlyWhereTheStateDiffers) {
  modeless();
  // Radio button 106 is on from fill(), so no event for it may appear below.
  EXPECT_EQ(sim::ui::performDialogLine(dialog, L"check 106 on"), std::nullopt);  // already
  EXPECT_EQ(sim::ui::performDialogLine(dialog, L"check 105 on"), std::nullopt);
  EXPECT_EQ(sim::ui::performDialogLine(dialog, L"select 103 #0"), std::nullopt);
  EXPECT_EQ(sim::ui::performDialogLine(dialog, L"type 101 "), std::nullopt);  // empties the field
  SetDlgItemTextW(dialog, 101, L"old");
  // Setting the text above reported a change of its own, which is dropped here. The lines have
  // only posted their input so far, so "old" is still there for the pump to empty.
  session.events.clear();
  pump();
  EXPECT_EQ(session.events,
            (std::vector<Event>{command(105, BN_CLICKED), command(103, CBN_SELCHANGE), command(101, EN_CHANGE)}));
  EXPECT_EQ(itemText(dialog, 101), L"");
  EXPECT_EQ(IsDlgButtonChecked(dialog, 105), BST_CHECKED);
  EXPECT_EQ(itemText(dialog, 103), L"alpha");
}

TEST_F(Dialogs, VerbsAndSwitchesInAnyCase) {
  modeless();
  for (const wchar_t* line : {L"Check 105 ON", L"SELECT 103 #0", L"Type 101 x", L"CLICK relative"})
    EXPECT_EQ(sim::ui::performDialogLine(dialog, line), std::nullopt) << sim::win32::toUtf8(line);
  pump();
  EXPECT_EQ(session.events, (std::vector<Event>{command(105, BN_CLICKED), command(103, CBN_SELCHANGE),
                                                command(101, EN_CHANGE), command(107, BN_CLICKED)}));
}

TEST_F(Dialogs, DialogKeysEscEnterAndTab) {
  modeless();
  auto focusId = [] { return GetDlgCtrlID(GetFocus()); };
  // Tab goes round the enabled, visible tab stops: the checked radio button
  // is its group's, the disabled button is passed over.
  std::vector<int> order;
  for (int i = 0; i < 10; ++i) {
    order.push_back(focusId());
    // Nine presses for ten recorded stops: the last entry shows the round closing at 101.
    if (i < 9) key(GetFocus(), VK_TAB);
  }
  EXPECT_EQ(order, (std::vector<int>{101, 102, 103, 104, 105, 106, 108, 1, 2, 101}));
  // Shift is posted before Tab and released after it, so it counts as held when the Tab is taken.
  // Going back from 101, the first stop, wraps round to 2, the last.
  PostMessageW(GetFocus(), WM_KEYDOWN, VK_SHIFT, 1);
  key(GetFocus(), VK_TAB);
  PostMessageW(GetFocus(), WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC0000001u));
  pump();
  EXPECT_EQ(focusId(), 2);
  // Tab selected the edit's text, as the dialog's keys do.
  SetFocus(GetDlgItem(dialog, 2));
  SetDlgItemTextW(dialog, 101, L"abc");
  key(GetFocus(), VK_TAB);
  // Start values that differ from the expected 0 and 3, so a message that wrote nothing would
  // fail.
  DWORD start = 9, end = 9;
  SendDlgItemMessageW(dialog, 101, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);

  // Esc must not end the dialog here, as the next keys still need it.
  session.endOnCancel = false;
  session.events.clear();
  key(GetFocus(), VK_ESCAPE);  // IDCANCEL
  key(GetFocus(), VK_RETURN);  // the default button, OK
  SetFocus(GetDlgItem(dialog, 2));
  key(GetFocus(), VK_RETURN);  // a focused push button is the default
  EXPECT_EQ(session.events, (std::vector<Event>{command(IDCANCEL, BN_CLICKED), command(IDOK, BN_CLICKED),
                                                command(IDCANCEL, BN_CLICKED)}));
  // The focused Cancel button took Enter, but the stored default is still OK.
  EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);
  EXPECT_EQ(HIWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), DC_HASDEFID);
  // A disabled default button takes no Enter.
  HWND dead = dialog;
  // OK has called EndDialog on this dialog, so the last check gets a new one. The member is
  // cleared so that TearDown does not destroy the old one again.
  dialog = nullptr;
  DestroyWindow(dead);
  modeless();
  // Button 109 is the one the template disables.
  SendMessageW(dialog, DM_SETDEFID, 109, 0);
  SetFocus(GetDlgItem(dialog, 101));
  session.events.clear();
  key(GetFocus(), VK_RETURN);
  EXPECT_TRUE(session.events.empty());
}

}  // namespace
