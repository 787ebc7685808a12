#pragma once
// A compiled resource file (.res), as a resource compiler writes it and a
// module carries it: read in place, so each resource's bytes stay where the
// module holds them. Private to the win32 library; its reader is exported for
// the resource fuzz target.
#include <windows.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dlgtemplate.h"  // NameOrId

namespace sim::win32 {

// Little-endian fields of a resource's bytes, read where they lie (unaligned).
struct ByteReader {
  const BYTE* data;
  size_t size;

  bool has(size_t at, size_t count) const { return at <= size && count <= size - at; }
  WORD word(size_t at) const {
    WORD w;
    std::memcpy(&w, data + at, sizeof w);
    return w;
  }
  DWORD dword(size_t at) const {
    DWORD d;
    std::memcpy(&d, data + at, sizeof d);
    return d;
  }
};

struct ResourceEntry {
  NameOrId type, name;
  WORD language = 0;
  WORD memoryFlags = 0;
  DWORD dataVersion = 0, version = 0, characteristics = 0;
  const BYTE* data = nullptr;
  DWORD size = 0;
  // An RT_STRING block's 16 texts, UTF-16 made wchar_t; empty for others.
  std::vector<std::wstring> strings;
};

struct ResourceDirectory {
  std::vector<ResourceEntry> entries;  // in file order

  // The resource of that type and name (names and types without regard to
  // case): of the neutral language if there is one, else of US English, else
  // the first. nullptr, with ERROR_RESOURCE_TYPE_NOT_FOUND or
  // ERROR_RESOURCE_NAME_NOT_FOUND in *error, when there is none.
  CB_WIN32_API const ResourceEntry* find(const NameOrId& type, const NameOrId& name, DWORD* error) const;
  bool holds(const ResourceEntry* entry) const {
    return !entries.empty() && entry >= entries.data() && entry < entries.data() + entries.size();
  }
};

// Reads .res bytes (the empty first entry, then each entry's header and data,
// DWORD-aligned). The entries point into data, which must outlive the result.
// nullopt, with what is wrong and where in *error, for bytes that are not a
// whole resource file.
CB_WIN32_API std::optional<ResourceDirectory> parseResourceFile(const BYTE* data, size_t size, std::string* error);

// A type or name argument as the resource functions take it: an id
// (MAKEINTRESOURCE), a string, or a string "#123" meaning the id 123.
NameOrId resourceArgument(LPCWSTR nameOrId);

// The resources of a loaded image (a dlopen handle): its allocated section
// .rsrc, read from the image's file and found at its load address. nullptr
// when it has none; a damaged one is reported on standard error and counts
// as none.
std::shared_ptr<const ResourceDirectory> readImageResources(void* dl);

// The module's resources, read on first use and kept with the module until it
// is freed (modules.cpp); NULL is the executable. *known is false for a
// handle that is no loaded module.
std::shared_ptr<const ResourceDirectory> moduleResources(HMODULE module, bool* known);

// FindResourceW's search, for the functions that load a resource by name:
// nullptr with the last error set when there is none. *keep holds the
// directory while the caller uses the entry.
const ResourceEntry* findModuleResource(HMODULE module, LPCWSTR name, LPCWSTR type,
                                        std::shared_ptr<const ResourceDirectory>* keep);

}  // namespace sim::win32
