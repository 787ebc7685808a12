#include "workflows/UpdateState.h"

namespace {
// Grows by 8 entries at a time; walked by index, so entries appended during a
// walk are reached in the same walk.
AcDbObjectIdArray g_pendingTables(0, 8);
Adesk::Int32 g_regenFlag = 0;
}  // namespace

void UpdateState::QueueTable(AcDbObjectId tableId) {
  if (!g_pendingTables.contains(tableId)) g_pendingTables.append(tableId);
}

int UpdateState::PendingCount() { return g_pendingTables.length(); }

AcDbObjectId UpdateState::PendingAt(int index) { return g_pendingTables.at(index); }

void UpdateState::ClearPending() { g_pendingTables.removeAll(); }

void UpdateState::ClearRegenFlag() { g_regenFlag = 0; }
void UpdateState::SetRegenFlag() { g_regenFlag = 1; }
bool UpdateState::TestRegenFlag() { return g_regenFlag != 0; }
