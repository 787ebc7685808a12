// Extension modules, the resource-module chain and resource handles.
#include <algorithm>
#include <mutex>
#include <vector>

#include "afxwin.h"
#include "internal.h"
#include "sim/mfc.h"

namespace {

// The mutex covers both other fields. Pointers enter the chain in CDynLinkLibrary's constructor
// and leave it in its destructor.
struct ModuleState {
  std::mutex mutex;
  std::vector<CDynLinkLibrary*> chain;  // most recent first
  HINSTANCE resource = nullptr;         // NULL: the instance handle
};

// Never destroyed: a module may unlink its CDynLinkLibrary during static destruction.
ModuleState& state() {
  static ModuleState* s = new ModuleState;
  return *s;
}

}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& ext, HMODULE module) {
  // A repeated call keeps the handles of the first and succeeds even when module is null.
  if (ext.bInitialized) return TRUE;
  if (!module) return FALSE;
  ext.hModule = module;
  ext.hResource = module;
  ext.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& ext, BOOL bAll) {
  if (!ext.bInitialized) return;
  std::vector<CDynLinkLibrary*> doomed;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (CDynLinkLibrary* lib : s.chain)
      if (bAll || lib->m_hModule == ext.hModule) doomed.push_back(lib);
  }
  // Deleted after the lock is released: each destructor takes the same non-recursive mutex and
  // erases from the chain the loop above was walking. The delete also requires linked objects to
  // have been made with new.
  for (CDynLinkLibrary* lib : doomed) delete lib;  // each unlinks itself
  ext.bInitialized = FALSE;
}

// The handles are copied, so ext has to be initialized before the object is built.
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& ext, BOOL bSystem)
    : m_hModule(ext.hModule), m_hResource(ext.hResource), m_bSystem(bSystem) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.chain.insert(s.chain.begin(), this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.chain.erase(std::remove(s.chain.begin(), s.chain.end(), this), s.chain.end());
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleW(nullptr); }

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE resource;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    resource = s.resource;
  }
  return resource ? resource : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE resource) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.resource = resource;
}

namespace sim::mfc {

// Gives a snapshot: the vector is the caller's, but its pointers last only as long as the
// libraries they name.
std::vector<CDynLinkLibrary*> dynLinkLibraries() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.chain;
}

// Returns the settings to their start values and leaves the chain of libraries as it is.
void reset() {
  resetWindowSettings();
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.resource = nullptr;
  }
}

}  // namespace sim::mfc
