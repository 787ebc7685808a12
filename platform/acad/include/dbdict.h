#pragma once
#include <utility>
#include <vector>

#include "acexport.h"
#include "dbmain.h"

// Named entries of object ids, in insertion order, names compared without regard to case.
class ACDBCORE2D_PORT AcDbDictionary : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDictionary);

  Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id) const;
  bool has(const ACHAR* name) const;
  Adesk::UInt32 numEntries() const { return static_cast<Adesk::UInt32>(mEntries.size()); }
  // Adds or replaces an entry; a new object joins the database owned by this dictionary.
  Acad::ErrorStatus setAt(const ACHAR* name, AcDbObject* newValue, AcDbObjectId& newId);
  Acad::ErrorStatus remove(const ACHAR* name);
  bool isHardOwner() const { return mHardOwner; }
  void setHardOwner(bool hard) { mHardOwner = hard; }
  Adesk::Int16 mergeStyle() const { return mMerge; }

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  friend class AcDbSystemInternals;
  std::vector<std::pair<AcString, AcDbObjectId>> mEntries;
  bool mHardOwner = false;
  Adesk::Int16 mMerge = 1;
};
