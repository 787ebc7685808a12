#pragma once
#include "acexport.h"
#include "dbextents.h"
#include "dbmain.h"

class ACDBCORE2D_PORT AcDbLine : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLine);
  AcDbLine() = default;
  // Sets the ends alone; thickness stays 0 and the normal +Z from the member initialisers.
  AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : mStart(start), mEnd(end) {}

  AcGePoint3d startPoint() const;
  AcGePoint3d endPoint() const;
  Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
  Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);
  // Neither this nor the normal has a setter here, unlike the end points.
  double thickness() const { return mThickness; }
  AcGeVector3d normal() const { return mNormal; }

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  void list() const override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  // Any affine transform: both ends move; the normal turns and the thickness
  // follows the normal's change of length.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  AcGePoint3d mStart, mEnd;
  double mThickness = 0;
  AcGeVector3d mNormal{0, 0, 1};
};
