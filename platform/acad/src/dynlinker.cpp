// Loading and unloading application modules: the library, its two exports,
// the application messages around it and its lock and MDI flags.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "hoststate.h"
#include "rxregsvc.h"
#include "sim/host.h"
#include "sim/win32.h"

// Keeps one record for each loaded module in a process-wide list that the linker's methods share;
// the linker object itself is not where that state lives. A load resolves the file name, opens the
// library, checks its exports and API version, lists the record and only then sends kInitAppMsg.
// Later calls find the record by module handle, as a module knows itself, or by file name or path.
// Unloading sends kUnloadAppMsg first, then drops the record and frees the library.
ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDynamicLinker, AcRxObject)

namespace {

using sim::acad::detail::sameName;

struct Module {
  std::string hostPath;  // resolved, for telling the same file under two names
  std::wstring name;     // file name part, as modules are named
  HMODULE handle = nullptr;
  AcRxEntryPointFn entry = nullptr;
  bool locked = true;  // until the module unlocks itself
  bool mdiAware = false;
  bool busy = false;  // inside its kInitAppMsg or kUnloadAppMsg
};

// In load order. Modules are kept by pointer: a module's initialisation may load another.
std::vector<std::unique_ptr<Module>>& modules() {
  // Allocated once and never deleted, so the list outlives the destruction of static objects at
  // exit.
  static auto* list = new std::vector<std::unique_ptr<Module>>;
  return *list;
}

void say(const std::wstring& text) { sim::acad::commandLineWrite(L"\n" + text); }

std::wstring fileNamePart(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot only: "a.b.arx" gives "a.b", and a name without a dot comes back whole.
std::wstring stem(const std::wstring& name) {
  const auto dot = name.find_last_of(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

// The colon counts too, so "C:x.arx" is looked up as a path and not as a bare module name.
bool hasFolder(const std::wstring& name) { return name.find_first_of(L"\\/:") != std::wstring::npos; }

// A Windows path, a host path, or a path relative to the current folder.
std::optional<std::string> hostPathOf(const std::wstring& fileName) {
  if (auto mapped = sim::win32::toHostPath(fileName)) return mapped;
  // Without this check "D:x.arx" would fall through and be taken for a relative host file name.
  if (fileName.size() >= 2 && fileName[1] == L':') return std::nullopt;  // unmapped drive or drive-relative
  if (!fileName.empty() && (fileName[0] == L'\\' || fileName[0] == L'/')) return std::nullopt;
  std::string relative = sim::win32::toUtf8(fileName);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return sim::win32::resolveHostPath(relative);
}

// realpath fails for a file that does not exist; the path is then returned as given.
std::string canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A listed module's handle is never null, so a null id finds nothing.
Module* byHandle(void* appId) {
  for (auto& m : modules())
    if (m->handle == appId) return m.get();
  return nullptr;
}

// By file name ("Cellbridge.arx", also without extension) or by path.
Module* byName(const ACHAR* name) {
  if (!name || !*name) return nullptr;
  const std::wstring wanted(name);
  if (hasFolder(wanted)) {
    const auto path = hostPathOf(wanted);
    if (!path) return nullptr;
    const std::string resolved = canonical(*path);
    for (auto& m : modules())
      if (m->hostPath == resolved) return m.get();
    return nullptr;
  }
  // Full names are tried across the whole list before stems, so an exact match wins over an
  // earlier module that shares only the stem. "Cellbridge" fails here and matches "Cellbridge.arx"
  // in the second pass; among equal stems the first loaded wins.
  for (auto& m : modules())
    if (sameName(m->name, wanted)) return m.get();
  for (auto& m : modules())
    if (sameName(stem(m->name), wanted)) return m.get();
  return nullptr;
}

// The module must be in the list. This destroys the record, so m dangles afterwards.
void forget(Module* m) {
  auto& list = modules();
  list.erase(std::find_if(list.begin(), list.end(), [m](auto& p) { return p.get() == m; }));
}

// Unloads without asking: the record goes, then the library.
void release(Module* m) {
  // Copied out because forget destroys the record that holds it.
  HMODULE handle = m->handle;
  forget(m);
  FreeLibrary(handle);
}

}  // namespace

AcRxDynamicLinker* acrxDynamicLinkerPtr() {
  static AcRxDynamicLinker* linker = new AcRxDynamicLinker;
  return linker;
}

bool AcRxDynamicLinker::loadModule(const ACHAR* fileName, bool printIt, bool /*asCmd*/) {
  if (!fileName || !*fileName) return false;
  const std::wstring given(fileName);
  const std::optional<std::string> path = hostPathOf(given);
  struct stat st;
  if (!path || stat(path->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    say(L"Unable to load " + given + L": file not found.");
    return false;
  }
  const std::string resolved = canonical(*path);
  const std::wstring name = fileNamePart(sim::win32::fromUtf8(resolved));
  for (auto& m : modules()) {
    // A file of the same name from another folder is refused as well, which keeps lookups by bare
    // name unambiguous.
    if (m->hostPath == resolved || sameName(m->name, name)) {
      say(m->name + L" is already loaded.");
      return false;
    }
  }

  HMODULE handle = LoadLibraryW(sim::win32::fromUtf8(resolved).c_str());
  if (!handle) {
    say(L"Unable to load " + name + L": " +
        (GetLastError() == ERROR_DLL_INIT_FAILED ? L"its start-up failed." : L"not a loadable module."));
    return false;
  }
  auto entry = reinterpret_cast<AcRxEntryPointFn>(GetProcAddress(handle, "acrxEntryPoint"));
  auto version = reinterpret_cast<AcRxGetApiVersionFn>(GetProcAddress(handle, "acrxGetApiVersion"));
  if (!entry || !version) {
    FreeLibrary(handle);
    say(name + L" is not a valid application module.");
    return false;
  }
  // Only the upper 16 bits must agree: 0x00190001 and 0x00190000 both give 0x19 and are
  // compatible.
  if ((version() >> 16) != (ACRX_API_VERSION >> 16)) {
    FreeLibrary(handle);
    say(name + L" was built for another release and cannot be loaded.");
    return false;
  }

  // Known before its initialisation, which commonly unlocks it.
  auto owned = std::make_unique<Module>();
  // Stays valid after the move below and when the list grows, since the vector moves only the
  // owning pointers.
  Module* m = owned.get();
  m->hostPath = resolved;
  m->name = name;
  m->handle = handle;
  m->entry = entry;
  m->busy = true;
  modules().push_back(std::move(owned));
  const AcRx::AppRetCode rc = entry(AcRx::kInitAppMsg, handle);
  m->busy = false;
  // Any other return code counts as success. A failed module gets no kUnloadAppMsg.
  if (rc == AcRx::kRetError) {
    release(m);
    say(L"Initialization of " + name + L" failed.");
    return false;
  }
  if (printIt) say(name + L" successfully loaded.");
  return true;
}

bool AcRxDynamicLinker::unloadModule(const ACHAR* fileName, bool printIt, bool /*asCmd*/) {
  Module* m = byName(fileName);
  // A busy module is reported as not loaded, so it cannot be freed while its own entry point is
  // still running.
  if (!m || m->busy) {
    say(std::wstring(fileName ? fileName : L"") + L" is not loaded.");
    return false;
  }
  // Copied because the messages after release need it when the record is gone.
  const std::wstring name = m->name;
  if (m->locked) {
    say(name + L" is locked and cannot be unloaded.");
    return false;
  }
  m->busy = true;
  const AcRx::AppRetCode rc = m->entry(AcRx::kUnloadAppMsg, m->handle);
  m->busy = false;
  // After a refusal the module stays listed and loaded, so unloading can be tried again.
  if (rc == AcRx::kRetError) {
    say(name + L" refused to be unloaded.");
    return false;
  }
  release(m);
  if (printIt) say(name + L" successfully unloaded.");
  return true;
}

// appId is the handle that the entry point received with its messages.
bool AcRxDynamicLinker::unlockApplication(void* appId) const {
  Module* m = byHandle(appId);
  if (!m) return false;
  m->locked = false;
  return true;
}

bool AcRxDynamicLinker::lockApplication(void* appId) const {
  Module* m = byHandle(appId);
  if (!m) return false;
  m->locked = true;
  return true;
}

// False means either unlocked or not loaded.
bool AcRxDynamicLinker::isApplicationLocked(const ACHAR* name) const {
  Module* m = byName(name);
  return m && m->locked;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) const {
  Module* m = byHandle(appId);
  if (!m) return false;
  m->mdiAware = true;
  return true;
}

bool AcRxDynamicLinker::isAppMDIAware(const ACHAR* name) const {
  Module* m = byName(name);
  return m && m->mdiAware;
}

bool AcRxDynamicLinker::isModuleLoaded(const ACHAR* name) const { return byName(name) != nullptr; }

// Goes from the last loaded to the first, ignoring locks and the modules' replies. The list is
// read afresh on each turn because a module's handler may change it.
void sim::acad::unloadAllModules() {
  while (!modules().empty()) {
    Module* m = modules().back().get();
    m->busy = true;
    m->entry(AcRx::kUnloadAppMsg, m->handle);
    release(m);
  }
}
