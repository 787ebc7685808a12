// What the hosting program tells its databases and modules, and the reset of
// the whole host for tests.
#include <string>

#include "aced.h"
#include "dbapserv.h"
#include "hoststate.h"
#include "sim/host.h"

namespace {
struct HostState {
  std::wstring program = L"acad";
  int regens = 0;
  CMDIFrameWnd* frame = nullptr;
};
HostState& host() {
  static HostState* state = new HostState;  // asked by modules' destructors at exit too
  return *state;
}
}  // namespace

const ACHAR* AcDbHostApplicationServices::program() { return host().program.c_str(); }

AcDbHostApplicationServices* acdbHostApplicationServices() {
  static AcDbHostApplicationServices* services = new AcDbHostApplicationServices;
  return services;
}

int ads_regen() {
  ++host().regens;
  return RTNORM;
}

CMDIFrameWnd* acedGetAcadFrame() { return host().frame; }

namespace sim::acad {

const std::wstring& detail::programName() { return host().program; }

void setProgramName(const std::wstring& program) { host().program = program; }
int regenCount() { return host().regens; }
void setAcadFrame(CMDIFrameWnd* frame) { host().frame = frame; }

void resetHost() {
  // Modules go first, while the editor and the drawings they attached to are still there.
  unloadAllModules();
  detail::resetDocuments();
  detail::resetCommands();
  detail::resetEditor();
  detail::resetSysVars();
  detail::resetInput();
  detail::resetCommandLine();
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  host() = HostState();
}

}  // namespace sim::acad
