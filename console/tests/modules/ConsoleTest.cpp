// The sessions' own module: LEAVEOPEN keeps model space open for read, for
// the console's check after each command (unloading closes it again);
// QUEUEEXPR queues expressions for when the command line is idle; CELLEDIT
// changes cell $B$1 of a table and then ends, fails or is cancelled as the
// script says, so that sessions see what other modules do after each ending.
#include <arxHeaders.h>
#include <sim/host.h>

#include <string>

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

void cellEdit() {
  ACHAR handle[32] = {}, text[256] = {}, then[16] = {};
  if (acedGetString(0, L"\nTable handle: ", handle, 32) != RTNORM) return;
  if (acedGetString(1, L"\nText for $B$1: ", text, 256) != RTNORM) return;
  AcDbObjectId id;
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbTable* table = nullptr;
  if (db->getAcDbObjectId(id, false, AcDbHandle(handle)) != Acad::eOk ||
      acdbOpenObject(table, id, AcDb::kForWrite) != Acad::eOk) {
    acutPrintf(L"\nNo such table.");
    return;
  }
  table->setTextString(0, 1, text);
  table->close();
  acedInitGet(0, L"End Fail");
  if (acedGetKword(L"\nThen [End/Fail] <End>: ", then, 16) == RTNORM && std::wstring(then) == L"Fail")
    sim::acad::failCommand(L"\nCELLEDIT failed as asked.");
}

class ConsoleTestApp : public AcRxArxApp {
 public:
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override {
    AcRxArxApp::On_kInitAppMsg(pkt);
    acedRegCmds->addCommand(L"CONSOLE_TEST", L"LEAVEOPEN", L"LEAVEOPEN", ACRX_CMD_MODAL, leaveOpen, nullptr, -1);
    acedRegCmds->addCommand(L"CONSOLE_TEST", L"QUEUEEXPR", L"QUEUEEXPR", ACRX_CMD_MODAL, queueExpressions, nullptr, -1);
    acedRegCmds->addCommand(L"CONSOLE_TEST", L"CELLEDIT", L"CELLEDIT", ACRX_CMD_MODAL, cellEdit, nullptr, -1);
    return AcRx::kRetOK;
  }
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override {
    if (gLeftOpen) gLeftOpen->close();
    gLeftOpen = nullptr;
    acedRegCmds->removeGroup(L"CONSOLE_TEST");
    return AcRxArxApp::On_kUnloadAppMsg(pkt);
  }
};

}  // namespace

IMPLEMENT_ARX_ENTRYPOINT(ConsoleTestApp)
