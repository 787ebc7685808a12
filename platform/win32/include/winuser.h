// user32: message boxes, window handles and the foreground window, for a wide
// (UNICODE) build. windows.h includes this.
#pragma once

#include <windows.h>

// ---- message boxes ----------------------------------------------------------
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#define MB_DEFMASK 0x00000F00u
#define MB_MODEMASK 0x00003000u

// Last errors of these calls (winerror.h).
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MSGBOX_STYLE 1158L

// Modal until answered; the host program shows the box. Returns the button
// chosen, or 0 when it cannot be shown: an invalid style
// (ERROR_INVALID_MSGBOX_STYLE), a dead owner (ERROR_INVALID_WINDOW_HANDLE),
// or a host that shows none. A NULL caption is "Error".
WINUSERAPI int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return MessageBoxW(owner, text, caption, type);
}

// ---- windows ----------------------------------------------------------------
// Window handles are small numbers, never reused once destroyed.
WINUSERAPI BOOL WINAPI IsWindow(HWND wnd);
// FALSE (ERROR_INVALID_WINDOW_HANDLE) for a handle that is not a live window.
WINUSERAPI BOOL WINAPI DestroyWindow(HWND wnd);
// NULL when no window is in front, or the one in front was destroyed.
WINUSERAPI HWND WINAPI GetForegroundWindow();
// FALSE for a handle that is not a live window.
WINUSERAPI BOOL WINAPI SetForegroundWindow(HWND wnd);

// ---- geometry, messages and window procedures -------------------------------
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HFONT__;
typedef HFONT__* HFONT;
struct HMENU__;
typedef HMENU__* HMENU;
typedef HANDLE HGDIOBJ;
typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))

// The styles of windows, dialogs and controls are winresrc.h's.

// Button states and notifications.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5

// Edit control notifications.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400

// Combo box results and notifications.
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// List box results and notifications.
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_CLOSE 0x0010
#define WM_SHOWWINDOW 0x0018
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_DRAWITEM 0x002B
#define WM_NOTIFY 0x004E
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_USER 0x0400

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_LIMITTEXT 0x00C5
#define EM_SETREADONLY 0x00CF

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_FINDSTRINGEXACT 0x0158

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_ITEMFROMPOINT 0x01A9

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// Keys.
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_UP 0x26
#define VK_DOWN 0x28

// ShowWindow.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8

// GetWindowLongPtr / SetWindowLongPtr.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)
#define DWLP_MSGRESULT 0

// GetWindow.
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// ---- windows, dialogs and their input ---------------------------------------
// The predefined control classes are "Button", "Edit", "Static", "ComboBox"
// (and commctrl.h's list view and tooltips). A window's procedure runs on the
// calling thread; SendMessage calls it at once, PostMessage queues for the
// modal loop. When a modal loop finds its queue empty, the UI driver
// (sim/ui.h) supplies the user's next input to the active dialog.
WINUSERAPI HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
WINUSERAPI LRESULT WINAPI SendMessageW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(wnd, msg, wParam, lParam);
}
WINUSERAPI BOOL WINAPI PostMessageW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Takes the next queued message; with none, asks the UI driver for input
// (FALSE for WM_QUIT, -1 on failure).
WINUSERAPI BOOL WINAPI GetMessageW(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
WINUSERAPI BOOL WINAPI PeekMessageW(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove);
WINUSERAPI BOOL WINAPI TranslateMessage(const MSG* msg);
WINUSERAPI LRESULT WINAPI DispatchMessageW(const MSG* msg);
WINUSERAPI void WINAPI PostQuitMessage(int exitCode);
WINUSERAPI LRESULT WINAPI DefWindowProcW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
WINUSERAPI LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define GWLP_WNDPROC (-4)
#define DWLP_DLGPROC 8
WINUSERAPI LONG_PTR WINAPI GetWindowLongPtrW(HWND wnd, int index);
WINUSERAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND wnd, int index, LONG_PTR value);

// Modeless from a DLGTEMPLATE or DLGTEMPLATEEX in memory; WM_INITDIALOG is
// sent (its result decides the focus) before it is shown.
WINUSERAPI HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCVOID dialogTemplate, HWND parent, DLGPROC proc,
                                       LPARAM initParam);
// Modal: the owner is disabled while it runs; the result is EndDialog's.
WINUSERAPI INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCVOID dialogTemplate, HWND parent, DLGPROC proc,
                                       LPARAM initParam);
WINUSERAPI BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
// Dialog keys: Esc sends WM_COMMAND IDCANCEL, Enter the default button's id,
// Tab moves the focus. TRUE when the message was the dialog's.
WINUSERAPI BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg);
// Dialog units to pixels by the dialog's font.
WINUSERAPI BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
WINUSERAPI HWND WINAPI GetDlgItem(HWND dialog, int id);
WINUSERAPI int WINAPI GetDlgCtrlID(HWND wnd);
WINUSERAPI LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
WINUSERAPI BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
WINUSERAPI UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size);
WINUSERAPI BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
WINUSERAPI UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
WINUSERAPI BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check);
WINUSERAPI HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
WINUSERAPI HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

WINUSERAPI BOOL WINAPI SetWindowTextW(HWND wnd, LPCWSTR text);
WINUSERAPI int WINAPI GetWindowTextW(HWND wnd, LPWSTR text, int size);
WINUSERAPI int WINAPI GetWindowTextLengthW(HWND wnd);
WINUSERAPI int WINAPI GetClassNameW(HWND wnd, LPWSTR name, int size);
WINUSERAPI BOOL WINAPI EnableWindow(HWND wnd, BOOL enable);
WINUSERAPI BOOL WINAPI IsWindowEnabled(HWND wnd);
WINUSERAPI BOOL WINAPI ShowWindow(HWND wnd, int command);
WINUSERAPI BOOL WINAPI IsWindowVisible(HWND wnd);
WINUSERAPI HWND WINAPI GetParent(HWND wnd);
WINUSERAPI HWND WINAPI GetWindow(HWND wnd, UINT command);
WINUSERAPI HWND WINAPI SetFocus(HWND wnd);
WINUSERAPI HWND WINAPI GetFocus();
WINUSERAPI HWND WINAPI GetActiveWindow();
WINUSERAPI BOOL WINAPI GetWindowRect(HWND wnd, LPRECT rect);
WINUSERAPI BOOL WINAPI GetClientRect(HWND wnd, LPRECT rect);
// A point on the screen as it is in the window's client area.
WINUSERAPI BOOL WINAPI ScreenToClient(HWND wnd, LPPOINT point);
WINUSERAPI BOOL WINAPI MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint);

// ---- bitmaps and strings of a module's resources ----------------------------
// A device-independent bitmap resource (RT_BITMAP: BITMAPINFOHEADER or a later
// version, palette, bits; 1, 4, 8, 16, 24 or 32 bits a pixel, uncompressed or
// with bit fields) by name or id, made a bitmap of the screen's format as
// Windows makes it: 32 bits a pixel, rows top-down, bmBits NULL. NULL when the
// module has none (FindResourceW's last errors), or ERROR_INVALID_DATA for
// bytes that are no such bitmap. DeleteObject (wingdi.h) frees it.
WINUSERAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name);
inline HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name) { return LoadBitmapW(instance, name); }
// The string table's entry id: its length when copied (truncated to size - 1),
// 0 when absent. With size 0, *text receives a read-only pointer into the
// resource and the length is returned.
WINUSERAPI int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR text, int size);
inline int LoadString(HINSTANCE instance, UINT id, LPWSTR text, int size) {
  return LoadStringW(instance, id, text, size);
}

// ---- window classes, creation, dialog codes and the keyboard ----------------
typedef short SHORT;
typedef WORD ATOM;
struct HICON__;
typedef HICON__* HICON;
typedef HICON HCURSOR;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;

#define MAKEINTATOM(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
// The dialog class "#32770", by its atom.
#define WC_DIALOG MAKEINTATOM(0x8002)
#define CW_USEDEFAULT ((int)0x80000000)
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_GLOBALCLASS 0x4000

typedef struct tagWNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXW, *LPWNDCLASSEXW;
typedef WNDCLASSEXW WNDCLASSEX;

// What WM_NCCREATE and WM_CREATE carry in lParam.
typedef struct tagCREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;
typedef CREATESTRUCTW CREATESTRUCT;

#define ERROR_INVALID_INDEX 1413L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_INVALID_DATA 13L
#define ERROR_WINDOW_NOT_DIALOG 1420L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L

#define WM_ACTIVATE 0x0006
#define WM_QUIT 0x0012
#define WM_NEXTDLGCTL 0x0028
#define WM_NCCREATE 0x0081
#define WM_GETDLGCODE 0x0087

// WM_GETDLGCODE's answers: which keys a control handles itself.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define EM_REPLACESEL 0x00C2
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#define CB_GETDROPPEDSTATE 0x0157

#define VK_BACK 0x08
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define MK_LBUTTON 0x0001

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
// A dialog's extra bytes: DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER and the
// dialog manager's own. A class whose windows are dialogs reserves as many.
#define DWLP_USER (DWLP_DLGPROC + 8)
#define DLGWINDOWEXTRA 48

// A class name compares without regard to case; NULL (with the last error)
// when the name is taken. The predefined classes are always registered.
WINUSERAPI ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* windowClass);
WINUSERAPI BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
WINUSERAPI BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW windowClass);
// The procedure of the dialog class: calls the window's DLGPROC, then does
// the default processing of what it did not handle.
WINUSERAPI LRESULT WINAPI DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
WINUSERAPI LONG WINAPI GetWindowLongW(HWND wnd, int index);
WINUSERAPI LONG WINAPI SetWindowLongW(HWND wnd, int index, LONG value);
// The state of a key as the messages taken from the queue so far left it:
// the high bit is set while it is down.
WINUSERAPI SHORT WINAPI GetKeyState(int virtualKey);
WINUSERAPI HWND WINAPI SetActiveWindow(HWND wnd);
WINUSERAPI BOOL WINAPI IsChild(HWND parent, HWND wnd);
WINUSERAPI BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);

inline HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
inline BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(wnd, msg, wParam, lParam);
}
inline BOOL GetMessage(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax) {
  return GetMessageW(msg, wnd, filterMin, filterMax);
}
inline BOOL PeekMessage(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove) {
  return PeekMessageW(msg, wnd, filterMin, filterMax, remove);
}
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageW(msg); }
inline LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(wnd, msg, wParam, lParam);
}
inline LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(dialog, msg, wParam, lParam);
}
inline LRESULT CallWindowProc(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(proc, wnd, msg, wParam, lParam);
}
inline LONG_PTR GetWindowLongPtr(HWND wnd, int index) { return GetWindowLongPtrW(wnd, index); }
inline LONG_PTR SetWindowLongPtr(HWND wnd, int index, LONG_PTR value) { return SetWindowLongPtrW(wnd, index, value); }
inline LONG GetWindowLong(HWND wnd, int index) { return GetWindowLongW(wnd, index); }
inline LONG SetWindowLong(HWND wnd, int index, LONG value) { return SetWindowLongW(wnd, index, value); }
inline HWND CreateDialogIndirectParam(HINSTANCE instance, LPCVOID dialogTemplate, HWND parent, DLGPROC proc,
                                      LPARAM initParam) {
  return CreateDialogIndirectParamW(instance, dialogTemplate, parent, proc, initParam);
}
inline INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCVOID dialogTemplate, HWND parent, DLGPROC proc,
                                      LPARAM initParam) {
  return DialogBoxIndirectParamW(instance, dialogTemplate, parent, proc, initParam);
}
inline BOOL IsDialogMessage(HWND dialog, LPMSG msg) { return IsDialogMessageW(dialog, msg); }
inline LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessageW(dialog, id, msg, wParam, lParam);
}
inline BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text) { return SetDlgItemTextW(dialog, id, text); }
inline UINT GetDlgItemText(HWND dialog, int id, LPWSTR text, int size) {
  return GetDlgItemTextW(dialog, id, text, size);
}
inline BOOL SetWindowText(HWND wnd, LPCWSTR text) { return SetWindowTextW(wnd, text); }
inline int GetWindowText(HWND wnd, LPWSTR text, int size) { return GetWindowTextW(wnd, text, size); }
inline int GetWindowTextLength(HWND wnd) { return GetWindowTextLengthW(wnd); }
inline int GetClassName(HWND wnd, LPWSTR name, int size) { return GetClassNameW(wnd, name, size); }
inline ATOM RegisterClassEx(const WNDCLASSEXW* windowClass) { return RegisterClassExW(windowClass); }
inline BOOL UnregisterClass(LPCWSTR className, HINSTANCE instance) { return UnregisterClassW(className, instance); }
inline BOOL GetClassInfoEx(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW windowClass) {
  return GetClassInfoExW(instance, className, windowClass);
}
