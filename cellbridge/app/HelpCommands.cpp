#include "app/HelpCommands.h"

#include <shellapi.h>

#include "app/CellbridgeApp.h"
#include "app/Product.h"

namespace {

// The result is not checked: Windows reports a missing file itself, if at all.
void OpenWithShell(const CString& target) { ::ShellExecute(nullptr, L"open", target, nullptr, nullptr, SW_SHOWNORMAL); }

// The edition of an NT system that answered only the basic structure, as
// the system keeps it in the registry.
CString EditionFromRegistry() {
  HKEY key = nullptr;
  if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_QUERY_VALUE,
                     &key) != ERROR_SUCCESS)
    return CString();
  wchar_t productType[80] = L"";
  DWORD size = sizeof productType - sizeof(wchar_t);  // room for a terminator the value may lack
  const LSTATUS status =
      ::RegQueryValueEx(key, L"ProductType", nullptr, nullptr, reinterpret_cast<LPBYTE>(productType), &size);
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS) return CString();
  if (_wcsicmp(productType, L"WINNT") == 0) return L"Professional ";
  if (_wcsicmp(productType, L"LANMANNT") == 0) return L"Server ";
  if (_wcsicmp(productType, L"SERVERNT") == 0) return L"Advanced Server ";
  return CString();
}

}  // namespace

CString ModuleFolder() {
  wchar_t path[MAX_PATH] = L"";
  ::GetModuleFileName(CellbridgeDLL.hModule, path, MAX_PATH);
  // The file name goes and the separator before it stays, so a module at a
  // drive's root is in "B:\" and not "B:\\".
  CString folder(path);
  return folder.Left(folder.ReverseFind(L'\\') + 1);
}

CString HelpFilePath() {
  CString fileName;
  fileName.Format(L"%s.chm", Product::kName);
  return ModuleFolder() + fileName;
}

CString PlatformVersionText() {
  const AcDbHostApplicationServices* services = acdbHostApplicationServices();
  CString text;
  text.Format(L"%s %d.%d", Product::PlatformCode(), services->releaseMajorVersion(), services->releaseMinorVersion());
  return text;
}

CString OperatingSystemText() {
  CString text;
  OSVERSIONINFOEX info = {};
  info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEX);
  const BOOL extended = ::GetVersionEx(reinterpret_cast<OSVERSIONINFO*>(&info));
  if (!extended) {
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    if (!::GetVersionEx(reinterpret_cast<OSVERSIONINFO*>(&info))) return text;
  }
  const DWORD major = info.dwMajorVersion;
  const DWORD minor = info.dwMinorVersion;
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32_NT:
      // Later systems are named by their build alone.
      if (major <= 4)
        text += L"Microsoft Windows NT ";
      else if (major == 5 && minor == 0)
        text += L"Microsoft Windows 2000 ";
      else if (major == 5 && minor == 1)
        text += L"Microsoft Windows XP ";

      if (extended) {
        if (info.wProductType == VER_NT_WORKSTATION) {
          text += (info.wSuiteMask & VER_SUITE_PERSONAL) ? L"Personal " : L"Professional ";
        } else if (info.wProductType == VER_NT_SERVER) {
          if (info.wSuiteMask & VER_SUITE_DATACENTER)
            text += L"DataCenter Server ";
          else if (info.wSuiteMask & VER_SUITE_ENTERPRISE)
            text += L"Advanced Server ";
          else
            text += L"Server ";
        }
      } else {
        text += EditionFromRegistry();
      }

      if (major <= 4)
        text.AppendFormat(L"version %d.%d %s (Build %d)\n", static_cast<int>(major), static_cast<int>(minor),
                          info.szCSDVersion, static_cast<int>(info.dwBuildNumber & 0xFFFF));
      else
        text.AppendFormat(L"%s (Build %d)\n", info.szCSDVersion, static_cast<int>(info.dwBuildNumber & 0xFFFF));
      break;
    case VER_PLATFORM_WIN32_WINDOWS:
      if (major != 4) break;
      if (minor == 0) {
        text += L"Microsoft Windows 95 ";
        if (info.szCSDVersion[1] == L'C' || info.szCSDVersion[1] == L'B') text += L"OSR2 ";
      } else if (minor == 10) {
        text += L"Microsoft Windows 98 ";
        if (info.szCSDVersion[1] == L'A') text += L"SE ";
      } else if (minor == 90) {
        text += L"Microsoft Windows Me ";
      }
      break;
    case VER_PLATFORM_WIN32s:
      text += L"Microsoft Win32s ";
      break;
  }
  return text;
}

CString SupportMailLink() {
  // The operating-system text ends in a line break; in a link it is written
  // as the body's other breaks are, since a raw one would end the link.
  CString operatingSystem = OperatingSystemText();
  operatingSystem.Replace(L"\n", L"%0a%0d");
  CString body;
  body.Format(
      L" Please provide the following info to help us troubleshooting. Thanks. %%0a%%0d Operation System: %s "
      L"%%0a%%0d CAD Platform Version: %s %%0a%%0d Product: %s %%0a%%0d Product Version: %s %%0a%%0d Problem "
      L"Description: (Step by Step) %%0a%%0d Screenshot(s): (Optional) %%0a%%0d Please attach sample files (.dwg "
      L"and/or .xls) to help us troubleshooting if applicable. %%0a%%0d We will working on your problem and give you "
      L"answers ASAP.",
      operatingSystem.GetString(), PlatformVersionText().GetString(), Product::kName, Product::kVersion);
  CString link(L"mailto:");
  link += Product::kSupportMail;
  link += L"?body=";
  link += body;
  return link;
}

void OpenHelpFile() { OpenWithShell(HelpFilePath()); }
void OpenWebsite() { OpenWithShell(Product::kWebsite); }
void OpenSupportMail() { OpenWithShell(SupportMailLink()); }
