#pragma once
#include "StdAfx.h"

#include "ArxUtils/StringArrayEx.h"
#include "resources/resource.h"

// "Export Constraint Parameters": which constraint parameters of the current
// space and which of their fields to write, and where: a new table of the
// drawing or the active worksheet. The switches are remembered in the user's
// settings from one export to the next; every parameter starts ticked.
class CExportParametersDialog : public CDialog {
 public:
  enum { IDD = IDD_EXPORT_PARAMETERS };

  explicit CExportParametersDialog(CWnd* pParent = NULL);

  BOOL m_writeNames = TRUE;
  BOOL m_writeExpressions = TRUE;
  BOOL m_writeValues = TRUE;
  BOOL m_writeDescriptions = FALSE;
  BOOL m_writeHeader = FALSE;
  int m_destination = 0;  // 0 a new table of the drawing, 1 the active worksheet
  // Shown hidden and remembered; the export does not use it.
  BOOL m_linkToCells = FALSE;
  // Set on OK: the ticked names in the list's order (sorted by name).
  CStringArrayEx m_chosenNames;
  CCheckListBox m_parameterList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 public:
  afx_msg void OnSelectAll();
  afx_msg void OnDeselectAll();

  DECLARE_MESSAGE_MAP()
};
