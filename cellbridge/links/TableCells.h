#pragma once
#include "StdAfx.h"

// The text of the cell a table-cell reference ("Table(2A3).$B$4") names in
// the working drawing; false when the reference names no readable cell.
bool getTableCellText(const CString& reference, CString& text);
