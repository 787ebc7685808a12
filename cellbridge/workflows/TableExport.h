#pragma once
#include <vector>

#include "StdAfx.h"
#include "ArxUtils/StringArrayEx.h"
#include "workflows/ExportFields.h"

// Export of constraint parameters into a new table of the drawing, which the
// user then drags to its place. The export writes no links.

// The cell style of data rows in the host's table styles.
extern const ACHAR* const kDataCellStyle;

// The text height new tables are laid out for: the current table style's
// height of data rows; without one, the current text style's fixed height,
// else the drawing's default text height (TEXTSIZE).
double GetTableTextHeight();

// Writes the current space's parameters named in chosenNames (compared
// without regard to case) into a new table, one row each in the order of the
// list (after the header row when asked), one column per field, appends it to
// the current space and lets the user drag it to its insertion point; a
// placement given up erases it again. A name no parameter has leaves its row
// empty. eInvalidInput, and no table, when no field is switched on; the
// status of a failing step otherwise (a failed append is printed), eOk when
// the table was made, placed or not.
Acad::ErrorStatus ExportParametersToTable(const CStringArrayEx& chosenNames, const ExportFields& fields);

// Lays a new table out for textHeight: each column as wide as its longest
// text (columnTextLengths, in characters; at least one character), every row
// 1.5 text heights high, the first two rows in the data cell style. The
// table is queued for regeneration.
void FormatExportedTable(AcDbObjectId tableId, double textHeight, const std::vector<unsigned>& columnTextLengths);
