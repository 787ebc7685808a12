// The "Button" class: push buttons, check boxes, radio buttons and group boxes.
#include <windows.h>

#include "window_manager.h"

namespace sim::win32 {

namespace {

// Each button keeps its check state, pressed flag, images and font in a ButtonData that buttonProc
// attaches at WM_NCCREATE; a message that finds none goes to DefWindowProcW. Mouse, space bar and
// BM_CLICK share one path: the press sets pushed, and the release clears it and calls click. That
// changes the check by sending the button BM_SETCHECK, so the handler's clamping and tab stop rule
// apply, and then tells the parent. The kind is read from the window style on every message,
// because BM_SETSTYLE can change it.
struct ButtonData : ControlData {
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;
  HANDLE images[2] = {};  // IMAGE_BITMAP, IMAGE_ICON
  HFONT font = nullptr;
};

DWORD typeOf(const Window& w) { return w.style & BS_TYPEMASK; }

bool isRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// The highest check state the kind holds: 0 for those that hold none.
WPARAM maxCheck(DWORD type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return BST_CHECKED;
    case BS_3STATE:
    case BS_AUTO3STATE:
      return BST_INDETERMINATE;
    default:
      return 0;
  }
}

LRESULT dialogCode(DWORD type) {
  switch (type) {
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

// An automatic radio button checked by a click clears the other radio
// buttons of its group: its siblings from a WS_GROUP one up to the next.
void clearGroup(HWND button) {
  auto w = findWindow(button);
  auto parent = w ? findWindow(w->parent) : nullptr;
  if (!parent) return;
  // A copy, because the messages sent below run other window procedures, which could change the
  // parent's list during the loop.
  const std::vector<HWND> siblings = parent->children;
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != button) ++at;
  if (at == siblings.size()) return;
  auto starts = [](HWND c) { return (GetWindowLongPtrW(c, GWL_STYLE) & WS_GROUP) != 0; };
  // With siblings A (WS_GROUP), B, C, D (WS_GROUP) and C clicked, begin walks back from 2 to 0 and
  // end stops at 3, so A and B are cleared. Without a WS_GROUP sibling the range runs to the ends
  // of the list.
  size_t begin = at, end = at + 1;
  while (begin > 0 && !starts(siblings[begin])) --begin;
  while (end < siblings.size() && !starts(siblings[end])) ++end;
  for (size_t i = begin; i < end; ++i) {
    if (i == at) continue;
    if ((SendMessageW(siblings[i], WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_RADIOBUTTON)) ==
        (DLGC_BUTTON | DLGC_RADIOBUTTON))
      SendMessageW(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void click(HWND button) {
  auto w = findWindow(button);
  auto* b = controlData<ButtonData>(w);
  if (!b) return;
  switch (typeOf(*w)) {
    case BS_AUTOCHECKBOX:
      SendMessageW(button, BM_SETCHECK, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Goes round 0, 1, 2 and back to 0.
      SendMessageW(button, BM_SETCHECK, (b->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      // The group is settled before BN_CLICKED goes out, so a parent that reads the buttons in its
      // handler sees the final state.
      SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
      clearGroup(button);
      break;
    case BS_GROUPBOX:
      return;
    // The kinds that are not automatic keep their check; changing it is left to the parent.
    default:
      break;
  }
  notifyParent(button, BN_CLICKED);
}

bool takesInput(HWND button) { return IsWindowEnabled(button) && IsWindowVisible(button); }

}  // namespace

LRESULT CALLBACK buttonProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = findWindow(wnd);
  if (!w) return 0;
  if (msg == WM_NCCREATE) w->control = std::make_unique<ButtonData>();
  auto* b = controlData<ButtonData>(w);
  if (!b) return DefWindowProcW(wnd, msg, wParam, lParam);
  const DWORD type = typeOf(*w);
  switch (msg) {
    case WM_GETDLGCODE:
      return dialogCode(type);
    case BM_GETCHECK:
      return static_cast<LRESULT>(maxCheck(type) ? b->check : BST_UNCHECKED);
    case BM_SETCHECK:
      if (maxCheck(type)) {
        // Clamped to what the kind holds: BST_INDETERMINATE (2) sent to a plain check box is
        // stored as BST_CHECKED (1).
        b->check = wParam > maxCheck(type) ? maxCheck(type) : wParam;
        // A checked radio button is its group's tab stop.
        if (isRadio(type)) w->style = b->check ? w->style | WS_TABSTOP : w->style & ~WS_TABSTOP;
      }
      return 0;
    case BM_GETSTATE:
      return static_cast<LRESULT>(b->check | (b->pushed ? BST_PUSHED : 0) | (GetFocus() == wnd ? BST_FOCUS : 0));
    case BM_SETSTATE:
      b->pushed = wParam != 0;
      return 0;
    case BM_SETSTYLE:
      w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      return 0;
    case BM_CLICK:
      SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(wnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      // Keeps the index within images, which has two slots. The previous handle goes back to the
      // caller and is not deleted here.
      if (wParam > IMAGE_ICON) return 0;
      HANDLE old = b->images[wParam];
      b->images[wParam] = reinterpret_cast<HANDLE>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return wParam > IMAGE_ICON ? 0 : reinterpret_cast<LRESULT>(b->images[wParam]);
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX || !takesInput(wnd)) return 0;
      b->pushed = true;
      SetFocus(wnd);
      return 0;
    case WM_LBUTTONUP:
      if (!b->pushed) return 0;
      // Cleared before click, whose messages run the parent's code; b is not used after that call.
      b->pushed = false;
      if (takesInput(wnd)) click(wnd);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX && takesInput(wnd)) b->pushed = true;
      return 0;
    case WM_KEYUP:
      if (wParam != VK_SPACE || !b->pushed) return 0;
      b->pushed = false;
      click(wnd);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus during a press cancels it: the release then finds pushed false and does
      // not click.
      b->pushed = false;
      return 0;
    case WM_SETFONT:
      b->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(b->font);
    default:
      return DefWindowProcW(wnd, msg, wParam, lParam);
  }
}

}  // namespace sim::win32
