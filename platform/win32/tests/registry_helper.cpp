// Another process of the same user on the registry file, for the registry's tests.
//   registry_helper FILE write PREFIX COUNT   sets PREFIX0..PREFIX9 and Shared to 0..COUNT-1 in turn
//   registry_helper FILE read NAME            prints NAME's DWORD, or "absent"
// under HKEY_CURRENT_USER\Software\Race. Any failing call ends it with status 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/registry.h"
#include "sim/win32.h"

namespace {

int fail(const char* what, LSTATUS r) {
  std::fprintf(stderr, "registry_helper: %s failed (%ld)\n", what, static_cast<long>(r));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  sim::registry::setFile(argv[1]);
  const std::string mode = argv[2];
  HKEY key = nullptr;
  if (mode == "write" && argc == 5) {
    LSTATUS r = RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Race", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    if (r) return fail("RegCreateKeyExW", r);
    const std::wstring prefix = sim::win32::fromUtf8(argv[3]);
    const int count = std::atoi(argv[4]);
    for (DWORD i = 0; i < static_cast<DWORD>(count); ++i) {
      const std::wstring name = prefix + std::to_wstring(i % 10);
      for (const std::wstring& n : {name, std::wstring(L"Shared")}) {
        r = RegSetValueExW(key, n.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), sizeof i);
        if (r) return fail("RegSetValueExW", r);
      }
    }
    RegCloseKey(key);
    return 0;
  }
  if (mode == "read") {
    LSTATUS r = RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Race", 0, KEY_READ, &key);
    DWORD value = 0, size = sizeof value;
    if (r == ERROR_SUCCESS) {
      r = RegQueryValueExW(key, sim::win32::fromUtf8(argv[3]).c_str(), nullptr, nullptr,
                           reinterpret_cast<BYTE*>(&value), &size);
      RegCloseKey(key);
    }
    if (r == ERROR_FILE_NOT_FOUND) {
      std::printf("absent\n");
      return 0;
    }
    if (r) return fail("reading", r);
    std::printf("%u\n", static_cast<unsigned>(value));
    return 0;
  }
  return 2;
}
