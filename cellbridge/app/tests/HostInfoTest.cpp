/*
 * Table-driven checks of two lookups: the CAD name taken from an executable path, and the platform
 * code taken from a program name. Each table mixes matches in different letter case with near
 * misses that must fall back to the default answer.
 */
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
  // The path is streamed into the failure message, since all cases share this one line.
  for (const Case& c : cases) EXPECT_STREQ(HostNameFromExecutable(c.exe), c.host) << c.exe;
}

TEST(HostIdentity, PlatformCodeFromProgramNameWithoutRegardToCase) {
  struct Case {
    const wchar_t* program;
    const wchar_t* code;
  } cases[] = {
      {L"acadlt", L"ACADLT"}, {L"AcadLT", L"ACADLT"}, {L"acad", L"ACAD"},
      {L"acadlt2", L"ACAD"},  {L"", L"ACAD"},         {nullptr, L"ACAD"},
  };
  for (const Case& c : cases) EXPECT_STREQ(PlatformCodeFromProgram(c.program), c.code) << c.program;
}
