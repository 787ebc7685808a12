// What the help, web site and support commands hand to the shell: the help
// file beside the module, the web site, and the support mail with the
// operating-system and platform texts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/HelpCommands.h"
#include "app/HostInfo.h"
#include "app/Product.h"
#include "cbtest/process.h"
#include "sim/host.h"
#include "sim/registry.h"
#include "sim/win32.h"

namespace {

std::wstring text(const CString& s) { return std::wstring(static_cast<LPCTSTR>(s)); }

struct HelpCommands : ::testing::Test {
  void SetUp() override {
    sim::acad::resetHost();
    sim::win32::resetWindowsVersion();
    sim::registry::setFile("");
    sim::win32::takeShellRequests();
    DetermineHostIdentity();
  }
  void TearDown() override {
    sim::win32::resetWindowsVersion();
    sim::registry::setFile("");
    sim::win32::takeShellRequests();
    sim::acad::resetHost();
    DetermineHostIdentity();
  }
  void useVersion(const char* name) {
    const auto version = sim::win32::knownWindowsVersion(name);
    ASSERT_TRUE(version) << name;
    sim::win32::setWindowsVersion(*version);
  }
  // A machine whose registry file says what ProductType holds.
  void useProductType(const std::string& value) {
    std::ofstream(file) << "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ProductOptions]\n"
                           "\"ProductType\"=\""
                        << value << "\"\n";
    sim::registry::setFile(file);
  }

  cbtest::TempDir dir{"cb-help"};
  std::string file = (dir.path / "registry").string();
};

TEST_F(HelpCommands, TheOperatingSystemTextOfEachWindows) {
  struct Case {
    const char* version;
    const wchar_t* text;
  };
  const Case cases[] = {
      // Windows 10 and 11 have no name part: the edition, a blank, the build.
      {"11", L"Professional  (Build 22631)\n"},
      {"10", L"Professional  (Build 19045)\n"},
      {"7", L"Professional Service Pack 1 (Build 7601)\n"},
      {"2003-server", L"Server Service Pack 2 (Build 3790)\n"},
      {"xp", L"Microsoft Windows XP Professional Service Pack 3 (Build 2600)\n"},
      {"xp-home", L"Microsoft Windows XP Personal Service Pack 3 (Build 2600)\n"},
      {"2000", L"Microsoft Windows 2000 Professional Service Pack 4 (Build 2195)\n"},
      {"2000-server", L"Microsoft Windows 2000 Server Service Pack 4 (Build 2195)\n"},
      {"2000-advanced-server", L"Microsoft Windows 2000 Advanced Server Service Pack 4 (Build 2195)\n"},
      {"2000-datacenter", L"Microsoft Windows 2000 DataCenter Server Service Pack 4 (Build 2195)\n"},
      {"nt4", L"Microsoft Windows NT Professional version 4.0 Service Pack 6 (Build 1381)\n"},
      {"nt4-server", L"Microsoft Windows NT Server version 4.0 Service Pack 6 (Build 1381)\n"},
      {"95", L"Microsoft Windows 95 "},
      {"95-osr2", L"Microsoft Windows 95 OSR2 "},
      {"98", L"Microsoft Windows 98 "},
      {"98-se", L"Microsoft Windows 98 SE "},
      {"me", L"Microsoft Windows Me "},
      {"win32s", L"Microsoft Win32s "},
  };
  for (const Case& c : cases) {
    useVersion(c.version);
    EXPECT_EQ(text(OperatingSystemText()), c.text) << c.version;
  }

  // Cases no named system shows: a 95 whose service-pack text says C, a
  // domain controller (no edition), a 95-family version 5 (nothing at all).
  sim::win32::WindowsVersion v = *sim::win32::knownWindowsVersion("95");
  v.servicePack = L" C";
  sim::win32::setWindowsVersion(v);
  EXPECT_EQ(text(OperatingSystemText()), L"Microsoft Windows 95 OSR2 ");
  v.major = 5;
  sim::win32::setWindowsVersion(v);
  EXPECT_EQ(text(OperatingSystemText()), L"");
  v = *sim::win32::knownWindowsVersion("2003-server");
  v.productType = VER_NT_DOMAIN_CONTROLLER;
  v.build = 0x12345678;  // only the low 16 bits are the build
  sim::win32::setWindowsVersion(v);
  EXPECT_EQ(text(OperatingSystemText()), L"Service Pack 2 (Build 22136)\n");
}

// Without the extended structure the edition comes from the registry.
TEST_F(HelpCommands, TheEditionFromTheRegistryWhenOnlyTheBasicStructureAnswers) {
  useVersion("xp");
  sim::win32::setVersionQueryFails(true, false);
  EXPECT_EQ(text(OperatingSystemText()), L"Microsoft Windows XP Professional Service Pack 3 (Build 2600)\n")
      << "the machine's own WinNT";
  useVersion("nt4-server");
  EXPECT_EQ(text(OperatingSystemText()),
            L"Microsoft Windows NT Advanced Server version 4.0 Service Pack 6 (Build 1381)\n")
      << "ServerNT";
  struct Case {
    const char* productType;
    const wchar_t* edition;
  };
  for (const Case& c : {Case{"winnt", L"Professional "}, Case{"LanManNT", L"Server "},
                        Case{"SERVERNT", L"Advanced Server "}, Case{"Terminal", L""}}) {
    useProductType(c.productType);
    EXPECT_EQ(text(OperatingSystemText()),
              std::wstring(L"Microsoft Windows NT ") + c.edition + L"version 4.0 Service Pack 6 (Build 1381)\n")
        << c.productType;
  }
  sim::win32::setVersionQueryFails(true, true);
  EXPECT_EQ(text(OperatingSystemText()), L"") << "Windows tells no version at all";
}

TEST_F(HelpCommands, ThePlatformVersionText) {
  EXPECT_EQ(text(PlatformVersionText()), L"ACAD 25.0");
  sim::acad::setProgramName(L"acadlt");
  sim::acad::setReleaseVersion(24, 3);
  DetermineHostIdentity();
  EXPECT_EQ(text(PlatformVersionText()), L"ACADLT 24.3");
}

TEST_F(HelpCommands, TheSupportMailLinkCarriesTheVersionsWithEncodedLineBreaks) {
  sim::acad::setProgramName(L"acadlt");
  DetermineHostIdentity();
  EXPECT_EQ(text(SupportMailLink()),
            std::wstring(L"mailto:") + Product::kSupportMail +
                L"?body= Please provide the following info to help us troubleshooting. Thanks. %0a%0d Operation "
                L"System: Professional  (Build 22631)%0a%0d %0a%0d CAD Platform Version: ACADLT 25.0 %0a%0d Product: "
                L"Cellbridge %0a%0d Product Version: 2.79 %0a%0d Problem Description: (Step by Step) %0a%0d "
                L"Screenshot(s): (Optional) %0a%0d Please attach sample files (.dwg and/or .xls) to help us "
                L"troubleshooting if applicable. %0a%0d We will working on your problem and give you answers ASAP.");
}

TEST_F(HelpCommands, EachCommandOpensItsTargetWithTheShell) {
  OpenHelpFile();
  OpenWebsite();
  OpenSupportMail();
  const auto requests = sim::win32::takeShellRequests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.verb, L"open");
    EXPECT_EQ(r.parameters, L"");
    EXPECT_EQ(r.directory, L"");
    EXPECT_EQ(r.showCommand, SW_SHOWNORMAL);
  }
  // Without the module's own file the folder is the program's.
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring folder(program);
  folder.erase(folder.find_last_of(L'\\') + 1);
  EXPECT_EQ(requests[0].file, folder + L"Cellbridge.chm");
  EXPECT_EQ(requests[1].file, Product::kWebsite);
  EXPECT_EQ(requests[2].file, text(SupportMailLink()));
}

}  // namespace
