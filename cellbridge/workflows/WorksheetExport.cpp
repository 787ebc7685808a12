#include "workflows/WorksheetExport.h"

#include <comdef.h>
#include <rxmfcapi.h>

#include "ArxUtils/ExcelDispatch.h"
#include "ArxUtils/ExcelUtils.h"
#include "app/Product.h"
#include "dbobjptr.h"
#include "params/ADNAssocSampleUtils.h"

namespace {

// The program's alert boxes and user input are off while the block is
// written, and its settings come back however the export ends.
class QuietExcel {
 public:
  QuietExcel() {
    m_displayAlerts = ExcelUtils::GetDisplayAlerts();
    ExcelUtils::SetDisplayAlerts(FALSE);
    m_editDirectlyInCell = ExcelUtils::GetEditDirectlyInCell();
    ExcelUtils::SetEditDirectlyInCell(FALSE);
    ExcelUtils::SetInteractive(FALSE);
  }
  ~QuietExcel() {
    ExcelUtils::SetEditDirectlyInCell(m_editDirectlyInCell);
    ExcelUtils::SetInteractive(TRUE);
    ExcelUtils::SetDisplayAlerts(m_displayAlerts);
  }
  QuietExcel(const QuietExcel&) = delete;
  QuietExcel& operator=(const QuietExcel&) = delete;

 private:
  BOOL m_displayAlerts = TRUE;
  BOOL m_editDirectlyInCell = TRUE;
};

// The absolute A1 address of the program's active cell ($B$3); empty without one.
CString activeCellAddress() {
  COleDispatchDriver cell;
  ExcelDispatch::getObject(ExcelUtils::s_application, ExcelDispatch::dispid::kActiveCell, cell);
  return ExcelUtils::RangeAddress(cell);
}

void writeBlock(const CStringArrayEx& chosenNames, const ExportFields& fields) {
  QuietExcel quiet;
  const long headerRows = fields.header ? 1 : 0;
  const long rows = static_cast<long>(chosenNames.GetSize()) + headerRows;
  if (rows > 0) ExcelUtils::CreateExportBuffer(rows, fields.columnCount());

  CStringArray texts;
  if (fields.header) {
    GetExportTitles(fields, texts);
    for (INT_PTR c = 0; c < texts.GetSize(); ++c) ExcelUtils::PutExportCell(texts[c], 0, static_cast<long>(c));
  }
  enumerateVariables([&](AcDbAssocVariable* variable) {
    const int index = chosenNames.Find(CString(variable->name().kwszPtr()), TRUE);
    if (index < 0) return;
    GetExportTexts(variable, fields, texts);
    for (INT_PTR c = 0; c < texts.GetSize(); ++c)
      ExcelUtils::PutExportCell(texts[c], index + headerRows, static_cast<long>(c));
  });

  ExcelUtils::WriteExportBuffer(activeCellAddress());
  ExcelUtils::AutoFitUsedColumns();
}

}  // namespace

void ExportToWorksheet(const CStringArrayEx& chosenNames, const ExportFields& fields) {
  if (fields.columnCount() == 0) return;
  AcDbObjectId networkId;
  if (getCurrentSpaceNetwork(networkId) != Acad::eOk) return;
  // Held for the whole export, so the parameters are read from the network that was checked.
  AcDbObjectPointer<AcDbAssocNetwork> network(networkId, AcDb::kForRead);
  if (network.openStatus() != Acad::eOk) return;

  int atHand = 0;
  ExcelInstanceGuard excel(nullptr, atHand);
  try {
    writeBlock(chosenNames, fields);
  } catch (const _com_error& e) {
    CWnd* frame = acedGetAcadFrame();
    ::MessageBoxW(frame ? frame->GetSafeHwnd() : nullptr, e.ErrorMessage(), Product::kName,
                  MB_OK | MB_ICONINFORMATION);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  // A buffer left by a failure before its write must not reach the next export.
  ExcelUtils::s_exportBuffer.Clear();
}
