#include "app/CellbridgeApp.h"

#include "ArxUtils/ExcelUtils.h"
#include "app/Commands.h"
#include "app/DocData.h"
#include "app/HostInfo.h"
#include "app/Reactors.h"

CCellBrgApp::CCellBrgApp() : AcRxArxApp(kCommandTable, kCommandCount, /*unlocked*/ true, /*mdiAware*/ true) {}

CCellBrgApp::~CCellBrgApp() = default;

AcRx::AppRetCode CCellBrgApp::On_kInitAppMsg(void* pkt) {
  AcRxArxApp::On_kInitAppMsg(pkt);
  DetermineHostIdentity();
  if (!m_editorReactor) m_editorReactor = std::make_unique<AsdkEditorReactor>();
  DocVars().attachCurrentDatabase();
  return AcRx::kRetOK;
}

AcRx::AppRetCode CCellBrgApp::On_kUnloadAppMsg(void* pkt) {
  AcRxArxApp::On_kUnloadAppMsg(pkt);
  m_editorReactor.reset();
  // No reactor of this module may stay with a drawing once its code is gone.
  DocVars().releaseAll();
  ExcelUtils::ReleaseExcel();
  return AcRx::kRetOK;
}
