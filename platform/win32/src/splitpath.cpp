// The C runtime's path splitting, by the text alone.
#include <cstddef>
#include <cwchar>
#include <string_view>

#include "windows.h"

namespace {

// size counts the terminator and must be at least 1, since size - 1 would wrap at 0. A longer part
// is cut to size - 1 characters, and a null out skips that part.
void copyPart(std::wstring_view part, wchar_t* out, std::size_t size) {
  if (!out) return;
  const std::size_t n = part.size() < size ? part.size() : size - 1;
  std::wmemcpy(out, part.data(), n);
  out[n] = L'\0';
}

}  // namespace

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
  std::wstring_view rest = path ? std::wstring_view(path) : std::wstring_view();

  std::wstring_view drivePart;
  if (rest.size() >= 2 && rest[1] == L':') {
    drivePart = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  const std::size_t lastSeparator = rest.find_last_of(L"\\/");
  const std::size_t nameStart = lastSeparator == std::wstring_view::npos ? 0 : lastSeparator + 1;
  const std::wstring_view dirPart = rest.substr(0, nameStart);
  const std::wstring_view name = rest.substr(nameStart);
  // The dot is sought in the name alone, after drive and folders are off: "C:\a.b\c.tar.gz" gives
  // "C:", "\a.b\", "c.tar" and ".gz", while "C:\a.b\c" has an empty extension.
  const std::size_t dot = name.rfind(L'.');
  const std::wstring_view fnamePart = dot == std::wstring_view::npos ? name : name.substr(0, dot);
  const std::wstring_view extPart = dot == std::wstring_view::npos ? std::wstring_view() : name.substr(dot);

  copyPart(drivePart, drive, _MAX_DRIVE);
  copyPart(dirPart, dir, _MAX_DIR);
  copyPart(fnamePart, fname, _MAX_FNAME);
  copyPart(extPart, ext, _MAX_EXT);
}
