#pragma once
// Coordinate systems: the current user coordinate system (UCS) of a drawing
// and the conversions between it and world coordinates.
#include "acadstrc.h"
#include "adesk.h"
#include "adsdef.h"
#include "gept3d.h"

class AcDbDatabase;
class AcGeMatrix3d;

// Converts a point (vec 0) or a direction (vec 1) between the working
// drawing's current UCS and the world; q may be p. RTNORM; RTERROR without a
// drawing.
int acdbUcs2Wcs(const ads_point p, ads_point q, int vec);
int acdbWcs2Ucs(const ads_point p, ads_point q, int vec);

// The transform from the current UCS of db (the working drawing when null) to
// world coordinates: its columns are the UCS's X, Y and Z axes and its origin.
// A drawing without a UCS (or with axes that make none) is in the world. False
// without a drawing.
Adesk::Boolean acdbUcsMatrix(AcGeMatrix3d& mat, AcDbDatabase* db = nullptr);

namespace sim::acad {
// Makes a UCS current in db (the working drawing when null): its origin and X
// and Y axes in world coordinates (normalised; Y made square to X). Kept in the
// drawing's header ($UCSORG, $UCSXDIR, $UCSYDIR), so it is saved with it, and
// the drawing counts as changed. eInvalidInput for a zero or parallel axis,
// eNoDatabase without a drawing.
Acad::ErrorStatus setCurrentUcs(AcDbDatabase* db, const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                const AcGeVector3d& yAxis);
}  // namespace sim::acad
