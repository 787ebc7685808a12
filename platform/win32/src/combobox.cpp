// The "ComboBox" class: a drop-down list (CBS_DROPDOWNLIST), or a list under
// an editable text (CBS_DROPDOWN, CBS_SIMPLE). The window's text is the edit
// text, or the selected entry's of a drop-down list.
#include <windows.h>

#include <algorithm>

#include "entry_list.h"
#include "window_manager.h"

namespace sim::win32 {

namespace {

// A combo box keeps its entries, edit selection and flags in a ComboData attached at WM_NCCREATE,
// while the text it shows is the window's own. Two helpers keep text and selected entry in step:
// select goes from entry to text, followText from text to entry. Typed characters and a person's
// choice from the list also notify the parent; the CB_ messages and WM_SETTEXT change the same
// state silently.
struct ComboData : ControlData, EntryList {
  size_t selStart = 0, selEnd = 0;  // in the edit text
  size_t limit = 0x7FFFFFFE;
  bool dropped = false;
  HFONT font = nullptr;
};

bool hasEdit(const Window& w) { return (w.style & 0x3) != CBS_DROPDOWNLIST; }

std::wstring text(LPARAM value) { return value ? reinterpret_cast<LPCWSTR>(value) : L""; }

// Selects an entry (or none, CB_ERR); the text shows it.
void select(const std::shared_ptr<Window>& w, ComboData& c, int index) {
  // The index must be CB_ERR or a valid entry; it is not checked here, so callers test it or pass
  // what findText found.
  c.current = index;
  w->text = index == CB_ERR ? std::wstring() : c.entries[static_cast<size_t>(index)].text;
  c.selStart = 0;
  c.selEnd = w->text.size();
}

// An edit text matching an entry whole makes it the selected one.
void followText(const std::shared_ptr<Window>& w, ComboData& c) {
  // Case is ignored and the first of several equal entries wins. Without a match the combo has
  // text but no selected entry.
  c.current = CB_ERR;
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (equalNoCase(c.entries[i].text, w->text)) {
      c.current = static_cast<int>(i);
      break;
    }
}

void editChanged(HWND combo, const std::shared_ptr<Window>& w, ComboData& c) {
  // Done before the notifications, so a parent asking CB_GETCURSEL from its handler gets the entry
  // that goes with the new text.
  followText(w, c);
  notifyParent(combo, CBN_EDITUPDATE);
  notifyParent(combo, CBN_EDITCHANGE);
}

void typed(HWND combo, const std::shared_ptr<Window>& w, ComboData& c, wchar_t ch) {
  if (!hasEdit(*w)) {
    // A drop-down list goes to the next entry that starts with the character.
    if (ch < 0x20) return;
    const wchar_t prefix[2] = {ch, 0};
    // The search is given the current entry as its starting point, so repeating a character steps
    // through the entries that begin with it.
    const int found = c.findText(static_cast<WPARAM>(c.current), prefix, false);
    if (found == CB_ERR || found == c.current) return;
    select(w, c, found);
    notifyParent(combo, CBN_SELCHANGE);
    return;
  }
  // Clamped to the text, so that the erase and replace below stay within it.
  const size_t start = std::min(c.selStart, w->text.size()), end = std::min(c.selEnd, w->text.size());
  if (ch == VK_BACK) {
    // Without a selection Backspace takes the character before the caret: at 3 in "abcd", from is
    // 2 and "c" goes. At 0 from equals end, and nothing is changed or notified.
    const size_t from = start == end && start > 0 ? start - 1 : start;
    if (from == end) return;
    w->text.erase(from, end - from);
    c.selStart = c.selEnd = from;
  } else if (ch >= 0x20) {
    // Counts the length after the replacement: 5 characters with 2 selected become 5 - 2 + 1 = 4,
    // so a full field still accepts typing over a selection.
    if (w->text.size() - (end - start) + 1 > c.limit) return;
    w->text.replace(start, end - start, 1, ch);
    c.selStart = c.selEnd = start + 1;
  } else {
    return;
  }
  editChanged(combo, w, c);
}

}  // namespace

LRESULT CALLBACK comboBoxProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = findWindow(wnd);
  if (!w) return 0;
  if (msg == WM_NCCREATE) w->control = std::make_unique<ComboData>();
  auto* c = controlData<ComboData>(w);
  if (!c) return DefWindowProcW(wnd, msg, wParam, lParam);
  const bool sorted = (w->style & CBS_SORT) != 0;
  switch (msg) {
    case WM_NCCREATE:
      DefWindowProcW(wnd, msg, wParam, lParam);
      if (!hasEdit(*w)) w->text.clear();  // a drop-down list shows only its entries
      return TRUE;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_WANTARROWS | (hasEdit(*w) ? DLGC_HASSETSEL : 0);
    case WM_SETTEXT:
      if (!hasEdit(*w)) return CB_ERR;
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      c->selStart = c->selEnd = 0;
      // The matching entry becomes current, but unlike typing this sends the parent no
      // notification.
      followText(w, *c);
      return TRUE;
    case WM_CHAR:
      typed(wnd, w, *c, static_cast<wchar_t>(wParam));
      return 0;
    case CB_ADDSTRING:
      return c->insert(static_cast<WPARAM>(-1), {text(lParam)}, sorted);
    case CB_INSERTSTRING:
      // Put where asked, sorted list or not.
      return c->insert(wParam, {text(lParam)}, false);
    case CB_DELETESTRING: {
      if (!c->valid(wParam)) return CB_ERR;
      // An editable combo keeps its text when an entry is deleted.
      if (c->erase(wParam) && !hasEdit(*w)) w->text.clear();
      return static_cast<LRESULT>(c->entries.size());
    }
    case CB_RESETCONTENT:
      c->entries.clear();
      // Empties the text too, of an editable combo as well.
      select(w, *c, CB_ERR);
      return CB_OKAY;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(c->entries.size());
    case CB_GETCURSEL:
      return c->current;
    case CB_SETCURSEL:
      // -1 clears the selection, and so does an index past the end; both answer CB_ERR.
      if (!c->valid(wParam)) {
        select(w, *c, CB_ERR);
        return CB_ERR;
      }
      select(w, *c, static_cast<int>(wParam));
      return static_cast<LRESULT>(wParam);
    case CB_GETLBTEXT:
      if (!c->valid(wParam) || !lParam) return CB_ERR;
      // The limit is the whole text and its terminator, so the caller's buffer must be sized from
      // CB_GETLBTEXTLEN plus one.
      return copyText(c->entries[wParam].text, c->entries[wParam].text.size() + 1, lParam);
    case CB_GETLBTEXTLEN:
      return c->valid(wParam) ? static_cast<LRESULT>(c->entries[wParam].text.size()) : CB_ERR;
    case CB_FINDSTRING:
      return c->findText(wParam, reinterpret_cast<LPCWSTR>(lParam), false);
    case CB_FINDSTRINGEXACT:
      return c->findText(wParam, reinterpret_cast<LPCWSTR>(lParam), true);
    case CB_SELECTSTRING: {
      const int found = c->findText(wParam, reinterpret_cast<LPCWSTR>(lParam), false);
      if (found != CB_ERR) select(w, *c, found);
      return found;
    }
    case CB_GETITEMDATA:
      return c->valid(wParam) ? c->entries[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!c->valid(wParam)) return CB_ERR;
      c->entries[wParam].data = lParam;
      return CB_OKAY;
    case CB_GETEDITSEL:
      if (!hasEdit(*w)) return CB_ERR;
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(c->selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(c->selEnd);
      // MAKELONG keeps 16 bits of each position; larger ones come back whole through the two
      // optional pointers.
      return MAKELONG(c->selStart, c->selEnd);
    case CB_SETEDITSEL: {
      if (!hasEdit(*w)) return CB_ERR;
      const auto start = static_cast<short>(LOWORD(lParam)), end = static_cast<short>(HIWORD(lParam));
      const size_t length = w->text.size();
      // A start of -1 drops the selection and leaves the caret at its end.
      if (start == -1) {
        c->selStart = c->selEnd;
        return TRUE;
      }
      size_t s = std::min<size_t>(static_cast<size_t>(std::max<short>(start, 0)), length);
      // An end of -1 means the end of the text; other values are read unsigned, so 40000 does not
      // turn negative. On "abc", (0, -1) gives 0 to 3, and (5, 1) is clamped to 3 and 1, then
      // swapped to 1 and 3.
      size_t t = end == -1 ? length : std::min<size_t>(static_cast<size_t>(static_cast<WORD>(end)), length);
      if (s > t) std::swap(s, t);
      c->selStart = s, c->selEnd = t;
      return TRUE;
    }
    case CB_LIMITTEXT:
      if (!hasEdit(*w)) return CB_ERR;
      // Zero restores the default. The limit holds for typed characters; WM_SETTEXT and select do
      // not look at it.
      c->limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
      return TRUE;
    case CB_SHOWDROPDOWN:
      c->dropped = wParam != 0;
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c->dropped ? TRUE : FALSE;
    case kUserChoiceMessage:
      // A person opens the list and picks the entry.
      if (!c->valid(wParam)) return CB_ERR;
      // Focus comes first, so a parent hears CBN_SETFOCUS before CBN_SELCHANGE when the combo
      // gains it. The change is notified even if the entry was already selected.
      SetFocus(wnd);
      select(w, *c, static_cast<int>(wParam));
      notifyParent(wnd, CBN_SELCHANGE);
      return static_cast<LRESULT>(wParam);
    case WM_LBUTTONDOWN:
      if (IsWindowEnabled(wnd)) SetFocus(wnd);
      return 0;
    case WM_SETFOCUS:
      notifyParent(wnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      notifyParent(wnd, CBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      c->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(c->font);
    default:
      return DefWindowProcW(wnd, msg, wParam, lParam);
  }
}

}  // namespace sim::win32
