#pragma once
// Viewports: a view of the drawing in a layout, looking along its view direction.
#include "acexport.h"
#include "dbmain.h"
#include "gept3d.h"

class ACDBCORE2D_PORT AcDbViewport : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewport);
  AcDbViewport() = default;
  ~AcDbViewport() override;

  // From the target towards the eye; +Z for a view from above.
  AcGeVector3d viewDirection() const { return mViewDirection; }
  Acad::ErrorStatus setViewDirection(const AcGeVector3d& direction);  // eInvalidInput for a zero vector

  // A viewport read from a file keeps the groups it does not model and writes
  // them back as they were, with its view direction (16) as it is now.
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGeVector3d mViewDirection{0, 0, 1};
  resbuf* mKept = nullptr;  // the AcDbViewport groups as read, in file order
};

// The viewport the user works in: the viewport entity made current (while it
// is a live AcDbViewport of the working drawing), else the active viewport
// table entry ("*Active") of model space when the drawing holds it as an
// object (which is no AcDbViewport). Null without a drawing or either.
ACCORE_PORT AcDbObjectId acedGetCurViewportObjectId();
