// DXF fields of block references (INSERT). The rotation is in degrees in files.
#include <cmath>
#include <string>

#include "dbblkref.h"
#include "dbsymtb.h"
#include "sim/dbimpl.h"
#include "dxfread.h"

Acad::ErrorStatus AcDbBlockReference::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbBlockReference");
  resbuf rb;
  while (readItem(filer, rb)) {
    switch (rb.restype) {
      case 2: {
        // The block table is read before any entity.
        const std::wstring name = rb.resval.rstring ? rb.resval.rstring : L"";
        AcDbDatabase* db = filer->database();
        auto* table = db ? AcDbBlockTable::cast(AcDbSystemInternals::impl(db).peek(db->blockTableId())) : nullptr;
        AcDbObjectId id;
        if (table && table->getAt(name.c_str(), id) == Acad::eOk) {
          mBlock = id;
          mBlockName = AcString();
        } else {
          mBlock = AcDbObjectId();
          mBlockName = name.c_str();
        }
        break;
      }
      case 10:
        mPosition = itemPoint(rb);
        break;
      case 41:
        mScale.sx = rb.resval.rreal;
        break;
      case 42:
        mScale.sy = rb.resval.rreal;
        break;
      case 43:
        mScale.sz = rb.resval.rreal;
        break;
      case 50:
        mRotation = rb.resval.rreal * M_PI / 180.0;
        break;
      case 210: {
        const AcGePoint3d n = itemPoint(rb);
        mNormal = AcGeVector3d(n.x, n.y, n.z);
        break;
      }
      default:  // 66 (the attributes' own records say it), columns and rows of a minsert
        break;
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockReference::dxfOutFields(AcDbDxfFiler* filer) const {
  return dxfOutReferenceFields(filer, true);
}

Acad::ErrorStatus AcDbBlockReference::dxfOutReferenceFields(AcDbDxfFiler* filer, bool withRotation) const {
  AcDbEntity::dxfOutFields(filer);
  filer->writeString(100, L"AcDbBlockReference");
  if (mAttributesFollow) filer->writeInt16(66, 1);
  AcString name = mBlockName;
  if (AcDbDatabase* db = database(); db && !mBlock.isNull())
    if (auto* block = AcDbBlockTableRecord::cast(AcDbSystemInternals::impl(db).peek(mBlock))) name = block->name();
  filer->writeString(2, name);
  filer->writePoint3d(10, mPosition);
  if (mScale.sx != 1) filer->writeDouble(41, mScale.sx);
  if (mScale.sy != 1) filer->writeDouble(42, mScale.sy);
  if (mScale.sz != 1) filer->writeDouble(43, mScale.sz);
  if (withRotation && mRotation != 0) filer->writeDouble(50, mRotation * 180.0 / M_PI);
  if (!(mNormal == AcGeVector3d::kZAxis)) filer->writeVector3d(210, mNormal);
  return filer->filerStatus();
}
