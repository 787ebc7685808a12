// The sessions' own module: LEAVEOPEN keeps model space open for read, for
// the console's check after each command (unloading closes it again);
// QUEUEEXPR queues expressions for when the command line is idle.
#include <arxHeaders.h>

HINSTANCE _hdllInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) _hdllInstance = instance;
  return TRUE;
}

namespace {

AcDbObject* gLeftOpen = nullptr;

void leaveOpen() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbBlockTableRecord* space = nullptr;
  if (!gLeftOpen && db && acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) == Acad::eOk) gLeftOpen = space;
}

void queueExpressions() {
  ads_queueexpr(L"(command \"REGEN\")");
  ads_queueexpr(L"(setq answer 42)");
}

const AcRxCommandEntry kCommands[] = {
    {L"CONSOLE_TEST", L"LEAVEOPEN", L"LEAVEOPEN", ACRX_CMD_MODAL, leaveOpen, nullptr, 0},
    {L"CONSOLE_TEST", L"QUEUEEXPR", L"QUEUEEXPR", ACRX_CMD_MODAL, queueExpressions, nullptr, 0},
};

class ConsoleTestApp : public AcRxArxApp {
 public:
  ConsoleTestApp() : AcRxArxApp(kCommands, sizeof kCommands / sizeof kCommands[0]) {}
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override {
    if (gLeftOpen) gLeftOpen->close();
    gLeftOpen = nullptr;
    return AcRxArxApp::On_kUnloadAppMsg(pkt);
  }
};

}  // namespace

IMPLEMENT_ARX_ENTRYPOINT(ConsoleTestApp)
