// The dialog manager: dialogs made from templates, the dialog class's
// procedure, modal loops, dialog keys and the dialog item helpers.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "dlgtemplate.h"
#include "window_manager.h"

using sim::win32::DialogData;
using sim::win32::Window;

namespace {

LONG_PTR readExtra(const Window& w, size_t offset) {
  LONG_PTR value = 0;
  if (offset + sizeof value <= w.extra.size()) std::memcpy(&value, w.extra.data() + offset, sizeof value);
  return value;
}

void writeExtra(Window& w, size_t offset, LONG_PTR value) {
  if (offset + sizeof value <= w.extra.size()) std::memcpy(w.extra.data() + offset, &value, sizeof value);
}

DialogData* dialogData(HWND wnd) {
  auto w = sim::win32::findWindow(wnd);
  return w ? w->dialog.get() : nullptr;
}

int mulDiv(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// The base units of a template's font, as "Microsoft Sans Serif" and its
// kin measure at 96 dpi: 6 x 13 pixels at 8 points, in proportion at other
// sizes; the system font's 8 x 16 without DS_SETFONT. The typeface itself is
// not looked at.
void baseUnits(const sim::win32::DialogTemplate& t, int& x, int& y) {
  if (!(t.style & DS_SETFONT)) {
    x = 8, y = 16;
    return;
  }
  int points = t.pointSize;
  if (points <= 0 || points > 72) points = 8;  // 0x7FFF: the message box font
  x = (points * 6 + 4) / 8;
  y = (points * 13 + 4) / 8;
}

// The controls a dialog's keys move among: its children in order, and the
// children of those that are themselves control parents.
void collectControls(HWND parent, std::vector<HWND>& out) {
  auto w = sim::win32::findWindow(parent);
  if (!w) return;
  for (HWND child : w->children) {
    auto c = sim::win32::findWindow(child);
    if (!c) continue;
    if (c->exStyle & WS_EX_CONTROLPARENT)
      collectControls(child, out);
    else
      out.push_back(child);
  }
}

// By the control's own style, so that a dialog not shown yet has its tab stops.
bool canTakeFocus(HWND wnd) { return (GetWindowLongPtrW(wnd, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// Moves the focus as the dialog's keys do: an edit's text is selected whole.
void dialogFocus(HWND control) {
  if (!control) return;
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

HWND firstFocus(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

// The button the dialog counts as its default one: DM_SETDEFID's, else the
// first BS_DEFPUSHBUTTON.
LRESULT defaultId(HWND dialog, const DialogData& d) {
  if (d.defId) return MAKELONG(d.defId, DC_HASDEFID);
  std::vector<HWND> controls;
  collectControls(dialog, controls);
  for (HWND c : controls)
    if (SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return MAKELONG(GetDlgCtrlID(c), DC_HASDEFID);
  return 0;
}

// The dialog class's processing of what the dialog procedure left.
LRESULT defaultProcessing(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  DialogData* d = dialogData(dialog);
  if (!d) return DefWindowProcW(dialog, msg, wParam, lParam);
  switch (msg) {
    case WM_INITDIALOG:
      return FALSE;
    case DM_GETDEFID:
      return defaultId(dialog, *d);
    case DM_SETDEFID: {
      const int old = LOWORD(defaultId(dialog, *d));
      d->defId = static_cast<int>(wParam);
      if (HWND oldButton = old ? GetDlgItem(dialog, old) : nullptr)
        if (SendMessageW(oldButton, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
          SendMessageW(oldButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (HWND button = GetDlgItem(dialog, static_cast<int>(wParam)))
        if (SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)
          SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
      dialogFocus(target);
      return 0;
    }
    case WM_CLOSE: {
      // As the Cancel button would, unless it is disabled.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_SETFOCUS: {
      HWND target = d->lastFocus;
      if (!target || !IsChild(dialog, target) || !canTakeFocus(target)) target = firstFocus(dialog);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d->font);
    default:
      return DefWindowProcW(dialog, msg, wParam, lParam);
  }
}

// Messages whose result the dialog procedure returns itself rather than
// through DWLP_MSGRESULT.
bool returnsDirectly(UINT msg) {
  switch (msg) {
    case WM_INITDIALOG:
    case 0x002E:  // WM_VKEYTOITEM
    case 0x002F:  // WM_CHARTOITEM
    case 0x0037:  // WM_QUERYDRAGICON
    case 0x0039:  // WM_COMPAREITEM
      return true;
    default:
      return msg >= 0x0132 && msg <= 0x0138;  // WM_CTLCOLOR*
  }
}

struct Creation {
  int baseX, baseY;
  HWND disabledOwner;
};

// The window is a dialog from its first message on; its procedure is set
// once it is created, so the procedure's first message is WM_INITDIALOG.
void prepareDialog(Window& w, void* context) {
  const auto* c = static_cast<const Creation*>(context);
  if (w.extra.size() < DLGWINDOWEXTRA) w.extra.resize(DLGWINDOWEXTRA);
  w.dialog = std::make_unique<DialogData>();
  w.dialog->baseX = c->baseX;
  w.dialog->baseY = c->baseY;
  w.dialog->disabledOwner = c->disabledOwner;
}

RECT mapped(int x, int y, int cx, int cy, int baseX, int baseY) {
  return {mulDiv(x, baseX, 4), mulDiv(y, baseY, 8), mulDiv(x + cx, baseX, 4), mulDiv(y + cy, baseY, 8)};
}

// In-memory templates are taken as whole, as Windows takes them; a
// resource's bytes are checked where their size is known.
constexpr size_t kTrustedTemplateSize = size_t{1} << 24;

// A modal dialog's owner is disabled before the dialog is made, so that
// WM_INITDIALOG already finds it so.
HWND createDialog(HINSTANCE instance, LPCVOID dialogTemplate, HWND parent, DLGPROC proc, LPARAM initParam, bool modal) {
  if (!dialogTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (parent && !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::wstring error;
  auto t = sim::win32::parseDialogTemplate(dialogTemplate, kTrustedTemplateSize, &error);
  if (!t) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  Creation creation{8, 16, nullptr};
  baseUnits(*t, creation.baseX, creation.baseY);

  DWORD style = t->style & ~WS_VISIBLE, exStyle = t->exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
    exStyle |= WS_EX_CONTROLPARENT;
  }
  RECT client = mapped(0, 0, t->cx, t->cy, creation.baseX, creation.baseY);
  RECT frame = client;
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT at = mapped(t->x, t->y, 0, 0, creation.baseX, creation.baseY);
  if (!(style & WS_CHILD)) {
    RECT owner{0, 0, 1920, 1080};  // the screen when there is no owner to place it by
    if (HWND top = parent ? sim::win32::topLevelOf(parent) : nullptr) {
      RECT r;
      if (GetWindowRect(top, &r) && r.right > r.left) owner = r;
    }
    if (style & DS_CENTER) {
      at.left = owner.left + (owner.right - owner.left - width) / 2;
      at.top = owner.top + (owner.bottom - owner.top - height) / 2;
    } else if (!(style & DS_ABSALIGN)) {
      at.left += owner.left;
      at.top += owner.top;
    }
  }
  if (HWND owner = modal && parent ? sim::win32::topLevelOf(parent) : nullptr; owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    creation.disabledOwner = owner;
  }
  LPCWSTR className = WC_DIALOG;
  if (!t->windowClass.byId())
    className = t->windowClass.name.c_str();
  else if (t->windowClass.id)
    className = MAKEINTATOM(t->windowClass.id);
  HWND dialog = sim::win32::createWindowWith(exStyle, className, t->title.c_str(), style, at.left, at.top, width,
                                             height, parent, nullptr, instance, nullptr, prepareDialog, &creation);
  if (!dialog) {
    if (creation.disabledOwner) EnableWindow(creation.disabledOwner, TRUE);
    return nullptr;
  }
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

  for (const auto& item : t->items) {
    // A title by ordinal reaches the control as CreateWindowExW takes one: 0xFFFF, then the id.
    std::wstring title = item.title.name;
    if (item.title.byId() && item.title.id) title = {wchar_t{0xFFFF}, static_cast<wchar_t>(item.title.id)};
    const RECT r = mapped(item.x, item.y, item.cx, item.cy, creation.baseX, creation.baseY);
    HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), title.c_str(),
                                   item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(static_cast<int>(item.id))), instance,
                                   item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data()));
    if (!control && !(t->style & DS_NOFAILCREATE)) {
      const DWORD reason = GetLastError();
      DestroyWindow(dialog);
      SetLastError(reason);
      return nullptr;
    }
  }

  HWND first = firstFocus(dialog);
  const LRESULT setFocus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  if (!IsWindow(dialog)) return nullptr;
  if (setFocus) {
    if (first && IsWindow(first))
      dialogFocus(first);
    else
      SetFocus(dialog);
  }
  DialogData* d = dialogData(dialog);
  if ((t->style & WS_VISIBLE) && d && !d->ended) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

}  // namespace

namespace sim::win32 {

void dialogShown(HWND dialog) {
  // Activated again: the focus goes back to where it was in it.
  if (HWND focus = GetFocus(); focus && (focus == dialog || IsChild(dialog, focus))) return;
  DialogData* d = dialogData(dialog);
  if (!d) return;
  HWND target = d->lastFocus;
  if (!target || !IsChild(dialog, target) || !canTakeFocus(target)) target = firstFocus(dialog);
  if (target) SetFocus(target);
}

void focusChanged(HWND focus) {
  const HWND dialog = dialogOf(focus);
  if (!dialog || dialog == focus) return;
  if (DialogData* d = dialogData(dialog)) d->lastFocus = focus;
}

}  // namespace sim::win32

LRESULT WINAPI DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = sim::win32::findWindow(dialog);
  if (!w) return 0;
  if (auto proc = reinterpret_cast<DLGPROC>(readExtra(*w, DWLP_DLGPROC))) {
    writeExtra(*w, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(dialog, msg, wParam, lParam);
    if (handled) return returnsDirectly(msg) ? handled : readExtra(*w, DWLP_MSGRESULT);
    if (!IsWindow(dialog)) return 0;
  }
  return defaultProcessing(dialog, msg, wParam, lParam);
}

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCVOID dialogTemplate, HWND parent, DLGPROC proc,
                                       LPARAM initParam) {
  return createDialog(instance, dialogTemplate, parent, proc, initParam, false);
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCVOID dialogTemplate, HWND parent, DLGPROC proc,
                                       LPARAM initParam) {
  if (parent && !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  HWND dialog = createDialog(instance, dialogTemplate, parent, proc, initParam, true);
  if (!dialog) return -1;
  auto w = sim::win32::findWindow(dialog);
  DialogData& d = *w->dialog;
  sim::win32::pushModalDialog(dialog);
  if (!d.ended && !IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  while (!d.ended && IsWindow(dialog)) {
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (!got) {
      // WM_QUIT ends the dialog and stays for the loops outside it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  sim::win32::popModalDialog(dialog);
  const INT_PTR result = d.ended ? d.result : -1;
  if (d.disabledOwner) EnableWindow(std::exchange(d.disabledOwner, nullptr), TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  DialogData* d = dialogData(dialog);
  if (!d) {
    SetLastError(IsWindow(dialog) ? ERROR_WINDOW_NOT_DIALOG : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  d->ended = true;
  d->result = result;
  // The owner first, so that the activation goes back to it as the dialog hides.
  if (d->disabledOwner) EnableWindow(std::exchange(d->disabledOwner, nullptr), TRUE);
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (!(code & DLGC_WANTMESSAGE)) {
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          SendMessageW(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
          return TRUE;
        case VK_ESCAPE:
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
          return TRUE;
        case VK_RETURN: {
          // A push button with the focus is the default one while it has it.
          HWND focus = GetFocus();
          if (focus && IsChild(dialog, focus) &&
              (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                         reinterpret_cast<LPARAM>(focus));
            return TRUE;
          }
          const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
          const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
          HWND button = GetDlgItem(dialog, id);
          if (!button || IsWindowEnabled(button))
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
          return TRUE;
        }
        default:
          break;
      }
    }
  } else if (msg->message == WM_CHAR) {
    // The characters of the dialog's own keys do not reach a control that
    // does not ask for them.
    const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const WPARAM c = msg->wParam;
    if (!(code & DLGC_WANTMESSAGE) && (c == L'\t' ? !(code & DLGC_WANTTAB) : c == L'\r' || c == 0x1B)) return TRUE;
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  DialogData* d = dialogData(dialog);
  if (!d || !rect) {
    SetLastError(d ? ERROR_INVALID_PARAMETER : ERROR_WINDOW_NOT_DIALOG);
    return FALSE;
  }
  *rect = {mulDiv(rect->left, d->baseX, 4), mulDiv(rect->top, d->baseY, 8), mulDiv(rect->right, d->baseX, 4),
           mulDiv(rect->bottom, d->baseY, 8)};
  return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  auto w = sim::win32::findWindow(dialog);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  for (HWND child : w->children)
    if (auto c = sim::win32::findWindow(child); c && static_cast<int>(c->id) == id) return child;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND wnd) {
  auto w = sim::win32::findWindow(wnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(w->id);
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextW(control, text) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) {
    if (text && size > 0) text[0] = L'\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(control, text, size));
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
  auto w = sim::win32::findWindow(dialog);
  if (!w) return FALSE;
  for (HWND child : std::vector<HWND>(w->children)) {
    const int id = GetDlgCtrlID(child);
    if (id >= first && id <= last) SendMessageW(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls;
  collectControls(dialog, controls);
  auto stop = [](HWND c) { return canTakeFocus(c) && (GetWindowLongPtrW(c, GWL_STYLE) & WS_TABSTOP); };
  const size_t n = controls.size();
  const auto at = std::find(controls.begin(), controls.end(), control);
  if (at == controls.end()) {
    if (previous) {
      for (size_t i = n; i-- > 0;)
        if (stop(controls[i])) return controls[i];
    } else {
      for (HWND c : controls)
        if (stop(c)) return c;
    }
    return nullptr;
  }
  const size_t from = static_cast<size_t>(at - controls.begin());
  for (size_t step = 1; step < n; ++step) {
    const size_t i = previous ? (from + n - step) % n : (from + step) % n;
    if (stop(controls[i])) return controls[i];
  }
  return control;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls;
  collectControls(dialog, controls);
  const auto at = std::find(controls.begin(), controls.end(), control);
  if (at == controls.end()) return nullptr;
  auto group = [](HWND c) { return (GetWindowLongPtrW(c, GWL_STYLE) & WS_GROUP) != 0; };
  // The group runs from a WS_GROUP control up to the next one.
  size_t begin = static_cast<size_t>(at - controls.begin()), end = begin + 1;
  while (begin > 0 && !group(controls[begin])) --begin;
  while (end < controls.size() && !group(controls[end])) ++end;
  const size_t n = end - begin, from = static_cast<size_t>(at - controls.begin()) - begin;
  for (size_t step = 1; step < n; ++step) {
    const size_t i = begin + (previous ? (from + n - step) % n : (from + step) % n);
    if (canTakeFocus(controls[i])) return controls[i];
  }
  return control;
}
