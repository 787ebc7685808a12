// Host-side configuration and observation of the MFC stand-in. Not MFC API.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CWnd;
class CDynLinkLibrary;

namespace sim::mfc {

// A new live window handle, attached to wnd when given (its m_hWnd is set).
HWND createWindow(CWnd* attachTo = nullptr);

// What AfxGetMainWnd() returns (the host's main frame); not owned.
void setMainWindow(CWnd* wnd);
// What AfxGetAppName() returns; L"AutoCAD" until set.
void setAppName(std::wstring name);

// The chain of resource modules, most recently linked first.
std::vector<CDynLinkLibrary*> dynLinkLibraries();

// How often InitAcUiDLL() was called.
int acUiInitCount();

// Main window, application name, foreground window, resource handle and the
// InitAcUiDLL count back to their start values. Windows and the chain stay.
void reset();

}  // namespace sim::mfc
