#include "recorder.h"

#include "sim/win32.h"

namespace {
HINSTANCE gLastInstance = nullptr;
}

std::vector<std::string>& win32TestEvents() {
  static std::vector<std::string> events;
  return events;
}

// Records the event with the file name the module reports for itself.
extern "C" void win32TestRecord(const char* event, HINSTANCE instance) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(instance, path, MAX_PATH);
  win32TestEvents().push_back(std::string(event) + " " +
                              sim::win32::toUtf8(std::wstring_view(path, n)));
  gLastInstance = instance;
}

HINSTANCE win32TestLastInstance() { return gLastInstance; }

// A library that depends on this one but has no DllMain of its own must not get
// this one run in its place.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  win32TestEvents().push_back("recorder DllMain run for another library");
  return TRUE;
}
