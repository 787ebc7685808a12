// The "Edit" and "Static" classes.
#include <windows.h>

#include <algorithm>

#include "sim/win32.h"
#include "window_manager.h"

namespace sim::win32 {

namespace {

// The text itself is in the Window; this holds the selection as offsets into it, with selStart at
// or before selEnd. Equal offsets are a bare caret.
struct EditData : ControlData {
  size_t selStart = 0, selEnd = 0;
  size_t limit = 0;
  HFONT font = nullptr;
};

// A single-line edit takes 32,767 characters from the user until EM_LIMITTEXT says otherwise.
constexpr size_t kDefaultLimit = 32767;

// The limit that EM_LIMITTEXT with 0 sets, and the one a multi-line edit starts with.
size_t noLimit(const Window& w) { return (w.style & ES_MULTILINE) ? 0xFFFFFFFFu : 0x7FFFFFFEu; }

void changed(HWND edit) {
  notifyParent(edit, EN_UPDATE);
  notifyParent(edit, EN_CHANGE);
}

// Replaces the selection with text; the caret follows what was put in.
bool replaceSelection(const std::shared_ptr<Window>& w, EditData& e, const std::wstring& text, bool byUser) {
  // The offsets are cut to the text's present length, so that replace() gets a valid range even if
  // the text has become shorter.
  const size_t start = std::min(e.selStart, w->text.size()), end = std::min(e.selEnd, w->text.size());
  // The selected characters make room for the new ones: with limit 10, text of 10 and 3 selected,
  // one typed character gives 10 - 3 + 1 = 8 and fits. EM_REPLACESEL passes byUser false and is
  // not limited.
  if (byUser && w->text.size() - (end - start) + text.size() > e.limit) return false;
  // Nothing goes and nothing comes, so false keeps the parent from being told of a change.
  if (start == end && text.empty()) return false;
  w->text.replace(start, end - start, text);
  e.selStart = e.selEnd = start + text.size();
  return true;
}

wchar_t caseOf(const Window& w, wchar_t c) {
  // Upper case wins when both styles are set. Lowering touches only A to Z.
  if (w.style & ES_UPPERCASE) return upperLetter(c);
  if ((w.style & ES_LOWERCASE) && c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c - L'A' + L'a');
  return c;
}

// A character the user typed.
void typed(HWND wnd, const std::shared_ptr<Window>& w, EditData& e, wchar_t c) {
  // Read-only stops typing alone; WM_SETTEXT and EM_REPLACESEL still change the text.
  if (w->style & ES_READONLY) return;
  bool change;
  if (c == VK_BACK) {
    // Without a selection, backspace first selects the character before the caret: in "abc" with
    // the caret at 3, 2 to 3 is selected and removed, leaving "ab" with the caret at 2. At 0
    // nothing is selected and nothing changes.
    if (e.selStart == e.selEnd && e.selStart > 0) --e.selStart;
    change = replaceSelection(w, e, L"", true);
  } else if (c == L'\r') {
    if (!(w->style & ES_MULTILINE)) return;
    // A line break is stored as two characters, and both count against the limit.
    change = replaceSelection(w, e, L"\r\n", true);
  } else if (c < 0x20 && c != L'\t') {
    return;
  } else if (c == L'\t' && !(w->style & ES_MULTILINE)) {
    return;
  } else {
    // ES_NUMBER filters what is typed, not text set by message.
    if ((w->style & ES_NUMBER) && (c < L'0' || c > L'9')) return;
    change = replaceSelection(w, e, std::wstring(1, caseOf(*w, c)), true);
  }
  if (change) changed(wnd);
}

}  // namespace

LRESULT CALLBACK editProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = findWindow(wnd);
  if (!w) return 0;
  // The data is made here, and the message then goes on to DefWindowProcW through the default
  // case. Messages that come before it find no data and get the default handling.
  if (msg == WM_NCCREATE) {
    auto e = std::make_unique<EditData>();
    e->limit = (w->style & ES_MULTILINE) ? noLimit(*w) : kDefaultLimit;
    w->control = std::move(e);
  }
  auto* e = controlData<EditData>(w);
  if (!e) return DefWindowProcW(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      const auto* m = reinterpret_cast<const MSG*>(lParam);
      // Enter is claimed only when the dialog asks about that very key press; lParam may be null
      // when it asks in general.
      if ((w->style & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN) && m &&
          m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETTEXT: {
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      e->selStart = e->selEnd = 0;
      // Only a single-line edit tells its parent of text set this way.
      if (!(w->style & ES_MULTILINE)) changed(wnd);
      return TRUE;
    }
    case WM_CHAR:
      typed(wnd, w, *e, static_cast<wchar_t>(wParam));
      return 0;
    case EM_SETSEL: {
      const size_t length = w->text.size();
      const auto start = static_cast<int>(wParam), end = static_cast<int>(lParam);
      // Must be tested before the clamp below, which would turn -1 into 0.
      if (start == -1) {
        e->selStart = e->selEnd;  // deselected: the caret stays
        return 0;
      }
      size_t s = std::min<size_t>(static_cast<size_t>(std::max(start, 0)), length);
      // A negative end means the end of the text. With length 5, (0, -1) selects 0 to 5, and (4,
      // 2) is swapped to 2 to 4.
      size_t t = end < 0 ? length : std::min<size_t>(static_cast<size_t>(end), length);
      if (s > t) std::swap(s, t);
      e->selStart = s, e->selEnd = t;
      return 0;
    }
    case EM_GETSEL:
      // Both pointers are optional and get the full offsets; the packed result has 16 bits for
      // each, hence -1 for larger ones.
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(e->selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e->selEnd);
      if (e->selStart > 0xFFFF || e->selEnd > 0xFFFF) return -1;
      return MAKELONG(e->selStart, e->selEnd);
    case EM_REPLACESEL:
      if (replaceSelection(w, *e, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", false)) changed(wnd);
      return 0;
    case EM_SETREADONLY:
      // The style bit is the only record of the state; typed() reads it at each character.
      w->style = wParam ? w->style | ES_READONLY : w->style & ~ES_READONLY;
      return TRUE;
    case EM_LIMITTEXT:
      // Text already longer than the new limit is not cut.
      e->limit = wParam ? static_cast<size_t>(wParam) : noLimit(*w);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(e->limit);
    case WM_LBUTTONDOWN:
      if (IsWindowEnabled(wnd)) SetFocus(wnd);
      return 0;
    case WM_SETFOCUS:
      notifyParent(wnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      notifyParent(wnd, EN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      e->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(e->font);
    default:
      return DefWindowProcW(wnd, msg, wParam, lParam);
  }
}

namespace {

struct StaticData : ControlData {
  WORD imageId = 0;  // a title given by ordinal: the icon's or bitmap's resource
  HFONT font = nullptr;
};

}  // namespace

LRESULT CALLBACK staticProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = findWindow(wnd);
  if (!w) return 0;
  if (msg == WM_NCCREATE) {
    auto s = std::make_unique<StaticData>();
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // A title by ordinal comes as a string of 0xFFFF and then the ordinal. IS_INTRESOURCE is
    // tested first because such a value is a number, not a pointer to read from.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] == 0xFFFF) s->imageId = cs->lpszName[1];
    w->control = std::move(s);
  }
  auto* s = controlData<StaticData>(w);
  if (!s) return DefWindowProcW(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    default:
      return DefWindowProcW(wnd, msg, wParam, lParam);
  }
}

}  // namespace sim::win32
