/*
 * Offers the property names supplied by the caller and hands back the one picked. The public
 * members must be filled before the dialog runs.
 */
#include "ui/DynaBlockParameterDialog.h"

CDynaBlockParameterDialog::CDynaBlockParameterDialog(CWnd* pParent)
    : CDialog(CDynaBlockParameterDialog::IDD, pParent) {}

BEGIN_MESSAGE_MAP(CDynaBlockParameterDialog, CDialog)
END_MESSAGE_MAP()

void CDynaBlockParameterDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_HANDLE, m_handle);
  DDX_Control(pDX, IDC_BLOCK_PARAMETER, m_propertyList);
  DDX_Text(pDX, IDC_BLOCK, m_blockName);
}

BOOL CDynaBlockParameterDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  for (INT_PTR i = 0; i < m_propertyNames.GetSize(); ++i) m_propertyList.AddString(m_propertyNames[i]);
  // With no names to offer nothing gets selected, and OnOK then refuses to close.
  m_propertyList.SetCurSel(0);
  return TRUE;
}

void CDynaBlockParameterDialog::OnOK() {
  const int selected = m_propertyList.GetCurSel();
  if (selected == CB_ERR) {
    MessageBox(L"Invalid parameter.");
    return;
  }
  // Read while the combo box still exists; the base class then closes the dialog.
  m_propertyList.GetLBText(selected, m_chosenProperty);
  CDialog::OnOK();
}
