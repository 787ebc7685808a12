#include "workflows/UpdateSequence.h"

#include "workflows/TableUpdate.h"
#include "workflows/UpdateState.h"

void RunUpdateSequence() {
  UpdateState::ClearRegenFlag();
  UpdateFromAllTables();  // what it could not follow it has reported
  if (UpdateState::TestRegenFlag()) ads_regen();
  acutPrintf(L"\nFinish.");
}
