#include "app/Commands.h"

#include <AcExtensionModule.h>

#include "app/HelpCommands.h"
#include "app/Menu.h"
#include "app/Product.h"
#include "ui/AboutDialog.h"
#include "ui/ParametersManagerDialog.h"
#include "workflows/ParameterExport.h"
#include "workflows/TableStyleCommand.h"
#include "workflows/UpdateSequence.h"
#include "workflows/WorksheetImport.h"

// The name must be a string literal, because the underscore is joined to it at compile time:
// CellBrg_Test gets the global name _CellBrg_Test.
#define CB_COMMAND(name, fn) \
  { Product::kCommandGroup, L"_" name, name, ACRX_CMD_MODAL, fn, nullptr, 0 }

const CCommandEntry kCommandTable[] = {
    CB_COMMAND(L"CellBrg_Test", CmdTest),
    CB_COMMAND(L"CellBrg_LoadMenu", CmdLoadMenu),
    CB_COMMAND(L"CellBrg_About", CmdAbout),
    CB_COMMAND(L"CellBrg_Support", CmdSupport),
    CB_COMMAND(L"CellBrg_Website", CmdWebsite),
    CB_COMMAND(L"CellBrg_Help", CmdHelp),
    CB_COMMAND(L"CellBrg_WriteLinkedParametersToSource", CmdWriteLinkedParametersToSource),
    CB_COMMAND(L"CellBrg_UpdateLinkedParameters", CmdUpdateLinkedParameters),
    CB_COMMAND(L"CellBrg_ImportParameters", CmdImportParameters),
    CB_COMMAND(L"CellBrg_ExportParameters", CmdExportParameters),
    CB_COMMAND(L"CellBrg_LinkParameters", CmdLinkParameters),
};
// Computed here because other files see the array without its length.
const size_t kCommandCount = sizeof kCommandTable / sizeof kCommandTable[0];

#undef CB_COMMAND

void CmdTest() { RunTableStyleCommand(); }

void CmdLoadMenu() { Menu::Load(); }
// The About box's template is the module's own: its resources are current
// while it is shown.
void CmdAbout() {
  CAcModuleResourceOverride resourceOverride;
  CAboutDialog dialog(acedGetAcadFrame());
  dialog.DoModal();
}
void CmdSupport() { OpenSupportMail(); }
void CmdWebsite() { OpenWebsite(); }
void CmdHelp() { OpenHelpFile(); }
void CmdImportParameters() { RunImportParameters(); }
void CmdExportParameters() { RunExportParameters(); }

// The manager's templates and bitmaps are the module's own: its resources are
// current for the whole command, however it ends. Every change was stored as
// it was made, so only "Update Parameters" has anything left to do.
void CmdLinkParameters() {
  CAcModuleResourceOverride resourceOverride;
  CParametersManagerDialog dialog(acedGetAcadFrame());
  if (dialog.DoModal() == IDOK) RunUpdateSequence();
}

// Writing parameters back to their sources is not offered: the command exists
// for the menus that name it and does nothing, without prompt or message.
void CmdWriteLinkedParametersToSource() {}

void CmdUpdateLinkedParameters() { RunUpdateSequence(); }
