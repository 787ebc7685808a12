#pragma once
// Platform-internal: reading an object for the moment, also while its caller
// holds it open for write (the platform then looks at it in place).
#include "sim/dbimpl.h"

class ReadAccess {
 public:
  explicit ReadAccess(AcDbObjectId id) {
    mStatus = acdbOpenAcDbObject(mObj, id, AcDb::kForRead);
    if (mStatus == Acad::eWasOpenedForWrite && id.database()) {
      mObj = AcDbSystemInternals::impl(id.database()).peek(id);
      mStatus = mObj ? Acad::eOk : Acad::eNullObjectPointer;
    } else {
      mOpened = mStatus == Acad::eOk;
    }
  }
  ~ReadAccess() {
    if (mOpened) mObj->close();
  }
  ReadAccess(const ReadAccess&) = delete;
  ReadAccess& operator=(const ReadAccess&) = delete;
  AcDbObject* get() const { return mStatus == Acad::eOk ? mObj : nullptr; }

 private:
  AcDbObject* mObj = nullptr;
  Acad::ErrorStatus mStatus;
  bool mOpened = false;
};
