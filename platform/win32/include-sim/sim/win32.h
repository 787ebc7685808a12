// Host-side configuration of the Win32 stand-in: drive mapping, the executable's
// reported path, the host's windows, and the UTF-8 conversions used where text
// leaves the process. Not Windows API: the host program and the tests call these.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace sim::win32 {

// Drive letters map to host folders, as Wine does. Z: is "/" until changed.
// Letters are case-insensitive; hostDir is made absolute and normalised.
CB_WIN32_API void mapDrive(wchar_t letter, const std::string& hostDir);
CB_WIN32_API void unmapDrive(wchar_t letter);
CB_WIN32_API void resetDrives();

// Host path -> Windows path through the mapped drive whose folder is the
// longest prefix. A path no drive covers comes back as \\?\unix\... .
CB_WIN32_API std::wstring toWindowsPath(const std::string& hostPath);

// Windows path (C:\x\y, C:/x/y, \\?\unix\x) or POSIX absolute path -> the host
// file Windows would reach, as Wine finds it: "." and ".." resolved in the
// text, then each component below the drive's folder that does not exist as
// written is the entry of its folder with that name in any case
// (c:\data\sizes.xlsx reaches C:\Data\Sizes.xlsx). The exact name wins; among
// several case variants the first in byte order ("DATA" before "Data"). From
// the first component that matches nothing on, the rest stays as written, so
// a new file in an existing folder keeps its name.
// nullopt for an unmapped drive, a relative, drive-relative or UNC path.
CB_WIN32_API std::optional<std::string> toHostPath(std::wstring_view windowsPath);

// A host path (relative ones against the current directory) made absolute,
// normalised and looked up by the same rules: for the platform's file opens
// that are given host paths.
CB_WIN32_API std::string resolveHostPath(const std::string& hostPath);

// What GetModuleFileNameW(NULL) reports; by default /proc/self/exe in Windows form.
CB_WIN32_API void setHostExecutablePath(std::wstring windowsPath);
CB_WIN32_API void resetHostExecutablePath();

// dlerror() text of the last LoadLibraryW that failed on this thread.
CB_WIN32_API std::string lastLoadError();

// ---- windows ----------------------------------------------------------------
// A new live window, as a program's window comes to be: its handle fits in 32
// bits and is never reused. The UI itself is the UI driver's (sim/ui.h).
CB_WIN32_API HWND createWindow();

// Told of each window DestroyWindow destroyed, once it is no longer live: what
// a window procedure learns from WM_NCDESTROY, for a UI library that keeps its
// own objects per window (MFC). One observer; nullptr removes it.
using WindowDestroyed = void (*)(HWND);
CB_WIN32_API void setWindowDestroyedObserver(WindowDestroyed observer);

// Invalid code units or bytes become U+FFFD.
CB_WIN32_API std::string toUtf8(std::wstring_view text);
CB_WIN32_API std::wstring fromUtf8(std::string_view text);

// Upper case of any letter, as Windows compares names (the C locale's
// towupper() knows only ASCII ones).
CB_WIN32_API wchar_t upperLetter(wchar_t c);

}  // namespace sim::win32
