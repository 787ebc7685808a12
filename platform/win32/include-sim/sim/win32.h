// Host-side configuration of the Win32 stand-in: drive mapping, the executable's
// reported path, the host's windows, and the UTF-8 conversions used where text
// leaves the process. Not Windows API: the host program and the tests call these.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// What a tooltip control (tooltips_class32) keeps that its messages do not
// tell: whether it is active (TTM_ACTIVATE) and the messages relayed to it
// (TTM_RELAYEVENT), the last one kept. nullopt for a window of another class.
struct TooltipState {
  bool active = false;
  std::size_t relayed = 0;
  MSG lastRelayed{};
};
CB_WIN32_API std::optional<TooltipState> tooltipState(HWND tooltip);

// Whether bytes are a whole dialog template (DLGTEMPLATE or DLGTEMPLATEEX),
// as a resource compiler writes one: nullopt when they are, else the reason.
CB_WIN32_API std::optional<std::wstring> dialogTemplateError(const void* data, std::size_t size);

// ---- the system's version -----------------------------------------------------
// What GetVersionEx answers. By default the Windows the host's modules are
// built for: Windows 11 Pro (10.0, build 22631), no service pack.
struct WindowsVersion {
  DWORD major = 10;
  DWORD minor = 0;
  DWORD build = 22631;
  DWORD platformId = VER_PLATFORM_WIN32_NT;
  std::wstring servicePack;  // szCSDVersion, at most 127 characters
  WORD servicePackMajor = 0;
  WORD servicePackMinor = 0;
  WORD suiteMask = VER_SUITE_SINGLEUSERTS;
  BYTE productType = VER_NT_WORKSTATION;
  // Whether the extended structure is answered (Windows NT 4 from Service
  // Pack 6 on); earlier systems refuse its size.
  bool extendedStructure = true;
};
// Versions by a short name, as Windows reported itself: "11", "10", "8.1",
// "7", "vista", "xp", "xp-home", "2000", "2000-server", "2000-advanced-server",
// "2000-datacenter", "2003-server", "nt4", "nt4-server", "95", "95-osr2",
// "98", "98-se", "me", "win32s". nullopt for another name.
CB_WIN32_API std::optional<WindowsVersion> knownWindowsVersion(std::string_view name);
CB_WIN32_API void setWindowsVersion(const WindowsVersion& version);
CB_WIN32_API WindowsVersion windowsVersion();
// The default version, both structures answered.
CB_WIN32_API void resetWindowsVersion();
// Makes GetVersionEx fail for the extended structure, the basic one, or both.
CB_WIN32_API void setVersionQueryFails(bool extended, bool basic);
// The machine's HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\ProductOptions
// "ProductType", as Windows NT keeps it for the version set: "WinNT" for a
// workstation, "LanmanNT" for a domain controller, "ServerNT" for a server;
// none for the Windows 95 family and Win32s. A registry file that holds the
// value itself overrides it.
CB_WIN32_API std::optional<std::wstring> machineProductType();

// ---- the shell's open requests --------------------------------------------------
// One ShellExecute call, as it was made.
struct ShellRequest {
  HWND owner = nullptr;
  std::wstring verb;  // "" for NULL
  std::wstring file;
  std::wstring parameters;
  std::wstring directory;
  int showCommand = 0;
};
// The requests since the last call, oldest first, taken or refused.
CB_WIN32_API std::vector<ShellRequest> takeShellRequests();

// What the host does with a request ShellExecute took. target is what to open:
// a document's host path, or a URL (mailto: links included) as given. true
// when it was handed on; false makes ShellExecute answer SE_ERR_NOASSOC. With
// no opener (the default, and after nullptr) requests are only recorded and
// answered as taken.
using ShellOpener = std::function<bool(const ShellRequest& request, const std::string& target)>;
CB_WIN32_API void setShellOpener(ShellOpener opener);

// Hands target to the desktop's opener, xdg-open, as its one argument (no
// shell), without waiting for what it opens. Its output goes to stderr. false
// when xdg-open could not be started.
CB_WIN32_API bool openWithDesktop(const std::string& target);

// Invalid code units or bytes become U+FFFD.
CB_WIN32_API std::string toUtf8(std::wstring_view text);
CB_WIN32_API std::wstring fromUtf8(std::string_view text);

// Upper case of any letter, as Windows compares names (the C locale's
// towupper() knows only ASCII ones).
CB_WIN32_API wchar_t upperLetter(wchar_t c);

}  // namespace sim::win32
