#pragma once
// The CLASSES section: a drawing declares there the classes of its objects
// that are not built into the format. Entries read from a file are kept;
// entries registered here are added when the drawing has objects of them.
#include <string>
#include <vector>

#include "dxf/export.h"

namespace dxf {

struct ClassEntry {
  std::wstring dxfName;    // group 1: the type the objects are written as
  std::wstring className;  // group 2: the C++ class
  std::wstring appName;    // group 3: the application that defines it
  int proxyFlags = 0;      // group 90: what a host without the class may do with its objects
  bool isEntity = false;   // group 281
};

// Registers (or replaces, by DXF name) an entry.
CB_DXF_API void registerClassEntry(const ClassEntry& entry);
CB_DXF_API const std::vector<ClassEntry>& classEntries();

}  // namespace dxf
