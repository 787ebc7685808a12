// A module on the application frame: one command, messages on the command line
// at initialisation and unload.
#include "arxHeaders.h"

HINSTANCE _hdllInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) _hdllInstance = instance;
  return TRUE;
}

namespace {
bool gRefuseUnload = false;

void runCommand() { acutPrintf(L"\n%s ran.", ACADTEST_CMD); }

class TestApp : public AcRxArxApp {
 public:
  TestApp() { m_bUnlocked = ACADTEST_UNLOCKED; }
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override {
    AcRxArxApp::On_kInitAppMsg(pkt);
    acedRegCmds->addCommand(L"ACADTEST", L"_" ACADTEST_CMD, ACADTEST_CMD, ACRX_CMD_MODAL, runCommand, nullptr, -1);
    acutPrintf(L"\n%s: init", ACADTEST_CMD);
    return AcRx::kRetOK;
  }
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override {
    if (gRefuseUnload) return AcRx::kRetError;
    AcRxArxApp::On_kUnloadAppMsg(pkt);
    acedRegCmds->removeCmd(L"ACADTEST", L"_" ACADTEST_CMD);
    acutPrintf(L"\n%s: unload", ACADTEST_CMD);
    return AcRx::kRetOK;
  }
  HINSTANCE instance() const { return m_hdllInstance; }
};
}  // namespace

IMPLEMENT_ARX_ENTRYPOINT(TestApp)

ACRX_EXPORT void acadtestRefuseUnload(bool refuse) { gRefuseUnload = refuse; }
// What the application object kept, and what DllMain was given.
ACRX_EXPORT void acadtestInstances(HINSTANCE* app, HINSTANCE* dll) {
  *app = theArxApp_.instance();
  *dll = _hdllInstance;
}
