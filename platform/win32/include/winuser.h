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

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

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
