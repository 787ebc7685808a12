/*
 * Asks which worksheet columns to import and checks the choice before closing. The switches travel
 * between registry, members and check boxes by data exchange, while the columns are read from the
 * combo boxes by hand on OK. Each of the two optional columns has its box enabled only while its
 * switch is ticked.
 */
#include "ui/ImportParametersDialog.h"

#include "app/Registry.h"

namespace {

constexpr const wchar_t* kProductCaption = L"Norvale Cellbridge";
// The position of a name is the column offset: "4th" is entry 3, the default description column.
// The combo boxes sort, so a new name must also sort into its counting place.
constexpr const wchar_t* kColumnNames[] = {L"1st", L"2nd", L"3rd", L"4th", L"5th"};

// Each remembered switch with the member it drives.
struct Setting {
  const CRegistryValue& value;
  BOOL CImportParametersDialog::*member;
};
const Setting kSettings[] = {
    {RegistryValues::kImportPRMExpr, &CImportParametersDialog::m_importExpressions},
    {RegistryValues::kImportPRMDescription, &CImportParametersDialog::m_importDescriptions},
    {RegistryValues::kImportRPMLinkToCells, &CImportParametersDialog::m_linkToCells},
    {RegistryValues::kImportCreateIfDoesNotExist, &CImportParametersDialog::m_createMissingParameters},
};

}  // namespace

CImportParametersDialog::CImportParametersDialog(CWnd* pParent) : CDialog(CImportParametersDialog::IDD, pParent) {}

BEGIN_MESSAGE_MAP(CImportParametersDialog, CDialog)
ON_BN_CLICKED(IDC_IMPORT_EXPRESSION, &CImportParametersDialog::OnExpressionCheck)
ON_BN_CLICKED(IDC_IMPORT_DESCRIPTION, &CImportParametersDialog::OnDescriptionCheck)
END_MESSAGE_MAP()

void CImportParametersDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NAME_COLUMN, m_nameColumnList);
  DDX_Control(pDX, IDC_EXPRESSION_COLUMN, m_expressionColumnList);
  DDX_Control(pDX, IDC_DESCRIPTION_COLUMN, m_descriptionColumnList);
  DDX_Check(pDX, IDC_IMPORT_EXPRESSION, m_importExpressions);
  DDX_Check(pDX, IDC_IMPORT_DESCRIPTION, m_importDescriptions);
  DDX_Check(pDX, IDC_IMPORT_LINK_TO_CELLS, m_linkToCells);
  DDX_Check(pDX, IDC_CREATE_IF_MISSING, m_createMissingParameters);
}

BOOL CImportParametersDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CComboBox* lists[] = {&m_nameColumnList, &m_expressionColumnList, &m_descriptionColumnList};
  for (CComboBox* list : lists)
    for (LPCTSTR name : kColumnNames) list->AddString(name);
  m_nameColumnList.SetCurSel(m_nameColumn);
  m_expressionColumnList.SetCurSel(m_expressionColumn);
  m_descriptionColumnList.SetCurSel(m_descriptionColumn);
  // A value not stored keeps the member's default.
  for (const Setting& s : kSettings) this->*s.member = CRegistry::GetProfileInt(s.value.name, this->*s.member);
  UpdateData(FALSE);
  // Follows the loading of the settings, so that a switch stored as off starts with its column box
  // disabled.
  m_expressionColumnList.EnableWindow(m_importExpressions);
  m_descriptionColumnList.EnableWindow(m_importDescriptions);
  return TRUE;
}

void CImportParametersDialog::OnExpressionCheck() {
  // The member still holds the old state when the click arrives; the transfer brings it up to date
  // first.
  if (UpdateData(TRUE)) m_expressionColumnList.EnableWindow(m_importExpressions);
}

void CImportParametersDialog::OnDescriptionCheck() {
  if (UpdateData(TRUE)) m_descriptionColumnList.EnableWindow(m_importDescriptions);
}

void CImportParametersDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_nameColumn = m_nameColumnList.GetCurSel();
  m_expressionColumn = m_expressionColumnList.GetCurSel();
  m_descriptionColumn = m_descriptionColumnList.GetCurSel();
  // GetCurSel gives CB_ERR, which is -1, when nothing is selected.
  if (m_nameColumn < 0 || m_expressionColumn < 0 || m_descriptionColumn < 0) {
    MessageBox(L"Invalid column index.", kProductCaption, MB_ICONINFORMATION);
    return;
  }
  // Whether or not their boxes are ticked; the expression and description
  // columns may be the same.
  if (m_nameColumn == m_expressionColumn || m_nameColumn == m_descriptionColumn) {
    MessageBox(L"There is already a column with the same index.", kProductCaption, MB_ICONINFORMATION);
    return;
  }
  // Stored before the question below, so the switches are remembered even when the user answers
  // No.
  for (const Setting& s : kSettings) CRegistry::WriteProfileInt(s.value.name, this->*s.member);
  // Any answer but Yes leaves the dialog open with the choices as they stand.
  if (MessageBox(L"Importing the selected range will change the parameters in the drawing. Are you sure you want to "
                 L"import the selected range from the active worksheet?",
                 kProductCaption, MB_YESNO | MB_ICONINFORMATION) == IDYES)
    EndDialog(IDOK);
}
