#pragma once
#include <string>

#include "AdAChar.h"
#include "acadstrc.h"
#include "acexport.h"

class AcRxObject;
typedef AcRxObject* (*AcRxPseudoConstructor)();

// Run-time class description: name, parent, DXF name and a factory.
class ACDBCORE2D_PORT AcRxClass {
 public:
  AcRxClass(const ACHAR* name, AcRxClass* parent, const ACHAR* dxfName = nullptr,
            AcRxPseudoConstructor create = nullptr);
  AcRxClass(const AcRxClass&) = delete;
  AcRxClass& operator=(const AcRxClass&) = delete;

  const ACHAR* name() const { return mName.c_str(); }
  const ACHAR* dxfName() const { return mDxfName.empty() ? nullptr : mDxfName.c_str(); }
  AcRxClass* myParent() const { return mParent; }
  bool isDerivedFrom(const AcRxClass* other) const;
  // A new instance, or nullptr for an abstract class.
  AcRxObject* create() const { return mCreate ? mCreate() : nullptr; }

 private:
  std::wstring mName;
  std::wstring mDxfName;
  AcRxClass* mParent;
  AcRxPseudoConstructor mCreate;
};

// Class lookup by class name ("AcDbLine") and by DXF name ("LINE").
ACDBCORE2D_PORT AcRxClass* acrxFindAcRxClass(const ACHAR* className);
ACDBCORE2D_PORT AcRxClass* acrxFindAcRxClassByDxfName(const ACHAR* dxfName);

#define ACRX_DECLARE_MEMBERS(CLASS)                        \
  static AcRxClass* desc();                                \
  static CLASS* cast(const AcRxObject* inPtr) {            \
    return (inPtr && inPtr->isKindOf(CLASS::desc()))       \
               ? static_cast<CLASS*>(const_cast<AcRxObject*>(inPtr)) \
               : nullptr;                                  \
  }                                                        \
  AcRxClass* isA() const override { return CLASS::desc(); }

// Class descriptions are made on first use, so definition order across
// libraries does not matter; the registrar makes them known at load time.
#define ACRX_DEFINE_MEMBERS_WITH(CLASS, PARENT, DXFNAME, CREATE)                     \
  AcRxClass* CLASS::desc() {                                                        \
    static AcRxClass cls(ACRX_T(#CLASS), PARENT::desc(), DXFNAME, CREATE);           \
    return &cls;                                                                    \
  }                                                                                 \
  static const AcRxClass* const CLASS##_registered_ = CLASS::desc();

#define ACRX_NO_CONS_DEFINE_MEMBERS(CLASS, PARENT) ACRX_DEFINE_MEMBERS_WITH(CLASS, PARENT, nullptr, nullptr)
#define ACRX_CONS_DEFINE_MEMBERS(CLASS, PARENT) \
  ACRX_DEFINE_MEMBERS_WITH(CLASS, PARENT, nullptr, []() -> AcRxObject* { return new CLASS; })
#define ACRX_DXF_DEFINE_MEMBERS(CLASS, PARENT, DXFNAME) \
  ACRX_DEFINE_MEMBERS_WITH(CLASS, PARENT, DXFNAME, []() -> AcRxObject* { return new CLASS; })

class ACDBCORE2D_PORT AcRxObject {
 public:
  virtual ~AcRxObject() = default;
  static AcRxClass* desc();
  static AcRxObject* cast(const AcRxObject* p) { return const_cast<AcRxObject*>(p); }
  virtual AcRxClass* isA() const { return desc(); }
  bool isKindOf(const AcRxClass* cls) const { return isA()->isDerivedFrom(cls); }
};

// The system registry of run-time objects ("AcEditor", ...).
class ACDBCORE2D_PORT AcRxDictionary : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcRxDictionary);
  virtual AcRxObject* at(const ACHAR* key) const = 0;
  // Stores obj under key; returns the object it replaces. The dictionary does not own it.
  virtual AcRxObject* atPut(const ACHAR* key, AcRxObject* obj) = 0;
  virtual AcRxObject* remove(const ACHAR* key) = 0;
};
ACDBCORE2D_PORT AcRxDictionary* acrxSysRegistry();

#define ACRX_EDITOR ACRX_T("AcEditor")
