#pragma once
// Application object frame for modules: one handler per application message,
// the command table registered on initialisation and removed on unload.
#include <cstddef>

#include "accmd.h"
#include "rxregsvc.h"

// One command of a module's table.
struct AcRxCommandEntry {
  const ACHAR* groupName;
  const ACHAR* globalName;
  const ACHAR* localName;
  Adesk::Int32 commandFlags;
  AcRxFunctionPtr function;
  AcEdUIContext* uiContext;
  UINT localNameId;  // resource id of a localised name; 0 uses localName as written
};

// Set by the module's DllMain.
extern HINSTANCE _hdllInstance;

class AcRxDbxApp {
 public:
  AcRxDbxApp(const AcRxCommandEntry* commands, size_t commandCount, bool unlocked = true, bool mdiAware = true)
      : m_commands(commands), m_commandCount(commands ? commandCount : 0), m_bUnlocked(unlocked),
        m_bMDIAware(mdiAware) {}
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
  const AcRxCommandEntry* m_commands;
  size_t m_commandCount;
  bool m_bUnlocked;
  bool m_bMDIAware;
};

class AcRxArxApp : public AcRxDbxApp {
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
