#include "dxf/rawobjects.h"

#include <algorithm>

#include "dxf/filer.h"
#include "dxf/typedtags.h"

namespace dxf {

ACRX_CONS_DEFINE_MEMBERS(DxfRawObject, AcDbObject)
ACRX_CONS_DEFINE_MEMBERS(DxfRawEntity, AcDbEntity)

namespace {
// The tags go out as read; only our own filer can carry them.
Acad::ErrorStatus writeTags(AcDbDxfFiler* filer, const RawData& raw, const AcDbObject* obj, const AcDbEntity* entity) {
  auto* out = dynamic_cast<WriteFiler*>(filer);
  if (!out) return Acad::eNotApplicable;
  const TagSpan& tags = raw.tags;
  // One read without a handle took one from the seed: written, it is the object's
  // from then on, and the next read neither takes another nor moves the object.
  const int handleCode = raw.type == "DIMSTYLE" ? 105 : 5;
  if (std::none_of(tags.begin(), tags.end(), [&](const Tag& t) { return t.code == handleCode; }) &&
      !obj->objectId().handle().isNull())
    out->writeHandle(handleCode, obj->objectId().handle());
  bool layerSeen = false;
  for (const Tag& t : tags) {
    if (entity && t.code == 8 && !layerSeen) {
      layerSeen = true;
      if (const AcString* now = out->layerNameOf(entity); now && !now->isEmpty()) {
        std::wstring& read = out->scratch();
        decodeText(tags.value(t), read);
        if (now->str() != read) {
          out->writeText(8, encodeText(now->str()));
          continue;
        }
      }
    }
    out->writeRaw(*tags.file, t);
  }
  return Acad::eOk;
}
}  // namespace

// No class derives from the raw ones: the object's own class tells.
const RawData* rawDataOf(const AcDbObject* obj) {
  static const AcRxClass* const rawEntity = DxfRawEntity::desc();
  static const AcRxClass* const rawObject = DxfRawObject::desc();
  if (!obj) return nullptr;
  const AcRxClass* cls = obj->isA();
  if (cls == rawEntity) return &static_cast<const DxfRawEntity*>(obj)->raw();
  if (cls == rawObject) return &static_cast<const DxfRawObject*>(obj)->raw();
  return nullptr;
}

Acad::ErrorStatus DxfRawObject::dxfInFields(AcDbDxfFiler* filer) { return AcDbObject::dxfInFields(filer); }

Acad::ErrorStatus DxfRawObject::dxfOutFields(AcDbDxfFiler* filer) const { return writeTags(filer, mRaw, this, nullptr); }

Acad::ErrorStatus DxfRawEntity::dxfInFields(AcDbDxfFiler* filer) { return AcDbEntity::dxfInFields(filer); }

Acad::ErrorStatus DxfRawEntity::dxfOutFields(AcDbDxfFiler* filer) const { return writeTags(filer, mRaw, this, this); }

}  // namespace dxf
