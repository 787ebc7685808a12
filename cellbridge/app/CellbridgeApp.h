#pragma once
#include <memory>

#include "StdAfx.h"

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
