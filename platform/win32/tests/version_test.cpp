// GetVersionEx and the machine's product type: the version the host set, in
// either structure, and the failures callers fall back from.
#include <cbtest/process.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "sim/registry.h"
#include "sim/win32.h"
#include "windows.h"

namespace {

// The simulated version and the registry file outlast a test, so both are put back afterwards.
// SetUp resets the version as well, in case something run earlier changed it.
struct Version : ::testing::Test {
  void SetUp() override { sim::win32::resetWindowsVersion(); }
  void TearDown() override {
    sim::win32::resetWindowsVersion();
    sim::registry::setFile("");
  }
};

// The size field tells GetVersionEx which structure it was given, so it must be set before the
// call. The pointer is cast because the function is declared for the shorter structure, whose
// fields the longer one begins with. nullopt stands for a failed call, and the last error is left
// for the caller to read.
std::optional<OSVERSIONINFOEXW> extended() {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) return std::nullopt;
  return info;
}

std::optional<OSVERSIONINFOW> basic() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return std::nullopt;
  return info;
}

// ProductType as a caller reads it, or nullopt when the key or value is missing.
std::optional<std::wstring> productType() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return std::nullopt;
  // Zeroed beforehand, so the text is terminated even if the stored value is not. The size passed
  // below counts bytes, not characters.
  wchar_t text[80] = {};
  DWORD size = sizeof text, type = 0;
  const LSTATUS r = RegQueryValueExW(key, L"ProductType", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  // Closed before the result is checked, so a missing value does not leak the key.
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return std::nullopt;
  // EXPECT, not ASSERT, because a fatal assertion returns void and cannot be used in a function
  // that returns a value.
  EXPECT_EQ(type, REG_SZ);
  return std::wstring(text);
}

TEST_F(Version, ByDefaultTheWindowsModulesAreBuiltFor) {
  const auto ex = extended();
  ASSERT_TRUE(ex);
  EXPECT_EQ(ex->dwMajorVersion, 10u);
  EXPECT_EQ(ex->dwMinorVersion, 0u);
  EXPECT_EQ(ex->dwBuildNumber, 22631u);
  EXPECT_EQ(ex->dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_STREQ(ex->szCSDVersion, L"");
  EXPECT_EQ(ex->wProductType, VER_NT_WORKSTATION);
  // Tests the one bit only, so other suite bits may be set without failing here.
  EXPECT_EQ(ex->wSuiteMask & VER_SUITE_PERSONAL, 0);
  const auto b = basic();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->dwMajorVersion, 10u);
  EXPECT_EQ(b->dwBuildNumber, 22631u);
  EXPECT_EQ(productType(), L"WinNT");
}

TEST_F(Version, OnlyTheTwoStructureSizesAreTaken) {
  EXPECT_FALSE(GetVersionExW(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  OSVERSIONINFOEXW info{};
  // No size at all, one byte less than the short structure and four more than the long one:
  // neither near misses nor larger structures are accepted.
  for (DWORD size : {DWORD{0}, DWORD{sizeof(OSVERSIONINFOW) - 1}, DWORD{sizeof(OSVERSIONINFOEXW) + 4}}) {
    info.dwOSVersionInfoSize = size;
    // Cleared each time, so the error found afterwards must come from this call and not from the
    // previous size.
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << size;
  }
}

TEST_F(Version, KnownVersionsAnswerAsThoseSystemsDid) {
  struct Case {
    const char* name;
    // buildLow is compared with the low word of the build number only, because the Windows 95
    // family puts its major and minor version in the high word. For 98 SE the low word is 0x08AE,
    // which is 2222.
    DWORD platform, major, minor, buildLow;
    const wchar_t* servicePack;
    // False for systems that know only the short structure. The extended query must then fail, and
    // the product type and suite bits of that row are not looked at.
    bool hasExtended;
    BYTE productType;
    // Bits that must be set. Others are ignored, so a 0 checks nothing.
    WORD suiteBits;
    std::optional<std::wstring> registryType;
  };
  const Case cases[] = {
      {"10", VER_PLATFORM_WIN32_NT, 10, 0, 19045, L"", true, VER_NT_WORKSTATION, 0, L"WinNT"},
      {"xp", VER_PLATFORM_WIN32_NT, 5, 1, 2600, L"Service Pack 3", true, VER_NT_WORKSTATION, 0, L"WinNT"},
      {"xp-home", VER_PLATFORM_WIN32_NT, 5, 1, 2600, L"Service Pack 3", true, VER_NT_WORKSTATION, VER_SUITE_PERSONAL,
       L"WinNT"},
      {"2000-datacenter", VER_PLATFORM_WIN32_NT, 5, 0, 2195, L"Service Pack 4", true, VER_NT_SERVER,
       VER_SUITE_DATACENTER, L"ServerNT"},
      {"2000-advanced-server", VER_PLATFORM_WIN32_NT, 5, 0, 2195, L"Service Pack 4", true, VER_NT_SERVER,
       VER_SUITE_ENTERPRISE, L"ServerNT"},
      {"nt4", VER_PLATFORM_WIN32_NT, 4, 0, 1381, L"Service Pack 6", true, VER_NT_WORKSTATION, 0, L"WinNT"},
      {"95-osr2", VER_PLATFORM_WIN32_WINDOWS, 4, 0, 1111, L" B", false, 0, 0, std::nullopt},
      {"98-se", VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222, L" A ", false, 0, 0, std::nullopt},
      {"me", VER_PLATFORM_WIN32_WINDOWS, 4, 90, 3000, L" ", false, 0, 0, std::nullopt},
      {"win32s", VER_PLATFORM_WIN32s, 3, 10, 0, L"", false, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto version = sim::win32::knownWindowsVersion(c.name);
    ASSERT_TRUE(version);
    // Each version replaces the one before without a reset in between, so nothing of the previous
    // row may linger, such as its service pack or registry type.
    sim::win32::setWindowsVersion(*version);
    const auto b = basic();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->dwPlatformId, c.platform);
    EXPECT_EQ(b->dwMajorVersion, c.major);
    EXPECT_EQ(b->dwMinorVersion, c.minor);
    EXPECT_EQ(b->dwBuildNumber & 0xFFFF, c.buildLow);
    EXPECT_STREQ(b->szCSDVersion, c.servicePack);
    const auto ex = extended();
    // Fatal, because the branches below depend on whether there is an answer.
    ASSERT_EQ(ex.has_value(), c.hasExtended);
    if (ex) {
      EXPECT_EQ(ex->wProductType, c.productType);
      EXPECT_EQ(ex->wSuiteMask & c.suiteBits, c.suiteBits);
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "an unknown size to that system";
    }
    EXPECT_EQ(productType(), c.registryType);
  }
  // An unknown name gives an empty optional, not a default version.
  EXPECT_FALSE(sim::win32::knownWindowsVersion("3.11"));
}

TEST_F(Version, EitherQueryCanBeMadeToFail) {
  // The first flag fails the extended query and the second the basic one. With only the first set,
  // a caller can still fall back to the short structure. The error differs from the one for a
  // wrong size, so the two failures can be told apart.
  sim::win32::setVersionQueryFails(true, false);
  EXPECT_FALSE(extended());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_TRUE(basic());
  sim::win32::setVersionQueryFails(true, true);
  EXPECT_FALSE(basic());
  // Resetting the version also lifts the failures, which the fixture's TearDown relies on.
  sim::win32::resetWindowsVersion();
  EXPECT_TRUE(extended());
  EXPECT_TRUE(basic());
}

TEST_F(Version, AProductTypeTheRegistryFileHoldsWins) {
  cbtest::TempDir dir{"version"};
  const std::string file = (dir.path / "registry").string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the registry is pointed at it.
  std::ofstream(file) << "Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ProductOptions]\n"
                         "\"ProductType\"=\"lanmannt\"\n";
  sim::registry::setFile(file);
  EXPECT_EQ(productType(), L"lanmannt");
  // A 95 system has no product type of its own, but the file's value is still the one read.
  sim::win32::setWindowsVersion(*sim::win32::knownWindowsVersion("95"));
  EXPECT_EQ(productType(), L"lanmannt");
  // Without the file, the answer comes from the simulated version again: nothing for 95, then
  // ServerNT once a server is set.
  sim::registry::setFile("");
  EXPECT_FALSE(productType()) << "the 95 family keeps none";
  sim::win32::setWindowsVersion(*sim::win32::knownWindowsVersion("2003-server"));
  EXPECT_EQ(productType(), L"ServerNT") << "seen as the version changes";
}

}  // namespace
