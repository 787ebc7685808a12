// MFC windows, message boxes, extension modules and resource handles. The
// message boxes, window handles and foreground window are user32's (windows.h).
#pragma once

#include <windows.h>

#include "afx.h"

// ---- windows --------------------------------------------------------------
class CB_MFC_API CCmdTarget : public CObject {};

// A CWnd is attached to at most one window, and a window to at most one
// CWnd; destroying the CWnd destroys its window, and destroying the window
// (DestroyWindow) leaves its CWnd without one.
class CB_MFC_API CWnd : public CCmdTarget {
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

class CB_MFC_API CFrameWnd : public CWnd {};
class CB_MFC_API CMDIFrameWnd : public CFrameWnd {};

// The host's main window; may be NULL.
CB_MFC_API CWnd* AFXAPI AfxGetMainWnd();
// The caption of AfxMessageBox; the host's program name.
CB_MFC_API LPCTSTR AFXAPI AfxGetAppName();
// Owned by the main window, captioned with the application's name. Without an
// icon in type, OK and OK/Cancel boxes get the exclamation icon and Yes/No
// boxes the question icon, as MFC adds them.
CB_MFC_API int AFXAPI AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);

// ---- extension modules and resources ------------------------------------
// An extension DLL's state; define it as `static AFX_EXTENSION_MODULE ext = {};`.
struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;
  HMODULE hResource;
};

// Called from DllMain(DLL_PROCESS_ATTACH): records the module as its own
// resource module. TRUE once initialised (again TRUE when already so).
CB_MFC_API BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
// Called from DllMain(DLL_PROCESS_DETACH): deletes the module's CDynLinkLibrary
// objects (all of them with bAll) and marks the state uninitialised.
CB_MFC_API void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// Links a module into the process's chain of resource modules, searched after
// the current resource handle. Created with new in the module's DllMain;
// AfxTermExtensionModule deletes it.
class CB_MFC_API CDynLinkLibrary : public CCmdTarget {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
};

CB_MFC_API HINSTANCE AFXAPI AfxGetInstanceHandle();  // the executable's, GetModuleHandleW(NULL)
CB_MFC_API HINSTANCE AFXAPI AfxGetResourceHandle();  // AfxGetInstanceHandle() until set
CB_MFC_API void AFXAPI AfxSetResourceHandle(HINSTANCE resource);
