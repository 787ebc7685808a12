// MFC windows, message boxes, the extension-module frame and resource handles.
#pragma once

#include <windows.h>

#include "afx.h"

// ---- message boxes (user32) ---------------------------------------------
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

#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MSGBOX_STYLE 1158L

// Shown by the host's UI driver (sim/ui.h). Returns the button chosen, or 0
// when it cannot be shown: no driver, an invalid style or a dead owner window.
// A NULL caption is "Error", as on Windows.
int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return MessageBoxW(owner, text, caption, type);
}

BOOL WINAPI IsWindow(HWND wnd);
BOOL WINAPI DestroyWindow(HWND wnd);
HWND WINAPI GetForegroundWindow();
BOOL WINAPI SetForegroundWindow(HWND wnd);

// ---- windows --------------------------------------------------------------
class CCmdTarget : public CObject {};

// Window handles come from the host (sim::mfc::createWindow); a CWnd is
// attached to at most one, and destroying the CWnd destroys its window.
class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  BOOL Attach(HWND wnd);
  HWND Detach();
  virtual BOOL DestroyWindow();

  // The CWnd attached to a handle; for a live handle without one, a temporary
  // CWnd that lives as long as the window. NULL for NULL or a dead handle.
  static CWnd* FromHandle(HWND wnd);
  static CWnd* FromHandlePermanent(HWND wnd);

  // Owned by this window; a NULL caption is the application's name.
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

  HWND m_hWnd = nullptr;
};

class CFrameWnd : public CWnd {};
class CMDIFrameWnd : public CFrameWnd {};

// The host's main window (set by the host, sim::mfc::setMainWindow); may be NULL.
CWnd* AFXAPI AfxGetMainWnd();
// The caption of AfxMessageBox; the host's program name.
LPCTSTR AFXAPI AfxGetAppName();
// Owned by the main window, captioned with the application's name. Without an
// icon in type, OK and OK/Cancel boxes get the exclamation icon and Yes/No
// boxes the question icon, as MFC adds them.
int AFXAPI AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);

// ---- extension modules and resources ------------------------------------
// An extension DLL's state; define it as `static AFX_EXTENSION_MODULE ext = {};`.
struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;
  HMODULE hResource;
};

// Called from DllMain(DLL_PROCESS_ATTACH): records the module as its own
// resource module. TRUE once initialised (again TRUE when already so).
BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
// Called from DllMain(DLL_PROCESS_DETACH): deletes the module's CDynLinkLibrary
// objects (all of them with bAll) and marks the state uninitialised.
void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// Links a module into the process's chain of resource modules, searched after
// the current resource handle. Created with new in the module's DllMain;
// AfxTermExtensionModule deletes it.
class CDynLinkLibrary : public CCmdTarget {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
};

HINSTANCE AFXAPI AfxGetInstanceHandle();  // the executable's, GetModuleHandleW(NULL)
HINSTANCE AFXAPI AfxGetResourceHandle();  // AfxGetInstanceHandle() until set
void AFXAPI AfxSetResourceHandle(HINSTANCE resource);
