#pragma once
// Vector arithmetic and the entity coordinate system of a normal, shared by
// the sources that place, transform and hit-test entities. Not an interface.
#include <cmath>

#include "dbblkref.h"

namespace sim::acad::geom {

inline double dot(const AcGeVector3d& a, const AcGeVector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline AcGeVector3d cross(const AcGeVector3d& a, const AcGeVector3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline AcGeVector3d times(const AcGeVector3d& v, double f) { return {v.x * f, v.y * f, v.z * f}; }
inline AcGeVector3d plus(const AcGeVector3d& a, const AcGeVector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline double length(const AcGeVector3d& v) { return std::sqrt(dot(v, v)); }
// A zero vector stays zero.
inline AcGeVector3d unit(const AcGeVector3d& v) {
  const double n = length(v);
  return n == 0 ? v : times(v, 1.0 / n);
}

// The entity coordinate system of a normal (the arbitrary axis algorithm of
// drawing files), as a transform to world coordinates: the position and
// rotation of a reference, and a table's direction, are given in it.
AcGeMatrix3d ocsToWorld(const AcGeVector3d& normal);

}  // namespace sim::acad::geom
