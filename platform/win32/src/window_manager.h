#pragma once
// user32's windows as the window manager keeps them, shared by the window,
// dialog and control sources. Private to user32.
//
// A window belongs to the thread that created it and is worked on from that
// thread, as Windows' windows are in practice; the table of windows, the
// classes and the message queues are locked, a window's own fields are not.
// No lock is held while a window procedure runs.
#include <commctrl.h>
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sim::win32 {

// The state a predefined control keeps beside its window, so that the
// control's own procedure finds it also after a caller subclassed the window.
struct ControlData {
  virtual ~ControlData() = default;
};

// What the dialog manager keeps of a dialog (its procedure and DWLP_ values
// are in the window's extra bytes, where GetWindowLongPtrW finds them).
struct DialogData {
  int baseX = 8, baseY = 16;  // pixels for 4 horizontal and 8 vertical dialog units
  HFONT font = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  HWND disabledOwner = nullptr;  // disabled by DialogBoxIndirectParamW, enabled again by EndDialog
  HWND lastFocus = nullptr;      // where the focus goes back to when the dialog is active again
  int defId = 0;                 // DM_SETDEFID's, 0 while unset
  // The modal loop's cancelling once the driver has no more input.
  bool inputEnded = false;
  int cancels = 0;
};

struct WindowClass {
  std::wstring name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0, windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr, smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::wstring menuName;
  bool system = false;  // predefined: never unregistered
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::wstring text;
  DWORD style = 0, exStyle = 0;
  LONG_PTR id = 0;  // GWLP_ID
  HWND parent = nullptr, owner = nullptr;
  std::vector<HWND> children;  // creation order: the tab order
  RECT rect{};                 // a child's in its parent's client area, a top-level window's on the screen
  LONG_PTR userData = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;  // cbWndExtra
  std::thread::id thread;
  bool destroying = false;
  std::unique_ptr<ControlData> control;
  std::unique_ptr<DialogData> dialog;
};

// The live window, or null. The pointer keeps its memory while a caller works
// on it, even if the window is destroyed meanwhile.
std::shared_ptr<Window> findWindow(HWND wnd);
// A control's own state, of the type its procedure made at WM_NCCREATE.
template <class T>
T* controlData(const std::shared_ptr<Window>& w) {
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

// Creates a window as CreateWindowExW does; prepare runs on the new window
// before its first message (the dialog manager sets its procedure there).
HWND createWindowWith(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                      int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param,
                      void (*prepare)(Window&, void*), void* context);

// Sends WM_COMMAND(MAKEWPARAM(id, code), control) to the control's parent.
void notifyParent(HWND control, WORD code);
// Sends WM_NOTIFY with hdr (hwndFrom, idFrom filled in) to the control's parent.
LRESULT sendNotify(HWND control, NMHDR* hdr);

// The window's text without a message to it.
void setText(const std::shared_ptr<Window>& w, std::wstring text);
LRESULT copyText(const std::wstring& text, WPARAM size, LPARAM buffer);  // WM_GETTEXT's copy

// The innermost top-level ancestor (the window itself when top-level).
HWND topLevelOf(HWND wnd);
// The dialog this window is or belongs to (its nearest dialog ancestor).
HWND dialogOf(HWND wnd);
bool isDialog(HWND wnd);

// Called by ShowWindow and SetFocus for the dialog manager.
void dialogShown(HWND dialog);
void focusChanged(HWND focus);

// The dialog that a modal loop of this thread waits for input on: the most
// recently shown dialog still visible, else the innermost dialog run by
// DialogBoxIndirectParamW. Null when none.
HWND inputDialog();
void pushModalDialog(HWND dialog);
void popModalDialog(HWND dialog);

// Case-insensitive comparison of texts as controls sort and find them: ASCII
// letters fold to lower case (so "_" sorts before letters, as _wcsicmp
// does), other letters by upperLetter.
int compareNoCase(std::wstring_view a, std::wstring_view b);
bool equalNoCase(std::wstring_view a, std::wstring_view b);
bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix);

// The message a control receives for a person's choice of an entry or a
// row (wParam: its index): it selects it and notifies its parent as the
// user's choice does. Posted by the dialog automation; not a Windows message.
constexpr UINT kUserChoiceMessage = 0x03F7;

// Window procedures of the predefined classes.
LRESULT CALLBACK buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK comboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK listBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK listViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK tooltipProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace sim::win32
