// Observation of the host's UI library stand-in. Not the host's API.
#pragma once

#include "acuiexport.h"

namespace sim::acui {

// How often InitAcUiDLL() was called since the start or the last reset.
CB_ACUI_API int initCount();
CB_ACUI_API void reset();

}  // namespace sim::acui
