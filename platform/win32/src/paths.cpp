// Drive letters to host folders, as Wine maps them, and Windows paths to the
// host files they name, without regard to case as Windows finds files.
#include "paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cwctype>
#include <locale>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "sim/win32.h"

namespace sim::win32 {

namespace {

std::mutex gDriveMutex;
std::array<std::optional<std::string>, 26> gDrives;
bool gDrivesInitialised = false;

// Caller holds gDriveMutex.
void ensureDefaults() {
  if (!gDrivesInitialised) {
    gDrives['Z' - 'A'].emplace(1, '/');
    gDrivesInitialised = true;
  }
}

int driveIndex(wchar_t letter) {
  const wint_t up = std::towupper(static_cast<wint_t>(letter));
  if (up < L'A' || up > L'Z') return -1;
  return static_cast<int>(up - L'A');
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "." and ".." resolved in the text, as Windows does before it looks at any
// file. A ".." at the start stays at the base, as a Windows path cannot climb
// above its drive root.
std::vector<std::string> keptComponents(const std::vector<std::string>& parts) {
  std::vector<std::string> kept;
  for (const auto& p : parts) {
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(p);
  }
  return kept;
}

std::string joinComponents(const std::string& base, const std::vector<std::string>& parts) {
  std::string out = base == "/" ? std::string() : base;
  for (const auto& p : keptComponents(parts)) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::wstring caseKey(std::string_view name) {
  std::wstring key = fromUtf8(name);
  for (auto& c : key) c = upperLetter(c);
  return key;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of the folder that is `name` without regard to case; among
// several such entries (a case-sensitive file system can hold "DATA" and
// "Data" side by side), the first in byte order, so the choice never depends
// on the order the folder lists them in. Nothing when none is.
std::optional<std::string> entryWithoutCase(const std::string& folder, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "/" : folder.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  const std::wstring wanted = caseKey(name);
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    if ((!found || candidate < *found) && caseKey(candidate) == wanted) found = std::string(candidate);
  }
  return found;
}

// Joins components onto an existing host folder as Windows would find them:
// a component that exists as written is taken as it is (the exact name wins);
// one that does not is the entry of its folder that matches it without regard
// to case; once one matches nothing, it and the rest stay as written, so a
// new file in an existing folder keeps the name it was given.
std::string resolveComponents(const std::string& base, const std::vector<std::string>& parts) {
  std::string out = base == "/" ? std::string() : base;
  bool searching = true;
  for (const auto& p : keptComponents(parts)) {
    std::string next = out + "/" + p;
    if (searching && !exists(next)) {
      if (auto entry = entryWithoutCase(out, p)) next = out + "/" + *entry;
      else searching = false;
    }
    out = std::move(next);
  }
  return out.empty() ? "/" : out;
}

std::vector<std::string> splitWide(std::wstring_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || isSeparator(text[i])) {
      parts.push_back(toUtf8(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  return parts;
}

std::wstring backslashed(std::string_view hostRest) {
  std::wstring w = fromUtf8(hostRest);
  for (auto& c : w)
    if (c == L'/') c = L'\\';
  return w;
}

std::vector<std::string> splitHost(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string withCurrentDirectory(const std::string& hostPath) {
  if (!hostPath.empty() && hostPath[0] == '/') return hostPath;
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (buf.size() > (1u << 20)) return "/" + hostPath;
    buf.resize(buf.size() * 2);
  }
  return std::string(buf.data()) + "/" + hostPath;
}

}  // namespace

std::string absoluteHostPath(const std::string& hostPath) {
  return joinComponents("/", splitHost(withCurrentDirectory(hostPath)));
}

std::string resolveHostPath(const std::string& hostPath) {
  return resolveComponents("/", splitHost(withCurrentDirectory(hostPath)));
}

void mapDrive(wchar_t letter, const std::string& hostDir) {
  const int i = driveIndex(letter);
  if (i < 0) return;
  std::string dir = absoluteHostPath(hostDir);
  std::lock_guard lock(gDriveMutex);
  ensureDefaults();
  gDrives[i] = std::move(dir);
}

void unmapDrive(wchar_t letter) {
  const int i = driveIndex(letter);
  if (i < 0) return;
  std::lock_guard lock(gDriveMutex);
  ensureDefaults();
  gDrives[i].reset();
}

void resetDrives() {
  std::lock_guard lock(gDriveMutex);
  for (auto& d : gDrives) d.reset();
  gDrivesInitialised = false;
  ensureDefaults();
}

std::wstring toWindowsPath(const std::string& hostPath) {
  const std::string path = absoluteHostPath(hostPath);
  int best = -1;
  std::size_t bestLength = 0;
  {
    std::lock_guard lock(gDriveMutex);
    ensureDefaults();
    for (int i = 0; i < 26; ++i) {
      if (!gDrives[i]) continue;
      const std::string& dir = *gDrives[i];
      const bool covers = dir == "/" || path == dir ||
                          (path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
      // Strictly longer wins, so among equal folders the first letter does.
      if (covers && (best < 0 || dir.size() > bestLength)) {
        best = i;
        bestLength = dir.size();
      }
    }
  }
  if (best < 0) return L"\\\\?\\unix" + backslashed(path);
  std::string rest = bestLength == 1 ? path.substr(1) : path.substr(bestLength);
  if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  std::wstring out;
  out += static_cast<wchar_t>(L'A' + best);
  out += L":\\";
  out += backslashed(rest);
  return out;
}

std::optional<std::string> toHostPath(std::wstring_view path) {
  if (path.empty()) return std::nullopt;
  // A host path is found by the same rules: the platform's callers are Windows programs.
  if (path[0] == L'/' && (path.size() == 1 || path[1] != L'/')) return resolveComponents("/", splitWide(path));

  constexpr std::wstring_view kUnixPrefix = L"\\\\?\\unix\\";
  if (path.substr(0, kUnixPrefix.size()) == kUnixPrefix)
    return resolveComponents("/", splitWide(path.substr(kUnixPrefix.size())));

  if (path.size() < 3 || path[1] != L':' || !isSeparator(path[2])) return std::nullopt;
  const int i = driveIndex(path[0]);
  if (i < 0) return std::nullopt;
  std::string dir;
  {
    std::lock_guard lock(gDriveMutex);
    ensureDefaults();
    if (!gDrives[i]) return std::nullopt;
    dir = *gDrives[i];
  }
  // The drive's folder is taken as mapped; what lies below it is looked up.
  return resolveComponents(dir, splitWide(path.substr(3)));
}

}  // namespace sim::win32
