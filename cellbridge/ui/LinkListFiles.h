#pragma once
#include "StdAfx.h"

// Link list files: CSV text, one "key,cell expression" a line, in the order
// of the Links Manager's list. Only the first comma separates the fields, so
// an expression may hold commas of its own.

// The line written for one link, line end included.
CString FormatLinkLine(const CString& key, const CString& cellExpression);

// The key and the expression of a line read (line end removed), each
// trimmed of white space. FALSE for a line to pass over: empty, without a
// comma or starting with one, or with a field empty after trimming.
BOOL ParseLinkLine(const CString& line, CString& key, CString& cellExpression);

// The lines of a file opened as text that may hold a link, in file order:
// the first line without its byte-order mark, empty lines and lines that
// start with a comma passed over. Throws what ReadString throws.
void ReadLinkLines(CStdioFile& file, CStringArray& lines);
