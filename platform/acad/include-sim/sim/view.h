#pragma once
// The view the user works in: the current UCS and viewport of a drawing, set
// as the user would (for the console and tests), and where the drawing-file
// layer, which keeps the viewport table, finds a drawing's active viewport.
#include "acadstrc.h"
#include "acexport.h"
#include "dbid.h"
#include "gept3d.h"

class AcDbDatabase;

namespace sim::acad {

// Makes a UCS current in db (the working drawing when null): its origin and X
// and Y axes in world coordinates (normalised; Y made square to X). Kept in the
// drawing's header ($UCSORG, $UCSXDIR, $UCSYDIR), so it is saved with it, and
// the drawing counts as changed. eInvalidInput for a zero or parallel axis,
// eNoDatabase without a drawing.
CB_ACAD_API Acad::ErrorStatus setCurrentUcs(AcDbDatabase* db, const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                            const AcGeVector3d& yAxis);

// Makes a viewport entity of the working drawing the current one (null: back
// to model space's active viewport).
CB_ACAD_API void setCurrentViewport(AcDbObjectId viewportId);

// Tells where a drawing's active viewport table entry is (acedGetCurViewportObjectId).
using ActiveViewportEntryFinder = AcDbObjectId (*)(const AcDbDatabase& db);
CB_ACAD_API void setActiveViewportEntryFinder(ActiveViewportEntryFinder finder);

}  // namespace sim::acad
