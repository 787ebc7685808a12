// The system registry of run-time objects: named entries it does not own.
#include <map>
#include <string>

#include "hoststate.h"
#include "rxobject.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDictionary, AcRxObject)

namespace {
class SysRegistry : public AcRxDictionary {
 public:
  AcRxObject* at(const ACHAR* key) const override {
    if (!key) return nullptr;
    auto it = mEntries.find(key);
    return it == mEntries.end() ? nullptr : it->second;
  }
  AcRxObject* atPut(const ACHAR* key, AcRxObject* obj) override {
    if (!key) return nullptr;
    AcRxObject*& slot = mEntries[key];
    AcRxObject* old = slot;
    slot = obj;
    return old;
  }
  AcRxObject* remove(const ACHAR* key) override {
    if (!key) return nullptr;
    auto it = mEntries.find(key);
    if (it == mEntries.end()) return nullptr;
    AcRxObject* old = it->second;
    mEntries.erase(it);
    return old;
  }

 private:
  std::map<std::wstring, AcRxObject*> mEntries;
};
}  // namespace

AcRxDictionary* acrxSysRegistry() {
  // The editor is there from the start, as in a running host.
  static SysRegistry* registry = [] {
    auto* r = new SysRegistry;
    r->atPut(ACRX_EDITOR, sim::acad::detail::editorObject());
    return r;
  }();
  return registry;
}
