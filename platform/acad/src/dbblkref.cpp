// Block references: placement of a block's entities, their extents, LIST.
#include "dbblkref.h"

#include <cmath>

#include "acutads.h"
#include "dbents.h"
#include "dbsymtb.h"
#include "sim/dbimpl.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, L"INSERT")

// ---- matrices -----------------------------------------------------------------

AcGeMatrix3d::AcGeMatrix3d() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
}

const AcGeMatrix3d AcGeMatrix3d::kIdentity;

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& right) const {
  AcGeMatrix3d m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += entry[r][k] * right.entry[k][c];
      m.entry[r][c] = sum;
    }
  return m;
}

AcGePoint3d AcGeMatrix3d::operator*(const AcGePoint3d& p) const {
  const double v[3] = {p.x, p.y, p.z};
  double out[3];
  for (int r = 0; r < 3; ++r) out[r] = entry[r][0] * v[0] + entry[r][1] * v[1] + entry[r][2] * v[2] + entry[r][3];
  return {out[0], out[1], out[2]};
}

namespace {

AcGeVector3d cross(const AcGeVector3d& a, const AcGeVector3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

AcGeVector3d unit(const AcGeVector3d& v) {
  const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return n == 0 ? v : AcGeVector3d(v.x / n, v.y / n, v.z / n);
}

// The entity's coordinate system of a normal (the arbitrary axis algorithm of
// drawing files): the position and rotation of a reference are given in it.
AcGeMatrix3d ocsToWorld(const AcGeVector3d& normal) {
  const AcGeVector3d n = unit(normal);
  const double limit = 1.0 / 64.0;
  const AcGeVector3d ax =
      unit(std::fabs(n.x) < limit && std::fabs(n.y) < limit ? cross(AcGeVector3d::kYAxis, n) : cross(AcGeVector3d::kZAxis, n));
  const AcGeVector3d ay = unit(cross(n, ax));
  AcGeMatrix3d m;
  const AcGeVector3d axes[3] = {ax, ay, n};
  for (int c = 0; c < 3; ++c) {
    m.entry[0][c] = axes[c].x;
    m.entry[1][c] = axes[c].y;
    m.entry[2][c] = axes[c].z;
  }
  return m;
}

AcDbObject* peekIn(const AcDbObject* from, AcDbObjectId id) {
  AcDbDatabase* db = from->database();
  return db && !id.isNull() ? db->impl().peek(id) : nullptr;
}

// Nested definitions deeper than this are a cycle a file brought in.
constexpr int kMaxNesting = 64;

void addBlock(const AcDbObject* from, AcDbObjectId blockId, const AcGeMatrix3d& m, AcDbExtents& out, int depth) {
  auto* block = AcDbBlockTableRecord::cast(peekIn(from, blockId));
  if (!block || depth > kMaxNesting) return;
  for (const AcDbObjectId& id : block->entityIds()) {
    if (id.isErased()) continue;
    auto* ent = AcDbEntity::cast(peekIn(from, id));
    if (!ent) continue;
    if (auto* ref = AcDbBlockReference::cast(ent)) {
      addBlock(from, ref->blockTableRecord(), m * ref->blockTransform(), out, depth + 1);
    } else if (auto* line = AcDbLine::cast(ent)) {
      out.addPoint(m * line->startPoint());
      out.addPoint(m * line->endPoint());
    } else {
      // Other entities by the corners of their box.
      AcDbExtents box;
      if (ent->getGeomExtents(box) != Acad::eOk) continue;
      const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
      for (int corner = 0; corner < 8; ++corner)
        out.addPoint(m * AcGePoint3d(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z));
    }
  }
}

}  // namespace

// ---- references -----------------------------------------------------------------

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id) {
  if (id.isNull()) return Acad::eNullObjectId;
  if (id.objectClass() && id.objectClass() != AcDbBlockTableRecord::desc()) return Acad::eNotThatKindOfClass;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mBlock = id;
  mBlockName = AcString();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& position) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mPosition = position;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& scale) {
  if (scale.sx == 0 || scale.sy == 0 || scale.sz == 0) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mScale = scale;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setRotation(double radians) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mRotation = radians;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& normal) {
  if (normal == AcGeVector3d()) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mNormal = unit(normal);
  return Acad::eOk;
}

AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  AcGePoint3d origin;
  if (auto* block = AcDbBlockTableRecord::cast(peekIn(this, mBlock))) origin = block->origin();
  AcGeMatrix3d toOrigin, scale, rotate, place;
  toOrigin.entry[0][3] = -origin.x;
  toOrigin.entry[1][3] = -origin.y;
  toOrigin.entry[2][3] = -origin.z;
  scale.entry[0][0] = mScale.sx;
  scale.entry[1][1] = mScale.sy;
  scale.entry[2][2] = mScale.sz;
  const double c = std::cos(mRotation), s = std::sin(mRotation);
  rotate.entry[0][0] = c;
  rotate.entry[0][1] = -s;
  rotate.entry[1][0] = s;
  rotate.entry[1][1] = c;
  place.entry[0][3] = mPosition.x;
  place.entry[1][3] = mPosition.y;
  place.entry[2][3] = mPosition.z;
  const AcGeMatrix3d inPlane = place * rotate * scale * toOrigin;
  return mNormal == AcGeVector3d::kZAxis ? inPlane : ocsToWorld(mNormal) * inPlane;
}

Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  addBlock(this, mBlock, blockTransform(), extents, 0);
  return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

void AcDbBlockReference::list() const {
  AcString name = mBlockName;
  if (auto* block = AcDbBlockTableRecord::cast(peekIn(this, mBlock))) name = block->name();
  double angle = std::fmod(mRotation * 180.0 / M_PI, 360.0);
  if (angle < 0) angle += 360.0;
  acutPrintf(L"\n                  Block Name: \"%s\"", name.kwszPtr());
  acutPrintf(L"\n                at point, X=%9.4f  Y=%9.4f  Z=%9.4f", mPosition.x, mPosition.y, mPosition.z);
  acutPrintf(L"\n          X scale factor: %9.4f", mScale.sx);
  acutPrintf(L"\n          Y scale factor: %9.4f", mScale.sy);
  acutPrintf(L"\n          rotation angle: %g", angle);
  acutPrintf(L"\n          Z scale factor: %9.4f", mScale.sz);
}
