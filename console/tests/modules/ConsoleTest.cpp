// A module whose command LEAVEOPEN keeps model space open for read, for the
// console's check after each command; unloading closes it again.
#include <arxHeaders.h>

namespace {

AcDbObject* gLeftOpen = nullptr;

void leaveOpen() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbBlockTableRecord* space = nullptr;
  if (!gLeftOpen && db && acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) == Acad::eOk) gLeftOpen = space;
}

const AcRxCommandEntry kCommands[] = {
    {L"CONSOLE_TEST", L"LEAVEOPEN", L"LEAVEOPEN", ACRX_CMD_MODAL, leaveOpen, nullptr, 0},
};

class LeavesOpenApp : public AcRxArxApp {
 public:
  LeavesOpenApp() : AcRxArxApp(kCommands, 1) {}
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override {
    if (gLeftOpen) gLeftOpen->close();
    gLeftOpen = nullptr;
    return AcRxArxApp::On_kUnloadAppMsg(pkt);
  }
};

}  // namespace

IMPLEMENT_ARX_ENTRYPOINT(LeavesOpenApp)
