#pragma once
// Table styles as a drawing gets them when the user first makes a table.
#include "acexport.h"
#include "dbtable.h"

namespace sim::acad {
// The drawing's ACAD_TABLESTYLE dictionary with its "Standard" entry, made
// when missing; the id of "Standard".
CB_ACAD_API AcDbObjectId standardTableStyle(AcDbDatabase& db);
}  // namespace sim::acad
