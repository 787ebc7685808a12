// The loadable module's entry points: the library's start-up and shut-down,
// and the host's entry point around the one application object.
#include "StdAfx.h"

#include <acui.h>

#include "app/CellbridgeApp.h"

HINSTANCE _hdllInstance = nullptr;
static AFX_EXTENSION_MODULE CellbridgeDLL = {};

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    _hdllInstance = hInstance;
    if (!CellbridgeDLL.bInitialized && AfxInitExtensionModule(CellbridgeDLL, hInstance))
      new CDynLinkLibrary(CellbridgeDLL);  // owned by the extension module's chain
    InitAcUiDLL();
  } else if (reason == DLL_PROCESS_DETACH) {
    if (CellbridgeDLL.bInitialized) AfxTermExtensionModule(CellbridgeDLL);
  }
  return TRUE;
}

IMPLEMENT_ARX_ENTRYPOINT(CCellBrgApp)
