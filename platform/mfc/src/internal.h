// Shared between the cbmfc sources only.
#pragma once

#include <windows.h>

namespace sim::mfc {

// The procedure the window had before MFC subclassed it; NULL when none was kept.
WNDPROC superProc(HWND wnd);

// Main window and application name to their start values.
void resetWindowSettings();

}  // namespace sim::mfc
