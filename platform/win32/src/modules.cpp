// kernel32's module services over the dynamic loader.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "resfile.h"
#include "sim/win32.h"
#include "windows.h"

using DllMainProc = BOOL (*)(HINSTANCE, DWORD, LPVOID);

// An HMODULE points at one of these. One record per loaded library, shared by
// every LoadLibraryW of it, as Windows shares one module per image.
struct HINSTANCE__ {
  std::wstring path;  // Windows form
  void* dl = nullptr;
  int refs = 0;
  DllMainProc dllMain = nullptr;
  // The image's resources, read on first use (resources.cpp).
  bool resourcesRead = false;
  std::shared_ptr<const sim::win32::ResourceDirectory> resources;
};

namespace {

thread_local DWORD tLastError = ERROR_SUCCESS;
thread_local std::string tLastLoadError;

// Recursive: a DllMain runs under this lock, as under Windows' loader lock,
// and may itself call the module functions.
std::recursive_mutex gModuleMutex;
std::vector<std::unique_ptr<HINSTANCE__>> gModules;
HINSTANCE__ gExecutable;
std::optional<std::wstring> gExecutablePathOverride;

HINSTANCE__* findLoaded(HMODULE h) {
  for (auto& m : gModules)
    if (m.get() == h) return m.get();
  return nullptr;
}

void* executableHandle() {
  if (!gExecutable.dl) gExecutable.dl = dlopen(nullptr, RTLD_NOW);
  return gExecutable.dl;
}

// dlsym also searches a library's dependencies; a module's export must be
// defined in the module itself, as on Windows.
void* ownSymbol(void* dl, const char* name) {
  dlerror();
  void* sym = dlsym(dl, name);
  if (!sym) return nullptr;
  link_map* own = nullptr;
  link_map* found = nullptr;
  Dl_info info;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &own) != 0 ||
      dladdr1(sym, &info, reinterpret_cast<void**>(&found), RTLD_DL_LINKMAP) == 0)
    return sym;  // cannot tell; trust the loader
  return own == found ? sym : nullptr;
}

std::wstring executablePath() {
  if (gExecutablePathOverride) return *gExecutablePathOverride;
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return L"";
  return sim::win32::toWindowsPath(std::string(buf.data(), static_cast<std::size_t>(n)));
}

std::wstring fileNamePart(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool equalNoCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
         });
}

HMODULE failLoad(DWORD code, std::string message) {
  tLastLoadError = std::move(message);
  SetLastError(code);
  return nullptr;
}

}  // namespace

DWORD WINAPI GetLastError() { return tLastError; }
void WINAPI SetLastError(DWORD code) { tLastError = code; }

HMODULE WINAPI LoadLibraryW(LPCWSTR fileName) {
  if (!fileName || !*fileName) return failLoad(ERROR_INVALID_PARAMETER, "empty module name");
  const std::wstring_view name(fileName);
  const bool bare = name.find_first_of(L"\\/") == std::wstring_view::npos &&
                    !(name.size() >= 2 && name[1] == L':');
  std::string host;
  if (bare) {
    host = sim::win32::toUtf8(name);  // the loader's own search, as for a system library
  } else if (auto mapped = sim::win32::toHostPath(name)) {
    host = *mapped;
  } else if (name[0] != L'\\' && name[1] != L':') {
    // Relative with a folder part: against the current directory, as Windows does.
    std::string relative = sim::win32::toUtf8(name);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    host = sim::win32::resolveHostPath(relative);
  } else {
    return failLoad(ERROR_MOD_NOT_FOUND,
                    sim::win32::toUtf8(name) + ": path on no mapped drive");
  }
  if (!bare) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
      return failLoad(ERROR_MOD_NOT_FOUND,
                      host + ": cannot open shared object file: No such file or directory");
  }

  std::lock_guard lock(gModuleMutex);
  dlerror();
  void* dl = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    const char* err = dlerror();
    std::string text = err ? err : "dlopen failed";
    DWORD code = ERROR_BAD_EXE_FORMAT;
    // A file that exists but whose dependency is missing reports as Windows does.
    if (text.find("cannot open shared object file") != std::string::npos)
      code = ERROR_MOD_NOT_FOUND;
    else if (text.find("undefined symbol") != std::string::npos)
      code = ERROR_PROC_NOT_FOUND;
    return failLoad(code, std::move(text));
  }
  for (auto& m : gModules) {
    if (m->dl == dl) {
      dlclose(dl);  // the record keeps one loader reference of its own
      ++m->refs;
      return m.get();
    }
  }

  auto record = std::make_unique<HINSTANCE__>();
  record->dl = dl;
  record->refs = 1;
  if (bare) {
    link_map* lm = nullptr;
    if (dlinfo(dl, RTLD_DI_LINKMAP, &lm) == 0 && lm && lm->l_name && *lm->l_name)
      host = lm->l_name;
  }
  record->path = sim::win32::toWindowsPath(host);
  record->dllMain = reinterpret_cast<DllMainProc>(ownSymbol(dl, "DllMain"));
  HINSTANCE__* h = record.get();
  // Registered before DllMain runs, so it can ask for its own file name.
  gModules.push_back(std::move(record));
  if (h->dllMain && !h->dllMain(h, DLL_PROCESS_ATTACH, nullptr)) {
    // Windows detaches a library at once when its attach fails.
    h->dllMain(h, DLL_PROCESS_DETACH, nullptr);
    gModules.erase(std::find_if(gModules.begin(), gModules.end(),
                                [h](auto& m) { return m.get() == h; }));
    dlclose(dl);
    return failLoad(ERROR_DLL_INIT_FAILED, host + ": DllMain refused DLL_PROCESS_ATTACH");
  }
  return h;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
  std::lock_guard lock(gModuleMutex);
  if (module == &gExecutable) return TRUE;
  HINSTANCE__* m = findLoaded(module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--m->refs > 0) return TRUE;
  if (m->dllMain) m->dllMain(m, DLL_PROCESS_DETACH, nullptr);
  void* dl = m->dl;
  gModules.erase(std::find_if(gModules.begin(), gModules.end(),
                              [m](auto& p) { return p.get() == m; }));
  dlclose(dl);
  return TRUE;
}

void* WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  // Small values are ordinals, which shared libraries do not have.
  if (reinterpret_cast<std::uintptr_t>(procName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard lock(gModuleMutex);
  void* dl = nullptr;
  if (!module || module == &gExecutable) {
    dl = executableHandle();
  } else if (HINSTANCE__* m = findLoaded(module)) {
    dl = m->dl;
  } else {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* sym = dl ? ownSymbol(dl, procName) : nullptr;
  if (!sym) SetLastError(ERROR_PROC_NOT_FOUND);
  return sym;
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::wstring path;
  {
    std::lock_guard lock(gModuleMutex);
    if (!module || module == &gExecutable) {
      path = executablePath();
    } else if (HINSTANCE__* m = findLoaded(module)) {
      path = m->path;
    } else {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
  }
  if (size == 0 || !fileName) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() < size) {
    std::copy(path.begin(), path.end(), fileName);
    fileName[path.size()] = L'\0';
    return static_cast<DWORD>(path.size());
  }
  // Truncated but terminated; the full size signals it, with the error.
  std::copy(path.begin(), path.begin() + (size - 1), fileName);
  fileName[size - 1] = L'\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
  if (!moduleName) return &gExecutable;
  std::wstring wanted(moduleName);
  std::replace(wanted.begin(), wanted.end(), L'/', L'\\');
  const bool withPath = wanted.find(L'\\') != std::wstring::npos;
  auto matches = [&](const std::wstring& path) {
    return equalNoCase(withPath ? path : fileNamePart(path), wanted);
  };
  std::lock_guard lock(gModuleMutex);
  for (auto& m : gModules)
    if (matches(m->path)) return m.get();
  if (matches(executablePath())) return &gExecutable;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

namespace sim::win32 {

void setHostExecutablePath(std::wstring windowsPath) {
  std::lock_guard lock(gModuleMutex);
  gExecutablePathOverride = std::move(windowsPath);
}

void resetHostExecutablePath() {
  std::lock_guard lock(gModuleMutex);
  gExecutablePathOverride.reset();
}

std::string lastLoadError() { return tLastLoadError; }

std::shared_ptr<const ResourceDirectory> moduleResources(HMODULE module, bool* known) {
  std::lock_guard lock(gModuleMutex);
  HINSTANCE__* m = !module || module == &gExecutable ? &gExecutable : findLoaded(module);
  *known = m != nullptr;
  if (!m) return nullptr;
  if (m == &gExecutable) executableHandle();
  if (!m->resourcesRead) {
    m->resources = readImageResources(m->dl);
    m->resourcesRead = true;
  }
  return m->resources;
}

}  // namespace sim::win32
