#include "workflows/UpdateSequence.h"

#include "app/UpdateState.h"
#include "workflows/TableUpdate.h"

void RunUpdateSequence() {
  UpdateState::ClearRegenFlag();
  UpdateFromAllTables();  // what it could not follow it has reported
  if (UpdateState::TestRegenFlag()) ads_regen();
  acutPrintf(L"\nFinish.");
}
