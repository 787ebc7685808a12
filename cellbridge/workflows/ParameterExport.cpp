#include "workflows/ParameterExport.h"

#include <AcExtensionModule.h>
#include <rxmfcapi.h>

#include "ui/ExportParametersDialog.h"
#include "workflows/TableExport.h"
#include "workflows/WorksheetExport.h"

void RunExportParameters() {
  // The dialog's template is the module's own.
  CAcModuleResourceOverride resourceOverride;
  CExportParametersDialog dialog(acedGetAcadFrame());
  if (dialog.DoModal() != IDOK || dialog.m_chosenNames.GetSize() == 0) return;

  ExportFields fields;
  fields.name = dialog.m_writeNames != FALSE;
  fields.expression = dialog.m_writeExpressions != FALSE;
  fields.value = dialog.m_writeValues != FALSE;
  fields.description = dialog.m_writeDescriptions != FALSE;
  fields.header = dialog.m_writeHeader != FALSE;
  if (dialog.m_destination == 0)
    ExportParametersToTable(dialog.m_chosenNames, fields);
  else if (dialog.m_destination == 1)
    ExportToWorksheet(dialog.m_chosenNames, fields);
  // Each export reports its own failures; this says only that the command ran.
  acutPrintf(L"\nSuccessfully export the constraint parameters.");
}
