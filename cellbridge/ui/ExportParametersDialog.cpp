/*
 * Lets the user tick parameters and choose what to export and where. On opening, the list is
 * filled from the drawing and the switches from the stored settings; on OK the switches are stored
 * again and the ticked names collected for the caller. One table of settings serves both
 * directions, so loading and saving cannot drift apart.
 */
#include "ui/ExportParametersDialog.h"

#include "app/Registry.h"
#include "links/LinkStorage.h"

namespace {

// Each remembered switch with the member it drives.
struct Setting {
  const CRegistryValue& value;
  BOOL CExportParametersDialog::*member;
};
// The destination is an int, which fits the BOOL member pointer because BOOL is an int too; it is
// stored as 0 or 1 like the switches.
const Setting kSettings[] = {
    {RegistryValues::kExportPRMName, &CExportParametersDialog::m_writeNames},
    {RegistryValues::kExportPRMExpr, &CExportParametersDialog::m_writeExpressions},
    {RegistryValues::kExportPRMValue, &CExportParametersDialog::m_writeValues},
    {RegistryValues::kExportPRMDescription, &CExportParametersDialog::m_writeDescriptions},
    {RegistryValues::kExportPRMHeader, &CExportParametersDialog::m_writeHeader},
    {RegistryValues::kExportDestination, &CExportParametersDialog::m_destination},
    {RegistryValues::kExportLinkToCells, &CExportParametersDialog::m_linkToCells},
};

void checkAll(CCheckListBox& list, int check) {
  for (int i = 0; i < list.GetCount(); ++i) list.SetCheck(i, check);
}

}  // namespace

CExportParametersDialog::CExportParametersDialog(CWnd* pParent) : CDialog(CExportParametersDialog::IDD, pParent) {}

BEGIN_MESSAGE_MAP(CExportParametersDialog, CDialog)
ON_BN_CLICKED(IDC_SELECT_ALL, &CExportParametersDialog::OnSelectAll)
ON_BN_CLICKED(IDC_DESELECT_ALL, &CExportParametersDialog::OnDeselectAll)
END_MESSAGE_MAP()

void CExportParametersDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EXPORT_PARAMETER_LIST, m_parameterList);
  DDX_Check(pDX, IDC_EXPORT_NAME, m_writeNames);
  DDX_Check(pDX, IDC_EXPORT_EXPRESSION, m_writeExpressions);
  DDX_Check(pDX, IDC_EXPORT_VALUE, m_writeValues);
  DDX_Check(pDX, IDC_EXPORT_DESCRIPTION, m_writeDescriptions);
  DDX_Check(pDX, IDC_EXPORT_HEADER, m_writeHeader);
  DDX_Radio(pDX, IDC_EXPORT_TO_TABLE, m_destination);
  DDX_Check(pDX, IDC_EXPORT_LINK_TO_CELLS, m_linkToCells);
}

BOOL CExportParametersDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The constraint parameters of the current space only; the list sorts them.
  // Without them the list stays empty.
  CStringArray names, expressions;
  collectParameterLinks(names, expressions, false);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_parameterList.AddString(names[i]);
  // Ticks only entries already in the list, so it has to follow the filling.
  checkAll(m_parameterList, BST_CHECKED);
  // A value not stored keeps the member's default.
  for (const Setting& s : kSettings) this->*s.member = CRegistry::GetProfileInt(s.value.name, this->*s.member);
  // The base class has already shown the defaults; this second transfer shows the stored values.
  UpdateData(FALSE);
  return TRUE;
}

void CExportParametersDialog::OnSelectAll() { checkAll(m_parameterList, BST_CHECKED); }

void CExportParametersDialog::OnDeselectAll() { checkAll(m_parameterList, BST_UNCHECKED); }

void CExportParametersDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  for (const Setting& s : kSettings) CRegistry::WriteProfileInt(s.value.name, this->*s.member);
  // Emptied first, so the result holds this run's names only.
  m_chosenNames.RemoveAll();
  for (int i = 0; i < m_parameterList.GetCount(); ++i) {
    if (m_parameterList.GetCheck(i) != BST_CHECKED) continue;
    CString name;
    m_parameterList.GetText(i, name);
    m_chosenNames.Add(name);
  }
  // Closes directly, as the base class's OnOK would only repeat the transfer made above.
  EndDialog(IDOK);
}
