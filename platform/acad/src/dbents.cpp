/*
 * Holds a line's end points and extrusion data and lists, measures and transforms them, along with
 * entity defaults that report no extents and refuse transforms. The changing methods ask for write
 * access before touching a member, so a refused call leaves the line as it was.
 */
#include <cmath>

#include "acutads.h"
#include "dbents.h"
#include "geometry.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLine, AcDbEntity, L"LINE")

const AcGePoint3d AcGePoint3d::kOrigin(0, 0, 0);
const AcGeVector3d AcGeVector3d::kXAxis(1, 0, 0);
const AcGeVector3d AcGeVector3d::kYAxis(0, 1, 0);
const AcGeVector3d AcGeVector3d::kZAxis(0, 0, 1);

AcGePoint3d AcDbLine::startPoint() const { return mStart; }
AcGePoint3d AcDbLine::endPoint() const { return mEnd; }

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mStart = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mEnd = p;
  return Acad::eOk;
}

void AcDbLine::list() const {
  const AcGeVector3d d = mEnd - mStart;
  const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // atan2 gives -180 to 180 degrees, so negative angles are moved up a turn: direction (0, -1)
  // gives -90 and is listed as 270.
  double angle = std::atan2(d.y, d.x) * 180.0 / M_PI;
  if (angle < 0) angle += 360.0;
  acutPrintf(L"\n              from point, X=%9.4f  Y=%9.4f  Z=%9.4f", mStart.x, mStart.y, mStart.z);
  acutPrintf(L"\n                to point, X=%9.4f  Y=%9.4f  Z=%9.4f", mEnd.x, mEnd.y, mEnd.z);
  acutPrintf(L"\n          Length =%9.4f,  Angle in XY Plane = %g", length, angle);
  acutPrintf(L"\n                  Delta X =%9.4f, Delta Y =%9.4f, Delta Z =%9.4f", d.x, d.y, d.z);
}

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents& extents) const {
  // Cleared even though the call fails, so the caller does not go on with old extents.
  extents = AcDbExtents();
  return Acad::eInvalidExtents;
}

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbLine::getGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  extents.addPoint(mStart);
  extents.addPoint(mEnd);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& xform) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mStart = xform * mStart;
  mEnd = xform * mEnd;
  const AcGeVector3d normal = xform * mNormal;
  // The length of the transformed normal is the scale along it. Doubling everything turns (0, 0,
  // 1) into (0, 0, 2), so the normal returns to unit length and the thickness doubles. A normal
  // flattened to zero has no direction, so the old normal and thickness stay.
  const double stretch = sim::acad::geom::length(normal);
  if (stretch > 0 && !(normal == mNormal)) {
    mNormal = sim::acad::geom::unit(normal);
    // A rotation is no stretch, whatever its rounding.
    if (std::fabs(stretch - 1) > 1e-12) mThickness *= stretch;
  }
  return Acad::eOk;
}
