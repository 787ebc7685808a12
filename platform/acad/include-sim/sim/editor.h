#pragma once
// What the editor's drag and redraw services were asked to show, for tests:
// a console has no screen, so the requests are recorded instead.
#include <vector>

#include "acexport.h"
#include "dbblkref.h"
#include "dbid.h"

namespace sim::acad {

// For each acedDragGen whose drag function answered RTNORM, the transform it
// answered last, oldest first. Taking them empties the record.
CB_ACAD_API std::vector<AcGeMatrix3d> takeDragTransforms();

// One acedRedraw request that was taken: the entity (null for the whole
// drawing) and the mode (1 redraw, 2 undraw, 3 highlight, 4 unhighlight).
struct RedrawRequest {
  AcDbObjectId entity;
  int mode;
};
// The requests since the last call, oldest first.
CB_ACAD_API std::vector<RedrawRequest> takeRedraws();

}  // namespace sim::acad
