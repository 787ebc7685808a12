#pragma once
#include "StdAfx.h"

#include "resources/resource.h"

// Asks which property of a picked dynamic block reference a link is to
// drive. The caller fills the names offered, the handle and the block name.
class CDynaBlockParameterDialog : public CDialog {
 public:
  enum { IDD = IDD_DYNAMIC_BLOCK };

  explicit CDynaBlockParameterDialog(CWnd* pParent = nullptr);

  CStringArray m_propertyNames;
  CString m_handle;
  CString m_blockName;
  CComboBox m_propertyList;
  CString m_chosenProperty;  // filled on OK

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  DECLARE_MESSAGE_MAP()
};
