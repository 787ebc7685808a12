#pragma once
#include "StdAfx.h"

// Parameters linked to cells of tables in the drawing follow those tables:
// the cell's text becomes a parameter's expression, or a dynamic block
// property's value.

// Makes text the expression of a parameter open for read, and stores its
// value. Nothing happens when the text is the expression already or is no
// valid expression; refusals are printed. The parameter stays open.
void ApplyCellTextToVariable(AcDbAssocVariable* variable, const CString& text);

// Follows every table link of the drawing: those of the current space's
// parameters, and the property links stored on block references. Sets the
// regenerate flag when references carry links of nested references.
Acad::ErrorStatus UpdateFromAllTables();

// Follows the parameter links into one table (in any mix of letter cases),
// those of the current space of the table's own drawing, which need not be
// the working one.
Acad::ErrorStatus UpdateFromOneTable(AcDbObjectId tableId);

// Follows the links into every table modified since the last run, each in its
// own drawing, tables queued meanwhile included, and empties the list.
// Failures are printed.
void ProcessPendingTables();
