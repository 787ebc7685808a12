/*
 * Resolves a reference to text in stages, from handle and cell name to object id to a table opened
 * for read, and gives up at the first stage that fails.
 */
#include "links/TableCells.h"

#include "ArxUtils/ArxUtils.h"
#include "dbobjptr.h"
#include "dbtable.h"
#include "links/CellExpressions.h"

bool getTableCellText(const CString& reference, CString& text) {
  if (reference.IsEmpty()) return false;
  CString handle, cellName;
  int row = 0, column = 0;
  if (!matchTableCellReference(reference, handle, cellName)) return false;
  // parseCellName accepts "$A$0" as row 0 and even negative rows, so the range is checked here.
  if (!parseCellName(cellName, row, column) || row < 1 || column < 1) return false;
  AcDbObjectId id;
  if (handleToObjectId(acdbHostApplicationServices()->workingDatabase(), handle, id) != Acad::eOk) return false;
  AcDbObjectPointer<AcDbTable> table(id, AcDb::kForRead);
  if (table.openStatus() != Acad::eOk) return false;
  return readCellText(table.object(), row, column, text) == Acad::eOk;
}
