#pragma once
#include <memory>

#include "StdAfx.h"

#include <AcExtensionModule.h>

// The module's MFC extension state: DllMain attaches it to the module's
// instance, and the dialogs' resource overrides switch to its resources.
AC_DECLARE_EXTENSION_MODULE(CellbridgeDLL)

class AsdkEditorReactor;

// The application object: answers the host's messages. Initialisation
// registers the command table, learns the host and installs the reactors
// that follow edited tables; unloading takes the commands and every reactor
// away again.
class CCellBrgApp : public AcRxArxApp {
 public:
  CCellBrgApp();
  ~CCellBrgApp() override;

  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
  void RegisterServerComponents() override {}

 private:
  std::unique_ptr<AsdkEditorReactor> m_editorReactor;
};
