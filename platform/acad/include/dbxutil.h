#pragma once
// Coordinate systems: the current user coordinate system (UCS) of a drawing
// and the conversions between it and world coordinates.
#include "acexport.h"
#include "adesk.h"
#include "adsdef.h"

class AcDbDatabase;
class AcGeMatrix3d;

// Converts a point (vec 0) or a direction (vec 1) between the working
// drawing's current UCS and the world; q may be p. RTNORM; RTERROR without a
// drawing.
ACDBCORE2D_PORT int acdbUcs2Wcs(const ads_point p, ads_point q, int vec);
ACDBCORE2D_PORT int acdbWcs2Ucs(const ads_point p, ads_point q, int vec);

// The transform from the current UCS of db (the working drawing when null) to
// world coordinates: its columns are the UCS's X, Y and Z axes and its origin.
// A drawing without a UCS (or with axes that make none) is in the world. False
// without a drawing.
ACDBCORE2D_PORT Adesk::Boolean acdbUcsMatrix(AcGeMatrix3d& mat, AcDbDatabase* db = nullptr);
