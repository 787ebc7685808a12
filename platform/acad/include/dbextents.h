/*
 * Grows a bounding box from points; mEmpty, not the corner values, tells whether it holds
 * anything.
 */
#pragma once
#include <algorithm>

#include "gept3d.h"

// An axis-aligned box in world coordinates; empty until a point is added.
class AcDbExtents {
 public:
  AcDbExtents() = default;
  // The corners are stored unsorted, so min must not exceed max on any axis.
  AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) : mMin(min), mMax(max), mEmpty(false) {}

  AcGePoint3d minPoint() const { return mMin; }
  AcGePoint3d maxPoint() const { return mMax; }
  bool isEmpty() const { return mEmpty; }

  void addPoint(const AcGePoint3d& p) {
    if (mEmpty) {
      mMin = mMax = p;
      mEmpty = false;
      return;
    }
    mMin = {std::min(mMin.x, p.x), std::min(mMin.y, p.y), std::min(mMin.z, p.z)};
    mMax = {std::max(mMax.x, p.x), std::max(mMax.y, p.y), std::max(mMax.z, p.z)};
  }
  void addExt(const AcDbExtents& other) {
    // An empty box's corners are no real points and would stretch this one.
    if (other.mEmpty) return;
    addPoint(other.mMin);
    addPoint(other.mMax);
  }

 private:
  AcGePoint3d mMin, mMax;
  bool mEmpty = true;
};
