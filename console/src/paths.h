#pragma once
// Paths as a user types them at a prompt: Windows form through the mapped
// drives (D:\x.dxf, D:/x.dxf), or host form, absolute or relative to the
// current folder.
#include <optional>
#include <string>

namespace cadconsole {

struct UserPath {
  std::string host;      // absolute, normalised
  std::wstring windows;  // as the host's documents and modules name it
};

// nullopt for a drive that is not mapped or a path that cannot be resolved.
std::optional<UserPath> resolveUserPath(const std::wstring& typed);

// The typed path with ".dxf" added when its file name has no extension.
std::wstring withDefaultExtension(const std::wstring& typed);

bool isBareName(const std::wstring& typed);
bool fileExists(const std::string& hostPath);
// A file that exists and must not be replaced: its owner has no write bit
// (the host's read-only attribute; checked on the mode itself, since root may
// write any file), or this user may not write it.
bool isReadOnly(const std::string& hostPath);
std::string currentDir();

}  // namespace cadconsole
