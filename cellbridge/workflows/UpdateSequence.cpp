#include "workflows/UpdateSequence.h"

#include "workflows/TableUpdate.h"
#include "workflows/UpdateState.h"
#include "workflows/WorkbookUpdate.h"

void RunUpdateSequence() {
  UpdateState::ClearRegenFlag();
  UpdateFromAllTables();  // what it could not follow it has reported
  UpdateFromWorkbooks();
  if (UpdateState::TestRegenFlag()) ads_regen();
  acutPrintf(L"\nFinish.");
}
