#include "workflows/WorksheetImport.h"

#include <AcExtensionModule.h>
#include <comdef.h>
#include <rxmfcapi.h>

#include "ArxUtils/ExcelDispatch.h"
#include "ArxUtils/ExcelUtils.h"
#include "app/Product.h"
#include "params/ADNAssocSampleUtils.h"
#include "ui/ImportParametersDialog.h"

namespace {

HWND mainWindow() {
  CWnd* frame = acedGetAcadFrame();
  return frame ? frame->GetSafeHwnd() : nullptr;
}

// The connection is held only while the range is read; it is let go of
// also when a failure ends the reading.
class AttachedExcel {
 public:
  AttachedExcel() : m_attached(ExcelUtils::AttachToRunningExcel() != FALSE) {}
  ~AttachedExcel() { ExcelUtils::ReleaseExcel(); }
  AttachedExcel(const AttachedExcel&) = delete;
  AttachedExcel& operator=(const AttachedExcel&) = delete;
  bool attached() const { return m_attached; }

 private:
  bool m_attached;
};

// One cell: no ":" after the first character, or the same cell on both sides of it.
bool isOneCell(const CString& address) {
  const int colon = address.Find(L':', 1);
  return colon < 0 || address.Left(colon).CompareNoCase(address.Mid(colon + 1)) == 0;
}

// The absolute A1 address of the worksheet's used range.
CString usedRangeAddress() {
  COleDispatchDriver used;
  ExcelDispatch::getObject(ExcelUtils::s_worksheet, ExcelDispatch::dispid::kUsedRange, used);
  return ExcelUtils::RangeAddress(used);
}

// The cell of a row at column, empty when the row is too short or the field is off.
CString field(const CStringArrayEx& row, bool wanted, int column) {
  return wanted && column >= 0 && column < row.GetSize() ? row[column] : CString();
}

// Reads the selected range; false (after telling the user) when no program runs.
bool readSelection(CStringTable& table, BOOL& read) {
  AttachedExcel excel;
  if (!excel.attached()) {
    ::MessageBoxW(mainWindow(), L"Please open a workbook and select the cells.", Product::kName,
                  MB_OK | MB_ICONINFORMATION);
    return false;
  }
  CString address = ExcelUtils::GetSelectionAddress();
  if (isOneCell(address) &&
      ::MessageBoxW(mainWindow(), L"You select only one cell. Do you want to import the whole worksheet?",
                    L"Norvale Cellbridge", MB_YESNO | MB_ICONINFORMATION) == IDYES)
    address = usedRangeAddress();
  read = ExcelUtils::ReadRange(table, address);
  return true;
}

void applyRows(const CStringTable& table, const ImportOptions& options) {
  const AcDbObjectId space = acdbHostApplicationServices()->workingDatabase()->currentSpaceId();
  for (INT_PTR i = 0; i < table.GetSize(); ++i) {
    const CStringArrayEx& row = table[i];
    if (options.nameColumn < 0 || options.nameColumn >= row.GetSize()) {
      acutPrintf(L"\nThe column index of the parameter name is invalid in the selected cells: %d.",
                 options.nameColumn);
      continue;
    }
    const CString& name = row[options.nameColumn];
    const CString expression = field(row, options.expression, options.expressionColumn);
    const CString description = field(row, options.description, options.descriptionColumn);
    if (expression.IsEmpty() && description.IsEmpty()) continue;

    AcDbObjectId id;
    if (getVariableByName(space, name.GetString(), options.createMissing, id) != Acad::eOk || id.isNull()) continue;
    AcString message;
    const Acad::ErrorStatus es = setVariableExpression(id, expression.GetString(), description.GetString(), message);
    if (es != Acad::eOk)
      acutPrintf(L"Failed to set the parameter %s: %s: %s.", name.GetString(), acadErrorStatusText(es),
                 message.kwszPtr());
  }
}

}  // namespace

void ImportFromWorksheet(const ImportOptions& options) {
  try {
    CStringTable table;
    BOOL read = FALSE;
    if (!readSelection(table, read)) return;
    if (!read || table.GetSize() == 0) {
      acutPrintf(L"\nFailed to read the data from Excel.");
      return;
    }
    applyRows(table, options);
    acutPrintf(L"\nImport the constraint parameters successfully.");
  } catch (const _com_error& e) {
    acutPrintf(L"\n%s", e.ErrorMessage());
  } catch (CException* e) {
    e->Delete();
    acutPrintf(L"\nUnknown error.");
  } catch (...) {
    acutPrintf(L"\nUnknown error.");
  }
}

void RunImportParameters() {
  // The dialog's template is the module's own.
  CAcModuleResourceOverride resourceOverride;
  CImportParametersDialog dialog(acedGetAcadFrame());
  if (dialog.DoModal() != IDOK) return;
  ImportOptions options;
  options.nameColumn = dialog.m_nameColumn;
  options.expression = dialog.m_importExpressions != FALSE;
  options.expressionColumn = dialog.m_expressionColumn;
  options.description = dialog.m_importDescriptions != FALSE;
  options.descriptionColumn = dialog.m_descriptionColumn;
  options.createMissing = dialog.m_createMissingParameters != FALSE;
  ImportFromWorksheet(options);
}
