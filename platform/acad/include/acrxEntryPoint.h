#pragma once
// Application object frame for modules: one handler per application message.
// Initialisation keeps the module's instance, unlocks the module and makes it
// MDI aware as its flags say; the module registers its own commands.
#include "accmd.h"
#include "acexport.h"
#include "rxregsvc.h"

// Set by the module's DllMain.
extern HINSTANCE _hdllInstance;

class ACDBCORE2D_PORT AcRxDbxApp {
 public:
  AcRxDbxApp() = default;
  virtual ~AcRxDbxApp() = default;

  virtual AcRx::AppRetCode On_kInitAppMsg(void* pkt);
  virtual AcRx::AppRetCode On_kUnloadAppMsg(void* pkt);
  virtual AcRx::AppRetCode On_kLoadDwgMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kUnloadDwgMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kInvkSubrMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kCfgMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kEndMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kQuitMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kSaveMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kDependencyMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kNoDependencyMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kOleUnloadAppMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kPreQuitMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kInitDialogMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kEndDialogMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kSuspendMsg(void*) { return AcRx::kRetOK; }
  virtual void RegisterServerComponents() {}

  // Routes a message code 0 to 15 to its handler. The entry point passes the
  // module's instance, which the frame compiled into the host cannot name.
  AcRx::AppRetCode dispatch(AcRx::AppMsgCode msg, void* pkt, HINSTANCE moduleInstance);

  HINSTANCE m_hdllInstance = nullptr;

 protected:
  HINSTANCE m_moduleInstance = nullptr;
  // A module that must stay loaded, or knows only one drawing, clears these in its constructor.
  bool m_bUnlocked = true;
  bool m_bMDIAware = true;
};

class ACDBCORE2D_PORT AcRxArxApp : public AcRxDbxApp {
 public:
  using AcRxDbxApp::AcRxDbxApp;
};

#if defined(__GNUC__)
#define ACRX_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define ACRX_EXPORT extern "C" __declspec(dllexport)
#endif

// Defines the module's exports around its one application object.
#define IMPLEMENT_ARX_ENTRYPOINT(CLASS)                                                       \
  static CLASS theArxApp_;                                                                    \
  ACRX_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {               \
    if (static_cast<int>(msg) < 0 || static_cast<int>(msg) > AcRx::kSuspendMsg) return AcRx::kRetOK; \
    return theArxApp_.dispatch(msg, pkt, _hdllInstance);                                                     \
  }                                                                                           \
  ACRX_EXPORT int acrxGetApiVersion() { return ACRX_API_VERSION; }
