#pragma once
#include "StdAfx.h"

// What an export of constraint parameters writes of each parameter: one
// column per switched-on field, always in the order name, expression, value,
// description (a field switched off leaves no column), after a row of their
// titles when header is on. The exports to a table and to a worksheet share it.
struct ExportFields {
  bool name = false;
  bool expression = false;
  bool value = false;
  bool description = false;
  bool header = false;

  // 0 to 4.
  int columnCount() const;
};

// The titles of the switched-on fields ("Name", "Expression", "Value",
// "Description"), in column order.
void GetExportTitles(const ExportFields& fields, CStringArray& titles);

// A parameter's texts for the switched-on fields, in column order: its name,
// expression, value as text and description.
void GetExportTexts(const AcDbAssocVariable* variable, const ExportFields& fields, CStringArray& texts);
