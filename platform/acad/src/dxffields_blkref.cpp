// DXF fields of block references (INSERT), declared once (referenceFields).
// The rotation is in degrees in files.
#include <cmath>
#include <string>
#include <type_traits>

#include "dbblkref.h"
#include "dbsymtb.h"
#include "sim/dbimpl.h"
#include "dxfread.h"

namespace {
using namespace dxffields;

bool isOne(const double& v) { return v == 1; }

// AcDbBlockReference: 66 attributes follow (written when they do; read from
// the records after it), 2 the block by name (the block table is read before
// any entity; a name that names no block is kept to be written back),
// 10 position, 41-43 scale (left out when 1), 50 rotation in degrees (left
// out when 0, and by tables, whose direction carries it), 210 normal (left
// out along +Z); columns and rows of a minsert are passed over.
auto referenceFields(auto& ref, auto& block, auto& blockName, auto& followed, auto& position, auto& scale,
                     auto& rotation, auto& normal, bool withRotation) {
  auto readBlock = [&](const resbuf& rb, AcDbDxfFiler* filer) {
    if constexpr (!std::is_const_v<std::remove_reference_t<decltype(block)>>) {  // bound for reading
      const ACHAR* name = rb.resval.rstring ? rb.resval.rstring : L"";
      AcDbDatabase* db = filer->database();
      auto* table = db ? AcDbBlockTable::cast(AcDbSystemInternals::impl(db).peek(db->blockTableId())) : nullptr;
      AcDbObjectId id;
      if (table && table->getAt(name, id) == Acad::eOk) {
        block = id;
        blockName = AcString();
      } else {
        block = AcDbObjectId();
        blockName = name;
      }
    }
  };
  auto writeBlock = [&ref, &block, &blockName](AcDbDxfFiler* filer) {
    const AcString* name = &blockName;
    if (AcDbDatabase* db = ref.database(); db && !block.isNull())
      if (auto* rec = AcDbBlockTableRecord::cast(AcDbSystemInternals::impl(db).peek(block))) name = &rec->name();
    filer->writeString(2, name->kwszPtr());
  };
  auto readRotation = [&](const resbuf& rb, AcDbDxfFiler*) {
    if constexpr (!std::is_const_v<std::remove_reference_t<decltype(rotation)>>) rotation = rb.resval.rreal * M_PI / 180.0;
  };
  auto writeRotation = [&rotation, withRotation](AcDbDxfFiler* filer) {
    if (withRotation && rotation != 0) filer->writeDouble(50, rotation * 180.0 / M_PI);
  };
  return std::tuple{
      custom(66, [](const resbuf&, AcDbDxfFiler*) {},
             [&followed](AcDbDxfFiler* filer) {
               if (followed) filer->writeInt16(66, 1);
             }),
      custom(2, readBlock, writeBlock),
      field(10, position),
      field(41, scale.sx).leavingOut(isOne),
      field(42, scale.sy).leavingOut(isOne),
      field(43, scale.sz).leavingOut(isOne),
      custom(50, readRotation, writeRotation),
      field(210, normal).leavingOut([](const AcGeVector3d& n) { return n == AcGeVector3d::kZAxis; }),
  };
}
}  // namespace

Acad::ErrorStatus AcDbBlockReference::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  return readFields(filer, L"AcDbBlockReference",
                    referenceFields(*this, mBlock, mBlockName, mAttributesFollow, mPosition, mScale, mRotation,
                                    mNormal, true));
}

Acad::ErrorStatus AcDbBlockReference::dxfOutFields(AcDbDxfFiler* filer) const {
  return dxfOutReferenceFields(filer, true);
}

Acad::ErrorStatus AcDbBlockReference::dxfOutReferenceFields(AcDbDxfFiler* filer, bool withRotation) const {
  AcDbEntity::dxfOutFields(filer);
  return writeFields(filer, L"AcDbBlockReference",
                     referenceFields(*this, mBlock, mBlockName, mAttributesFollow, mPosition, mScale, mRotation,
                                     mNormal, withRotation));
}
