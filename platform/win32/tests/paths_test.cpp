#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sim/win32.h"
#include "windows.h"

namespace {

class DriveMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::win32::resetDrives();
    sim::win32::mapDrive(L'c', "/tmp/c/");  // lower case letter, trailing slash
    sim::win32::mapDrive(L'D', "/tmp/c/deep");
  }
  void TearDown() override { sim::win32::resetDrives(); }
};

TEST_F(DriveMapping, HostToWindows) {
  const struct {
    const char* host;
    const wchar_t* windows;
  } cases[] = {
      {"/home/u/a.dxf", L"Z:\\home\\u\\a.dxf"},
      {"/tmp/c/x/y.dxf", L"C:\\x\\y.dxf"},
      {"/tmp/c", L"C:\\"},
      {"/tmp/c/deep/f.xlsx", L"D:\\f.xlsx"},         // longest prefix wins
      {"/tmp/cx/y", L"Z:\\tmp\\cx\\y"},              // prefix only at a folder boundary
      {"/tmp/c/../d/./e", L"Z:\\tmp\\d\\e"},         // collapsed before mapping
      {"//tmp//c//x", L"C:\\x"},
      {"/", L"Z:\\"},
      {"/tmp/c/Maße.dxf", L"C:\\Ma\u00DFe.dxf"},     // UTF-8 host names
  };
  for (const auto& c : cases) EXPECT_EQ(sim::win32::toWindowsPath(c.host), c.windows) << c.host;
}

TEST_F(DriveMapping, RelativeHostPathIsTakenFromTheCurrentDirectory) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(sim::win32::toWindowsPath("sub/../x.dxf"),
            sim::win32::toWindowsPath(std::string(cwd) + "/x.dxf"));
}

TEST_F(DriveMapping, WindowsToHost) {
  using Opt = std::optional<std::string>;
  const struct {
    const wchar_t* windows;
    Opt host;
  } cases[] = {
      {L"C:\\x\\y.dxf", "/tmp/c/x/y.dxf"},
      {L"c:/x/y.dxf", "/tmp/c/x/y.dxf"},
      {L"C:\\x/y\\\\z", "/tmp/c/x/y/z"},
      {L"C:\\", "/tmp/c"},
      {L"C:\\x\\..\\..\\y", "/tmp/c/y"},  // cannot climb above the drive root
      {L"Z:\\home\\u\\a.dxf", "/home/u/a.dxf"},
      {L"D:\\f", "/tmp/c/deep/f"},
      {L"/tmp/x", "/tmp/x"},  // already a host path
      {L"\\\\?\\unix\\etc\\x", "/etc/x"},
      {L"Q:\\x", std::nullopt},  // unmapped
      {L"x\\y.dxf", std::nullopt},
      {L"..\\y.dxf", std::nullopt},
      {L"C:x", std::nullopt},  // drive-relative
      {L"\\\\server\\share\\x", std::nullopt},
      {L"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sim::win32::toHostPath(c.windows), c.host) << sim::win32::toUtf8(c.windows);
}

TEST_F(DriveMapping, UnmapAndReset) {
  sim::win32::unmapDrive(L'Z');
  EXPECT_EQ(sim::win32::toHostPath(L"Z:\\etc"), std::nullopt);
  EXPECT_EQ(sim::win32::toWindowsPath("/etc/x"), L"\\\\?\\unix\\etc\\x");
  EXPECT_EQ(sim::win32::toHostPath(sim::win32::toWindowsPath("/etc/x")), "/etc/x");
  sim::win32::mapDrive(L'z', "/srv");
  EXPECT_EQ(sim::win32::toHostPath(L"Z:\\a"), "/srv/a");

  sim::win32::resetDrives();
  EXPECT_EQ(sim::win32::toHostPath(L"C:\\x"), std::nullopt);
  EXPECT_EQ(sim::win32::toHostPath(L"Z:\\etc"), "/etc");
  EXPECT_EQ(sim::win32::toWindowsPath("/tmp/c/x"), L"Z:\\tmp\\c\\x");
}

class ExecutablePath : public ::testing::Test {
 protected:
  void TearDown() override { sim::win32::resetHostExecutablePath(); }
};

TEST_F(ExecutablePath, DefaultIsThisProgramInWindowsForm) {
  wchar_t buf[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  const std::wstring path(buf, n);
  EXPECT_EQ(path.substr(0, 3), L"Z:\\");
  EXPECT_EQ(path.substr(path.size() - 12), L"\\win32_tests");
  EXPECT_EQ(GetModuleHandleW(L"WIN32_TESTS"), GetModuleHandleW(nullptr));
}

TEST_F(ExecutablePath, OverrideAndTruncation) {
  sim::win32::setHostExecutablePath(L"Z:\\opt\\cad\\acad.exe");
  wchar_t buf[32];
  EXPECT_EQ(GetModuleFileNameW(nullptr, buf, 32), 19u);
  EXPECT_STREQ(buf, L"Z:\\opt\\cad\\acad.exe");
  EXPECT_EQ(GetModuleHandleW(L"ACAD.exe"), GetModuleHandleW(nullptr));

  // Exactly as long as the buffer, and shorter: size-1 characters, terminated.
  for (DWORD size : {19u, 5u}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buf, size), size);
    EXPECT_EQ(std::wstring(buf), std::wstring(L"Z:\\opt\\cad\\acad.exe").substr(0, size - 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  }
}

}  // namespace
