#include "dxf/rawobjects.h"

#include "dxf/filer.h"
#include "dxf/typedtags.h"

namespace dxf {

ACRX_CONS_DEFINE_MEMBERS(DxfRawObject, AcDbObject)
ACRX_CONS_DEFINE_MEMBERS(DxfRawEntity, AcDbEntity)

namespace {
// The tags go out as read; only our own filer can carry them.
Acad::ErrorStatus writeTags(AcDbDxfFiler* filer, const TagSpan& tags, const AcDbEntity* entity) {
  auto* out = dynamic_cast<WriteFiler*>(filer);
  if (!out) return Acad::eNotApplicable;
  bool layerSeen = false;
  for (const Tag& t : tags) {
    if (entity && t.code == 8 && !layerSeen) {
      layerSeen = true;
      AcString now = entity->layer();
      if (!now.isEmpty() && now.str() != decodeText(tags.value(t))) {
        out->writeText(8, encodeText(now.str()));
        continue;
      }
    }
    out->writeRaw(*tags.file, t);
  }
  return Acad::eOk;
}
}  // namespace

const RawData* rawDataOf(const AcDbObject* obj) {
  if (auto* o = DxfRawObject::cast(obj)) return &o->raw();
  if (auto* e = DxfRawEntity::cast(obj)) return &e->raw();
  return nullptr;
}

Acad::ErrorStatus DxfRawObject::dxfInFields(AcDbDxfFiler* filer) { return AcDbObject::dxfInFields(filer); }

Acad::ErrorStatus DxfRawObject::dxfOutFields(AcDbDxfFiler* filer) const { return writeTags(filer, mRaw.tags, nullptr); }

Acad::ErrorStatus DxfRawEntity::dxfInFields(AcDbDxfFiler* filer) { return AcDbEntity::dxfInFields(filer); }

Acad::ErrorStatus DxfRawEntity::dxfOutFields(AcDbDxfFiler* filer) const { return writeTags(filer, mRaw.tags, this); }

}  // namespace dxf
