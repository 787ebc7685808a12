/*
 * Links parameters of the drawing to cells of a drawing table or an Excel workbook. A key comes
 * from the parameter list, which a dynamic block pick can extend, and a cell expression is typed
 * or filled in by the table and Excel picks. Nothing is linked until OnAdd joins the two.
 * AddOrReplaceLinkRow keeps the rows in key order and tells its caller whether a pair has to be
 * stored: a replaced link is removed inside it, while the new one is written by OnAdd. Picks in
 * the drawing run between BeginEditorCommand and CompleteEditorCommand.
 */
#include "ui/ParametersManagerDialog.h"

#include <shlwapi.h>

#include "ArxUtils/ArxUtils.h"
#include "dbblkref.h"
#include "dbdynblk.h"
#include "dbobjptr.h"
#include "dbtable.h"
#include "dbvport.h"
#include "dbxutil.h"
#include "links/CellExpressions.h"
#include "links/LinkStorage.h"
#include "params/DynamicBlocks.h"
#include "ui/DynaBlockParameterDialog.h"
#include "ui/PickExcelCellDialog.h"

namespace {

constexpr const wchar_t* kCaption = L"Cellbridge";
constexpr const wchar_t* kProductCaption = L"Norvale Cellbridge";

// The table of the current space under a world point seen along the view
// direction: its handle text and the cell, row and column from 0. Every
// table is closed again before the next is looked at.
bool hitTableCell(const AcGePoint3d& worldPoint, CString& handle, int& row, int& column) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) return false;
  // A single result buffer with group code 0, the entity type, is the whole filter. With "X" the
  // entire drawing is searched without a prompt; when nothing matches, the result is not RTNORM
  // and there is no set to free.
  resbuf filter;
  filter.rbnext = nullptr;
  filter.restype = 0;
  filter.resval.rstring = const_cast<ACHAR*>(L"ACAD_TABLE");
  ads_name ss = {0, 0};
  if (acedSSGet(L"X", nullptr, nullptr, &filter, ss) != RTNORM) return false;

  // The Z axis, a plain top view, serves when the current viewport cannot be opened.
  AcGeVector3d viewDirection = AcGeVector3d::kZAxis;
  AcDbViewport* viewport = nullptr;
  if (acdbOpenObject(viewport, acedGetCurViewportObjectId(), AcDb::kForRead) == Acad::eOk) {
    viewDirection = viewport->viewDirection();
    viewport->close();
  }

  bool hit = false;
  Adesk::Int32 length = 0;
  acedSSLength(ss, &length);
  const AcDbObjectId currentSpace = db->currentSpaceId();
  // The first table hit ends the loop, so of two overlapping tables the one earlier in the set is
  // taken.
  for (Adesk::Int32 i = 0; i < length && !hit; ++i) {
    ads_name entity;
    AcDbObjectId id;
    if (acedSSName(ss, i, entity) != RTNORM || acdbGetObjectId(id, entity) != Acad::eOk) continue;
    AcDbTable* table = nullptr;
    if (acdbOpenObject(table, id, AcDb::kForRead) != Acad::eOk) continue;
    // The "X" search also returns tables of other layouts, whose coordinates could match by
    // chance; the owner test drops them before hitTest runs. A hit fills row and column directly,
    // so they mean something only when the function returns true.
    if (table->ownerId() == currentSpace && table->hitTest(worldPoint, viewDirection, 0.0, 0.0, row, column)) {
      AcDbHandle tableHandle;
      table->getAcDbHandle(tableHandle);
      ACHAR text[260] = L"";
      tableHandle.getIntoAsciiBuffer(text, 260);
      handle = text;
      hit = true;
    }
    table->close();
  }
  // AutoCAD allows only a limited number of open selection sets, so this one is freed whether or
  // not a table was hit.
  acedSSFree(ss);
  return hit;
}

}  // namespace

CParametersManagerDialog::CParametersManagerDialog(CWnd* pParent, HINSTANCE hInstance)
    : CAcUiDialog(CParametersManagerDialog::IDD, pParent, hInstance) {}

BEGIN_MESSAGE_MAP(CParametersManagerDialog, CAcUiDialog)
  ON_BN_CLICKED(IDC_ADD, &CParametersManagerDialog::OnAdd)
  ON_BN_CLICKED(IDC_REMOVE, &CParametersManagerDialog::OnRemove)
  ON_BN_CLICKED(IDC_REMOVE_ALL_LINKS, &CParametersManagerDialog::OnRemoveAllLinks)
  ON_BN_CLICKED(IDC_PICK_TABLE_CELL, &CParametersManagerDialog::OnPickTableCell)
  ON_BN_CLICKED(IDC_PICK_DYNAMIC_BLOCK, &CParametersManagerDialog::OnPickDynamicBlock)
  ON_BN_CLICKED(IDC_PICK_EXCEL_CELL, &CParametersManagerDialog::OnPickExcelCell)
  ON_BN_CLICKED(IDC_EXPORT_LINKS, &CParametersManagerDialog::OnExportLinks)
  ON_BN_CLICKED(IDC_IMPORT_LINKS, &CParametersManagerDialog::OnImportLinks)
END_MESSAGE_MAP()

void CParametersManagerDialog::DoDataExchange(CDataExchange* pDX) {
  CAcUiDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PARAMETER, m_parameterList);
  DDX_Text(pDX, IDC_CELL_EXPRESSION, m_cellExpression);
  DDX_Text(pDX, IDC_BLOCK_NAME, m_blockName);
  DDX_Control(pDX, IDC_LINK_LIST, m_linkList);
  DDX_Control(pDX, IDC_PICK_TABLE_CELL, m_pickTableCellButton);
  DDX_Control(pDX, IDC_PICK_DYNAMIC_BLOCK, m_pickDynamicBlockButton);
  DDX_Control(pDX, IDC_PICK_EXCEL_CELL, m_pickExcelCellButton);
}

BOOL CParametersManagerDialog::PreTranslateMessage(MSG* pMsg) {
  // The tooltip control sees mouse messages only when they are relayed to it. Its handle is null
  // until OnInitDialog creates it, and stays so if that fails.
  if (m_toolTip.GetSafeHwnd()) m_toolTip.RelayEvent(pMsg);
  return CAcUiDialog::PreTranslateMessage(pMsg);
}

BOOL CParametersManagerDialog::OnInitDialog() {
  CAcUiDialog::OnInitDialog();

  if (m_toolTip.Create(this)) {
    m_toolTip.AddTool(&m_pickExcelCellButton, L"Pick a cell from Excel.");
    m_toolTip.Activate(TRUE);
  }
  m_pickTableCellButton.AutoLoad();
  m_pickDynamicBlockButton.AutoLoad();
  m_pickExcelCellButton.AutoLoad();

  m_linkList.InsertColumn(0, L"Parameter Name", LVCFMT_LEFT, 160);
  m_linkList.InsertColumn(1, L"Cell Expression", LVCFMT_LEFT, 480);
  m_linkList.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);

  // The two arrays run parallel by index. A parameter with an empty expression has no link yet: it
  // is offered in the drop-down list but gets no row.
  CStringArray keys, expressions;
  const Acad::ErrorStatus es = collectParameterLinks(keys, expressions, true);
  // On failure the dialog still opens, with both lists empty.
  if (es != Acad::eOk) {
    MessageBox(acadErrorStatusText(es), kCaption, MB_OK | MB_ICONINFORMATION);
    return TRUE;
  }
  // The links are stored already: rows only.
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    m_parameterList.AddString(keys[i]);
    if (i < expressions.GetSize() && !expressions[i].IsEmpty()) AddOrReplaceLinkRow(keys[i], expressions[i]);
  }
  return TRUE;
}

int CParametersManagerDialog::AddOrReplaceLinkRow(const CString& key, const CString& cellExpression) {
  const int count = m_linkList.GetItemCount();
  int at = 0;
  // Looks for the key or, failing that, for the first row that sorts after it, which is where the
  // new row belongs. With rows a and c and the key b, row 1 compares greater and b goes in at 1.
  // If no row is greater, at ends equal to count and the row is appended. This relies on the rows
  // being in order already.
  for (; at < count; ++at) {
    const CString rowKey = m_linkList.GetItemText(at, 0);
    const int order = rowKey.CompareNoCase(key);
    if (order == 0) {
      const CString rowExpression = m_linkList.GetItemText(at, 1);
      // The same expression, case ignored, needs neither a question nor a write.
      if (rowExpression.CompareNoCase(cellExpression) == 0) return 0;
      CString question;
      question.Format(L"%s already has a linked cell. Do you want to replace it?", static_cast<LPCTSTR>(key));
      if (MessageBox(question, kProductCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES) return 0;
      // The old link is removed by the expression the row still shows, so this must come before
      // the row's text is overwritten.
      removeParameterLink(key, rowExpression, this);
      m_linkList.SetItemText(at, 1, cellExpression);
      return 1;
    }
    if (order > 0) break;
  }
  const int row = m_linkList.InsertItem(at, key);
  m_linkList.SetItemText(row, 1, cellExpression);
  return 1;
}

void CParametersManagerDialog::OnAdd() {
  const int selected = m_parameterList.GetCurSel();
  if (selected == CB_ERR) {
    MessageBox(L"Please select a parameter first.", kCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The edit box's text reaches m_cellExpression only through this call; before it the member
  // holds the value of the last exchange.
  if (!UpdateData(TRUE)) return;
  if (m_cellExpression.IsEmpty()) {
    MessageBox(L"Invalid Cell Expression.", kCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  CString key;
  m_parameterList.GetLBText(selected, key);
  if (key.IsEmpty()) {
    MessageBox(L"Invalid Parameter.", kCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A pair that is already listed, or a replacement the user declined, gives 0 and is not written.
  // The expression box is cleared in either case.
  if (AddOrReplaceLinkRow(key, m_cellExpression) == 1) writeParameterLink(key, m_cellExpression, this);
  m_cellExpression.Empty();
  UpdateData(FALSE);
}

void CParametersManagerDialog::OnRemove() {
  POSITION pos = m_linkList.GetFirstSelectedItemPosition();
  if (!pos) {
    MessageBox(L"Please select a item first.", kCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (MessageBox(L"Are you sure you want to remove this item?", kCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return;
  // GetNextSelectedItem returns the row at pos and moves pos on. One call means one row is
  // removed, even if several are selected.
  const int row = m_linkList.GetNextSelectedItem(pos);
  // The link goes first because its key and expression are read from the row that is deleted next.
  removeParameterLink(m_linkList.GetItemText(row, 0), m_linkList.GetItemText(row, 1), this);
  m_linkList.DeleteItem(row);
}

void CParametersManagerDialog::OnRemoveAllLinks() {
  if (MessageBox(L"Are you sure you want to remove all the links?", kCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return;
  // Runs from the last row up, so that a deletion does not shift the rows still to be visited.
  for (int row = m_linkList.GetItemCount() - 1; row >= 0; --row) {
    removeParameterLink(m_linkList.GetItemText(row, 0), m_linkList.GetItemText(row, 1), this);
    m_linkList.DeleteItem(row);
  }
}

void CParametersManagerDialog::OnPickTableCell() {
  // The dialog gives way to the drawing editor here and comes back at CompleteEditorCommand. The
  // status of the pick is tested only after that, so a cancelled pick restores the dialog too.
  BeginEditorCommand();
  // Object snaps would pull the pick off the cell the user points at.
  short osmode = 0;
  resbuf value;
  if (acedGetVar(L"OSMODE", &value) == RTNORM && value.restype == RTSHORT) osmode = value.resval.rint;
  setOsmode(0);
  ads_point picked = {0.0, 0.0, 0.0};
  const int status = acedGetPoint(nullptr, L"\nSelect table cell:", picked);
  // The user's snap modes are put back before the status is looked at; a cancelled pick would
  // otherwise leave snapping off.
  setOsmode(osmode);
  CompleteEditorCommand(true);
  if (status != RTNORM) return;

  // acedGetPoint answers in the current user coordinate system, while the hit test works in world
  // coordinates. If no matrix can be had, the point is taken as a world point.
  AcGeMatrix3d ucsToWorld;
  if (!acdbUcsMatrix(ucsToWorld, acdbHostApplicationServices()->workingDatabase()))
    ucsToWorld = AcGeMatrix3d::kIdentity;
  const AcGePoint3d worldPoint = ucsToWorld * AcGePoint3d(picked[0], picked[1], picked[2]);

  CString handle;
  int row = -1, column = -1;
  if (!hitTableCell(worldPoint, handle, row, column)) return;
  if (row < 0 || column < 0 || handle.IsEmpty()) return;
  // The hit test counts from 0 and cell names from 1: row 1, column 2 is passed on as 2 and 3.
  m_cellExpression = makeTableCellReference(handle, makeCellName(row + 1, column + 1));
  UpdateData(FALSE);
}

void CParametersManagerDialog::OnPickExcelCell() {
  CPickExcelCellDialog picker(this);
  if (picker.DoModal() != IDOK) return;
  CString path = picker.m_workbookPath;
  const CString drawing = CurrentDrawingPathName();
  if (picker.m_pathType == 1 && !drawing.IsEmpty()) {
    wchar_t relative[MAX_PATH] = L"";
    // Windows finds no relative path between different drives, for example. After the message,
    // path still holds the full path and is used as it is.
    if (!PathRelativePathToW(relative, drawing, FILE_ATTRIBUTE_NORMAL, path, FILE_ATTRIBUTE_NORMAL)) {
      CString message;
      message.Format(L"Failed to create a relative path from %s to %s.", static_cast<LPCTSTR>(drawing),
                     static_cast<LPCTSTR>(path));
      MessageBox(message, kProductCaption, MB_OK | MB_ICONINFORMATION);
    } else {
      path = relative;
      // A bare file name gets a leading dot and separator, so book.xlsx becomes .\book.xlsx and
      // still reads as a path relative to the drawing.
      if (path.FindOneOf(L"\\/") < 0) path = L".\\" + path;
    }
  }
  // The three parts are joined by asterisks, as in C:\plans\book.xlsx*Sheet1*$A$1. Windows file
  // names cannot contain an asterisk, and the picker refuses a worksheet name that does.
  m_cellExpression = path + L"*" + picker.m_worksheetName + L"*" + picker.m_cell;
  UpdateData(FALSE);
}

// Turns a picked reference into keys of the form handle.property. They only join the drop-down
// list; a link is made when OnAdd uses one of them.
void CParametersManagerDialog::OnPickDynamicBlock() {
  BeginEditorCommand();
  AcDbObjectId first, last;
  const int status = SelectDynamicBlock(first, last);
  CompleteEditorCommand(true);
  if (status != RTNORM || !first.isValid()) return;

  // The key's handle part: the reference itself, or the outermost one found
  // and, after "|", the innermost, whose property it is.
  CString handle = handleText(first);
  // With first at handle 1F and last at 2A, the handle part becomes 2A|1F.
  if (last != first) handle = handleText(last) + L"|" + handle;

  // Opening it proves that the id is a block reference. The smart pointer closes the reference
  // when the method returns, on every path.
  AcDbObjectPointer<AcDbBlockReference> blockRef(first, AcDb::kForRead);
  if (blockRef.openStatus() != Acad::eOk) {
    MessageBox(L"Invalid block reference.", kProductCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  AcDbDynBlockReference dynRef(first);
  if (!dynRef.isDynamicBlock()) {
    MessageBox(L"Invalid dynamic block.", kProductCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A reference with changed properties points to an anonymous block record, so the name is taken
  // from the dynamic block it came from.
  const CString blockName = symbolIdToName(dynRef.dynamicBlockTableRecord());

  CDynaBlockParameterDialog chooser(this);
  AcDbDynBlockReferencePropertyArray properties;
  dynRef.getBlockProperties(properties);
  for (int i = 0; i < properties.length(); ++i) {
    // Only properties holding a number or a text are offered. The continue belongs to the for
    // loop, so other kinds, points among them, never reach the name list.
    switch (properties[i].propertyType()) {
      case AcDb::kDwgReal:
      case AcDb::kDwgInt32:
      case AcDb::kDwgInt16:
      case AcDb::kDwgInt8:
      case AcDb::kDwgText:
      case AcDb::kDwgInt64:
        break;
      default:
        continue;
    }
    const CString name(properties[i].propertyName().kwszPtr());
    // Keys are built from the name alone, so a second property of the same name would give the
    // same key.
    bool listed = false;
    for (INT_PTR j = 0; j < chooser.m_propertyNames.GetSize() && !listed; ++j)
      listed = chooser.m_propertyNames[j] == name;
    if (!listed) chooser.m_propertyNames.Add(name);
  }
  if (chooser.m_propertyNames.IsEmpty()) {
    MessageBox(L"The dynamic block doesn't have any parameters.", kProductCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }

  chooser.m_handle = handle;
  chooser.m_blockName = blockName;
  if (chooser.DoModal() != IDOK || chooser.m_chosenProperty.IsEmpty()) return;

  // Every offered property enters the list, not just the chosen one, so others of the same block
  // can be linked without another pick. Entries already there are found and reused.
  for (INT_PTR i = 0; i < chooser.m_propertyNames.GetSize(); ++i) {
    const CString item = handle + L"." + chooser.m_propertyNames[i];
    int entry = m_parameterList.FindStringExact(-1, item);
    if (entry == CB_ERR) entry = m_parameterList.AddString(item);
    if (chooser.m_propertyNames[i].CompareNoCase(chooser.m_chosenProperty) == 0) m_parameterList.SetCurSel(entry);
  }
  m_blockName = blockName;
  UpdateData(FALSE);
}
