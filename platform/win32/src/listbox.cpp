// The "ListBox" class: a single-selection list of entries, sorted
// (LBS_SORT) or in the order they were put. An owner-drawn list
// (LBS_OWNERDRAWFIXED) keeps texts only with LBS_HASSTRINGS; without it an
// entry is its item data. Entries are all of one height; the list shows as
// many as its client area holds from its top entry on.
#include <windows.h>

#include <algorithm>

#include "entry_list.h"
#include "sim/ui.h"
#include "window_manager.h"

namespace sim::win32 {

namespace {

// The height of an entry in the dialog's 8-point font, until LB_SETITEMHEIGHT.
constexpr int kDefaultItemHeight = 16;

struct ListData : ControlData, EntryList {
  int top = 0;
  int itemHeight = kDefaultItemHeight;
  HFONT font = nullptr;
};

bool hasStrings(const Window& w) { return !(w.style & LBS_OWNERDRAWFIXED) || (w.style & LBS_HASSTRINGS); }

int visibleCount(HWND wnd, const ListData& l) {
  RECT r{};
  GetClientRect(wnd, &r);
  return std::max(1, static_cast<int>((r.bottom - r.top) / l.itemHeight));
}

// The search of LB_FINDSTRING and LB_FINDSTRINGEXACT. Without strings an
// entry matches by its item data.
int find(const Window& w, const ListData& l, WPARAM start, LPARAM what, bool exact) {
  if (hasStrings(w)) return l.findText(start, reinterpret_cast<LPCWSTR>(what), exact);
  return l.find(start, [what](const ListEntry& e) { return e.data == what; });
}

// Scrolls as little as shows the entry whole.
void showEntry(HWND wnd, ListData& l, int index) {
  if (index < 0) return;
  const int rows = visibleCount(wnd, l);
  if (index < l.top)
    l.top = index;
  else if (index >= l.top + rows)
    l.top = index - rows + 1;
}

void setTop(HWND wnd, ListData& l, int index) {
  // The last page stays full.
  const int last = std::max(0, static_cast<int>(l.entries.size()) - visibleCount(wnd, l));
  l.top = std::clamp(index, 0, last);
}

// A list without strings keeps the value as the entry's item data, unsorted.
LRESULT insert(const Window& w, ListData& l, WPARAM at, LPARAM value, bool sorted) {
  ListEntry entry;
  if (hasStrings(w))
    entry.text = value ? reinterpret_cast<LPCWSTR>(value) : L"";
  else
    entry.data = value;
  return l.insert(at, std::move(entry), sorted && hasStrings(w));
}

// The user's choice of an entry: selected, in view, and told to the parent.
void choose(HWND wnd, const Window& w, ListData& l, int index) {
  if (index < 0 || static_cast<size_t>(index) >= l.entries.size()) return;
  l.current = index;
  showEntry(wnd, l, index);
  if (w.style & LBS_NOTIFY) notifyParent(wnd, LBN_SELCHANGE);
}

}  // namespace

LRESULT CALLBACK listBoxProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = findWindow(wnd);
  if (!w) return 0;
  if (msg == WM_NCCREATE) w->control = std::make_unique<ListData>();
  auto* l = controlData<ListData>(w);
  if (!l) return DefWindowProcW(wnd, msg, wParam, lParam);
  const bool sorted = (w->style & LBS_SORT) != 0;
  switch (msg) {
    case WM_NCCREATE:
      DefWindowProcW(wnd, msg, wParam, lParam);
      w->text.clear();  // a list shows only its entries
      return TRUE;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
      return insert(*w, *l, static_cast<WPARAM>(-1), lParam, sorted);
    case LB_INSERTSTRING:
      // Put where asked, sorted list or not.
      return insert(*w, *l, wParam, lParam, false);
    case LB_DELETESTRING: {
      if (!l->valid(wParam)) return LB_ERR;
      l->erase(wParam);
      setTop(wnd, *l, l->top);
      return static_cast<LRESULT>(l->entries.size());
    }
    case LB_RESETCONTENT:
      l->entries.clear();
      l->current = LB_ERR;
      l->top = 0;
      return LB_OKAY;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(l->entries.size());
    case LB_GETCURSEL:
      return l->current;
    case LB_SETCURSEL:
      // -1 clears the selection, and so does an index past the end; both answer LB_ERR.
      if (!l->valid(wParam)) {
        l->current = LB_ERR;
        return LB_ERR;
      }
      l->current = static_cast<int>(wParam);
      showEntry(wnd, *l, l->current);
      return static_cast<LRESULT>(wParam);
    case LB_GETSEL:
      if (!l->valid(wParam)) return LB_ERR;
      return static_cast<int>(wParam) == l->current ? 1 : 0;
    case LB_GETTEXT: {
      if (!l->valid(wParam) || !lParam) return LB_ERR;
      const ListEntry& e = l->entries[wParam];
      if (!hasStrings(*w)) {
        // The item data is the entry.
        *reinterpret_cast<LPARAM*>(lParam) = e.data;
        return sizeof(LPARAM);
      }
      return copyText(e.text, e.text.size() + 1, lParam);
    }
    case LB_GETTEXTLEN:
      if (!l->valid(wParam)) return LB_ERR;
      return hasStrings(*w) ? static_cast<LRESULT>(l->entries[wParam].text.size()) : sizeof(LPARAM);
    case LB_FINDSTRING:
      return find(*w, *l, wParam, lParam, false);
    case LB_FINDSTRINGEXACT:
      return find(*w, *l, wParam, lParam, true);
    case LB_SELECTSTRING: {
      const int found = find(*w, *l, wParam, lParam, false);
      if (found != LB_ERR) {
        l->current = found;
        showEntry(wnd, *l, found);
      }
      return found;
    }
    case LB_GETITEMDATA:
      return l->valid(wParam) ? l->entries[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!l->valid(wParam)) return LB_ERR;
      l->entries[wParam].data = lParam;
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return l->top;
    case LB_SETTOPINDEX:
      if (!l->valid(wParam) && !(wParam == 0 && l->entries.empty())) return LB_ERR;
      setTop(wnd, *l, static_cast<int>(wParam));
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return l->itemHeight;
    case LB_SETITEMHEIGHT: {
      const int height = static_cast<int>(LOWORD(lParam));
      if (height <= 0 || height > 255) return LB_ERR;
      l->itemHeight = height;
      return LB_OKAY;
    }
    case LB_GETITEMRECT: {
      if (!l->valid(wParam) || !lParam) return LB_ERR;
      RECT client{};
      GetClientRect(wnd, &client);
      auto* r = reinterpret_cast<RECT*>(lParam);
      r->left = 0;
      r->right = client.right;
      r->top = (static_cast<int>(wParam) - l->top) * l->itemHeight;
      r->bottom = r->top + l->itemHeight;
      return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
      // The nearest entry in LOWORD; HIWORD 1 when the point is past the entries.
      const int y = static_cast<short>(HIWORD(lParam));
      const int count = static_cast<int>(l->entries.size());
      const int index = l->top + (y < 0 ? -1 : y / l->itemHeight);
      if (count == 0) return MAKELONG(0, 1);
      if (index < 0) return MAKELONG(0, 1);
      if (index >= count) return MAKELONG(count - 1, 1);
      return MAKELONG(index, 0);
    }
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(wnd)) return 0;
      SetFocus(wnd);
      const int y = static_cast<short>(HIWORD(lParam));
      const int index = y < 0 ? -1 : l->top + y / l->itemHeight;
      choose(wnd, *w, *l, index);
      return 0;
    }
    case WM_KEYDOWN: {
      const int count = static_cast<int>(l->entries.size());
      if (count == 0) return 0;
      int index = l->current;
      switch (wParam) {
        case VK_UP:
          index = index == LB_ERR ? 0 : std::max(0, index - 1);
          break;
        case VK_DOWN:
          index = index == LB_ERR ? 0 : std::min(count - 1, index + 1);
          break;
        case VK_HOME:
          index = 0;
          break;
        case VK_END:
          index = count - 1;
          break;
        default:
          return 0;
      }
      if (index != l->current) choose(wnd, *w, *l, index);
      return 0;
    }
    case WM_CHAR: {
      // The next entry that starts with the character.
      if (!hasStrings(*w) || wParam < 0x20) return 0;
      const wchar_t prefix[2] = {static_cast<wchar_t>(wParam), 0};
      const int found = find(*w, *l, static_cast<WPARAM>(l->current), reinterpret_cast<LPARAM>(prefix), false);
      if (found != LB_ERR && found != l->current) choose(wnd, *w, *l, found);
      return 0;
    }
    case kUserChoiceMessage:
      // A person scrolls to the entry and clicks it.
      if (!l->valid(wParam)) return LB_ERR;
      SetFocus(wnd);
      choose(wnd, *w, *l, static_cast<int>(wParam));
      return static_cast<LRESULT>(wParam);
    case sim::ui::kItemCheckQuery:
      return LB_ERR;  // no check boxes of its own
    case WM_SETFOCUS:
      notifyParent(wnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      notifyParent(wnd, LBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      l->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(l->font);
    default:
      return DefWindowProcW(wnd, msg, wParam, lParam);
  }
}

}  // namespace sim::win32
