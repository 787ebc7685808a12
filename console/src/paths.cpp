/*
 * Turns what a user types into a path, and answers small questions about files. resolveUserPath is
 * the centre: looksWindows picks the branch, drive mapping or host lookup, and both end in one
 * host path from which the Windows spelling is derived.
 */
#include "paths.h"

#include <sim/win32.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace cadconsole {

namespace {

// Judges the start alone: "D:" with anything after it passes, and so do two leading backslashes,
// but "//x" does not.
bool looksWindows(const std::wstring& p) {
  if (p.size() >= 2 && p[1] == L':' && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')))
    return true;
  return p.rfind(L"\\\\", 0) == 0;
}

}  // namespace

std::string currentDir() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  return ec ? std::string("/") : p.string();
}

std::optional<UserPath> resolveUserPath(const std::wstring& typed) {
  if (typed.empty()) return std::nullopt;
  std::string host;
  if (looksWindows(typed)) {
    auto mapped = sim::win32::toHostPath(typed);
    if (!mapped) return std::nullopt;
    host = *mapped;
  } else {
    // Without this, "sub\a.dxf" would name one file with a backslash in it instead of a.dxf in
    // sub.
    std::wstring slashed = typed;
    for (auto& c : slashed)
      if (c == L'\\') c = L'/';
    // Found as the platform finds every file: by Windows rules, case aside.
    host = sim::win32::resolveHostPath(sim::win32::toUtf8(slashed));
  }
  return UserPath{host, sim::win32::toWindowsPath(host)};
}

std::wstring withDefaultExtension(const std::wstring& typed) {
  // The search for a dot starts after the last separator, so "v1.2/plan" still becomes
  // "v1.2/plan.dxf".
  size_t nameStart = typed.find_last_of(L"\\/");
  nameStart = nameStart == std::wstring::npos ? 0 : nameStart + 1;
  if (typed.find(L'.', nameStart) == std::wstring::npos) return typed + L".dxf";
  return typed;
}

bool isBareName(const std::wstring& typed) {
  return !typed.empty() && typed.find_first_of(L"\\/:") == std::wstring::npos;
}

bool fileExists(const std::string& hostPath) {
  std::error_code ec;
  return fs::is_regular_file(hostPath, ec);
}

bool isReadOnly(const std::string& hostPath) {
  struct stat st {};
  // A path that cannot be examined, such as a missing file, does not count as read-only.
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0 || ::access(hostPath.c_str(), W_OK) != 0;
}

}  // namespace cadconsole
