// What the hosting program tells its databases and modules, and the reset of
// the whole host for tests.
#include <string>
#include <vector>

#include "aced.h"
#include "dbapserv.h"
#include "dbmain.h"
#include "hoststate.h"
#include "sim/dbaccess.h"
#include "sim/host.h"

namespace {
// Keeps what the host reports about itself in one record, converts between entity names and object
// ids, and counts or queues requested regenerations. Tests fill the record through the setters and
// read it back through regenCount and takeQueuedRegens. resetHost unloads modules, resets the
// other host sources and restores the record last.
struct HostState {
  std::wstring program = L"acad";
  int releaseMajor = 25;
  int releaseMinor = 0;
  int regens = 0;
  std::vector<AcDbObjectId> queuedRegens;
  CMDIFrameWnd* frame = nullptr;
};
HostState& host() {
  static HostState* state = new HostState;  // asked by modules' destructors at exit too
  return *state;
}
}  // namespace

// The pointer is into the stored string, so it must not be kept across setProgramName or
// resetHost.
const ACHAR* AcDbHostApplicationServices::program() { return host().program.c_str(); }
int AcDbHostApplicationServices::releaseMajorVersion() const { return host().releaseMajor; }
int AcDbHostApplicationServices::releaseMinorVersion() const { return host().releaseMinor; }

AcDbHostApplicationServices* acdbHostApplicationServices() {
  static AcDbHostApplicationServices* services = new AcDbHostApplicationServices;
  return services;
}

int ads_regen() {
  ++host().regens;
  return RTNORM;
}

Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id) {
  if (id.isNull()) return Acad::eNullObjectId;
  // The name carries the address of the id's stub, which acdbGetObjectId casts back; the zero in
  // name[1] is what entityOf checks for.
  name[0] = reinterpret_cast<Adesk::Int64>(AcDbSystemInternals::stub(id));
  name[1] = 0;
  return Acad::eOk;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
  // Only name[0] is read, and without a null check, so callers rule out a null name first.
  id = AcDbSystemInternals::objectId(reinterpret_cast<AcDbStub*>(name[0]));
  return id.isNull() ? Acad::eNullObjectId : Acad::eOk;
}

Acad::ErrorStatus acdbQueueForRegen(const ads_name* names, Adesk::Int32 count) {
  if (count < 0 || (count > 0 && !names)) return Acad::eInvalidInput;
  for (Adesk::Int32 i = 0; i < count; ++i) {
    AcDbObjectId id;
    // Stops at the first bad name, with earlier ids already queued: if the second of three fails,
    // the first stays and the third is never looked at.
    if (acdbGetObjectId(id, names[i]) != Acad::eOk) return Acad::eNullObjectId;
    host().queuedRegens.push_back(id);
  }
  return Acad::eOk;
}

CMDIFrameWnd* acedGetAcadFrame() { return host().frame; }

namespace sim::acad {

const std::wstring& detail::programName() { return host().program; }

void setProgramName(const std::wstring& program) { host().program = program; }
void setReleaseVersion(int major, int minor) {
  host().releaseMajor = major;
  host().releaseMinor = minor;
}
int regenCount() { return host().regens; }
std::vector<AcDbObjectId> takeQueuedRegens() {
  std::vector<AcDbObjectId> taken;
  // The swap leaves the queue empty, so each queued id is handed over once.
  taken.swap(host().queuedRegens);
  return taken;
}
void setAcadFrame(CMDIFrameWnd* frame) { host().frame = frame; }

void resetHost() {
  // Modules go first, while the editor and the drawings they attached to are still there.
  unloadAllModules();
  detail::resetDocuments();
  detail::resetCommands();
  detail::resetEditor();
  detail::resetSysVars();
  detail::resetInput();
  detail::resetEditorInput();
  detail::resetStatusBar();
  detail::resetMenus();
  detail::resetCommandLine();
  freeSelectionSets();
  setAssocManagerFailure(Acad::eOk);
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  // Assigns over the existing object, so references from host() stay valid; the frame pointer is
  // dropped, not deleted.
  host() = HostState();
}

}  // namespace sim::acad
