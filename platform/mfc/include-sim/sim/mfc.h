// Host-side configuration and observation of the MFC stand-in. Not MFC API.
// The host's windows and its UI driver are the Win32 stand-in's (sim/win32.h,
// sim/ui.h).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CWnd;
class CDynLinkLibrary;

namespace sim::mfc {

// What AfxGetMainWnd() returns (the host's main frame); not owned.
void setMainWindow(CWnd* wnd);
// What AfxGetAppName() returns; L"AutoCAD" until set.
void setAppName(std::wstring name);

// The chain of resource modules, most recently linked first.
std::vector<CDynLinkLibrary*> dynLinkLibraries();

// Main window, application name and resource handle back to their start
// values. Windows and the chain stay.
void reset();

}  // namespace sim::mfc
