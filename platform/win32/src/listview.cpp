// The list view ("SysListView32") in report view: columns, rows of item and
// sub-item texts, selection and focus.
#include <commctrl.h>
#include <windows.h>

#include <algorithm>

#include "window_manager.h"

namespace sim::win32 {

namespace {

// The sub-item number is only stored and handed back; row texts are found by the column's
// position.
struct Column {
  int fmt = LVCFMT_LEFT, cx = 0, subItem = 0;
  std::wstring text;
};

// A row may hold fewer texts than there are columns, and text() gives an empty one for the rest,
// so adding a column at the end need not touch the rows.
struct Item {
  std::vector<std::wstring> texts;  // by column: the item's text, then its sub-items'
  UINT state = 0;
  LPARAM param = 0;
  const std::wstring& text(size_t column) const {
    // Static, because the caller gets a reference that must outlive the call.
    static const std::wstring none;
    return column < texts.size() ? texts[column] : none;
  }
};

// No index of the selected or focused row is kept: both are bits in each row's state, so they move
// with the row when others are inserted or deleted.
struct ListViewData : ControlData {
  std::vector<Column> columns;
  std::vector<Item> items;
  DWORD exStyle = 0;
  HFONT font = nullptr;
};

// The state bits that callers can change; the others in their masks are dropped.
constexpr UINT kStates = LVIS_FOCUSED | LVIS_SELECTED;

// The callback value is a marker in place of a pointer and must not be read as a string, so this
// is tested before a text is copied.
bool isCallback(LPCWSTR text) { return text == LPSTR_TEXTCALLBACKW; }

void setText(Item& item, size_t column, LPCWSTR text) {
  // The row grows as needed: setting column 3 of a row with one text makes four, with 1 and 2
  // empty.
  if (item.texts.size() <= column) item.texts.resize(column + 1);
  item.texts[column] = text && !isCallback(text) ? text : L"";
}

// Changes one row's state and tells the parent, as every change of state is told.
void setState(HWND wnd, int index, UINT state, UINT mask);

// Takes the bit from every row but keep. The data is looked up again on each pass, since setState
// tells the parent, whose handler may delete rows or destroy the window.
void clearOthers(HWND wnd, int keep, UINT bit) {
  for (int i = 0;; ++i) {
    auto* lv = controlData<ListViewData>(findWindow(wnd));
    if (!lv || i >= static_cast<int>(lv->items.size())) return;
    // Rows without the bit are passed over. The nested call only clears, so it does not come back
    // into clearOthers.
    if (i != keep && (lv->items[static_cast<size_t>(i)].state & bit)) setState(wnd, i, 0, bit);
  }
}

// The other rows are cleared first, so the parent hears of the old row losing a state before the
// new one gains it.
void setState(HWND wnd, int index, UINT state, UINT mask) {
  auto w = findWindow(wnd);
  auto* lv = controlData<ListViewData>(w);
  if (!lv || index < 0 || static_cast<size_t>(index) >= lv->items.size()) return;
  const UINT old = lv->items[static_cast<size_t>(index)].state;
  // Bits outside the mask stay: a focused row (1) given state 2 with mask 2 becomes 3.
  const UINT now = (old & ~mask) | (state & mask);
  if ((now & LVIS_SELECTED) && (mask & LVIS_SELECTED) && (w->style & LVS_SINGLESEL))
    clearOthers(wnd, index, LVIS_SELECTED);
  if ((now & LVIS_FOCUSED) && (mask & LVIS_FOCUSED)) clearOthers(wnd, index, LVIS_FOCUSED);
  // Looked up again, because the parent's handlers may have run in clearOthers. The test for no
  // change comes only now, so that selecting a row already selected still clears the others.
  lv = controlData<ListViewData>(findWindow(wnd));
  if (!lv || static_cast<size_t>(index) >= lv->items.size() || now == old) return;
  Item& item = lv->items[static_cast<size_t>(index)];
  item.state = now;
  NMLISTVIEW nm{};
  nm.hdr.code = LVN_ITEMCHANGED;
  nm.iItem = index;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = item.param;
  // Comes last: the handler may delete the row, and item is not used after this.
  sendNotify(wnd, &nm.hdr);
}

// Adds a row and returns its index, or -1 when refused. Sub-items cannot be inserted, only set on
// an existing row. States changed here are not told to the parent.
LRESULT insertItem(const std::shared_ptr<Window>& w, ListViewData& lv, const LVITEMW* in) {
  if (!in || in->iSubItem != 0) return -1;
  Item item;
  // At least one text, so that the item's own has a place before there are columns.
  item.texts.resize(std::max<size_t>(lv.columns.size(), 1));
  if (in->mask & LVIF_TEXT) setText(item, 0, in->pszText);
  if (in->mask & LVIF_PARAM) item.param = in->lParam;
  if (in->mask & LVIF_STATE) item.state = in->state & in->stateMask & kStates;
  size_t index;
  if (w->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    const bool descending = (w->style & LVS_SORTDESCENDING) != 0;
    // Finds the place after rows with an equal text. Descending turns the test around: "B" put
    // into "C", "A" passes "C", stops at "A" and gets index 1. It relies on the rows being in that
    // order already.
    auto it = std::upper_bound(lv.items.begin(), lv.items.end(), item, [&](const Item& a, const Item& b) {
      const int order = compareNoCase(a.text(0), b.text(0));
      return descending ? order > 0 : order < 0;
    });
    index = static_cast<size_t>(it - lv.items.begin());
  } else {
    if (in->iItem < 0) return -1;
    // A place past the end means the end: 100 in a list of 3 rows gives 3.
    index = std::min(static_cast<size_t>(in->iItem), lv.items.size());
  }
  // Kept aside because item is moved from on the next line.
  const UINT state = item.state;
  lv.items.insert(lv.items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  // One selected and one focused row where the list allows no more.
  for (size_t i = 0; i < lv.items.size(); ++i) {
    if (i == index) continue;
    if ((state & LVIS_SELECTED) && (w->style & LVS_SINGLESEL)) lv.items[i].state &= ~LVIS_SELECTED;
    if (state & LVIS_FOCUSED) lv.items[i].state &= ~LVIS_FOCUSED;
  }
  return static_cast<LRESULT>(index);
}

// A negative index turns into a huge unsigned one, so this one comparison refuses it too.
bool validItem(const ListViewData& lv, WPARAM index) { return static_cast<size_t>(index) < lv.items.size(); }

LRESULT copyItemText(const Item& item, int column, LVITEMW* out) {
  // Without a usable buffer nothing is written and the length is 0.
  if (!out || column < 0 || !out->pszText || out->cchTextMax <= 0) return 0;
  return copyText(item.text(static_cast<size_t>(column)), static_cast<WPARAM>(out->cchTextMax),
                  reinterpret_cast<LPARAM>(out->pszText));
}

// An estimate from the character count, not measured with the font: 10 characters give 10 * 6 + 12
// = 72, and no text at all gives 12.
int autoWidth(const ListViewData& lv, size_t column, bool header) {
  size_t chars = header && column < lv.columns.size() ? lv.columns[column].text.size() : 0;
  for (const Item& item : lv.items) chars = std::max(chars, item.text(column).size());
  return static_cast<int>(chars) * 6 + 12;
}

}  // namespace

LRESULT CALLBACK listViewProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = findWindow(wnd);
  if (!w) return 0;
  // The data must exist before the lookup below, and the message then still gets its default
  // handling.
  if (msg == WM_NCCREATE) w->control = std::make_unique<ListViewData>();
  auto* lv = controlData<ListViewData>(w);
  if (!lv) return DefWindowProcW(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_GETITEMCOUNT:
      return static_cast<LRESULT>(lv->items.size());
    case LVM_INSERTITEMW:
      return insertItem(w, *lv, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM:
      if (!validItem(*lv, wParam)) return FALSE;
      lv->items.erase(lv->items.begin() + static_cast<std::ptrdiff_t>(wParam));
      return TRUE;
    case LVM_DELETEALLITEMS:
      lv->items.clear();
      return TRUE;
    case LVM_SETITEMW: {
      const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      if (!in || !validItem(*lv, static_cast<WPARAM>(in->iItem)) || in->iSubItem < 0) return FALSE;
      Item& item = lv->items[static_cast<size_t>(in->iItem)];
      if (in->mask & LVIF_TEXT) setText(item, static_cast<size_t>(in->iSubItem), in->pszText);
      if ((in->mask & LVIF_PARAM) && in->iSubItem == 0) item.param = in->lParam;
      // State comes last, since setState may run the parent's handler, and that may delete rows
      // and leave item dangling. Item data and state belong to the whole row, so they are taken
      // only with sub-item 0.
      if ((in->mask & LVIF_STATE) && in->iSubItem == 0) setState(wnd, in->iItem, in->state, in->stateMask & kStates);
      return TRUE;
    }
    case LVM_GETITEMW: {
      auto* out = reinterpret_cast<LVITEMW*>(lParam);
      if (!out || !validItem(*lv, static_cast<WPARAM>(out->iItem)) || out->iSubItem < 0) return FALSE;
      const Item& item = lv->items[static_cast<size_t>(out->iItem)];
      if (out->mask & LVIF_TEXT) copyItemText(item, out->iSubItem, out);
      if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
      if (out->mask & LVIF_PARAM) out->lParam = item.param;
      return TRUE;
    }
    case LVM_SETITEMTEXTW: {
      const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      // The row comes from wParam here; the structure's iItem is not looked at.
      if (!in || !validItem(*lv, wParam) || in->iSubItem < 0) return FALSE;
      setText(lv->items[wParam], static_cast<size_t>(in->iSubItem), in->pszText);
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      auto* out = reinterpret_cast<LVITEMW*>(lParam);
      if (!out || !validItem(*lv, wParam)) return 0;
      return copyItemText(lv->items[wParam], out->iSubItem, out);
    }
    case LVM_SETITEMSTATE: {
      const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      if (!in) return FALSE;
      const UINT mask = in->stateMask & kStates;
      if (static_cast<int>(wParam) == -1) {
        // Index -1 means every row. The data is looked up again each time, as each change may run
        // the parent's handler.
        for (size_t i = 0;; ++i) {
          auto* now = controlData<ListViewData>(findWindow(wnd));
          if (!now || i >= now->items.size()) break;
          setState(wnd, static_cast<int>(i), in->state, mask);
        }
        return TRUE;
      }
      if (!validItem(*lv, wParam)) return FALSE;
      setState(wnd, static_cast<int>(wParam), in->state, mask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return validItem(*lv, wParam) ? static_cast<LRESULT>(lv->items[wParam].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(lv->items.begin(), lv->items.end(),
                           [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: {
      // Only these two flags count, and a row must have all that are asked for. With neither, the
      // next row matches whatever its state.
      const UINT flags = LOWORD(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
      const int start = static_cast<int>(wParam);
      // The start row itself is left out: -1 begins at row 0, and 2 begins at row 3.
      for (size_t i = start < 0 ? 0 : static_cast<size_t>(start) + 1; i < lv->items.size(); ++i)
        if ((lv->items[i].state & flags) == flags) return static_cast<LRESULT>(i);
      return -1;
    }
    case LVM_ENSUREVISIBLE:
      // There is no scroll position to change, so the answer is just whether the row exists.
      return validItem(*lv, wParam);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A mask of 0 means all bits. With old style 0x01, mask 0x20 and value 0x20 the style
      // becomes 0x21, and 0x01 is returned.
      const DWORD old = lv->exStyle, mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      lv->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return static_cast<LRESULT>(lv->exStyle);
    case LVM_INSERTCOLUMNW: {
      const auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!in || static_cast<int>(wParam) < 0) return -1;
      // A place past the last column means the end, and the index returned is the one really used.
      const size_t index = std::min(static_cast<size_t>(wParam), lv->columns.size());
      Column column;
      if (in->mask & LVCF_FMT) column.fmt = in->fmt;
      if (in->mask & LVCF_WIDTH) column.cx = in->cx;
      if ((in->mask & LVCF_TEXT) && in->pszText && !isCallback(in->pszText)) column.text = in->pszText;
      // Without a given number the column takes its position at this moment; later inserts do not
      // renumber it.
      column.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : static_cast<int>(index);
      // At index 1 a row's texts "a", "b" become "a", "", "b". Rows too short to reach the index
      // need no change, and a column put at 0 leaves the row texts where they are.
      lv->columns.insert(lv->columns.begin() + static_cast<std::ptrdiff_t>(index), std::move(column));
      // The rows' texts move along with the columns after it.
      if (index > 0)
        for (Item& item : lv->items)
          if (item.texts.size() > index)
            item.texts.insert(item.texts.begin() + static_cast<std::ptrdiff_t>(index), L"");
      return static_cast<LRESULT>(index);
    }
    case LVM_DELETECOLUMN: {
      if (static_cast<size_t>(wParam) >= lv->columns.size()) return FALSE;
      lv->columns.erase(lv->columns.begin() + static_cast<std::ptrdiff_t>(wParam));
      // Deleting column 1 turns "a", "b", "c" into "a", "c". Deleting column 0 leaves the texts in
      // place, so each row keeps its item text.
      if (wParam > 0)
        for (Item& item : lv->items)
          if (item.texts.size() > wParam) item.texts.erase(item.texts.begin() + static_cast<std::ptrdiff_t>(wParam));
      return TRUE;
    }
    case LVM_GETCOLUMNW: {
      auto* out = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!out || static_cast<size_t>(wParam) >= lv->columns.size()) return FALSE;
      const Column& column = lv->columns[wParam];
      if (out->mask & LVCF_FMT) out->fmt = column.fmt;
      if (out->mask & LVCF_WIDTH) out->cx = column.cx;
      if (out->mask & LVCF_SUBITEM) out->iSubItem = column.subItem;
      if ((out->mask & LVCF_TEXT) && out->pszText && out->cchTextMax > 0)
        copyText(column.text, static_cast<WPARAM>(out->cchTextMax), reinterpret_cast<LPARAM>(out->pszText));
      return TRUE;
    }
    case LVM_SETCOLUMNW: {
      const auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!in || static_cast<size_t>(wParam) >= lv->columns.size()) return FALSE;
      Column& column = lv->columns[wParam];
      if (in->mask & LVCF_FMT) column.fmt = in->fmt;
      if (in->mask & LVCF_WIDTH) column.cx = in->cx;
      if (in->mask & LVCF_SUBITEM) column.subItem = in->iSubItem;
      // A null or callback text leaves the heading as it was, where setText would empty a row's
      // text.
      if ((in->mask & LVCF_TEXT) && in->pszText && !isCallback(in->pszText)) column.text = in->pszText;
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      return static_cast<size_t>(wParam) < lv->columns.size() ? lv->columns[wParam].cx : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (static_cast<size_t>(wParam) >= lv->columns.size()) return FALSE;
      // Read as a signed 16-bit value, so that the negative autosize values are recognised: 0xFFFE
      // becomes -2, LVSCW_AUTOSIZE_USEHEADER.
      const auto cx = static_cast<short>(LOWORD(lParam));
      lv->columns[wParam].cx = cx == LVSCW_AUTOSIZE             ? autoWidth(*lv, wParam, false)
                               : cx == LVSCW_AUTOSIZE_USEHEADER ? autoWidth(*lv, wParam, true)
                                                                : cx;
      return TRUE;
    }
    case kUserChoiceMessage: {
      // A person clicks the row: it alone is selected, and has the focus.
      if (!validItem(*lv, wParam)) return FALSE;
      // Handlers may run from here on, so lv is not used again; the calls below look the data up
      // themselves.
      SetFocus(wnd);
      const int index = static_cast<int>(wParam);
      // Needed for lists with multiple selection, where setState leaves the other selected rows
      // alone. Focus needs no such call, as setState moves it in every list.
      clearOthers(wnd, index, LVIS_SELECTED);
      setState(wnd, index, kStates, kStates);
      return TRUE;
    }
    case WM_SETFONT:
      lv->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(lv->font);
    default:
      return DefWindowProcW(wnd, msg, wParam, lParam);
  }
}

}  // namespace sim::win32
