// kernel32's GetVersionEx, answering the version the host set (sim/win32.h).
#include <cstring>
#include <mutex>

#include "sim/win32.h"
#include "windows.h"

namespace {

// The mutex guards the version and both failure switches; the functions below take it before
// touching them.
struct VersionState {
  std::mutex mutex;
  sim::win32::WindowsVersion version;
  bool extendedFails = false;
  bool basicFails = false;
};

// Allocated once and never deleted, so it can still be used while other static objects are being
// destroyed.
VersionState& state() {
  static VersionState* s = new VersionState;
  return *s;
}

struct Known {
  const char* name;
  sim::win32::WindowsVersion version;
};

// The 95 family's build number carries the version in its high word.
constexpr DWORD nineX(DWORD major, DWORD minor, DWORD build) { return major << 24 | minor << 16 | build; }

constexpr DWORD kNT = VER_PLATFORM_WIN32_NT;
constexpr DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
constexpr BYTE kWs = VER_NT_WORKSTATION;
constexpr BYTE kSrv = VER_NT_SERVER;

// Names are matched exactly, case included. nineX(4, 10, 1998) gives 0x040A07CE: major 4 in the
// top byte, minor 10 in the next, and 1998 (0x07CE) in the low word.
const Known kKnown[] = {
    {"11", {10, 0, 22631, kNT, L"", 0, 0, VER_SUITE_SINGLEUSERTS, kWs}},
    {"10", {10, 0, 19045, kNT, L"", 0, 0, VER_SUITE_SINGLEUSERTS, kWs}},
    {"8.1", {6, 3, 9600, kNT, L"", 0, 0, VER_SUITE_SINGLEUSERTS, kWs}},
    {"7", {6, 1, 7601, kNT, L"Service Pack 1", 1, 0, VER_SUITE_SINGLEUSERTS, kWs}},
    {"vista", {6, 0, 6002, kNT, L"Service Pack 2", 2, 0, VER_SUITE_SINGLEUSERTS, kWs}},
    {"xp", {5, 1, 2600, kNT, L"Service Pack 3", 3, 0, VER_SUITE_SINGLEUSERTS, kWs}},
    {"xp-home", {5, 1, 2600, kNT, L"Service Pack 3", 3, 0, VER_SUITE_SINGLEUSERTS | VER_SUITE_PERSONAL, kWs}},
    {"2000", {5, 0, 2195, kNT, L"Service Pack 4", 4, 0, 0, kWs}},
    {"2000-server", {5, 0, 2195, kNT, L"Service Pack 4", 4, 0, 0, kSrv}},
    {"2000-advanced-server", {5, 0, 2195, kNT, L"Service Pack 4", 4, 0, VER_SUITE_ENTERPRISE, kSrv}},
    {"2000-datacenter", {5, 0, 2195, kNT, L"Service Pack 4", 4, 0, VER_SUITE_DATACENTER | VER_SUITE_ENTERPRISE, kSrv}},
    {"2003-server", {5, 2, 3790, kNT, L"Service Pack 2", 2, 0, VER_SUITE_TERMINAL | VER_SUITE_SINGLEUSERTS, kSrv}},
    {"nt4", {4, 0, 1381, kNT, L"Service Pack 6", 6, 0, 0, kWs}},
    {"nt4-server", {4, 0, 1381, kNT, L"Service Pack 6", 6, 0, 0, kSrv}},
    {"95", {4, 0, nineX(4, 0, 950), k9x, L"", 0, 0, 0, 0, false}},
    {"95-osr2", {4, 0, nineX(4, 0, 1111), k9x, L" B", 0, 0, 0, 0, false}},
    {"98", {4, 10, nineX(4, 10, 1998), k9x, L" ", 0, 0, 0, 0, false}},
    {"98-se", {4, 10, nineX(4, 10, 2222), k9x, L" A ", 0, 0, 0, 0, false}},
    {"me", {4, 90, nineX(4, 90, 3000), k9x, L" ", 0, 0, 0, 0, false}},
    {"win32s", {3, 10, 0, VER_PLATFORM_WIN32s, L"", 0, 0, 0, 0, false}},
};

}  // namespace

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD size = info->dwOSVersionInfoSize;
  // The caller's size field selects the form to fill. A size equal to neither structure is refused
  // before anything is written.
  const bool extended = size == sizeof(OSVERSIONINFOEXW);
  if (!extended && size != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  VersionState& s = state();
  std::lock_guard lock(s.mutex);
  const sim::win32::WindowsVersion& v = s.version;
  // The two forms fail independently: with extendedFails alone set, the extended query is refused
  // and the basic one still answers, which is the case a caller's fallback handles. A version
  // without the extended structure reports ERROR_INVALID_PARAMETER even when extendedFails is set
  // too.
  if (extended ? (s.extendedFails || !v.extendedStructure) : s.basicFails) {
    // Systems before the extended structure refuse its size as any unknown one.
    SetLastError(extended && !v.extendedStructure ? ERROR_INVALID_PARAMETER : ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = v.platformId;
  // string copy adds no terminator. Clearing the array first and copying at most 127 characters
  // leaves its last element zero.
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  v.servicePack.copy(info->szCSDVersion, 127);
  if (extended) {
    // The extended structure begins with the basic one's fields, and the size check above has
    // established that the caller's memory extends this far.
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
    ex->wServicePackMajor = v.servicePackMajor;
    ex->wServicePackMinor = v.servicePackMinor;
    ex->wSuiteMask = v.suiteMask;
    ex->wProductType = v.productType;
    ex->wReserved = 0;
  }
  return TRUE;
}

namespace sim::win32 {

std::optional<WindowsVersion> knownWindowsVersion(std::string_view name) {
  for (const Known& k : kKnown)
    if (name == k.name) return k.version;
  return std::nullopt;
}

// Replaces the version and leaves the failure switches as they are; resetWindowsVersion clears
// those as well.
void setWindowsVersion(const WindowsVersion& version) {
  VersionState& s = state();
  std::lock_guard lock(s.mutex);
  s.version = version;
}

// Returns a copy, so the caller can read it after the lock is released.
WindowsVersion windowsVersion() {
  VersionState& s = state();
  std::lock_guard lock(s.mutex);
  return s.version;
}

void resetWindowsVersion() {
  VersionState& s = state();
  std::lock_guard lock(s.mutex);
  s.version = WindowsVersion{};
  s.extendedFails = s.basicFails = false;
}

// Sets both switches on each call: (true, false) also clears an earlier basic failure.
void setVersionQueryFails(bool extended, bool basic) {
  VersionState& s = state();
  std::lock_guard lock(s.mutex);
  s.extendedFails = extended;
  s.basicFails = basic;
}

// Reads through windowsVersion(), which has released the lock by the time the copy is examined.
// Versions off the NT platform have no product type; on NT, a value that is neither kind of server
// is answered as a workstation.
std::optional<std::wstring> machineProductType() {
  const WindowsVersion v = windowsVersion();
  if (v.platformId != VER_PLATFORM_WIN32_NT) return std::nullopt;
  switch (v.productType) {
    case VER_NT_DOMAIN_CONTROLLER:
      return L"LanmanNT";
    case VER_NT_SERVER:
      return L"ServerNT";
    default:
      return L"WinNT";
  }
}

}  // namespace sim::win32
