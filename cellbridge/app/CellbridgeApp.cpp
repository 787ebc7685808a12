#include "app/CellbridgeApp.h"

#include "ArxUtils/ExcelUtils.h"
#include "app/Commands.h"
#include "app/DocData.h"
#include "app/HostInfo.h"
#include "app/Menu.h"
#include "app/Product.h"
#include "app/Reactors.h"
#include "app/Registry.h"

AC_IMPLEMENT_EXTENSION_MODULE(CellbridgeDLL)

// Kept by DllMain; the module's folder (its menu file) is found through it.
HINSTANCE _hdllInstance = nullptr;

CCellBrgApp::CCellBrgApp() = default;

CCellBrgApp::~CCellBrgApp() = default;

AcRx::AppRetCode CCellBrgApp::On_kInitAppMsg(void* pkt) {
  AcRxArxApp::On_kInitAppMsg(pkt);
  // A command the host refuses (its name taken) is simply not available.
  for (size_t i = 0; i < kCommandCount; ++i) {
    const CCommandEntry& c = kCommandTable[i];
    acedRegCmds->addCommand(c.groupName, c.globalName, c.localName, c.commandFlags, c.function, c.uiContext, -1);
  }
  DetermineHostIdentity();
  CRegistry::SetRegistryKey(Product::kCompany);
  Menu::CheckAtInitialisation();
  if (!m_editorReactor) m_editorReactor = std::make_unique<AsdkEditorReactor>();
  DocVars().attachCurrentDatabase();
  return AcRx::kRetOK;
}

AcRx::AppRetCode CCellBrgApp::On_kUnloadAppMsg(void* pkt) {
  AcRxArxApp::On_kUnloadAppMsg(pkt);
  for (size_t i = 0; i < kCommandCount; ++i)
    acedRegCmds->removeCmd(kCommandTable[i].groupName, kCommandTable[i].globalName);
  m_editorReactor.reset();
  // No reactor of this module may stay with a drawing once its code is gone.
  DocVars().releaseAll();
  ExcelUtils::ReleaseExcel();
  return AcRx::kRetOK;
}
