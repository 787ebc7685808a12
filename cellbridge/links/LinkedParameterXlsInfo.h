#pragma once
#include <afxdisp.h>

#include "StdAfx.h"

// One link to a workbook cell, as the update from workbooks carries it: what
// to change, from which cell, and the text read there.
class CLinkedParameterXlsInfo {
 public:
  // Fills path, sheet, cell and date from "path*sheet*cell[*date]". A relative
  // path is resolved against the current drawing's folder. Rejected silently
  // when a field is missing; with a message when the workbook is not there.
  // A rejected text may leave the record partly filled.
  bool parseWorkbookCellExpression(const CString& text);

  AcDbObjectId m_objectId;  // the variable, or the block reference whose property is set
  AcString m_name;          // the parameter's or the block property's name
  AcString m_value;         // the linked cell's text, once read
  CString m_workbookPath;   // always absolute
  CString m_sheet;
  CString m_cell;           // an address or a range name
  COleDateTime m_date;      // the optional fourth field; kept, never used
  Adesk::Int32 m_isBlockProperty = 0;  // 1 for a dynamic block property
};

// The links of one update, in the order they were found.
class CLinkedParameterXlsInfoArray : public CArray<CLinkedParameterXlsInfo, const CLinkedParameterXlsInfo&> {};
