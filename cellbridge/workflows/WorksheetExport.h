#pragma once
#include "StdAfx.h"
#include "ArxUtils/StringArrayEx.h"
#include "workflows/ExportFields.h"

// Export of constraint parameters into the spreadsheet program's active
// worksheet: the whole block is gathered in memory and written with one call,
// its top left at the active cell, then the used columns are fitted to their
// texts. The export writes no links.

// Writes the current space's parameters named in chosenNames (compared without
// regard to case) as rows of strings, in the order of the list (after the row
// of titles when asked), one column per switched-on field. Attaches to the
// running program, or starts one with a new workbook; leaves it running, its
// workbook unsaved. The program's DisplayAlerts and EditDirectlyInCell are
// back as they were afterwards and its Interactive is on, however the export
// ended. Nothing happens without a field switched on or without a network.
void ExportToWorksheet(const CStringArrayEx& chosenNames, const ExportFields& fields);
