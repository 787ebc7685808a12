#pragma once
#include "StdAfx.h"

// Import of constraint parameters from the range selected in the running
// spreadsheet program: each row names a parameter and may give its
// expression and description, in columns counted from the range's first
// (0 is the first). The range is read whole and the program let go of before
// any parameter changes. The import writes no links.

// What the import options dialog chose.
struct ImportOptions {
  int nameColumn = 0;
  bool expression = true;
  int expressionColumn = 1;
  bool description = false;
  int descriptionColumn = 3;
  // Makes a parameter the drawing lacks, then gives it the row's expression.
  bool createMissing = false;
};

// Reads the selection (one selected cell: the whole used range when the user
// says so) and changes, or creates, the parameter each row names. Rows too
// short for the name column, and refused expressions, are reported and passed
// over; rows naming no parameter are passed over silently. Messages only.
void ImportFromWorksheet(const ImportOptions& options);

// The import command: the import options dialog, then the import on OK.
void RunImportParameters();
