// DXF fields of the database's own classes, in the group codes and order of
// the file format. Readers take what they know and pass over the rest, so
// files of other writers (and of older releases, without subclass markers) read.
#include <string>

#include "dbdict.h"
#include "dbents.h"
#include "dbsymtb.h"
#include "sim/dbimpl.h"
#include "dxfread.h"

namespace {
bool sameNoCase(const AcString& a, const ACHAR* b) { return a.compareNoCase(b) == 0; }

// Skips the rest of an application group "102 {NAME" ... "102 }".
void skipGroup(AcDbDxfFiler* filer) {
  resbuf rb;
  while (readItem(filer, rb))
    if (rb.restype == 102) return;
}

AcDbObject* peek(const AcDbObject* from, AcDbObjectId id) {
  AcDbDatabase* db = from->database();
  return db ? AcDbSystemInternals::impl(db).peek(id) : nullptr;
}

// Records not erased: what a table counts in its header.
int liveCount(const std::vector<AcDbObjectId>& ids) {
  int n = 0;
  for (const AcDbObjectId& id : ids)
    if (!id.isErased()) ++n;
  return n;
}
}  // namespace

// ---- objects -----------------------------------------------------------------

Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* filer) {
  resbuf rb;
  while (readItem(filer, rb)) {
    switch (rb.restype) {
      case 5:  // the handle: the object already has it
        break;
      case 102: {
        const std::wstring group = itemText(rb);
        if (group == L"{ACAD_REACTORS") {
          while (readItem(filer, rb) && rb.restype != 102)
            if (rb.restype == 330) addPersistentReactor(itemObjectId(rb));
        } else if (group == L"{ACAD_XDICTIONARY") {
          while (readItem(filer, rb) && rb.restype != 102)
            if (rb.restype == 360) mXDictionary = itemObjectId(rb);
        } else {
          skipGroup(filer);
        }
        break;
      }
      case 330:
        mOwner = itemObjectId(rb);
        break;
      default:
        filer->pushBackItem();
        return filer->filerStatus();
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* filer) const {
  filer->writeHandle(5, handle());
  bool reactors = false;
  for (const AcDbObjectId& id : mReactors) reactors = reactors || !id.isErased();
  if (reactors) {
    filer->writeString(102, L"{ACAD_REACTORS");
    for (const AcDbObjectId& id : mReactors)
      if (!id.isErased()) filer->writeObjectId(330, id);
    filer->writeString(102, L"}");
  }
  if (!mXDictionary.isNull() && !mXDictionary.isErased()) {
    filer->writeString(102, L"{ACAD_XDICTIONARY");
    filer->writeObjectId(360, mXDictionary);
    filer->writeString(102, L"}");
  }
  filer->writeObjectId(330, mOwner);
  return filer->filerStatus();
}

// ---- entities ------------------------------------------------------------------

Acad::ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbEntity");
  resbuf rb;
  while (readItem(filer, rb)) {
    switch (rb.restype) {
      case 8: {
        // By name: the layer table was read before any entity.
        const std::wstring name = itemText(rb);
        AcDbDatabase* db = filer->database();
        auto* table = db ? AcDbLayerTable::cast(AcDbSystemInternals::impl(db).peek(db->layerTableId())) : nullptr;
        AcDbObjectId id;
        if (table && table->getAt(name.c_str(), id) == Acad::eOk) setLayerDirect(id);
        else setLayerDirect(AcDbObjectId(), name);
        break;
      }
      case 6:
        mLinetype = itemText(rb);
        break;
      case 62:
        if (rb.resval.rint >= 0 && rb.resval.rint <= 257) mColorIndex = rb.resval.rint;
        break;
      // Properties not modelled here: paper space (the file's structure
      // says where the entity is), lineweight, scale, visibility, colours, styles.
      case 67: case 410: case 370: case 48: case 60: case 420: case 430: case 440:
      case 390: case 347: case 348: case 284: case 92: case 160: case 310: case 380:
        break;
      default:
        filer->pushBackItem();
        return filer->filerStatus();
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbObject::dxfOutFields(filer);
  filer->writeString(100, L"AcDbEntity");
  if (AcDbDatabase* db = database()) {
    AcDbObjectId owner = ownerId();
    auto* block = AcDbBlockTableRecord::cast(peek(this, owner));
    if (owner == db->paperSpaceId() || (block && block->isLayout() && owner != db->modelSpaceId()))
      filer->writeInt16(67, 1);
  }
  AcString name = layer();
  filer->writeString(8, name.isEmpty() ? L"0" : name.kwszPtr());
  if (!sameNoCase(mLinetype, L"BYLAYER")) filer->writeString(6, mLinetype);
  if (mColorIndex != 256) filer->writeInt16(62, mColorIndex);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLine::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbLine");
  resbuf rb;
  while (readItem(filer, rb)) {
    switch (rb.restype) {
      case 39:
        mThickness = rb.resval.rreal;
        break;
      case 10:
        mStart = itemPoint(rb);
        break;
      case 11:
        mEnd = itemPoint(rb);
        break;
      case 210: {
        AcGePoint3d n = itemPoint(rb);
        mNormal = AcGeVector3d(n.x, n.y, n.z);
        break;
      }
      default:
        break;
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLine::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbEntity::dxfOutFields(filer);
  filer->writeString(100, L"AcDbLine");
  if (mThickness != 0) filer->writeDouble(39, mThickness);
  filer->writePoint3d(10, mStart);
  filer->writePoint3d(11, mEnd);
  if (!(mNormal == AcGeVector3d::kZAxis)) filer->writeVector3d(210, mNormal);
  return filer->filerStatus();
}

// ---- symbol tables ----------------------------------------------------------------

Acad::ErrorStatus AcDbSymbolTable::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  // The record count (70) is the file's; the records themselves make the table.
  resbuf rb;
  while (readItem(filer, rb)) {
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbObject::dxfOutFields(filer);
  filer->writeString(100, L"AcDbSymbolTable");
  filer->writeInt16(70, static_cast<Adesk::Int16>(liveCount(mRecords)));
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbSymbolTableRecord");
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbObject::dxfOutFields(filer);
  filer->writeString(100, L"AcDbSymbolTableRecord");
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLayerTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbLayerTableRecord");
  resbuf rb;
  while (readItem(filer, rb)) {
    switch (rb.restype) {
      case 2:
        mName = itemText(rb);
        break;
      case 70:
        mFlags = rb.resval.rint;
        break;
      case 62:  // negative when the layer is off
        if (rb.resval.rint != 0) mColorIndex = rb.resval.rint;
        break;
      case 6:
        mLinetype = itemText(rb);
        break;
      case 290:
        mPlottable = rb.resval.rint != 0;
        break;
      case 370:
        mLineWeight = rb.resval.rint;
        break;
      default:
        break;
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLayerTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbSymbolTableRecord::dxfOutFields(filer);
  filer->writeString(100, L"AcDbLayerTableRecord");
  filer->writeString(2, mName);
  filer->writeInt16(70, mFlags);
  filer->writeInt16(62, mColorIndex);
  filer->writeString(6, mLinetype.isEmpty() ? L"Continuous" : mLinetype.kwszPtr());
  if (!mPlottable) filer->writeBool(290, false);
  filer->writeInt16(370, mLineWeight);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbRegAppTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbRegAppTableRecord");
  resbuf rb;
  while (readItem(filer, rb)) {
    if (rb.restype == 2) mName = itemText(rb);
    else if (rb.restype == 70) mFlags = rb.resval.rint;
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbRegAppTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbSymbolTableRecord::dxfOutFields(filer);
  filer->writeString(100, L"AcDbRegAppTableRecord");
  filer->writeString(2, mName);
  filer->writeInt16(70, mFlags);
  return filer->filerStatus();
}

// The record's part in the BLOCK_RECORD table; the block's BLOCK and ENDBLK
// records in the BLOCKS section are the drawing file's to write.
Acad::ErrorStatus AcDbBlockTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbBlockTableRecord");
  resbuf rb;
  while (readItem(filer, rb)) {
    switch (rb.restype) {
      case 2:
        mName = itemText(rb);
        break;
      case 340:
        mLayout = itemObjectId(rb);
        break;
      case 70:
        mInsertUnits = rb.resval.rint;
        break;
      case 280:
        mExplodable = rb.resval.rint != 0;
        break;
      case 281:
        mScalable = rb.resval.rint != 0;
        break;
      case 102:  // {BLKREFS ...}: the references are found from the inserts
        skipGroup(filer);
        break;
      default:
        break;
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbSymbolTableRecord::dxfOutFields(filer);
  filer->writeString(100, L"AcDbBlockTableRecord");
  filer->writeString(2, mName);
  filer->writeObjectId(340, mLayout.isErased() ? AcDbObjectId() : mLayout);
  filer->writeInt16(70, mInsertUnits);
  filer->writeInt16(280, mExplodable ? 1 : 0);
  filer->writeInt16(281, mScalable ? 1 : 0);
  return filer->filerStatus();
}

// ---- dictionaries ------------------------------------------------------------------

Acad::ErrorStatus AcDbDictionary::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  filer->atSubclassData(L"AcDbDictionary");
  resbuf rb;
  std::wstring key;
  bool haveKey = false;
  while (readItem(filer, rb)) {
    switch (rb.restype) {
      case 280:
        mHardOwner = rb.resval.rint != 0;
        break;
      case 281:
        mMerge = rb.resval.rint;
        break;
      case 3:
        key = itemText(rb);
        haveKey = true;
        break;
      case 350:
      case 360:
        if (haveKey) mEntries.emplace_back(AcString(key), itemObjectId(rb));
        haveKey = false;
        break;
      default:
        break;
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbDictionary::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbObject::dxfOutFields(filer);
  filer->writeString(100, L"AcDbDictionary");
  if (mHardOwner) filer->writeInt16(280, 1);
  filer->writeInt16(281, mMerge);
  for (const auto& [key, id] : mEntries) {
    if (id.isErased()) continue;
    filer->writeString(3, key);
    filer->writeObjectId(mHardOwner ? 360 : 350, id);
  }
  return filer->filerStatus();
}
