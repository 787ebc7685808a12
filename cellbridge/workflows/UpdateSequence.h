#pragma once
#include "StdAfx.h"

// The update of every linked parameter, as the update command and the links
// manager run it: the table links, the workbook links, then regeneration when
// references with nested links were met, then "Finish.".
void RunUpdateSequence();
