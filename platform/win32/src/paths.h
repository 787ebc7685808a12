// Internal path helpers shared by the win32 sources.
#pragma once

#include <string>

namespace sim::win32 {

// Absolute (against the current directory), with "." and ".." resolved and
// repeated slashes collapsed. Purely lexical: symbolic links are not followed.
std::string absoluteHostPath(const std::string& hostPath);

}  // namespace sim::win32
