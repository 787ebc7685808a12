#pragma once
// Viewports: a view of the drawing in a layout, looking along its view direction.
#include "dbmain.h"
#include "gept3d.h"

class AcDbViewport : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewport);
  AcDbViewport() = default;

  // From the target towards the eye; +Z for a view from above.
  AcGeVector3d viewDirection() const { return mViewDirection; }
  Acad::ErrorStatus setViewDirection(const AcGeVector3d& direction);  // eInvalidInput for a zero vector

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGeVector3d mViewDirection{0, 0, 1};
};

// The viewport the user works in: an AcDbViewport of a layout, or, in model
// space, the active viewport table entry (which is no AcDbViewport). Null
// without a drawing.
AcDbObjectId acedGetCurViewportObjectId();

namespace sim::acad {
// Makes a viewport entity of the working drawing the current one (null: back
// to model space's active viewport), for tests and the console.
void setCurrentViewport(AcDbObjectId viewportId);
}  // namespace sim::acad
