// Host-side configuration and observation of the MFC stand-in. Not MFC API.
// The host's windows and its UI driver are the Win32 stand-in's (sim/win32.h,
// sim/ui.h).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "afxexport.h"

class CWnd;
class CDynLinkLibrary;

namespace sim::mfc {

// What AfxGetMainWnd() returns (the host's main frame); not owned.
CB_MFC_API void setMainWindow(CWnd* wnd);
// What AfxGetAppName() returns; L"AutoCAD" until set.
CB_MFC_API void setAppName(std::wstring name);

// The chain of resource modules, most recently linked first.
CB_MFC_API std::vector<CDynLinkLibrary*> dynLinkLibraries();

// Main window, application name and resource handle back to their start
// values. Windows and the chain stay.
CB_MFC_API void reset();

}  // namespace sim::mfc
