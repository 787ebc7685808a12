#pragma once
#include <functional>

#include "acarray.h"
#include "acexport.h"
#include "dbhandle.h"

class AcDbDatabase;
class AcDbStub;
class AcDbSystemInternals;
class AcRxClass;

// Session-wide reference to a database object. Two ids are equal when they
// name the same object; an id outlives its object and its database safely.
class ACDBCORE2D_PORT AcDbObjectId {
 public:
  AcDbObjectId() = default;
  static const AcDbObjectId kNull;

  bool isNull() const { return mStub == nullptr; }
  void setNull() { mStub = nullptr; }
  // Not null, and its database is still open.
  bool isValid() const;
  bool isErased() const;
  AcDbHandle handle() const;
  AcDbDatabase* database() const;
  // Class of the object, or nullptr when the id does not resolve to one.
  AcRxClass* objectClass() const;

  friend bool operator==(const AcDbObjectId&, const AcDbObjectId&) = default;
  friend bool operator<(const AcDbObjectId& a, const AcDbObjectId& b) {
    return std::less<const AcDbStub*>()(a.mStub, b.mStub);
  }

 private:
  friend class AcDbSystemInternals;
  explicit AcDbObjectId(AcDbStub* stub) : mStub(stub) {}
  AcDbStub* mStub = nullptr;
};

typedef AcArray<AcDbObjectId> AcDbObjectIdArray;
