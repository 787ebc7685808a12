#pragma once
#include "StdAfx.h"

#include <afxcmn.h>
#include <acui.h>

#include "resources/resource.h"

// The Parameter Links Manager: every link of the drawing, one row a link
// key, kept sorted by key without regard to case. Each change is stored in
// the drawing at once; the dialog keeps nothing pending of its own.
class CParametersManagerDialog : public CAcUiDialog {
 public:
  enum { IDD = IDD_PARAMETER_LINKS_MANAGER };

  explicit CParametersManagerDialog(CWnd* pParent = nullptr, HINSTANCE hInstance = nullptr);

  // Inserts the pair in key order, or replaces the expression of a row of
  // that key (case ignored) after asking. 1 when the drawing must now store
  // the pair, 0 when nothing changed. Never writes to the drawing itself.
  int AddOrReplaceLinkRow(const CString& key, const CString& cellExpression);

  CComboBox m_parameterList;
  CString m_cellExpression;
  CString m_blockName;
  CListCtrl m_linkList;
  CAcUiPickButton m_pickTableCellButton;
  CAcUiPickButton m_pickDynamicBlockButton;
  CAcUiBitmapButton m_pickExcelCellButton;
  CToolTipCtrl m_toolTip;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

 public:
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnRemoveAllLinks();
  afx_msg void OnPickTableCell();
  afx_msg void OnPickDynamicBlock();
  afx_msg void OnPickExcelCell();
  // Link list files (LinkListFiles.cpp).
  afx_msg void OnExportLinks();
  afx_msg void OnImportLinks();

  DECLARE_MESSAGE_MAP()
};
