// The class registry and the running objects: what CLSIDFromProgID,
// CoCreateInstance and GetActiveObject find, filled by the host.
#include <oleauto.h>

#include <cwctype>
#include <mutex>
#include <utility>
#include <vector>

#include "sim/com.h"

namespace {

struct ClassEntry {
  std::wstring progId;
  CLSID clsid;
  sim::com::ClassFactory create;
};

struct RunningEntry {
  CLSID clsid;
  IUnknown* object;
};

struct Registry {
  std::mutex mutex;
  std::vector<ClassEntry> classes;
  std::vector<RunningEntry> running;
};

// Never destroyed: at exit the running objects may belong to libraries that
// are gone, so nothing is released then.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

bool sameProgId(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return i == a.size() && !b[i];
}

// The running object of clsid taken out of the table, or NULL.
IUnknown* takeRunning(Registry& r, const CLSID& clsid) {
  for (auto it = r.running.begin(); it != r.running.end(); ++it) {
    if (IsEqualCLSID(it->clsid, clsid)) {
      IUnknown* object = it->object;
      r.running.erase(it);
      return object;
    }
  }
  return nullptr;
}

}  // namespace

HRESULT WINAPI CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  for (const auto& entry : r.classes) {
    if (sameProgId(entry.progId, progId)) {
      *clsid = entry.clsid;
      return S_OK;
    }
  }
  *clsid = CLSID_NULL;
  return CO_E_CLASSSTRING;
}

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD /*clsContext*/, REFIID riid,
                                LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  sim::com::ClassFactory create;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& entry : r.classes)
      if (IsEqualCLSID(entry.clsid, clsid)) create = entry.create;
  }
  if (!create) return REGDB_E_CLASSNOTREG;
  // Outside the lock: making an application may register its running object.
  const HRESULT hr = create(riid, ppv);
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

HRESULT WINAPI GetActiveObject(REFCLSID clsid, void* /*reserved*/, IUnknown** ppunk) {
  if (!ppunk) return E_INVALIDARG;
  *ppunk = nullptr;
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  for (const auto& entry : r.running) {
    if (IsEqualCLSID(entry.clsid, clsid)) {
      entry.object->AddRef();
      *ppunk = entry.object;
      return S_OK;
    }
  }
  return MK_E_UNAVAILABLE;
}

namespace sim::com {

void registerClass(std::wstring progId, const CLSID& clsid, ClassFactory create) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.classes, [&](const ClassEntry& entry) {
    return IsEqualCLSID(entry.clsid, clsid) || sameProgId(entry.progId, progId.c_str());
  });
  r.classes.push_back({std::move(progId), clsid, std::move(create)});
}

void unregisterClass(const CLSID& clsid) {
  ClassFactory gone;  // destroyed outside the lock: it may own an application
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  for (auto it = r.classes.begin(); it != r.classes.end(); ++it) {
    if (IsEqualCLSID(it->clsid, clsid)) {
      gone = std::move(it->create);
      r.classes.erase(it);
      break;
    }
  }
}

void registerActiveObject(const CLSID& clsid, IUnknown* object) {
  if (!object) {
    revokeActiveObject(clsid);
    return;
  }
  object->AddRef();
  IUnknown* earlier;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    earlier = takeRunning(r, clsid);
    r.running.push_back({clsid, object});
  }
  if (earlier) earlier->Release();
}

void revokeActiveObject(const CLSID& clsid) {
  IUnknown* object;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    object = takeRunning(r, clsid);
  }
  // Outside the lock: the last release may run code that revokes again.
  if (object) object->Release();
}

void resetRegistry() {
  std::vector<ClassEntry> classes;
  std::vector<RunningEntry> running;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    classes.swap(r.classes);
    running.swap(r.running);
  }
  for (const auto& entry : running) entry.object->Release();
}

}  // namespace sim::com
