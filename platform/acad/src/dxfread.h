#pragma once
// Platform-internal: the small steps every dxfInFields takes through a filer.
#include "acutads.h"
#include "dbfiler.h"
#include "dbmain.h"
#include "gept3d.h"

#include <string>

// The text of a string item; empty for none.
inline std::wstring itemText(const resbuf& rb) { return rb.resval.rstring ? rb.resval.rstring : L""; }

// The object id of a reference item.
inline AcDbObjectId itemObjectId(const resbuf& rb) {
  AcDbObjectId id;
  acdbGetObjectId(id, rb.resval.rlname);
  return id;
}

// The point of a point item.
inline AcGePoint3d itemPoint(const resbuf& rb) { return {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]}; }

// The next item; false at the end of the object's items.
inline bool readItem(AcDbDxfFiler* filer, resbuf& rb) { return filer->readItem(&rb) == Acad::eOk; }

// Hands take the items of one subclass, up to the next subclass marker (left unread).
template <class Fn>
void readSubclass(AcDbDxfFiler* filer, Fn take) {
  resbuf rb;
  while (readItem(filer, rb)) {
    if (rb.restype == 100) {
      filer->pushBackItem();
      return;
    }
    take(rb);
  }
}
