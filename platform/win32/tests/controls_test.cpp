// The predefined controls' messages and notifications, on controls made
// with CreateWindowExW under a window that records what they tell it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "listview_items.h"
#include "sim/ui.h"
#include "sim/win32.h"

namespace {

// Creates the predefined controls under a recording parent window, drives them with messages, and
// checks the replies, the state they report afterwards and what they told the parent. A control's
// WM_COMMAND or WM_NOTIFY reaches parentProc, which turns it into a Heard and appends it to the
// global gHeard; a test then compares that whole vector, so the number and order of the
// notifications count as well as their contents. SetUp makes a new parent and empties gHeard, and
// TearDown destroys the parent along with the controls on it. Several tests run a table of steps
// in which each step starts from the state the one before it left, so rows there cannot be
// reordered or removed alone.
struct Heard {
  UINT message;
  int id, code, row = -1;
  UINT oldState = 0, newState = 0;
  bool operator==(const Heard&) const = default;
};
// Global because the window procedure is a plain callback with no fixture to write to. A test that
// checks notifications in stages clears it between them.
std::vector<Heard> gHeard;

// Answers 0 to the two notification messages and hands the others to DefWindowProcW. Records are
// appended during the send, so gHeard is up to date as soon as SendMessageW returns.
LRESULT CALLBACK parentProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    const int code = HIWORD(wParam);
    // Focus and pre-update codes are left out, so expectations need not list them. The comparison
    // is by number alone, whatever the control's class: LBN_SETFOCUS has the same value, 4, as
    // CBN_KILLFOCUS and is dropped too, while LBN_KILLFOCUS is 5, like CBN_EDITCHANGE, and would
    // be recorded.
    if (code != EN_SETFOCUS && code != EN_KILLFOCUS && code != CBN_SETFOCUS && code != CBN_KILLFOCUS &&
        code != EN_UPDATE && code != CBN_EDITUPDATE)
      gHeard.push_back({msg, LOWORD(wParam), code});
    return 0;
  }
  if (msg == WM_NOTIFY) {
    // NMLISTVIEW begins with the NMHDR that notifications share, so the id and code are found
    // there; the row and the states behind it have meaning for list view notifications such as
    // LVN_ITEMCHANGED.
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // The header's code is unsigned while the list view codes are small negative numbers, so it is
    // cast back to int; expected values need the same cast to compare equal.
    gHeard.push_back({msg, static_cast<int>(nm->hdr.idFrom), static_cast<int>(nm->hdr.code), nm->iItem, nm->uOldState,
                      nm->uNewState});
    return 0;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    // The size has to be set before GetClassInfoExW and RegisterClassExW see the structure.
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = L"ControlsTestParent";
    // The class outlives each test. The first SetUp registers it and later ones find it here,
    // since registering the same name twice would fail.
    if (!GetClassInfoExW(nullptr, wc.lpszClassName, &wc)) {
      ASSERT_TRUE(RegisterClassExW(&wc));
    }
    // The parent is visible because a child counts as visible only when its ancestors are, and the
    // button test depends on what is visible.
    parent = CreateWindowExW(0, L"ControlsTestParent", L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent);
    // Comes after the creation, so neither an earlier test's records nor messages from setting up
    // remain.
    gHeard.clear();
  }
  // Destroying the parent takes its child controls with it, which is why the tests do not destroy
  // them one by one.
  void TearDown() override { DestroyWindow(parent); }

  // For a child window the menu argument carries the control id, which comes back in the low word
  // of WM_COMMAND's wParam; ids must therefore fit 16 bits. The control is 80 by 20 pixels, so a
  // test that depends on another height creates its window itself.
  HWND make(LPCWSTR cls, DWORD style, int id, LPCWSTR text = L"") {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  static LRESULT send(HWND wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(wnd, msg, wParam, lParam);
  }
  // A null text becomes lParam 0, which lets the list box table send messages with and without
  // text through the same call.
  static LRESULT sendText(HWND wnd, UINT msg, WPARAM wParam, const wchar_t* text) {
    return SendMessageW(wnd, msg, wParam, reinterpret_cast<LPARAM>(text));
  }
  // Returns at most 255 characters; a longer text would be cut.
  static std::wstring text(HWND wnd) {
    wchar_t buffer[256];
    GetWindowTextW(wnd, buffer, 256);
    return buffer;
  }
  // Sends WM_CHAR straight to the control, one finished before the next, with no key-down messages
  // or message queue involved.
  static void type(HWND wnd, const std::wstring& chars) {
    for (wchar_t c : chars) send(wnd, WM_CHAR, c);
  }

  HWND parent = nullptr;
};

// Leaves row at -1 and both states at 0, just as parentProc does for WM_COMMAND, so the defaulted
// comparison matches on message, id and code.
Heard command(int id, int code) { return {WM_COMMAND, id, code}; }

TEST_F(Controls, ASortedComboInsertsWithoutRegardToCaseAndFindsFromAStartWrappingAround) {
  HWND combo = make(L"combobox", CBS_DROPDOWNLIST | CBS_SORT, 7);  // class names in any case
  ASSERT_TRUE(combo);
  std::vector<LRESULT> at;
  for (const wchar_t* entry : {L"beta", L"Alpha", L"_data", L"gamma", L"alpha", L"Beta2"})
    at.push_back(sendText(combo, CB_ADDSTRING, 0, entry));
  // Traced: beta, Alpha and _data each go in front, giving _data, Alpha, beta. Then gamma goes
  // last at 3, alpha behind Alpha at 2, and Beta2 between beta and gamma at 4.
  EXPECT_EQ(at, (std::vector<LRESULT>{0, 0, 0, 3, 2, 4}));  // "_" before letters; equal ones after each other
  std::vector<std::wstring> entries;
  for (int i = 0; i < send(combo, CB_GETCOUNT); ++i) {
    wchar_t buffer[32];
    // Both messages give the length without the terminating null.
    EXPECT_EQ(send(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer)),
              send(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i)));
    entries.emplace_back(buffer);
  }
  EXPECT_EQ(entries, (std::vector<std::wstring>{L"_data", L"Alpha", L"alpha", L"beta", L"Beta2", L"gamma"}));

  const struct {
    UINT msg;
    // The entry before the first one tried, with -1 for the top of the list. From 1, "al" is tried
    // at 2 first and finds alpha; from 2, the search runs 3, 4, 5, 0 and then finds Alpha at 1.
    int start;
    const wchar_t* text;
    LRESULT found;
  } finds[] = {
      {CB_FINDSTRING, -1, L"AL", 1},        {CB_FINDSTRING, 1, L"al", 2},
      {CB_FINDSTRING, 2, L"al", 1},                                          // wraps round to the first
      {CB_FINDSTRING, 5, L"_", 0},          {CB_FINDSTRING, 99, L"gam", 5},  // a start past the end: the whole list
      {CB_FINDSTRING, -1, L"bet", 3},       {CB_FINDSTRING, -1, L"zeta", CB_ERR},
      {CB_FINDSTRINGEXACT, -1, L"BETA", 3}, {CB_FINDSTRINGEXACT, -1, L"bet", CB_ERR},
      {CB_FINDSTRINGEXACT, 3, L"beta", 3},  // the start itself comes last
      {CB_FINDSTRINGEXACT, 1, L"alpha", 2}, {CB_FINDSTRINGEXACT, 2, L"alpha", 1},
  };
  for (const auto& f : finds)
    EXPECT_EQ(sendText(combo, f.msg, static_cast<WPARAM>(f.start), f.text), f.found)
        << f.msg << " " << f.start << " " << sim::win32::toUtf8(f.text);

  // Matches by prefix like CB_FINDSTRING and also selects the entry, which then shows as the combo
  // box's text.
  EXPECT_EQ(sendText(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), L"ga"), 5);
  EXPECT_EQ(send(combo, CB_GETCURSEL), 5);
  EXPECT_EQ(text(combo), L"gamma");
  EXPECT_EQ(sendText(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), L"zz"), CB_ERR);
  EXPECT_EQ(send(combo, CB_GETCURSEL), 5);  // kept
  EXPECT_TRUE(gHeard.empty());              // none of this is the user's choice
}

TEST_F(Controls, ComboMessagesAnswerAsDocumented) {
  // The two combo boxes have different ids so that gHeard tells which one spoke.
  HWND list = make(L"ComboBox", CBS_DROPDOWNLIST | CBS_SORT, 7);
  HWND edit = make(L"ComboBox", CBS_DROPDOWN, 8);
  for (const wchar_t* entry : {L"b", L"c"}) sendText(list, CB_ADDSTRING, 0, entry);
  // CB_INSERTSTRING puts it where it is asked, sorted or not.
  EXPECT_EQ(sendText(list, CB_INSERTSTRING, 2, L"a"), 2);
  // An index of -1 appends. The list is now b, c, a, d, which is not in sorted order in spite of
  // CBS_SORT.
  EXPECT_EQ(sendText(list, CB_INSERTSTRING, static_cast<WPARAM>(-1), L"d"), 3);
  // Only 0 to 4 are places in a list of four; 9 is refused and nothing is added.
  EXPECT_EQ(sendText(list, CB_INSERTSTRING, 9, L"x"), CB_ERR);
  EXPECT_EQ(send(list, CB_SETCURSEL, 1), 1);
  EXPECT_EQ(text(list), L"c");
  EXPECT_EQ(send(list, CB_SETITEMDATA, 1, 77), CB_OKAY);
  EXPECT_EQ(send(list, CB_GETITEMDATA, 1), 77);
  EXPECT_EQ(send(list, CB_GETITEMDATA, 9), CB_ERR);
  EXPECT_EQ(send(list, CB_GETLBTEXTLEN, 9), CB_ERR);
  // Deleting b moves c, the selected entry, from 1 to 0.
  EXPECT_EQ(send(list, CB_DELETESTRING, 0), 3);  // the count left; the selection follows its entry
  EXPECT_EQ(send(list, CB_GETCURSEL), 0);
  EXPECT_EQ(send(list, CB_DELETESTRING, 9), CB_ERR);
  EXPECT_EQ(send(list, CB_SETCURSEL, static_cast<WPARAM>(-1)), CB_ERR);  // cleared, and CB_ERR all the same
  EXPECT_EQ(send(list, CB_GETCURSEL), CB_ERR);
  send(list, CB_SETCURSEL, 0);
  // An index out of range is not merely refused: it also drops the selection made just before.
  EXPECT_EQ(send(list, CB_SETCURSEL, 9), CB_ERR);
  EXPECT_EQ(send(list, CB_GETCURSEL), CB_ERR);
  // A drop-down list has no text of its own to set or select in.
  EXPECT_EQ(sendText(list, WM_SETTEXT, 0, L"c"), CB_ERR);
  EXPECT_EQ(send(list, CB_GETEDITSEL), CB_ERR);
  EXPECT_EQ(send(list, CB_RESETCONTENT), CB_OKAY);
  EXPECT_EQ(send(list, CB_GETCOUNT), 0);

  for (const wchar_t* entry : {L"Sheet1", L"Sheet2"}) sendText(edit, CB_ADDSTRING, 0, entry);
  // The match ignores case, so "sheet2" selects Sheet2 at index 1.
  EXPECT_TRUE(SetWindowTextW(edit, L"sheet2"));  // a text that is an entry selects it
  EXPECT_EQ(send(edit, CB_GETCURSEL), 1);
  // From 0 to -1 selects the whole text, so the first typed character replaces "sheet2" instead of
  // being added to it.
  send(edit, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  type(edit, L"Sh");
  EXPECT_EQ(text(edit), L"Sh");
  // "Sh" begins both entries but equals neither, so typing leaves no entry selected.
  EXPECT_EQ(send(edit, CB_GETCURSEL), CB_ERR);
  // The low word is the start and the high word the end; both are 2, a bare caret behind the two
  // typed characters.
  EXPECT_EQ(send(edit, CB_GETEDITSEL), MAKELONG(2, 2));
  // One notification for each typed character. Neither SetWindowTextW nor any of the messages sent
  // to the first combo box added one.
  EXPECT_EQ(gHeard, (std::vector<Heard>{command(8, CBN_EDITCHANGE), command(8, CBN_EDITCHANGE)}));
  EXPECT_EQ(send(edit, CB_RESETCONTENT), CB_OKAY);
  EXPECT_EQ(text(edit), L"");
}

TEST_F(Controls, ListViewRowsColumnsAndOneSelection) {
  HWND list = make(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL, 9);
  const wchar_t* titles[] = {L"Parameter Name", L"Cell Expression"};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW column = makeColumn(LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, i ? 480 : 160, titles[i]);
    EXPECT_EQ(send(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)), i);
  }
  wchar_t buffer[64];
  // The width goes in as 0 and must come back as 480, which shows that the control filled it in;
  // the text is copied to the buffer given here.
  LVCOLUMNW column = makeColumn(LVCF_TEXT | LVCF_WIDTH, 0, buffer, 64);
  ASSERT_TRUE(send(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column)));
  EXPECT_STREQ(buffer, L"Cell Expression");
  EXPECT_EQ(column.cx, 480);
  EXPECT_EQ(send(list, LVM_GETCOLUMNWIDTH, 0), 160);
  EXPECT_FALSE(send(list, LVM_GETCOLUMNW, 2, reinterpret_cast<LPARAM>(&column)));

  // Rows go where they are put; a place past the end is the end.
  auto insert = [&](int at, const wchar_t* key, const wchar_t* expression) {
    // Adds a row in two steps, because an insert sets only the first column: the returned index
    // then says which row gets its second cell.
    LVITEMW item = makeItem(LVIF_TEXT | LVIF_PARAM, at, 0, key);
    // Keeps the key's first character as the row's own data, so a later check can tell which row
    // it has after others were deleted.
    item.lParam = key[0];
    const auto index = static_cast<int>(send(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // The same structure serves again. LVM_SETITEMTEXTW takes the row from wParam and only the
    // column and text from the structure.
    item.iSubItem = 1;
    item.pszText = const_cast<LPWSTR>(expression);
    EXPECT_TRUE(send(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    return index;
  };
  EXPECT_EQ(insert(0, L"b", L"Table(1).$A$2"), 0);
  EXPECT_EQ(insert(0, L"a", L"Table(1).$A$1"), 0);
  EXPECT_EQ(insert(9, L"c", L"x.xlsx*S*$C$3"), 2);
  LVITEMW bad = makeItem(LVIF_TEXT, 0, 1, L"sub");
  EXPECT_EQ(send(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&bad)), -1);  // rows are items, not sub-items
  auto cell = [&](int row, int sub) {
    // Starts as zeros, so a row that does not exist reads as an empty text with a length of 0.
    wchar_t out[64] = {};
    LVITEMW item{};
    item.iSubItem = sub;
    item.pszText = out;
    item.cchTextMax = 64;
    const LRESULT n = send(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(static_cast<size_t>(n), wcslen(out));
    return std::wstring(out);
  };
  EXPECT_EQ(send(list, LVM_GETITEMCOUNT), 3);
  EXPECT_EQ(cell(0, 0) + L" " + cell(1, 0) + L" " + cell(2, 0), L"a b c");
  EXPECT_EQ(cell(2, 1), L"x.xlsx*S*$C$3");
  EXPECT_EQ(cell(5, 0), L"");

  auto select = [&](int row) {
    LVITEMW state{};
    // The mask names the bits to change and state gives their new values; here both are the
    // selected bit.
    state.state = state.stateMask = LVIS_SELECTED;
    send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
  };
  select(0);
  select(2);  // a single-selection list keeps one
  const int changed = static_cast<int>(LVN_ITEMCHANGED);
  // The old selection is reported as lost before the new one is reported as gained: row 0
  // selected, row 0 deselected, row 2 selected. Inserting the rows added no record here.
  EXPECT_EQ(gHeard, (std::vector<Heard>{{WM_NOTIFY, 9, changed, 0, 0, LVIS_SELECTED},
                                        {WM_NOTIFY, 9, changed, 0, LVIS_SELECTED, 0},
                                        {WM_NOTIFY, 9, changed, 2, 0, LVIS_SELECTED}}));
  EXPECT_EQ(send(list, LVM_GETSELECTEDCOUNT), 1);
  EXPECT_EQ(send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  // The search starts after the given row, so row 2 does not find itself.
  EXPECT_EQ(send(list, LVM_GETNEXTITEM, 2, LVNI_SELECTED), -1);
  EXPECT_EQ(send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_ALL), 0);
  // Selecting a row through its state bits does not give it the focus bit as well.
  EXPECT_EQ(send(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED);

  EXPECT_TRUE(send(list, LVM_DELETEITEM, 0));  // the selected row moves up with the rest
  EXPECT_EQ(send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  LVITEMW item = makeItem(LVIF_PARAM | LVIF_STATE, 1, 0, nullptr);
  // The state is read through this mask: only the bits named here are asked for.
  item.stateMask = LVIS_SELECTED;
  ASSERT_TRUE(send(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // The row's data moved with it from index 2 to 1.
  EXPECT_EQ(item.lParam, L'c');
  EXPECT_EQ(item.state, LVIS_SELECTED);
  EXPECT_FALSE(send(list, LVM_DELETEITEM, 5));
  EXPECT_TRUE(send(list, LVM_DELETEALLITEMS));
  EXPECT_EQ(send(list, LVM_GETITEMCOUNT), 0);

  // A mask of 0 means that all the style bits are replaced. The result is the style as it was
  // before, here none.
  EXPECT_EQ(send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT), 0);
  // With a mask, only the bits in it change: grid lines go off and full-row selection stays.
  EXPECT_EQ(send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, 0), LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  EXPECT_EQ(send(list, LVM_GETEXTENDEDLISTVIEWSTYLE), LVS_EX_FULLROWSELECT);

  // A sorted list puts each row in its place whatever index it is given.
  HWND sorted = make(WC_LISTVIEWW, LVS_REPORT | LVS_SORTASCENDING, 10);
  // Every key is inserted at 0. Without sorting the rows would read aCb, and by character code C
  // would come first, so "abC" shows sorting that ignores case.
  for (const wchar_t* key : {L"b", L"C", L"a"}) {
    LVITEMW row = makeItem(LVIF_TEXT, 0, 0, key);
    send(sorted, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
  }
  std::wstring order;
  for (int r = 0; r < 3; ++r) {
    wchar_t out[8];
    LVITEMW row{};
    row.pszText = out;
    row.cchTextMax = 8;
    send(sorted, LVM_GETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&row));
    order += out;
  }
  EXPECT_EQ(order, L"abC");
}

// The window is made 48 pixels high so that scrolling can be followed in numbers: with six entries
// the highest top index is 6 - 3 = 3, and with five it is 2.
TEST_F(Controls, ListBoxSortsFindsAndScrollsItsOneSelection) {
  // Three entries of 16 pixels show at a time.
  HWND list = CreateWindowExW(0, L"listbox", L"", WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_NOTIFY, 0, 0, 80, 48, parent,
                              reinterpret_cast<HMENU>(INT_PTR{9}), nullptr, nullptr);
  ASSERT_TRUE(list);
  std::vector<LRESULT> at;
  for (const wchar_t* entry : {L"beta", L"Alpha", L"_data", L"gamma", L"alpha", L"Beta2"})
    at.push_back(sendText(list, LB_ADDSTRING, 0, entry));
  EXPECT_EQ(at, (std::vector<LRESULT>{0, 0, 0, 3, 2, 4}));  // as a sorted combo box places them
  std::vector<std::wstring> entries;
  for (int i = 0; i < send(list, LB_GETCOUNT); ++i) {
    wchar_t buffer[32];
    EXPECT_EQ(send(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer)),
              send(list, LB_GETTEXTLEN, static_cast<WPARAM>(i)));
    entries.emplace_back(buffer);
  }
  EXPECT_EQ(entries, (std::vector<std::wstring>{L"_data", L"Alpha", L"alpha", L"beta", L"Beta2", L"gamma"}));

  // Run from top to bottom on one list. For example, selecting 4 scrolls until 4 is the last of
  // three visible entries, so the top is 2; selecting 5 then makes it 3. Inserting zinc at 0 moves
  // the selected gamma from 5 to 6 without scrolling.
  const struct {
    UINT msg;
    WPARAM wParam;
    const wchar_t* text;  // or lParam 0
    LRESULT result;
    int selected, top;  // afterwards
  } cases[] = {
      {LB_FINDSTRING, static_cast<WPARAM>(-1), L"AL", 1, LB_ERR, 0},
      {LB_FINDSTRING, 2, L"al", 1, LB_ERR, 0},  // wraps round to the first
      {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), L"BETA", 3, LB_ERR, 0},
      {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), L"bet", LB_ERR, LB_ERR, 0},
      {LB_SETCURSEL, 4, nullptr, 4, 4, 2},  // scrolled as little as shows it
      {LB_GETSEL, 4, nullptr, 1, 4, 2},
      {LB_GETSEL, 3, nullptr, 0, 4, 2},
      {LB_SETCURSEL, 0, nullptr, 0, 0, 0},
      {LB_SELECTSTRING, static_cast<WPARAM>(-1), L"ga", 5, 5, 3},
      {LB_SELECTSTRING, static_cast<WPARAM>(-1), L"zz", LB_ERR, 5, 3},  // kept
      {LB_SETTOPINDEX, 5, nullptr, LB_OKAY, 5, 3},                      // the last page stays full
      {LB_SETTOPINDEX, 9, nullptr, LB_ERR, 5, 3},
      {LB_INSERTSTRING, 0, L"zinc", 0, 6, 3},  // where asked, not sorted; the selection follows its entry
      {LB_DELETESTRING, 0, nullptr, 6, 5, 3},
      {LB_DELETESTRING, 5, nullptr, 5, LB_ERR, 2},  // the selected one; the last page stays full
      {LB_ADDSTRING, 0, L"gamma", 5, LB_ERR, 2},
      {LB_DELETESTRING, 9, nullptr, LB_ERR, LB_ERR, 2},
      {LB_SETITEMDATA, 1, nullptr, LB_OKAY, LB_ERR, 2},
      {LB_GETITEMDATA, 9, nullptr, LB_ERR, LB_ERR, 2},
      {LB_GETTEXTLEN, 9, nullptr, LB_ERR, LB_ERR, 2},
      {LB_SETCURSEL, 2, nullptr, 2, 2, 2},
      {LB_SETCURSEL, static_cast<WPARAM>(-1), nullptr, LB_ERR, LB_ERR, 2},  // cleared, and LB_ERR all the same
      {sim::ui::kItemCheckQuery, 0, nullptr, LB_ERR, LB_ERR, 2},          // no check boxes of its own
  };
  for (const auto& c : cases) {
    // The reply is checked first, then the selection and the top index, so a message that should
    // only ask is also shown to change neither.
    EXPECT_EQ(sendText(list, c.msg, c.wParam, c.text), c.result) << std::hex << c.msg << " " << std::dec << c.wParam;
    EXPECT_EQ(send(list, LB_GETCURSEL), c.selected) << std::hex << c.msg << " " << std::dec << c.wParam;
    EXPECT_EQ(send(list, LB_GETTOPINDEX), c.top) << std::hex << c.msg << " " << std::dec << c.wParam;
  }
  RECT r{};
  // The table left entry 2 at the top, so entry 3 is the second one visible: (3 - 2) * 16 = 16
  // down to 32.
  EXPECT_EQ(send(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
  EXPECT_EQ(r.top, 16);
  EXPECT_EQ(r.bottom, 32);
  // y 40 lies in the third visible line, 40 / 16 = 2, and 2 + the top index 2 is entry 4. The high
  // word is 0 for a point inside the client area.
  EXPECT_EQ(send(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 40)), MAKELONG(4, 0));
  // A point below the window gives the nearest entry, the last one at 5, with 1 in the high word
  // for outside.
  EXPECT_EQ(send(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 200)), MAKELONG(5, 1));  // past the entries
  EXPECT_TRUE(gHeard.empty());  // none of this is the user's choice

  // The user's choices are told: a click on an entry (even the selected one),
  // keys that move the selection, a typed first letter.
  const struct {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    // y 20 is the second visible line, so with the top at 2 the click lands on entry 3.
    int selected;
  } input[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), 3},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), 3},
      {WM_KEYDOWN, VK_DOWN, 0, 4},
      {WM_KEYDOWN, VK_HOME, 0, 0},
      {WM_KEYDOWN, VK_UP, 0, 0},  // already first: nothing told
      {WM_CHAR, L'g', 0, 5},
  };
  for (const auto& i : input) {
    send(list, i.msg, i.wParam, i.lParam);
    EXPECT_EQ(send(list, LB_GETCURSEL), i.selected) << std::hex << i.msg << " " << i.wParam;
  }
  // The click also gave the list the keyboard focus. Its focus notification does not appear below,
  // because parentProc leaves out that code.
  EXPECT_EQ(GetFocus(), list);
  // Six inputs but five notifications: VK_UP on the first entry changed nothing, while the second
  // click on entry 3 was told again.
  EXPECT_EQ(gHeard, (std::vector<Heard>(5, command(9, LBN_SELCHANGE))));
  gHeard.clear();
  // Without LBS_NOTIFY the parent hears nothing of them.
  SetWindowLongPtrW(list, GWL_STYLE, WS_CHILD | WS_VISIBLE | LBS_SORT);
  // The selection still moves from 5 to 0; only the telling stops, so the style is looked at after
  // creation too.
  send(list, WM_KEYDOWN, VK_HOME);
  EXPECT_EQ(send(list, LB_GETCURSEL), 0);
  EXPECT_TRUE(gHeard.empty());
  EXPECT_EQ(send(list, LB_RESETCONTENT), LB_OKAY);
  EXPECT_EQ(send(list, LB_GETCOUNT), 0);
}

TEST_F(Controls, AnOwnerDrawnListBoxWithoutStringsKeepsItsItemData) {
  HWND list = make(L"ListBox", LBS_OWNERDRAWFIXED | LBS_SORT, 9);
  ASSERT_TRUE(list);
  // Without LBS_HASSTRINGS the last argument is the item's data, not a pointer to text. Sorting by
  // number would have put 10 before 30.
  EXPECT_EQ(send(list, LB_ADDSTRING, 0, 30), 0);
  EXPECT_EQ(send(list, LB_ADDSTRING, 0, 10), 1);  // nothing to sort by: in the order added
  EXPECT_EQ(send(list, LB_GETITEMDATA, 1), 10);
  LPARAM data = 0;
  // Gives the data in place of a text: the buffer receives the LPARAM and the result is its size
  // in bytes.
  EXPECT_EQ(send(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&data)), static_cast<LRESULT>(sizeof data));
  EXPECT_EQ(data, 30);
  // Here the find messages compare the data itself, so 10 is found at index 1 and 20 nowhere.
  EXPECT_EQ(send(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 10), 1);
  EXPECT_EQ(send(list, LB_FINDSTRING, static_cast<WPARAM>(-1), 20), LB_ERR);
  // Typing finds no text to go by.
  send(list, WM_CHAR, L'a');
  EXPECT_EQ(send(list, LB_GETCURSEL), LB_ERR);
}

TEST_F(Controls, ButtonsClickCheckAndKeepTheirImage) {
  HWND box = make(L"Button", BS_AUTOCHECKBOX, 1);
  HWND plain = make(L"Button", BS_CHECKBOX, 2);
  HWND three = make(L"Button", BS_AUTO3STATE, 3);
  // WS_GROUP starts a group that runs, in order of creation, up to the next control with that
  // style: r1, r2 and r3 belong together. The order of these lines is therefore part of the test.
  HWND r1 = make(L"Button", BS_AUTORADIOBUTTON | WS_GROUP, 4);
  HWND r2 = make(L"Button", BS_AUTORADIOBUTTON, 5);
  HWND r3 = make(L"Button", BS_AUTORADIOBUTTON, 6);
  HWND other = make(L"Button", BS_AUTORADIOBUTTON | WS_GROUP, 7);  // the next group
  HWND push = make(L"Button", BS_PUSHBUTTON, 8);
  // Each group starts with one button checked. Setting a check this way notifies nobody, as ids 4
  // and 7 are absent from the records below.
  send(r1, BM_SETCHECK, BST_CHECKED);
  send(other, BM_SETCHECK, BST_CHECKED);

  send(box, BM_CLICK);
  send(plain, BM_CLICK);  // not automatic: its owner checks it
  // Two clicks take the three-state box from unchecked to checked and on to indeterminate.
  send(three, BM_CLICK);
  send(three, BM_CLICK);
  // A click made from its two mouse messages. The position of 0, 0 is inside the button, so the
  // release completes it, checks r2 and unchecks r1 but leaves the other group alone.
  send(r2, WM_LBUTTONDOWN, MK_LBUTTON);
  send(r2, WM_LBUTTONUP);
  EnableWindow(push, FALSE);
  send(push, BM_CLICK);  // a disabled button takes no click
  // Enabled again before it is hidden, so the next click is refused for being hidden and for no
  // other reason.
  EnableWindow(push, TRUE);
  ShowWindow(push, SW_HIDE);
  send(push, BM_CLICK);  // nor a hidden one
  EXPECT_EQ(gHeard, (std::vector<Heard>{command(1, BN_CLICKED), command(2, BN_CLICKED), command(3, BN_CLICKED),
                                        command(3, BN_CLICKED), command(5, BN_CLICKED)}));
  EXPECT_EQ(send(box, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(send(plain, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(send(three, BM_GETCHECK), BST_INDETERMINATE);
  EXPECT_EQ(send(r1, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(send(r2, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(send(r3, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(send(other, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(send(push, BM_GETCHECK), BST_UNCHECKED);
  send(box, BM_SETCHECK, BST_INDETERMINATE);  // more than a two-state box holds
  EXPECT_EQ(send(box, BM_GETCHECK), BST_CHECKED);

  // Any value that is not zero will do as a handle, since the button only has to keep it and hand
  // it back.
  const auto image = reinterpret_cast<LPARAM>(&gHeard);
  // BM_SETIMAGE returns the image held before: none at first, then this one when it is cleared.
  EXPECT_EQ(send(push, BM_SETIMAGE, IMAGE_BITMAP, image), 0);
  EXPECT_EQ(send(push, BM_GETIMAGE, IMAGE_BITMAP), image);
  EXPECT_EQ(send(push, BM_SETIMAGE, IMAGE_BITMAP, 0), image);
  EXPECT_EQ(send(push, BM_GETIMAGE, IMAGE_ICON), 0);
}

TEST_F(Controls, EditsTakeTypingIntoTheirSelection) {
  HWND edit = make(L"Edit", ES_AUTOHSCROLL | ES_READONLY, 3, L"Table");
  type(edit, L"x");
  EXPECT_EQ(text(edit), L"Table");  // read-only: typing is ignored
  EXPECT_TRUE(send(edit, EM_SETREADONLY, FALSE));
  EXPECT_FALSE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
  // Selects from before character 1 up to before character 3, the "ab" of "Table".
  send(edit, EM_SETSEL, 1, 3);
  DWORD start = 0, end = 0;
  EXPECT_EQ(send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)), MAKELONG(1, 3));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 3u);
  type(edit, L"AB");  // the first replaces "ab", the second follows it
  EXPECT_EQ(text(edit), L"TABle");
  send(edit, EM_SETSEL, 0, -1);
  type(edit, std::wstring(1, VK_BACK));
  EXPECT_EQ(text(edit), L"");
  type(edit, std::wstring(1, VK_BACK));  // nothing left to take: no change
  // The changes are A, B and the backspace that removed the selected text. The typing while
  // read-only and the second backspace count for nothing.
  EXPECT_EQ(gHeard, std::vector<Heard>(3, command(3, EN_CHANGE)));

  // Setting the text tells a single-line edit's parent, not a multiline one's.
  gHeard.clear();
  HWND lines = make(L"Edit", ES_MULTILINE, 4);
  SetWindowTextW(edit, L"set");
  SetWindowTextW(lines, L"set");
  EXPECT_EQ(gHeard, std::vector<Heard>{command(3, EN_CHANGE)});
  // Setting the text puts the caret back at its start.
  EXPECT_EQ(send(edit, EM_GETSEL), MAKELONG(0, 0));
  send(edit, EM_LIMITTEXT, 4);
  // Moves the caret to the end; otherwise the typed characters would go in front of "set". With a
  // limit of 4 there is room for a but not for b.
  send(edit, EM_SETSEL, 3, 3);
  type(edit, L"ab");
  EXPECT_EQ(text(edit), L"seta");  // the user types no more than the limit
}

TEST_F(Controls, TooltipsKeepTheirToolsTextsAndRelayedMessages) {
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
  ASSERT_TRUE(tip);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), parent);
  HWND button = make(L"Button", BS_PUSHBUTTON, 123);
  TOOLINFO tool{};
  tool.cbSize = sizeof tool;
  // TTF_IDISHWND makes uId a window handle instead of a number. The tool is known by hwnd and uId
  // together, so both stay unchanged through the calls below.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent;
  tool.uId = reinterpret_cast<UINT_PTR>(button);
  tool.lpszText = const_cast<LPWSTR>(L"Pick a cell from Excel.");
  EXPECT_TRUE(send(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(send(tip, TTM_GETTOOLCOUNT), 1);
  wchar_t out[80] = {};
  // The structure is used in both directions: lpszText points to the text to set or to the buffer
  // to fill, so it is switched before each call. The 80 in wParam is the buffer's size in
  // characters.
  tool.lpszText = out;
  send(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(out, L"Pick a cell from Excel.");
  tool.lpszText = const_cast<LPWSTR>(L"Another.");
  send(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  tool.lpszText = out;
  send(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(out, L"Another.");

  send(tip, TTM_ACTIVATE, FALSE);
  EXPECT_FALSE(sim::win32::tooltipState(tip)->active);
  send(tip, TTM_ACTIVATE, TRUE);
  // Only the window, the message and the position are filled in; time and cursor point stay zero.
  MSG moved{button, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4), 0, {}};
  send(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&moved));
  // Read after the relay, so that it holds the relayed message. The earlier on and off switching
  // does not count as one.
  const auto state = sim::win32::tooltipState(tip);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->active);
  EXPECT_EQ(state->relayed, 1u);
  EXPECT_EQ(state->lastRelayed.hwnd, button);
  EXPECT_EQ(state->lastRelayed.message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_FALSE(sim::win32::tooltipState(button));

  send(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(send(tip, TTM_GETTOOLCOUNT), 0);
  DestroyWindow(parent);  // an owned window goes with its owner
  EXPECT_FALSE(IsWindow(tip));
  // Keeps TearDown from destroying a window that is already gone.
  parent = nullptr;
}

}  // namespace
