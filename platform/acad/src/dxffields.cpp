// DXF fields of the database's own classes, in the group codes and order of
// the file format. Readers take what they know and pass over the rest, so
// files of other writers (and of older releases, without subclass markers) read.
//
// Entities, lines and the records of the layer, application and block tables
// declare their group codes once (dxffields tables, dxfread.h). Objects (their
// application groups 102), symbol tables (a count) and dictionaries (key and
// entry pairs) are irregular and keep their code.
#include <string>
#include <type_traits>

#include "dbdict.h"
#include "dbents.h"
#include "dbsymtb.h"
#include "sim/dbimpl.h"
#include "dxfread.h"

namespace {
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

namespace {
using namespace dxffields;

// AcDbEntity: 67 in paper space (written so, read from where the entity
// stands), 8 layer (by name: the layer table is read before any entity),
// 6 linetype (left out when BYLAYER), 62 colour (0-257; left out when 256,
// ByLayer); properties not modelled here are passed over. Any other code
// begins the next subclass.
auto entityFields(auto& entity, auto& linetype, auto& color) {
  auto paperSpace = [&entity](AcDbDxfFiler* filer) {
    AcDbDatabase* db = entity.database();
    if (!db) return;
    AcDbObjectId owner = entity.ownerId();
    auto* block = AcDbBlockTableRecord::cast(peek(&entity, owner));
    if (owner == db->paperSpaceId() || (block && block->isLayout() && owner != db->modelSpaceId()))
      filer->writeInt16(67, 1);
  };
  auto readLayer = [&](const resbuf& rb, AcDbDxfFiler* filer) {
    if constexpr (!std::is_const_v<std::remove_reference_t<decltype(entity)>>) {  // bound for reading
      const ACHAR* name = rb.resval.rstring ? rb.resval.rstring : L"";
      AcDbDatabase* db = filer->database();
      auto* table = db ? AcDbLayerTable::cast(AcDbSystemInternals::impl(db).peek(db->layerTableId())) : nullptr;
      AcDbObjectId id;
      if (table && table->getAt(name, id) == Acad::eOk) AcDbSystemInternals::setLayerDirect(&entity, id);
      else AcDbSystemInternals::setLayerDirect(&entity, AcDbObjectId(), name);
    }
  };
  auto writeLayer = [&entity](AcDbDxfFiler* filer) {
    // The layer's own name, not a copy of it.
    const AcDbObjectId layer = entity.layerId();
    const AcString* name = &AcDbSystemInternals::pendingLayerName(&entity);
    static const AcString none;
    if (!layer.isNull()) {
      auto* rec = AcDbLayerTableRecord::cast(layer.database() ? AcDbSystemInternals::impl(layer.database()).peek(layer)
                                                              : nullptr);
      name = rec ? &rec->name() : &none;
    }
    filer->writeString(8, name->isEmpty() ? L"0" : name->kwszPtr());
  };
  return std::tuple{
      custom(67, [](const resbuf&, AcDbDxfFiler*) {}, paperSpace),
      custom(8, readLayer, writeLayer),
      field(6, linetype).leavingOut([](const AcString& t) { return t == L"BYLAYER" || t.compareNoCase(L"BYLAYER") == 0; }),
      field(62, color)
          .taking([](const Adesk::Int16& c) { return c >= 0 && c <= 257; })
          .leavingOut([](const Adesk::Int16& c) { return c == 256; }),
      PassedOver<410, 370, 48, 60, 420, 430, 440, 390, 347, 348, 284, 92, 160, 310, 380>{},
  };
}

// AcDbLine: 39 thickness (left out when 0), 10 start, 11 end, 210 normal (left out along +Z).
auto lineFields(auto& thickness, auto& start, auto& end, auto& normal) {
  return std::tuple{
      field(39, thickness).leavingOut([](const double& t) { return t == 0; }),
      field(10, start),
      field(11, end),
      field(210, normal).leavingOut([](const AcGeVector3d& n) { return n == AcGeVector3d::kZAxis; }),
  };
}
}  // namespace

Acad::ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  return readFields(filer, L"AcDbEntity", entityFields(*this, mLinetype, mColorIndex), Unknown::kEndsSubclass);
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbObject::dxfOutFields(filer);
  return writeFields(filer, L"AcDbEntity", entityFields(*this, mLinetype, mColorIndex));
}

Acad::ErrorStatus AcDbLine::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  return readFields(filer, L"AcDbLine", lineFields(mThickness, mStart, mEnd, mNormal));
}

Acad::ErrorStatus AcDbLine::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbEntity::dxfOutFields(filer);
  return writeFields(filer, L"AcDbLine", lineFields(mThickness, mStart, mEnd, mNormal));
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

namespace {
// AcDbLayerTableRecord: 2 name, 70 flags, 62 colour (negative when off; a 0
// read is not taken), 6 linetype (Continuous when none), 290 plottable
// (written only when not), 370 lineweight.
auto layerFields(auto& name, auto& flags, auto& color, auto& linetype, auto& plottable, auto& lineWeight) {
  return std::tuple{
      field(2, name),
      field(70, flags),
      field(62, color).taking([](const Adesk::Int16& c) { return c != 0; }),
      field(6, linetype).writing([](const AcString& t) { return t.isEmpty() ? AcString(L"Continuous") : t; }),
      field(290, plottable).leavingOut([](const bool& p) { return p; }),
      field(370, lineWeight),
  };
}

// AcDbRegAppTableRecord: 2 name, 70 flags.
auto regAppFields(auto& name, auto& flags) { return std::tuple{field(2, name), field(70, flags)}; }

// AcDbBlockTableRecord: 2 name, 340 layout (none once erased), 70 insert
// units, 280 explodable, 281 scalable; {BLKREFS ...} is passed over, the
// references are found from the inserts. The block's BLOCK and ENDBLK
// records in the BLOCKS section are the drawing file's to write.
auto blockRecordFields(auto& name, auto& layout, auto& insertUnits, auto& explodable, auto& scalable) {
  return std::tuple{
      field(2, name),
      field(340, layout).writing([](const AcDbObjectId& id) { return id.isErased() ? AcDbObjectId() : id; }),
      field(70, insertUnits),
      field(280, explodable),
      field(281, scalable),
      custom(102, [](const resbuf&, AcDbDxfFiler* filer) { skipGroup(filer); }, readOnly()),
  };
}
}  // namespace

Acad::ErrorStatus AcDbLayerTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  return readFields(filer, L"AcDbLayerTableRecord",
                    layerFields(mName, mFlags, mColorIndex, mLinetype, mPlottable, mLineWeight));
}

Acad::ErrorStatus AcDbLayerTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbSymbolTableRecord::dxfOutFields(filer);
  return writeFields(filer, L"AcDbLayerTableRecord",
                     layerFields(mName, mFlags, mColorIndex, mLinetype, mPlottable, mLineWeight));
}

Acad::ErrorStatus AcDbRegAppTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  return readFields(filer, L"AcDbRegAppTableRecord", regAppFields(mName, mFlags));
}

Acad::ErrorStatus AcDbRegAppTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbSymbolTableRecord::dxfOutFields(filer);
  return writeFields(filer, L"AcDbRegAppTableRecord", regAppFields(mName, mFlags));
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  return readFields(filer, L"AcDbBlockTableRecord",
                    blockRecordFields(mName, mLayout, mInsertUnits, mExplodable, mScalable));
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  AcDbSymbolTableRecord::dxfOutFields(filer);
  return writeFields(filer, L"AcDbBlockTableRecord",
                     blockRecordFields(mName, mLayout, mInsertUnits, mExplodable, mScalable));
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
