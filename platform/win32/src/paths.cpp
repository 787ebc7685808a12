// Drive letters to host folders, as Wine maps them.
#include "paths.h"

#include <unistd.h>

#include <array>
#include <cwctype>
#include <mutex>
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

// Joins components onto a host folder, resolving "." and "..". A ".." at the
// folder itself stays there, as a Windows path cannot climb above its drive root.
std::string joinComponents(const std::string& base, const std::vector<std::string>& parts) {
  std::vector<std::string> kept;
  for (const auto& p : parts) {
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(p);
  }
  std::string out = base == "/" ? std::string() : base;
  for (const auto& p : kept) out += "/" + p;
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

}  // namespace

std::string absoluteHostPath(const std::string& hostPath) {
  std::string full = hostPath;
  if (full.empty() || full[0] != '/') {
    std::string cwd;
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
      if (buf.size() > (1u << 20)) break;
      buf.resize(buf.size() * 2);
    }
    cwd = buf.data();
    full = cwd + "/" + full;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= full.size(); ++i) {
    if (i == full.size() || full[i] == '/') {
      parts.push_back(full.substr(start, i - start));
      start = i + 1;
    }
  }
  return joinComponents("/", parts);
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
  if (path[0] == L'/' && (path.size() == 1 || path[1] != L'/')) return toUtf8(path);

  constexpr std::wstring_view kUnixPrefix = L"\\\\?\\unix\\";
  if (path.substr(0, kUnixPrefix.size()) == kUnixPrefix)
    return joinComponents("/", splitWide(path.substr(kUnixPrefix.size())));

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
  return joinComponents(dir, splitWide(path.substr(3)));
}

}  // namespace sim::win32
