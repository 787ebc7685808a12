// The control classes: thin wrappers over the controls' messages, as MFC's are.
#include "afxcmn.h"
#include "afxwin.h"
#include "sim/ui.h"

namespace {
// Turns member calls on buttons, edits, combo boxes, list boxes, list views and tooltips into
// window messages and casts each reply back to the type the caller expects. Text travels as a
// pointer in LPARAM, both for strings handed in and for buffers to be filled. CCheckListBox is the
// class that adds state of its own: m_checks holds a check and enabled record per entry, in list
// order. Its WindowProc watches the messages that add, delete and clear entries, so the records
// follow the list whether a member or a plain message made the change.
LPARAM textParam(LPCTSTR text) { return reinterpret_cast<LPARAM>(text); }
}  // namespace

// ---- CButton ----------------------------------------------------------------
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); }
// The result is the bitmap the button showed before, or null. Neither bitmap is deleted here, so
// the caller still has to free them.
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }

// ---- CEdit ------------------------------------------------------------------
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
void CEdit::SetSel(int startChar, int endChar, BOOL /*noScroll*/) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(startChar), endChar);
}
// The start is in the low word and the end in the high word. Going through short keeps the sign:
// 0xFFFF0000 gives start 0 and end -1, which selects all the text, where a plain widening would
// give 65535.
void CEdit::SetSel(DWORD selection, BOOL noScroll) {
  SetSel(static_cast<short>(LOWORD(selection)), static_cast<short>(HIWORD(selection)), noScroll);
}
// Passing pointers yields full 32-bit positions, while the overload without arguments packs both
// into the 16-bit halves of one DWORD.
void CEdit::GetSel(int& startChar, int& endChar) const {
  DWORD start = 0, end = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  startChar = static_cast<int>(start);
  endChar = static_cast<int>(end);
}
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
void CEdit::LimitText(int chars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(chars)); }

// ---- CComboBox --------------------------------------------------------------
int CComboBox::AddString(LPCTSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, textParam(text))); }
int CComboBox::InsertString(int index, LPCTSTR text) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), textParam(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
// A select of -1 clears the selection, and CB_ERR comes back in that case too, so that result
// alone does not mean failure.
int CComboBox::SetCurSel(int select) {
  return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(select)));
}
int CComboBox::GetLBText(int index, LPTSTR text) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), textParam(text)));
}
void CComboBox::GetLBText(int index, CString& text) const {
  // An index out of range leaves the text empty.
  GetLBText(index, text.GetBufferSetLength(GetLBTextLen(index)));
  text.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}
// The search begins with the entry after startAfter, so -1 starts at the top.
int CComboBox::FindString(int startAfter, LPCTSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startAfter), textParam(text)));
}
int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), textParam(text)));
}
int CComboBox::SelectString(int startAfter, LPCTSTR text) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), textParam(text)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
// A failure arrives as CB_ERR, which is -1 and cannot be told from stored data with all bits set.
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

// ---- CListBox ---------------------------------------------------------------
int CListBox::AddString(LPCTSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, textParam(text))); }
int CListBox::InsertString(int index, LPCTSTR text) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), textParam(text)));
}
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int select) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(select))); }
int CListBox::GetText(int index, LPTSTR text) const {
  return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), textParam(text)));
}
void CListBox::GetText(int index, CString& text) const {
  // An index out of range leaves the text empty.
  const int length = GetTextLen(index);
  // LB_ERR is -1 and must not be used as a buffer length, so this case ends before
  // GetBufferSetLength. An entry with empty text has length 0 and takes the normal path.
  if (length == LB_ERR) {
    text.Empty();
    return;
  }
  GetText(index, text.GetBufferSetLength(length));
  text.ReleaseBuffer();
}
int CListBox::GetTextLen(int index) const {
  return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
}
int CListBox::FindString(int startAfter, LPCTSTR text) const {
  return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(startAfter), textParam(text)));
}
int CListBox::FindStringExact(int startAfter, LPCTSTR text) const {
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), textParam(text)));
}
int CListBox::SelectString(int startAfter, LPCTSTR text) {
  return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), textParam(text)));
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
DWORD_PTR CListBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) {
  return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index)));
}
int CListBox::GetItemHeight(int index) const {
  return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}

// ---- CCheckListBox ----------------------------------------------------------
void CCheckListBox::SetCheckStyle(UINT style) {
  // Another style leaves m_nStyle as it was. Only the split between two and three states matters
  // to toggle, so the automatic and plain variants behave alike there.
  if (style == BS_AUTOCHECKBOX || style == BS_AUTO3STATE || style == BS_CHECKBOX || style == BS_3STATE)
    m_nStyle = style;
}
// Changes the record without telling the parent; the notification belongs to toggle. The value is
// stored as given, with no range check.
void CCheckListBox::SetCheck(int index, int check) {
  if (index < 0 || index >= GetCount()) return;
  // There may be fewer records than entries, so the vector grows just far enough. With five
  // entries and no records, setting entry 2 makes three records, and entries 3 and 4 still have
  // none.
  if (static_cast<size_t>(index) >= m_checks.size()) m_checks.resize(static_cast<size_t>(index) + 1);
  m_checks[static_cast<size_t>(index)].check = check;
}
// An entry without a record reads as unchecked. The index is tested against both the records and
// the list, because the two lengths can differ.
int CCheckListBox::GetCheck(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_checks.size() || index >= GetCount()) return BST_UNCHECKED;
  return m_checks[static_cast<size_t>(index)].check;
}
// Disabling an entry stops toggle from changing it by click or space bar. SetCheck does not look
// at this flag, so code can still change the check.
void CCheckListBox::Enable(int index, BOOL enabled) {
  if (index < 0 || index >= GetCount()) return;
  if (static_cast<size_t>(index) >= m_checks.size()) m_checks.resize(static_cast<size_t>(index) + 1);
  m_checks[static_cast<size_t>(index)].enabled = enabled;
}
// An entry that has no record yet counts as enabled, while an index outside the list counts as
// disabled.
BOOL CCheckListBox::IsEnabled(int index) const {
  if (index < 0 || index >= GetCount()) return FALSE;
  return static_cast<size_t>(index) >= m_checks.size() || m_checks[static_cast<size_t>(index)].enabled;
}

// The common path for a click and the space bar. The test for a negative index also catches LB_ERR
// from GetCurSel when nothing is selected.
void CCheckListBox::toggle(int index) {
  if (index < 0 || index >= GetCount() || !IsEnabled(index)) return;
  const int check = GetCheck(index);
  // Three states go round unchecked, checked, indeterminate; two toggle.
  const bool threeState = m_nStyle == BS_AUTO3STATE || m_nStyle == BS_3STATE;
  // With three states, 2 becomes (2 + 1) % 3 = 0, back to unchecked. With two, whatever is not
  // BST_CHECKED becomes checked, a leftover indeterminate value included.
  SetCheck(index, threeState ? (check + 1) % 3 : check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  // Sent after SetCheck, so a parent handler that calls GetCheck reads the new state. The
  // control's id goes in the low word of WPARAM and the notification code in the high word.
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      // The list acts first because only its reply tells where the entry went: a sorted list may
      // place it anywhere, and inserting at -1 appends. A negative reply is an error and adds no
      // record.
      const LRESULT index = CListBox::WindowProc(message, wParam, lParam);
      if (index >= 0) {
        // Missing records are filled in up to the new index, since inserting beyond the vector's
        // end is undefined. With no records and a new entry at 3, the vector grows to 3 and the
        // insert makes it 4.
        if (m_checks.size() < static_cast<size_t>(index)) m_checks.resize(static_cast<size_t>(index));
        m_checks.insert(m_checks.begin() + index, CheckData{});
      }
      return index;
    }
    case LB_DELETESTRING: {
      const LRESULT left = CListBox::WindowProc(message, wParam, lParam);
      // The record goes only once the list has confirmed the deletion, and later records move down
      // with their entries. An entry that never had a record leaves nothing to erase.
      if (left != LB_ERR && wParam < m_checks.size()) m_checks.erase(m_checks.begin() + static_cast<ptrdiff_t>(wParam));
      return left;
    }
    case LB_RESETCONTENT:
      // The message still goes on to the list after this, which removes the entries themselves.
      m_checks.clear();
      break;
    // An index past the end gives LB_ERR. The signed cast lets a negative index through the
    // comparison, and GetCheck then answers BST_UNCHECKED.
    case sim::ui::kItemCheckQuery:
      // What the entry's drawn box shows.
      return static_cast<LONG_PTR>(wParam) < GetCount() ? GetCheck(static_cast<int>(wParam)) : LB_ERR;
    case WM_LBUTTONDOWN: {
      // A click in the box at the entry's left toggles it; anywhere else only selects.
      const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
      // The list has already handled the click, so the selection is up to date before toggle
      // notifies the parent. The coordinates are signed 16-bit halves; without the cast to short,
      // a negative one would look like a large positive one.
      const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      // The height of entry 0 stands for every row, so the hit test relies on rows of equal
      // height. It also serves as the width of the box.
      const int height = GetItemHeight(0);
      if (height > 0 && x >= 0 && x < height && y >= 0) {
        // With rows 16 high and entry 5 at the top, a click at x 10, y 40 gives 5 + 40 / 16 = 7.
        // At x 20 it would miss the box. The check on the count discards clicks below the last
        // entry.
        const int index = GetTopIndex() + y / height;
        if (index < GetCount()) toggle(index);
      }
      return result;
    }
    case WM_KEYDOWN:
      // The space bar is consumed even when toggle refuses, so the list never sees it; other keys
      // go on to the list.
      if (wParam == VK_SPACE) {
        toggle(GetCurSel());
        return 0;
      }
      break;
    default:
      break;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

// ---- CListCtrl --------------------------------------------------------------
int CListCtrl::InsertColumn(int col, LPCTSTR heading, int format, int width, int subItem) {
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.pszText = const_cast<LPTSTR>(heading);
  column.fmt = format;
  // -1 means the argument was not given. Its mask bit then stays clear, and the control ignores
  // the field instead of taking the zero in it as a value.
  if (width != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = width;
  }
  if (subItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = subItem;
  }
  return InsertColumn(col, &column);
}
int CListCtrl::InsertColumn(int col, const LVCOLUMN* column) {
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
}
// The zero WPARAM is the mask and means that all extended styles are replaced. To add one, combine
// it with GetExtendedStyle first. The result is the previous set.
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
  return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle)));
}
DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }

int CListCtrl::InsertItem(int item, LPCTSTR text) {
  LVITEM lvi{};
  lvi.mask = LVIF_TEXT;
  lvi.iItem = item;
  lvi.pszText = const_cast<LPTSTR>(text);
  return InsertItem(&lvi);
}
int CListCtrl::InsertItem(const LVITEM* item) {
  return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
// The item index travels in WPARAM and the structure supplies only the column and the text, so no
// mask is set.
BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
  LVITEM lvi{};
  lvi.iSubItem = subItem;
  lvi.pszText = const_cast<LPTSTR>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi)));
}
CString CListCtrl::GetItemText(int item, int subItem) const {
  // The control copies at most the buffer less its terminator: grow until the text fits.
  CString text;
  LVITEM lvi{};
  lvi.iSubItem = subItem;
  // Doubled before its first use, so the first attempt offers 256 characters.
  int length = 128, copied;
  do {
    length *= 2;
    lvi.cchTextMax = length;
    // Set again on each pass, because growing the string can move its buffer. A copy of 255
    // characters fills a length of 256 and may have been cut, so the loop retries with 512; a
    // shorter copy is complete and ends it.
    lvi.pszText = text.GetBufferSetLength(length);
    copied = static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi)));
  } while (copied >= length - 1);
  text.ReleaseBuffer();
  return text;
}
// Makes a single attempt with the caller's buffer, so longer text is cut to fit. The length counts
// characters and includes the terminator.
int CListCtrl::GetItemText(int item, int subItem, LPTSTR text, int length) const {
  LVITEM lvi{};
  lvi.iSubItem = subItem;
  lvi.cchTextMax = length;
  lvi.pszText = text;
  return static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi)));
}
BOOL CListCtrl::DeleteItem(int item) {
  return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item)));
}
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
// The search starts after the given item and does not test that item itself; -1 starts at the top.
int CListCtrl::GetNextItem(int item, int flags) const {
  return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(item), MAKELPARAM(flags, 0)));
}
UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
// A position is the index plus one, so that NULL ends the walk.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  return reinterpret_cast<POSITION>(static_cast<DWORD_PTR>(1 + GetNextItem(-1, LVNI_SELECTED)));
}
// Looks up the following item before returning the current one. With 2 and 5 selected, the walk
// starts at position 3, returns 2 and moves to 6, then returns 5 and moves to NULL. Deleting the
// returned item in between shifts later indexes down, so the saved position no longer matches. The
// position must not be NULL on entry.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  const int index = static_cast<int>(reinterpret_cast<DWORD_PTR>(pos) - 1);
  pos = reinterpret_cast<POSITION>(static_cast<DWORD_PTR>(1 + GetNextItem(index, LVNI_SELECTED)));
  return index;
}
// Only the bits in mask change; the item's other state bits stay as they are.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEM lvi{};
  lvi.stateMask = mask;
  lvi.state = state;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi)));
}
UINT CListCtrl::GetItemState(int item, UINT mask) const {
  return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}

// ---- CToolTipCtrl -----------------------------------------------------------
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  ::InitCommonControls();
  return CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0, parent->GetSafeHwnd(), nullptr);
}
// With idTool 0 the whole window is the tool. Otherwise the tool is an area inside wnd, named by
// idTool and bounded by rectTool, and without a rectangle that area stays empty.
BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rectTool, UINT_PTR idTool) {
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  const HWND tool = wnd->GetSafeHwnd();
  if (idTool == 0) {
    // The tool is the window itself, within its parent.
    ti.hwnd = ::GetParent(tool);
    // Tells the control that uId holds a window handle and not a number chosen by the caller.
    ti.uFlags = TTF_IDISHWND;
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
  } else {
    ti.hwnd = tool;
    ti.uId = idTool;
  }
  if (rectTool) ti.rect = *rectTool;
  ti.lpszText = const_cast<LPWSTR>(text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}
void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate)); }
// AddTool does not set TTF_SUBCLASS, so the tooltip depends on the caller to pass on the tools'
// mouse messages here, typically from PreTranslateMessage.
void CToolTipCtrl::RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
