#pragma once
#include "StdAfx.h"

#include "resources/resource.h"

// The full path of the current drawing's file; empty while it has never been saved.
CString CurrentDrawingPathName();

// "Select an Excel Cell": a workbook, a worksheet and a cell, typed or taken
// from the running spreadsheet program's active workbook, sheet and cell,
// and whether the workbook is to be linked by its full path or relative to
// the drawing.
class CPickExcelCellDialog : public CDialog {
 public:
  enum { IDD = IDD_PICK_EXCEL_CELL };

  explicit CPickExcelCellDialog(CWnd* pParent = nullptr);

  CString m_workbookPath;
  CString m_worksheetName;  // the worksheet box's text when OK is pressed
  CString m_cell;
  BOOL m_useCellName = FALSE;
  int m_pathType = 0;  // 0 full path, 1 relative path; set on OK
  CComboBox m_pathTypeList;
  CComboBox m_worksheetList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 public:
  afx_msg void OnBrowse();
  afx_msg void OnGetActiveCell();
  afx_msg void OnUseCellName();
  afx_msg void OnPathTypeChange();

  DECLARE_MESSAGE_MAP()
};
