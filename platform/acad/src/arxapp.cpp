// The application object frame of modules.
#include "acrxEntryPoint.h"

AcRx::AppRetCode AcRxDbxApp::On_kInitAppMsg(void* pkt) {
  // dispatch stores the handle just before it calls this handler; a direct call would copy
  // whatever m_moduleInstance held.
  m_hdllInstance = m_moduleInstance;
  // During this message pkt identifies the application to the linker, so both calls pass it on
  // unchanged.
  if (m_bUnlocked) acrxDynamicLinker->unlockApplication(pkt);
  if (m_bMDIAware) acrxDynamicLinker->registerAppMDIAware(pkt);
  RegisterServerComponents();
  return AcRx::kRetOK;
}

AcRx::AppRetCode AcRxDbxApp::On_kUnloadAppMsg(void*) { return AcRx::kRetOK; }

AcRx::AppRetCode AcRxDbxApp::dispatch(AcRx::AppMsgCode msg, void* pkt, HINSTANCE moduleInstance) {
  // Set before the switch because On_kInitAppMsg reads it, and set for every message, not only the
  // first.
  m_moduleInstance = moduleInstance;
  switch (msg) {
    case AcRx::kInitAppMsg: return On_kInitAppMsg(pkt);
    case AcRx::kUnloadAppMsg: return On_kUnloadAppMsg(pkt);
    case AcRx::kLoadDwgMsg: return On_kLoadDwgMsg(pkt);
    case AcRx::kUnloadDwgMsg: return On_kUnloadDwgMsg(pkt);
    case AcRx::kInvkSubrMsg: return On_kInvkSubrMsg(pkt);
    case AcRx::kCfgMsg: return On_kCfgMsg(pkt);
    case AcRx::kEndMsg: return On_kEndMsg(pkt);
    case AcRx::kQuitMsg: return On_kQuitMsg(pkt);
    case AcRx::kSaveMsg: return On_kSaveMsg(pkt);
    case AcRx::kDependencyMsg: return On_kDependencyMsg(pkt);
    case AcRx::kNoDependencyMsg: return On_kNoDependencyMsg(pkt);
    case AcRx::kOleUnloadAppMsg: return On_kOleUnloadAppMsg(pkt);
    case AcRx::kPreQuitMsg: return On_kPreQuitMsg(pkt);
    case AcRx::kInitDialogMsg: return On_kInitDialogMsg(pkt);
    case AcRx::kEndDialogMsg: return On_kEndDialogMsg(pkt);
    case AcRx::kSuspendMsg: return On_kSuspendMsg(pkt);
  }
  // A code without a case reaches no handler and is still answered with kRetOK.
  return AcRx::kRetOK;
}
