// Shared between the cbmfc sources only.
#pragma once

namespace sim::mfc {

// Main window, application name and foreground window to their start values.
void resetWindowSettings();

}  // namespace sim::mfc
