#pragma once
#include "StdAfx.h"

#include "resources/resource.h"

// "Import Parameters from Excel": which columns of the selected worksheet
// range hold the names, expressions and descriptions (the first five,
// counted from 0), and whether missing parameters are made. The switches are
// remembered in the user's settings; the columns always start at 1st, 2nd
// and 4th. OK closes only after the user has confirmed the import.
class CImportParametersDialog : public CDialog {
 public:
  enum { IDD = IDD_IMPORT_PARAMETERS };

  explicit CImportParametersDialog(CWnd* pParent = NULL);

  CComboBox m_nameColumnList;
  CComboBox m_expressionColumnList;
  CComboBox m_descriptionColumnList;
  // Set on OK: zero-based offsets from the range's first column.
  int m_nameColumn = 0;
  int m_expressionColumn = 1;
  int m_descriptionColumn = 3;
  BOOL m_importExpressions = TRUE;
  BOOL m_importDescriptions = FALSE;
  // Shown hidden and remembered; the import does not use it.
  BOOL m_linkToCells = FALSE;
  BOOL m_createMissingParameters = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 public:
  afx_msg void OnExpressionCheck();
  afx_msg void OnDescriptionCheck();

  DECLARE_MESSAGE_MAP()
};
