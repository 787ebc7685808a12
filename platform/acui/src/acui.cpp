// The host's UI library: its initialisation, counted for the tests.
#include "acui.h"

#include <atomic>

#include "sim/acui.h"

namespace {
std::atomic<int> gInits{0};
}

void InitAcUiDLL() { ++gInits; }

namespace sim::acui {

int initCount() { return gInits; }
void reset() { gInits = 0; }

}  // namespace sim::acui
