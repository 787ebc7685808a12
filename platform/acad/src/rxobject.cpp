/*
 * Keeps a registry of class descriptors, which enter themselves when constructed and are then
 * found by class name or DXF name.
 */
#include "rxobject.h"

#include <cwctype>
#include <map>

namespace {
struct ClassIndex {
  std::map<std::wstring, AcRxClass*> byName;
  std::map<std::wstring, AcRxClass*> byDxfName;
};
// Built on first use, so descriptors constructed during static initialisation find it ready.
ClassIndex& classIndex() {
  static ClassIndex index;
  return index;
}
}  // namespace

AcRxClass::AcRxClass(const ACHAR* name, AcRxClass* parent, const ACHAR* dxfName, AcRxPseudoConstructor create)
    : mName(name), mDxfName(dxfName ? dxfName : L""), mParent(parent), mCreate(create) {
  // A later class of the same name replaces the earlier entry.
  classIndex().byName[mName] = this;
  if (!mDxfName.empty()) classIndex().byDxfName[mDxfName] = this;
}

// A class counts as derived from itself.
bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
  for (const AcRxClass* c = this; c; c = c->mParent)
    if (c == other) return true;
  return false;
}

AcRxClass* acrxFindAcRxClass(const ACHAR* className) {
  if (!className) return nullptr;
  auto it = classIndex().byName.find(className);
  return it == classIndex().byName.end() ? nullptr : it->second;
}

AcRxClass* acrxFindAcRxClassByDxfName(const ACHAR* dxfName) {
  if (!dxfName) return nullptr;
  std::wstring key(dxfName);
  // Only the searched name is folded, so DXF names must be registered in upper case to be found.
  for (auto& ch : key) ch = static_cast<wchar_t>(std::towupper(ch));
  auto it = classIndex().byDxfName.find(key);
  return it == classIndex().byDxfName.end() ? nullptr : it->second;
}

AcRxClass* AcRxObject::desc() {
  static AcRxClass cls(L"AcRxObject", nullptr);
  return &cls;
}
// Registers the root class at start-up rather than at its first use.
static const AcRxClass* const AcRxObject_registered_ = AcRxObject::desc();
