#pragma once
#include "StdAfx.h"

// The diagnostic table command (CellBrg_Test): gives the first two rows of a
// picked table the data cell style and queues the pick for regeneration,
// printing what the queue answered. Anything but a table is left unchanged.
void RunTableStyleCommand();
