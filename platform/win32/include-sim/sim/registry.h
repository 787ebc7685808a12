// Where the registry stand-in keeps HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
// Not Windows API: the host program and the tests call these.
//
// The store is one text file in the registry editor's export format
// ("Windows Registry Editor Version 5.00", [HKEY_CURRENT_USER\...] sections,
// "Name"=dword:0000000a, hex(b): for REG_QWORD ...). It is read again whenever
// it has changed on disk, so several processes of one user share it, and each
// change is written at once: under an advisory lock (flock on FILE.lock beside
// it) the file is read afresh, changed and replaced by a complete new one
// (temporary file and rename), so the last write wins and no reader ever sees
// half a file. Comments and lines the stand-in cannot read are kept as they
// are; such lines are reported on stderr once, naming the file and the line.
// A file that cannot be read or written makes the registry functions fail and
// is never replaced.
#pragma once

#include <cstddef>
#include <string>

#include "winexport.h"

namespace sim::registry {

// Keeps the registry in FILE from now on; keys open stay open and name the
// same paths there. With createFolders, folders of the path that are missing
// are made at the first write (for a default location); otherwise writing
// under a missing folder fails. An empty path keeps an empty registry in
// memory only, as at start.
CB_WIN32_API void setFile(const std::string& path, bool createFolders = false);
CB_WIN32_API std::string file();

// Keys opened or created and not closed yet (the predefined keys not counted).
CB_WIN32_API std::size_t openKeyCount();

}  // namespace sim::registry
