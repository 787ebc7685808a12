/*
 * Plain value types for points and directions in space, kept apart so arithmetic keeps its
 * meaning: a point minus a point is a vector, a point plus a vector is a point. Equality compares
 * coordinates exactly, without a tolerance.
 */
#pragma once

#include "acexport.h"

class ACDBCORE2D_PORT AcGeVector3d {
 public:
  AcGeVector3d() = default;
  AcGeVector3d(double x, double y, double z) : x(x), y(y), z(z) {}
  static const AcGeVector3d kXAxis, kYAxis, kZAxis;
  friend bool operator==(const AcGeVector3d&, const AcGeVector3d&) = default;
  double x = 0, y = 0, z = 0;
};

class ACDBCORE2D_PORT AcGePoint3d {
 public:
  AcGePoint3d() = default;
  AcGePoint3d(double x, double y, double z) : x(x), y(y), z(z) {}
  static const AcGePoint3d kOrigin;
  AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  friend bool operator==(const AcGePoint3d&, const AcGePoint3d&) = default;
  double x = 0, y = 0, z = 0;
};
