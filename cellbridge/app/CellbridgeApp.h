#pragma once
#include "StdAfx.h"

// The application object: answers the host's messages. Initialisation
// registers the command table (in the base class) and learns the host;
// unloading takes the commands away again.
class CCellBrgApp : public AcRxArxApp {
 public:
  CCellBrgApp();

  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
  void RegisterServerComponents() override {}
};
