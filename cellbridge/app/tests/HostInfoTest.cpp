#include <gtest/gtest.h>

#include "app/HostInfo.h"

TEST(HostIdentity, NamedByTheExecutableFileAloneWithoutRegardToCase) {
  struct Case {
    const wchar_t* exe;
    const wchar_t* host;
  } cases[] = {
      {L"C:\\Program Files\\Autodesk\\AutoCAD 2025\\acad.exe", L"AutoCAD"},
      {L"C:\\AutoCAD LT\\ACADLT.EXE", L"AutoCAD LT"},
      {L"Z:/opt/cad/Acad.Exe", L"AutoCAD"},
      {L"C:\\acad.exe\\other.exe", L"Unknown CAD"},
      {L"C:\\tools\\acad.exe.bak", L"Unknown CAD"},
      {L"", L"Unknown CAD"},
  };
  for (const Case& c : cases) EXPECT_STREQ(HostNameFromExecutable(c.exe), c.host) << c.exe;
}

TEST(HostIdentity, PlatformCodeFromProgramName) {
  EXPECT_STREQ(PlatformCodeFromProgram(L"acadlt"), L"ACADLT");
  EXPECT_STREQ(PlatformCodeFromProgram(L"AcadLT"), L"ACADLT");
  EXPECT_STREQ(PlatformCodeFromProgram(L"acad"), L"ACAD");
  EXPECT_STREQ(PlatformCodeFromProgram(L"acadlt2"), L"ACAD");
  EXPECT_STREQ(PlatformCodeFromProgram(nullptr), L"ACAD");
}
