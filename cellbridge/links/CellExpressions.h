#pragma once
#include "StdAfx.h"

// Cell names ($B$4: absolute A1 form, one or two column letters) and table-cell
// references ("Table(" handle ")." cell name), the texts links are stored as.

// The name of a cell, row and column counted from 1. A row or column below 1,
// or a column beyond ZZ (702), shows a message and gives an empty name.
CString makeCellName(int row, int column);

// Reads a cell name; text before the first '$' is ignored and the row number
// is read as far as it goes (no digits: row 0). Callers refuse rows or columns
// below 1 themselves.
bool parseCellName(const CString& name, int& row, int& column);

// "Table(handle).cellName".
CString makeTableCellReference(const CString& handle, const CString& cellName);

// Finds the first table-cell reference anywhere in text (case counts, text
// around it is ignored) and gives its handle text and cell name.
bool matchTableCellReference(const CString& text, CString& handle, CString& cellName);
