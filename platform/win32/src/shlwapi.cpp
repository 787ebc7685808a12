// Shell path functions. They work on the text of Windows paths; only
// PathFileExistsW looks at the host, through the drive mapping.
#include "shlwapi.h"

#include <sys/stat.h>

#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "sim/win32.h"

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Reads a path's root into root (separators as '\') and returns where the
// rest starts. rooted tells whether ".." may climb no further than the root.
std::size_t readRoot(std::wstring_view path, std::wstring& root, bool& rooted) {
  rooted = false;
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    // \\server\share\: neither the server nor the share can be climbed out of.
    root = L"\\\\";
    std::size_t i = 2;
    for (int part = 0; part < 2 && i < path.size(); ++part) {
      while (i < path.size() && !isSeparator(path[i])) root += path[i++];
      if (i < path.size()) {
        root += L'\\';
        ++i;
      }
    }
    rooted = true;
    return i;
  }
  if (path.size() >= 2 && path[1] == L':') {
    root.assign(path.substr(0, 2));
    if (path.size() > 2 && isSeparator(path[2])) {
      root += L'\\';
      rooted = true;
      return 3;
    }
    return 2;  // drive-relative: a leading ".." still means something
  }
  if (!path.empty() && isSeparator(path[0])) {
    root = L"\\";
    rooted = true;
    return 1;
  }
  return 0;
}

}  // namespace

BOOL WINAPI PathIsRelativeW(LPCWSTR path) {
  if (!path || !*path) return TRUE;
  return !(isSeparator(path[0]) || path[1] == L':');
}

BOOL WINAPI PathCanonicalizeW(LPWSTR out, LPCWSTR path) {
  if (!out || !path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::wstring_view text(path);
  std::wstring result;
  bool rooted = false;
  const std::size_t restStart = readRoot(text, result, rooted);

  // Repeated separators collapse, so a folder joined with "\" + "x" onto a
  // path that already ends in one still gives a single separator.
  std::vector<std::wstring_view> kept;
  bool trailingSeparator = false;
  for (std::size_t i = restStart; i < text.size();) {
    std::size_t end = i;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    const std::wstring_view part = text.substr(i, end - i);
    trailingSeparator = end < text.size();
    i = end < text.size() ? end + 1 : end;
    if (part.empty() || part == L".") continue;
    if (part == L"..") {
      if (!kept.empty() && kept.back() != L"..")
        kept.pop_back();
      else if (!rooted)
        kept.push_back(part);
      continue;
    }
    kept.push_back(part);
  }
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (k) result += L'\\';
    result += kept[k];
  }
  if (trailingSeparator && !kept.empty()) result += L'\\';
  if (result.empty()) result = L"\\";
  if (result.size() == 2 && result[1] == L':') result += L'\\';

  if (result.size() >= MAX_PATH) {
    out[0] = L'\0';
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  std::wmemcpy(out, result.c_str(), result.size() + 1);
  return TRUE;
}

BOOL WINAPI PathFileExistsW(LPCWSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto host = sim::win32::toHostPath(path);
  if (!host) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct stat info {};
  if (stat(host->c_str(), &info) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // "C:\x\" names a folder: a file of that name does not answer to it.
  const std::size_t length = std::wcslen(path);
  if (length && isSeparator(path[length - 1]) && !S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI PathRemoveFileSpecW(LPWSTR path) {
  if (!path || !*path) return FALSE;
  const std::size_t length = std::wcslen(path);
  // The root keeps its own separator: "C:\", "\", the "\\" of a UNC name;
  // "C:" of a drive-relative path.
  std::size_t rootLength = 0;
  if (length >= 2 && path[1] == L':')
    rootLength = length > 2 && isSeparator(path[2]) ? 3 : 2;
  else if (length >= 2 && isSeparator(path[0]) && isSeparator(path[1]))
    rootLength = 2;
  else if (isSeparator(path[0]))
    rootLength = 1;

  std::size_t cut = rootLength;
  for (std::size_t i = length; i > rootLength; --i) {
    if (isSeparator(path[i - 1])) {
      cut = i - 1;
      break;
    }
  }
  if (cut >= length) return FALSE;
  path[cut] = L'\0';
  return TRUE;
}

namespace {

bool sameNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (sim::win32::upperLetter(a[i]) != sim::win32::upperLetter(b[i])) return false;
  return true;
}

std::vector<std::wstring_view> components(std::wstring_view rest) {
  std::vector<std::wstring_view> parts;
  for (std::size_t i = 0; i < rest.size();) {
    std::size_t end = i;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    if (end > i) parts.push_back(rest.substr(i, end - i));
    i = end + 1;
  }
  return parts;
}

}  // namespace

BOOL WINAPI PathRelativePathToW(LPWSTR out, LPCWSTR from, DWORD fromAttributes, LPCWSTR to, DWORD toAttributes) {
  if (!out) return FALSE;
  out[0] = L'\0';
  if (!from || !to) return FALSE;
  const std::wstring_view fromText(from), toText(to);
  if (fromText.size() >= MAX_PATH || toText.size() >= MAX_PATH) return FALSE;

  std::wstring fromRoot, toRoot;
  bool rooted = false;
  const auto fromParts = components(fromText.substr(readRoot(fromText, fromRoot, rooted)));
  const auto toParts = components(toText.substr(readRoot(toText, toRoot, rooted)));
  if (!sameNoCase(fromRoot, toRoot)) return FALSE;

  // A file's own name is not a folder the two can have in common.
  const std::size_t fromFolders =
      fromParts.size() - ((fromAttributes & FILE_ATTRIBUTE_DIRECTORY) || fromParts.empty() ? 0 : 1);
  const std::size_t toFolders = toParts.size() - ((toAttributes & FILE_ATTRIBUTE_DIRECTORY) || toParts.empty() ? 0 : 1);
  std::size_t common = 0;
  while (common < fromFolders && common < toFolders && sameNoCase(fromParts[common], toParts[common])) ++common;
  // Relative paths have no root to meet at: they must start alike.
  if (fromRoot.empty() && common == 0) return FALSE;

  std::wstring result;
  for (std::size_t i = common; i < fromFolders; ++i) result += i == common ? L".." : L"\\..";
  if (result.empty()) result = L".";
  for (std::size_t i = common; i < toParts.size(); ++i) {
    result += L'\\';
    result += toParts[i];
  }
  if (result.size() >= MAX_PATH) return FALSE;
  std::wmemcpy(out, result.c_str(), result.size() + 1);
  return TRUE;
}
