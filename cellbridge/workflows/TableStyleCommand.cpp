/*
 * Goes from the user's pick to an object id and a table opened for writing; a pick that fails or
 * is cancelled ends the command before anything is opened.
 */
#include "workflows/TableStyleCommand.h"

#include "dbobjptr.h"
#include "dbtable.h"
#include "workflows/TableExport.h"

void RunTableStyleCommand() {
  ads_name picked;
  ads_point point;
  if (acedEntSel(L"\nPlease select a table:", picked, point) != RTNORM) return;
  AcDbObjectId id;
  acdbGetObjectId(id, picked);
  AcDbObjectPointer<AcDbTable> table(id, AcDb::kForWrite);
  if (table.openStatus() == Acad::eOk) {
    table->setCellStyle(0, -1, kDataCellStyle);
    table->setCellStyle(1, -1, kDataCellStyle);
  }
  // The host reports the queue's status here, whatever the pick was.
  const Acad::ErrorStatus queued = acdbQueueForRegen(&picked, 1);
  // The number printed is the status code itself, so eOk shows as 0.
  acutPrintf(L"\nRegenned objects: %d.", static_cast<int>(queued));
}
