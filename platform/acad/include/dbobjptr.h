#pragma once
#include "dbmain.h"

// Holds one open of a database object and closes it when it goes out of
// scope, so every path out of a block closes what the block opened.
template <class T>
class AcDbObjectPointer {
 public:
  AcDbObjectPointer() = default;
  AcDbObjectPointer(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) { open(id, mode, openErased); }
  ~AcDbObjectPointer() { close(); }
  AcDbObjectPointer(const AcDbObjectPointer&) = delete;
  AcDbObjectPointer& operator=(const AcDbObjectPointer&) = delete;

  // Closes what is held, then opens id; the status is also kept in openStatus().
  Acad::ErrorStatus open(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
    close();
    mStatus = acdbOpenObject(mObject, id, mode, openErased);
    if (mStatus != Acad::eOk) mObject = nullptr;
    return mStatus;
  }
  // eOk while an object is held; the refusal of the last open otherwise
  // (eNullObjectPointer when nothing was opened or it was closed).
  Acad::ErrorStatus openStatus() const { return mStatus; }

  // Ends the open early; eOk when nothing is held.
  Acad::ErrorStatus close() {
    if (!mObject) return Acad::eOk;
    T* object = mObject;
    mObject = nullptr;
    mStatus = Acad::eNullObjectPointer;
    return object->close();
  }

  T* object() const { return mObject; }
  T* operator->() const { return mObject; }
  operator T*() const { return mObject; }

 private:
  T* mObject = nullptr;
  Acad::ErrorStatus mStatus = Acad::eNullObjectPointer;
};
