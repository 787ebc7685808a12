// The loadable module's entry points: the library's start-up and shut-down,
// and the host's entry point around the one application object.
#include "StdAfx.h"

#include <acui.h>

#include "app/CellbridgeApp.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    _hdllInstance = hInstance;
    CellbridgeDLLModule.AttachInstance(hInstance);
    InitAcUiDLL();
  } else if (reason == DLL_PROCESS_DETACH) {
    CellbridgeDLLModule.DetachInstance();
  }
  return TRUE;
}

IMPLEMENT_ARX_ENTRYPOINT(CCellBrgApp)
