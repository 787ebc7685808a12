#pragma once
#include "AdAChar.h"
#include "acexport.h"
#include "rxobject.h"

namespace AcRx {
// Application messages, in the order the host numbers them.
enum AppMsgCode {
  kInitAppMsg = 0,
  kUnloadAppMsg = 1,
  kLoadDwgMsg = 2,
  kUnloadDwgMsg = 3,
  kInvkSubrMsg = 4,
  kCfgMsg = 5,
  kEndMsg = 6,
  kQuitMsg = 7,
  kSaveMsg = 8,
  kDependencyMsg = 9,
  kNoDependencyMsg = 10,
  kOleUnloadAppMsg = 11,
  kPreQuitMsg = 12,
  kInitDialogMsg = 13,
  kEndDialogMsg = 14,
  kSuspendMsg = 15,
};
enum AppRetCode { kRetOK = 0, kRetError = 3 };
}  // namespace AcRx

// The interface release a module was built for, checked by the loader.
#define ACRX_API_VERSION 0x00190000  // release 25.0
extern "C" {
typedef AcRx::AppRetCode (*AcRxEntryPointFn)(AcRx::AppMsgCode msg, void* appId);
typedef int (*AcRxGetApiVersionFn)();
}

// Loads and unloads application modules and keeps their flags.
class ACDBCORE2D_PORT AcRxDynamicLinker : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcRxDynamicLinker);
  // A path or module name. Prints the host's messages when printIt is set.
  bool loadModule(const ACHAR* fileName, bool printIt, bool asCmd = false);
  bool unloadModule(const ACHAR* fileName, bool printIt, bool asCmd = false);
  bool unlockApplication(void* appId) const;
  bool lockApplication(void* appId) const;
  bool isApplicationLocked(const ACHAR* name) const;
  bool registerAppMDIAware(void* appId) const;
  bool isAppMDIAware(const ACHAR* name) const;
  bool isModuleLoaded(const ACHAR* name) const;
};

ACDBCORE2D_PORT AcRxDynamicLinker* acrxDynamicLinkerPtr();
#define acrxDynamicLinker (acrxDynamicLinkerPtr())
