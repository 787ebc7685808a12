/*
 * Test library whose DllMain records attaching and detaching, and lets the load succeed by
 * returning TRUE.
 */
#include "recorder.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reserved) win32TestRecord("non-null reserved", instance);
  if (reason == DLL_PROCESS_ATTACH) win32TestRecord("attach", instance);
  if (reason == DLL_PROCESS_DETACH) win32TestRecord("detach", instance);
  return TRUE;
}

extern "C" int testdll_answer() { return 42; }
