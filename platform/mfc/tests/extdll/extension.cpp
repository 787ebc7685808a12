/*
 * Minimal MFC extension DLL that initialises its module record and links a CDynLinkLibrary on
 * attach, and terminates the record on detach.
 */
#include <afxwin.h>

static AFX_EXTENSION_MODULE testExtension = {};

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(testExtension, instance)) return FALSE;
    new CDynLinkLibrary(testExtension);
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(testExtension);
  }
  return TRUE;
}
