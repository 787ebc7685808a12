// kernel32's and user32's resource functions over the resource file that a
// module's image carries in its section .rsrc.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "resfile.h"
#include "windows.h"

namespace sim::win32 {

namespace {

constexpr const char* kSectionName = ".rsrc";

template <typename T>
bool readAt(std::ifstream& in, std::uint64_t offset, T* out, size_t count = 1) {
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(sizeof(T) * count));
  return static_cast<bool>(in);
}

// The section's address in the image's own numbering (sh_addr) and size, from
// the file's section headers, which are not loaded. False when the file has
// no allocated section of that name.
bool findSection(const std::string& file, const char* wanted, std::uint64_t* address, std::uint64_t* size) {
  std::ifstream in(file, std::ios::binary);
  Elf64_Ehdr eh;
  if (!in || !readAt(in, 0, &eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shoff == 0)
    return false;
  // Past 0xFF00 sections, the count and the names' index sit in section 0.
  Elf64_Shdr first;
  if (!readAt(in, eh.e_shoff, &first)) return false;
  const std::uint64_t count = eh.e_shnum ? eh.e_shnum : first.sh_size;
  const std::uint64_t namesIndex = eh.e_shstrndx == SHN_XINDEX ? first.sh_link : eh.e_shstrndx;
  if (count == 0 || count > 0x100000 || namesIndex >= count) return false;
  std::vector<Elf64_Shdr> sections(count);
  if (!readAt(in, eh.e_shoff, sections.data(), sections.size())) return false;
  const Elf64_Shdr& namesSection = sections[namesIndex];
  if (namesSection.sh_size == 0 || namesSection.sh_size > (1u << 24)) return false;
  std::vector<char> names(namesSection.sh_size + 1, '\0');
  if (!readAt(in, namesSection.sh_offset, names.data(), namesSection.sh_size)) return false;
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_name >= namesSection.sh_size || std::strcmp(names.data() + s.sh_name, wanted) != 0) continue;
    if (!(s.sh_flags & SHF_ALLOC) || s.sh_type == SHT_NOBITS) return false;
    *address = s.sh_addr;
    *size = s.sh_size;
    return true;
  }
  return false;
}

// Whether [address, address + size) of the image's own numbering lies in one
// of the loadable segments that the loader mapped for it.
bool loadedInImage(const link_map* lm, std::uint64_t address, std::uint64_t size) {
  struct Query {
    const link_map* lm;
    std::uint64_t address, size;
    bool inside = false;
  } query{lm, address, size};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* q = static_cast<Query*>(data);
        if (info->dlpi_addr != q->lm->l_addr) return 0;
        const char* name = info->dlpi_name ? info->dlpi_name : "";
        const char* wanted = q->lm->l_name ? q->lm->l_name : "";
        if (std::strcmp(name, wanted) != 0) return 0;
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type == PT_LOAD && q->address >= ph.p_vaddr && q->size <= ph.p_memsz &&
              q->address - ph.p_vaddr <= ph.p_memsz - q->size)
            q->inside = true;
        }
        return 1;
      },
      &query);
  return query.inside;
}

// Where the entry is in the module's directory, or nullptr (with the last
// error) for a handle that is not one of its resources.
const ResourceEntry* entryOf(HMODULE module, HRSRC resource, std::shared_ptr<const ResourceDirectory>* keep) {
  bool known = false;
  *keep = moduleResources(module, &known);
  const auto* entry = reinterpret_cast<const ResourceEntry*>(resource);
  if (!known || !resource || !*keep || !(*keep)->holds(entry)) {
    SetLastError(known ? ERROR_RESOURCE_DATA_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return entry;
}

}  // namespace

std::shared_ptr<const ResourceDirectory> readImageResources(void* dl) {
  link_map* lm = nullptr;
  if (!dl || dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0 || !lm) return nullptr;
  // The program's own entry has no name; its file is /proc/self/exe.
  const std::string file = lm->l_name && *lm->l_name ? lm->l_name : "/proc/self/exe";
  std::uint64_t address = 0, size = 0;
  if (!findSection(file, kSectionName, &address, &size)) return nullptr;
  // An allocated section is loaded with the image, at the load base plus its
  // address: the resources are read where they are, as Windows maps them. A
  // file replaced since it was loaded may say otherwise: the section must lie
  // in a segment the image really has.
  if (!loadedInImage(lm, address, size)) {
    std::fflush(stdout);
    std::fprintf(stderr, "win32: %s: section %s lies outside the loaded image (file changed since?)\n",
                 file.c_str(), kSectionName);
    return nullptr;
  }
  std::string error;
  auto parsed = parseResourceFile(reinterpret_cast<const BYTE*>(lm->l_addr + address), size, &error);
  if (!parsed) {
    std::fflush(stdout);
    std::fprintf(stderr, "win32: %s: the resources of section %s are not read: %s\n", file.c_str(), kSectionName,
                 error.c_str());
    return nullptr;
  }
  return std::make_shared<const ResourceDirectory>(std::move(*parsed));
}

const ResourceEntry* findModuleResource(HMODULE module, LPCWSTR name, LPCWSTR type,
                                        std::shared_ptr<const ResourceDirectory>* keep) {
  bool known = false;
  *keep = moduleResources(module, &known);
  if (!known) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!*keep) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  const ResourceEntry* entry = (*keep)->find(resourceArgument(type), resourceArgument(name), &error);
  if (!entry) SetLastError(error);
  return entry;
}

}  // namespace sim::win32

using sim::win32::ResourceDirectory;
using sim::win32::ResourceEntry;

HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  std::shared_ptr<const ResourceDirectory> keep;
  const ResourceEntry* entry = sim::win32::findModuleResource(module, name, type, &keep);
  return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  std::shared_ptr<const ResourceDirectory> keep;
  const ResourceEntry* entry = sim::win32::entryOf(module, resource, &keep);
  return entry ? const_cast<BYTE*>(entry->data) : nullptr;
}

LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
  std::shared_ptr<const ResourceDirectory> keep;
  const ResourceEntry* entry = sim::win32::entryOf(module, resource, &keep);
  return entry ? entry->size : 0;
}

int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR text, int size) {
  if (!text || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Strings come 16 to a block; block n holds the ids (n - 1) * 16 to n * 16 - 1.
  std::shared_ptr<const ResourceDirectory> keep;
  const ResourceEntry* block = sim::win32::findModuleResource(
      instance, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING, &keep);
  const std::wstring* found = block ? &block->strings[id & 15] : nullptr;
  if (found && found->empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    found = nullptr;
  }
  if (size == 0) {
    // The text stays in the module, converted once, as long as it is loaded.
    *reinterpret_cast<const wchar_t**>(text) = found ? found->c_str() : nullptr;
    return found ? static_cast<int>(found->size()) : 0;
  }
  const size_t n = found ? std::min(found->size(), static_cast<size_t>(size - 1)) : 0;
  if (n) std::copy_n(found->data(), n, text);
  text[n] = L'\0';
  return static_cast<int>(n);
}
