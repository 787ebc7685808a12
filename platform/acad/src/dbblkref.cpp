// Block references: placement of a block's entities, their extents, LIST.
#include "dbblkref.h"

#include <cmath>

#include "acutads.h"
#include "dbents.h"
#include "dbsymtb.h"
#include "geometry.h"
#include "sim/dbimpl.h"

using namespace sim::acad::geom;

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, L"INSERT")

// ---- matrices -----------------------------------------------------------------

AcGeMatrix3d::AcGeMatrix3d() {
  // Starting as identity matters to the code below, which fills in just the entries that differ
  // from it.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
}

const AcGeMatrix3d AcGeMatrix3d::kIdentity;

// Points are column vectors, so in a * b the right-hand matrix acts first.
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

// The fourth column adds the translation. The bottom row is not read, so the matrix is taken as
// affine.
AcGePoint3d AcGeMatrix3d::operator*(const AcGePoint3d& p) const {
  const double v[3] = {p.x, p.y, p.z};
  double out[3];
  for (int r = 0; r < 3; ++r) out[r] = entry[r][0] * v[0] + entry[r][1] * v[1] + entry[r][2] * v[2] + entry[r][3];
  return {out[0], out[1], out[2]};
}

// A direction has no place, so the translation column is left out; transformBy relies on this when
// it turns axes and normals.
AcGeVector3d AcGeMatrix3d::operator*(const AcGeVector3d& v) const {
  return {entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
          entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
          entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z};
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& offset) {
  AcGeMatrix3d m;
  m.entry[0][3] = offset.x;
  m.entry[1][3] = offset.y;
  m.entry[2][3] = offset.z;
  return m;
}

namespace {
// The linear part given, the translation that keeps center in place.
AcGeMatrix3d aboutCenter(AcGeMatrix3d m, const AcGePoint3d& center) {
  // The translation is center minus its image. Scaling by 2 about (3,0,0) moves the center to 6,
  // so -3 is added and 3 maps to 6 - 3 = 3.
  const AcGeVector3d moved = m * (center - AcGePoint3d::kOrigin);
  m.entry[0][3] = center.x - moved.x;
  m.entry[1][3] = center.y - moved.y;
  m.entry[2][3] = center.z - moved.z;
  return m;
}
}  // namespace

AcGeMatrix3d AcGeMatrix3d::rotation(double radians, const AcGeVector3d& axis, const AcGePoint3d& center) {
  const AcGeVector3d u = unit(axis);
  // Without a direction there is nothing to turn about, and the result is the identity.
  if (u == AcGeVector3d()) return AcGeMatrix3d();
  const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
  AcGeMatrix3d m;
  // Rodrigues' formula, for a unit axis. About Z by 90 degrees it leaves c = 0 and s = 1, so
  // entry[1][0] is 1 and X turns into Y.
  m.entry[0][0] = t * u.x * u.x + c;
  m.entry[0][1] = t * u.x * u.y - s * u.z;
  m.entry[0][2] = t * u.x * u.z + s * u.y;
  m.entry[1][0] = t * u.x * u.y + s * u.z;
  m.entry[1][1] = t * u.y * u.y + c;
  m.entry[1][2] = t * u.y * u.z - s * u.x;
  m.entry[2][0] = t * u.x * u.z - s * u.y;
  m.entry[2][1] = t * u.y * u.z + s * u.x;
  m.entry[2][2] = t * u.z * u.z + c;
  return aboutCenter(m, center);
}

AcGeMatrix3d AcGeMatrix3d::scaling(double factor, const AcGePoint3d& center) {
  AcGeMatrix3d m;
  for (int i = 0; i < 3; ++i) m.entry[i][i] = factor;
  return aboutCenter(m, center);
}

namespace {
AcGeVector3d column(const AcGeMatrix3d& m, int c) { return {m.entry[0][c], m.entry[1][c], m.entry[2][c]}; }
}  // namespace

// Inverts the linear part through its adjugate and then derives the translation. A singular matrix
// yields the identity, with no other sign to the caller.
AcGeMatrix3d AcGeMatrix3d::inverse() const {
  const double(&a)[4][4] = entry;
  // Cofactors of the linear part, transposed: the adjugate.
  double adj[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // Taking the indices cyclically builds the cofactor signs in: adj[0][1] comes out as a21*a02
      // - a22*a01, already negated.
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      adj[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
    }
  const double det = a[0][0] * adj[0][0] + a[0][1] * adj[1][0] + a[0][2] * adj[2][0];
  // Singular relative to the size of the columns, so that the test does not depend on the scale.
  const double bound = length(column(*this, 0)) * length(column(*this, 1)) * length(column(*this, 2));
  // The determinant cannot exceed the product of the column lengths in size, so their ratio
  // measures flatness at any scale. The negated comparison also sends NaN down this path.
  if (!(std::fabs(det) > 1e-12 * bound) || !std::isfinite(det)) return AcGeMatrix3d();
  AcGeMatrix3d inv;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inv.entry[r][c] = adj[r][c] / det;
  // For x -> Ax + t the inverse is x -> A'x - A't, with A' the inverse of A; hence the negated,
  // turned translation.
  const AcGeVector3d back = inv * AcGeVector3d(a[0][3], a[1][3], a[2][3]);
  inv.entry[0][3] = -back.x;
  inv.entry[1][3] = -back.y;
  inv.entry[2][3] = -back.z;
  return inv;
}

// Accepts matrices whose three columns are perpendicular and equally long, with an affine bottom
// row. Handedness is not tested, so reflections pass, and transformBy has to deal with them.
bool AcGeMatrix3d::isUniScaledOrtho() const {
  constexpr double kTolerance = 1e-9;
  if (entry[3][0] != 0 || entry[3][1] != 0 || entry[3][2] != 0 || entry[3][3] != 1) return false;
  const AcGeVector3d c[3] = {column(*this, 0), column(*this, 1), column(*this, 2)};
  const double square = dot(c[0], c[0]);
  // Written so that a NaN fails as well as a zero column.
  if (!(square > 0) || !std::isfinite(square)) return false;
  // The dot products grow with the square of the scale, and the tolerance grows along with them.
  const double tolerance = kTolerance * square;
  // Starting j at i covers the three lengths (i == j) and each pair of columns once.
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) {
      const double expected = i == j ? square : 0;
      if (std::fabs(dot(c[i], c[j]) - expected) > tolerance) return false;
    }
  return true;
}

// ---- the entity coordinate system -----------------------------------------------

AcGeMatrix3d sim::acad::geom::ocsToWorld(const AcGeVector3d& normal) {
  // The arbitrary axis algorithm of DXF: the X and Y axes of an entity's plane follow from its
  // normal alone, so the same normal must give the same axes everywhere.
  const AcGeVector3d n = unit(normal);
  const double limit = 1.0 / 64.0;
  // Close to the world Z axis, cross(Z, n) would nearly vanish, so Y is used instead. Normal
  // (0,0,1) gives the world axes; (0,0,-1) gives X = (-1,0,0) with Y unchanged.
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

namespace {

// Looks an object up without opening it. The result is null when from is in no database, or the id
// is null or belongs to another database; erased objects still come back, so callers check for
// them.
AcDbObject* peekIn(const AcDbObject* from, AcDbObjectId id) {
  AcDbDatabase* db = from->database();
  return db && !id.isNull() ? AcDbSystemInternals::impl(db).peek(id) : nullptr;
}

// Nested definitions deeper than this are a cycle a file brought in.
constexpr int kMaxNesting = 64;

// Walks a block definition and adds its entities to out. m takes this block's coordinates to the
// space of out, and each nested reference multiplies its own placement onto it.
void addBlock(const AcDbObject* from, AcDbObjectId blockId, const AcGeMatrix3d& m, AcDbExtents& out, int depth) {
  auto* block = AcDbBlockTableRecord::cast(peekIn(from, blockId));
  // The outermost block has depth 0, so a block that contains itself stops after level 64.
  if (!block || depth > kMaxNesting) return;
  for (const AcDbObjectId& id : AcDbSystemInternals::entityIds(block)) {
    if (id.isErased()) continue;
    auto* ent = AcDbEntity::cast(peekIn(from, id));
    if (!ent) continue;
    // Nested references are expanded instead of boxed: the corners of a turned box would make the
    // extents larger than the contents.
    if (auto* ref = AcDbBlockReference::cast(ent)) {
      addBlock(from, ref->blockTableRecord(), m * ref->blockTransform(), out, depth + 1);
    } else if (auto* line = AcDbLine::cast(ent)) {
      // An affine map keeps a line straight, so its two ends give exact extents.
      out.addPoint(m * line->startPoint());
      out.addPoint(m * line->endPoint());
    } else {
      // Other entities by the corners of their box.
      AcDbExtents box;
      // An entity without extents is passed over and the rest of the block still counts.
      if (ent->getGeomExtents(box) != Acad::eOk) continue;
      const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
      // Bits 0, 1 and 2 of corner pick the high x, y and z: corner 5 is (hi.x, lo.y, hi.z). All
      // eight are needed because after a rotation any of them may lie outermost.
      for (int corner = 0; corner < 8; ++corner)
        out.addPoint(m * AcGePoint3d(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z));
    }
  }
}

}  // namespace

// ---- references -----------------------------------------------------------------

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id) {
  if (id.isNull()) return Acad::eNullObjectId;
  // An id that reports no class passes; a known class has to be AcDbBlockTableRecord itself.
  if (id.objectClass() && id.objectClass() != AcDbBlockTableRecord::desc()) return Acad::eNotThatKindOfClass;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mBlock = id;
  // list() falls back on this name when the block cannot be found, so the former block's name must
  // not stay.
  mBlockName = AcString();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& position) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mPosition = position;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& scale) {
  // A zero factor would flatten the block and leave blockTransform without an inverse. Negative
  // factors are accepted and mirror it.
  if (scale.sx == 0 || scale.sy == 0 || scale.sz == 0) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mScale = scale;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setRotation(double radians) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  // Stored as given, with no reduction to one turn; list() reduces it for display and transformBy
  // when it computes a new angle.
  mRotation = radians;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& normal) {
  if (normal == AcGeVector3d()) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mNormal = unit(normal);
  return Acad::eOk;
}

// Read the product from right to left: base point to zero, scale, rotate, move to the position.
// With origin (1,0,0), scale 2, rotation 90 degrees and position (10,0,0), the point (3,0,0) goes
// to (2,0,0), (4,0,0), (0,4,0) and (10,4,0).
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
  // mPosition and mRotation are measured in the plane of the normal, so the step to world
  // coordinates comes last. For the Z axis that step would be the identity and is skipped.
  return mNormal == AcGeVector3d::kZAxis ? inPlane : ocsToWorld(mNormal) * inPlane;
}

namespace {
// Within this of a whole value, a transformed quantity is taken as that value,
// so that a rotation does not leave 0.9999999999999999 scales or 1e-17 normals.
constexpr double kSnap = 1e-12;
double snapped(double v, double to) { return std::fabs(v - to) < kSnap ? to : v; }

// Copies the linear part only, leaving the translation zero. It serves as an inverse just for
// orthonormal axes such as those of ocsToWorld.
AcGeMatrix3d transposed(const AcGeMatrix3d& m) {
  AcGeMatrix3d t;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.entry[r][c] = m.entry[c][r];
  return t;
}

bool isTranslation(const AcGeMatrix3d& m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (m.entry[r][c] != (r == c ? 1.0 : 0.0)) return false;
  return true;
}
}  // namespace

// Splits the transformed placement back into position, rotation, scale factors and normal. These
// can hold moves, turns, reflections and uniform scaling but no shear, hence the test up front.
Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& xform) {
  if (!xform.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  const AcGeMatrix3d ocs = ocsToWorld(mNormal);
  const AcGeVector3d offset(xform.entry[0][3], xform.entry[1][3], xform.entry[2][3]);
  if (isTranslation(xform)) {  // exact: the rotation and scale stay as they are
    // The offset is in world coordinates and the position in those of the plane, so the offset is
    // turned into the plane first.
    mPosition = mPosition + transposed(ocs) * offset;
    return Acad::eOk;
  }
  // The scaling is uniform, so the length of one transformed axis gives the factor for all three.
  const double scale = snapped(length(xform * AcGeVector3d::kXAxis), 1.0);
  AcGeVector3d normal = unit(xform * mNormal);
  normal = {snapped(normal.x, 0), snapped(normal.y, 0), snapped(normal.z, 0)};
  // Snapping a component to zero may change the length slightly, so the normal is made unit again.
  normal = unit(normal);
  const AcGeMatrix3d toOcs = transposed(ocsToWorld(normal));  // orthonormal: its transpose undoes it
  // The block's X and Y directions in the world, turned, seen in the new plane.
  const double c = std::cos(mRotation), s = std::sin(mRotation);
  const AcGeVector3d x = toOcs * (xform * (ocs * AcGeVector3d(c, s, 0)));
  const AcGeVector3d y = toOcs * (xform * (ocs * AcGeVector3d(-s, c, 0)));
  double rotation = std::atan2(x.y, x.x);
  // atan2 gives -pi to pi; adding a turn to negative angles brings them to 0 to 2 pi.
  if (rotation < 0) rotation += 2 * M_PI;
  // Values just above 0 and just below a full turn are the same direction up to rounding; both end
  // as exactly 0.
  rotation = snapped(snapped(rotation, 0), 2 * M_PI);
  if (rotation == 2 * M_PI) rotation = 0;
  // A reflection leaves Y on the other side of X: the Y scale takes the sign.
  const double side = -std::sin(rotation) * y.x + std::cos(rotation) * y.y < 0 ? -1.0 : 1.0;
  // Out of the old plane into the world, through the transform, and into the new plane; ocs still
  // stands for the old normal here.
  mPosition = toOcs * (xform * (ocs * mPosition));
  mRotation = rotation;
  // Mirroring x to -x at rotation 0 with normal Z turns X to (-1,0,0), so rotation becomes pi
  // while Y stays (0,1,0). That gives side = -1, and the negated Y scale turned by pi points along
  // +Y again.
  mScale = AcGeScale3d(mScale.sx * scale, mScale.sy * scale * side, mScale.sz * scale);
  mNormal = normal;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  addBlock(this, mBlock, blockTransform(), extents, 0);
  // A missing block, or one with nothing measurable in it, adds no point and is reported as an
  // error, not as a box at zero.
  return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

void AcDbBlockReference::list() const {
  AcString name = mBlockName;
  if (auto* block = AcDbBlockTableRecord::cast(peekIn(this, mBlock))) name = block->name();
  // fmod keeps the sign of its first argument, so -90 degrees stays -90 here and the next line
  // makes it 270.
  double angle = std::fmod(mRotation * 180.0 / M_PI, 360.0);
  if (angle < 0) angle += 360.0;
  acutPrintf(L"\n                  Block Name: \"%s\"", name.kwszPtr());
  acutPrintf(L"\n                at point, X=%9.4f  Y=%9.4f  Z=%9.4f", mPosition.x, mPosition.y, mPosition.z);
  acutPrintf(L"\n          X scale factor: %9.4f", mScale.sx);
  acutPrintf(L"\n          Y scale factor: %9.4f", mScale.sy);
  acutPrintf(L"\n          rotation angle: %g", angle);
  acutPrintf(L"\n          Z scale factor: %9.4f", mScale.sz);
}
