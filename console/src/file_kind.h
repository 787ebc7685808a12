#pragma once
// What a file named as a drawing is when it is not DXF text, told from its
// first bytes, so that OPEN names it rather than quoting its bytes.
#include <optional>
#include <string>

namespace cadconsole {

// "not a DXF file (it looks like a zip archive)" and the like; nullopt when
// the file may be DXF (text), or cannot be read (the reader says why).
std::optional<std::wstring> notDxfReason(const std::string& hostPath);

}  // namespace cadconsole
