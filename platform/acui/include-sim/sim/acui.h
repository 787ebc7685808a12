// Observation of the host's UI library stand-in. Not the host's API.
#pragma once

namespace sim::acui {

// How often InitAcUiDLL() was called since the start or the last reset.
int initCount();
void reset();

}  // namespace sim::acui
