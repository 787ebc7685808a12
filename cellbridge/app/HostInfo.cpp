/*
 * Works out which host the module runs in and keeps the answers for the Product getters. Until
 * DetermineHostIdentity has run, both getters return empty strings. The two helpers use only their
 * arguments.
 */
#include "app/HostInfo.h"

#include <algorithm>

#include "app/Product.h"

namespace {
CString g_hostName;
CString g_platformCode;
}  // namespace

const CString& Product::HostName() { return g_hostName; }
const CString& Product::PlatformCode() { return g_platformCode; }

CString HostNameFromExecutable(const wchar_t* executablePath) {
  CString path(executablePath ? executablePath : L"");
  // The file name alone: what follows the last separator.
  int cut = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
  // With no separator the cut is -1 and the whole string is kept; for C:\x/acad.exe the later
  // separator, at 4, wins and leaves acad.exe.
  CString fileName = path.Mid(cut + 1);
  if (fileName.CompareNoCase(L"acad.exe") == 0) return L"AutoCAD";
  if (fileName.CompareNoCase(L"acadlt.exe") == 0) return L"AutoCAD LT";
  return L"Unknown CAD";
}

CString PlatformCodeFromProgram(const wchar_t* program) {
  return program && _wcsicmp(program, L"acadlt") == 0 ? L"ACADLT" : L"ACAD";
}

void DetermineHostIdentity() {
  wchar_t exe[MAX_PATH] = L"";
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  g_hostName = HostNameFromExecutable(exe);
  g_platformCode = PlatformCodeFromProgram(acdbHostApplicationServices()->program());
}
