#include "app/CellbridgeApp.h"

#include "app/Commands.h"
#include "app/HostInfo.h"

CCellBrgApp::CCellBrgApp() : AcRxArxApp(kCommandTable, kCommandCount, /*unlocked*/ true, /*mdiAware*/ true) {}

AcRx::AppRetCode CCellBrgApp::On_kInitAppMsg(void* pkt) {
  AcRxArxApp::On_kInitAppMsg(pkt);
  DetermineHostIdentity();
  return AcRx::kRetOK;
}

AcRx::AppRetCode CCellBrgApp::On_kUnloadAppMsg(void* pkt) {
  AcRxArxApp::On_kUnloadAppMsg(pkt);
  return AcRx::kRetOK;
}
