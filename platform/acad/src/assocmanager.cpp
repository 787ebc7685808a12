// The association framework's start, which a host can make fail.
#include "AcDbAssocGlobal.h"
#include "sim/host.h"

namespace {
struct ManagerState {
  Acad::ErrorStatus failure = Acad::eOk;
  bool initialized = false;
};
ManagerState& manager() {
  static ManagerState state;
  return state;
}
}  // namespace

Acad::ErrorStatus AcDbAssocManager::initialize() {
  if (manager().failure != Acad::eOk) return manager().failure;
  manager().initialized = true;
  return Acad::eOk;
}

bool AcDbAssocManager::isInitialized() { return manager().initialized; }

// Any setting starts the framework afresh; eOk is the state of a new host.
void sim::acad::setAssocManagerFailure(Acad::ErrorStatus status) { manager() = ManagerState{status, false}; }
