// Shared between the cbmfc sources only.
#pragma once

namespace sim::mfc {

// Main window and application name to their start values.
void resetWindowSettings();

}  // namespace sim::mfc
