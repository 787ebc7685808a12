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

const AcRxCommandEntry kCommands[] = {
    {L"ACADTEST", L"_" ACADTEST_CMD, ACADTEST_CMD, ACRX_CMD_MODAL, runCommand, nullptr, 0},
};

class TestApp : public AcRxArxApp {
 public:
  TestApp() : AcRxArxApp(kCommands, 1, ACADTEST_UNLOCKED, true) {}
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override {
    AcRxArxApp::On_kInitAppMsg(pkt);
    acutPrintf(L"\n%s: init", ACADTEST_CMD);
    return AcRx::kRetOK;
  }
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override {
    if (gRefuseUnload) return AcRx::kRetError;
    AcRxArxApp::On_kUnloadAppMsg(pkt);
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
