/*
 * Records attach and detach, but answers attach with FALSE to refuse being loaded.
 */
#include "recorder.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) win32TestRecord("attach", instance);
  if (reason == DLL_PROCESS_DETACH) win32TestRecord("detach", instance);
  return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}
