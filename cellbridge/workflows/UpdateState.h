#pragma once
#include "StdAfx.h"

// State shared by the update workflows and the notifications that feed them:
// the tables modified since their links were last followed (one list for all
// drawings, each table once, in order of first modification) and the flag
// that asks the update to regenerate the drawing.
namespace UpdateState {
void QueueTable(AcDbObjectId tableId);
int PendingCount();
AcDbObjectId PendingAt(int index);
void ClearPending();

void ClearRegenFlag();
void SetRegenFlag();
bool TestRegenFlag();
}  // namespace UpdateState
