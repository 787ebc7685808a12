/*
 * Collects a workbook, a worksheet and a cell, typed by hand or read from Excel. Browsing for a
 * file, asking for the active cell and switching between address and name all lead to
 * OnGetActiveCell, which reaches Excel through ExcelInstanceGuard and refills the boxes from the
 * objects held in ExcelUtils. OnOK tests the entries, since they can be typed, and only then
 * records the path type. The caller reads the public members after IDOK.
 */
#include "ui/PickExcelCellDialog.h"

#include <afxdlgs.h>
#include <comdef.h>
#include <rxmfcapi.h>
#include <shlwapi.h>

#include "ArxUtils/ExcelDispatch.h"
#include "ArxUtils/ExcelUtils.h"

namespace {

constexpr const wchar_t* kProductCaption = L"Norvale Cellbridge";
constexpr const wchar_t* kSaveFirst =
    L"Current drawing must be saved before attaching a file with a relative path. The file will be assigned a Full "
    L"path.";

using namespace ExcelDispatch;

// The defined name of a range; empty when it has none, which the program
// answers with a refusal.
CString definedNameOf(COleDispatchDriver& range) {
  try {
    // The name property of a range is itself an object; the same property of that object gives the
    // text. A call that throws is treated like a range without a name.
    COleVariant name;
    range.InvokeHelper(dispid::kName, DISPATCH_PROPERTYGET, VT_VARIANT, &name, nullptr);
    if (name.vt != VT_DISPATCH || !name.pdispVal) return CString();
    // Both nameObject and the variant would release the one reference they share. Emptying the
    // variant's type leaves the release to nameObject alone.
    COleDispatchDriver nameObject(name.pdispVal, TRUE);
    name.vt = VT_EMPTY;  // the reference moved to the handle
    return getString(nameObject, dispid::kName);
  } catch (const _com_error&) {
    return CString();
  } catch (CException* e) {
    e->Delete();
    return CString();
  }
}

}  // namespace

CString CurrentDrawingPathName() {
  CDocument* doc = acedGetAcadDoc();
  return doc ? doc->GetPathName() : CString();
}

CPickExcelCellDialog::CPickExcelCellDialog(CWnd* pParent) : CDialog(CPickExcelCellDialog::IDD, pParent) {}

BEGIN_MESSAGE_MAP(CPickExcelCellDialog, CDialog)
  ON_BN_CLICKED(IDC_BROWSE, &CPickExcelCellDialog::OnBrowse)
  ON_BN_CLICKED(IDC_GET_ACTIVE_CELL, &CPickExcelCellDialog::OnGetActiveCell)
  ON_BN_CLICKED(IDC_USE_CELL_NAME, &CPickExcelCellDialog::OnUseCellName)
  ON_CBN_SELCHANGE(IDC_PATH_TYPE, &CPickExcelCellDialog::OnPathTypeChange)
END_MESSAGE_MAP()

void CPickExcelCellDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WORKBOOK, m_workbookPath);
  DDX_Text(pDX, IDC_CELL, m_cell);
  DDX_Check(pDX, IDC_USE_CELL_NAME, m_useCellName);
  DDX_Control(pDX, IDC_PATH_TYPE, m_pathTypeList);
  DDX_Control(pDX, IDC_WORKSHEET, m_worksheetList);
}

BOOL CPickExcelCellDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The order of these two calls sets the indexes the other methods test: 0 full, 1 relative.
  m_pathTypeList.AddString(L"Full Path");
  m_pathTypeList.AddString(L"Relative Path");
  m_pathTypeList.SetCurSel(0);
  return TRUE;
}

void CPickExcelCellDialog::OnBrowse() {
  if (!UpdateData(TRUE)) return;
  CFileDialog dialog(TRUE, L"*.xls;*.xlsx", nullptr, OFN_HIDEREADONLY,
                     L"Microsoft Excel Files(*.xls;*.xlsx)|*.xls;*.xlsx|All Files(*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;

  // Nothing is to be typed while the program is asked.
  const int inputs[] = {IDC_WORKSHEET, IDC_CELL, IDC_WORKBOOK, IDC_GET_ACTIVE_CELL, IDOK};
  for (int id : inputs) GetDlgItem(id)->EnableWindow(FALSE);
  m_workbookPath = dialog.GetPathName();
  // The path must be in its box before the next call, because OnGetActiveCell begins by reading
  // the boxes back and would replace it with the old text.
  UpdateData(FALSE);
  OnGetActiveCell();
  for (int id : inputs) GetDlgItem(id)->EnableWindow(TRUE);
}

void CPickExcelCellDialog::OnGetActiveCell() {
  if (!UpdateData(TRUE)) return;
  int atHand = 0;
  // The guard lives to the end of the method, around all the calls to Excel below. If it leaves
  // atHand at 0, the boxes stay as they were.
  ExcelInstanceGuard excel(&m_workbookPath, atHand);
  if (!atHand) return;
  try {
    // An empty path means that whatever workbook is active is wanted; a path already given is
    // kept.
    if (m_workbookPath.IsEmpty()) m_workbookPath = getString(ExcelUtils::s_workbook, dispid::kFullName);

    m_worksheetList.ResetContent();
    COleDispatchDriver sheets;
    getObject(ExcelUtils::s_workbook, dispid::kWorksheets, sheets);
    const long count = getLong(sheets, dispid::kCount);
    // Excel's collections count from 1, so the last sheet is at count itself.
    for (long i = 1; i <= count; ++i) {
      COleDispatchDriver sheet;
      getItem(sheets, i, sheet);
      m_worksheetList.AddString(getString(sheet, dispid::kName));
    }
    m_worksheetName = getString(ExcelUtils::s_worksheet, dispid::kName);
    // The worksheet box is bound as a control and not as text, so UpdateData does not fill it.
    m_worksheetList.SetWindowText(m_worksheetName);

    COleDispatchDriver cell;
    getObject(ExcelUtils::s_application, dispid::kActiveCell, cell);
    // With the name option on, a cell without a defined name leaves the box empty, and OnOK then
    // refuses it.
    m_cell = m_useCellName ? definedNameOf(cell) : ExcelUtils::RangeAddress(cell);
    UpdateData(FALSE);
  } catch (const _com_error&) {
  } catch (CException* e) {
    ExcelUtils::ShowOleError(COleException::Process(e));
    e->Delete();
  }
}

void CPickExcelCellDialog::OnUseCellName() {
  // Asks again so that the cell box changes between address and name. Without a workbook there is
  // nothing to ask about.
  if (UpdateData(TRUE) && !m_workbookPath.IsEmpty()) OnGetActiveCell();
}

void CPickExcelCellDialog::OnPathTypeChange() {
  // A relative path needs the drawing's own folder to start from, which an unsaved drawing lacks.
  // Setting the selection from code sends no change message, so this handler is not entered again.
  if (m_pathTypeList.GetCurSel() == 1 && CurrentDrawingPathName().IsEmpty()) {
    MessageBox(kSaveFirst, kProductCaption, MB_OK);
    m_pathTypeList.SetCurSel(0);
  }
}

void CPickExcelCellDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_workbookPath.IsEmpty() || !PathFileExists(m_workbookPath)) {
    MessageBox(L"Cannot find the workbook.", kProductCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_worksheetList.GetWindowText(m_worksheetName);
  // The link text separates its parts with asterisks, so one inside the worksheet name would make
  // the text split wrongly.
  if (m_worksheetName.IsEmpty() || m_worksheetName.Find(L'*') >= 0) {
    MessageBox(L"Invalid worksheet.", kProductCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (m_cell.IsEmpty()) {
    MessageBox(L"Invalid cell.", kProductCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (m_pathTypeList.GetCurSel() == 1 && CurrentDrawingPathName().IsEmpty()) {
    MessageBox(kSaveFirst, kProductCaption, MB_OK);
    return;
  }
  // The combo box's window is gone by the time DoModal returns, so the choice is copied to a plain
  // member first. After a cancel it keeps its earlier value.
  m_pathType = m_pathTypeList.GetCurSel();
  CDialog::OnOK();
}
