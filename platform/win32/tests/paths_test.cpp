/*
 * Checks the translation between host paths and Windows paths, and the name the running program
 * goes by. The fixtures set up the process-wide drive table, or the overridden program name, and
 * put it back afterwards, so the tests do not depend on their order. DriveMapping works mostly on
 * the text of paths, while CaseInsensitive builds a real folder tree, because matching names in
 * any case needs a folder to look in. Both directions are tried, along with the paths that have no
 * translation.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "sim/win32.h"
#include "windows.h"

namespace {

class DriveMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    // After a reset only Z is mapped, to the host's root, as the Z cases below show.
    sim::win32::resetDrives();
    sim::win32::mapDrive(L'c', "/tmp/c/");  // lower case letter, trailing slash
    // D lies inside the folder of C on purpose. A file under /tmp/c/deep fits C, D and Z, and the
    // drive with the longest folder has to win.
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
  // The folder \"sub\" need not exist, since \"..\" is taken out of the text without a look at the
  // disk.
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

// Names are found as Windows finds them, on a scratch tree whose names differ
// from the typed ones in case only.
class CaseInsensitive : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the real name in place of the X's.
    char pattern[] = "/tmp/cb_paths_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // Names such as exact and EXACT stand side by side, so the scratch folder must be on a file
    // system that tells case apart.
    for (const char* folder : {"Data/Sub", "exact", "EXACT", "Mixed"}) std::filesystem::create_directories(root_ / folder);
    for (const char* file : {"Data/Sizes.xlsx", "Data/Sub/Deep.txt", "exact/x", "EXACT/y", "Mixed/Case.txt",
                             "Mixed/CASE.txt", "Mixed/case.TXT", "\u00C4pfel.xlsx"})
      std::ofstream(root_ / file) << "x";
    sim::win32::resetDrives();
    sim::win32::mapDrive(L'C', root_.string());
  }
  void TearDown() override {
    sim::win32::resetDrives();
    std::filesystem::remove_all(root_);
  }
  std::string at(const std::string& rest) const { return root_.string() + rest; }
  // Tests build the expected host paths from this folder, whose name differs on every run.
  std::filesystem::path root_;
};

TEST_F(CaseInsensitive, EachComponentNotFoundAsWrittenIsMatchedInAnyCase) {
  // The root in the form that needs no drive, with backslashes throughout, to show that the
  // matching does not hang on a mapped drive.
  std::wstring unixRoot = L"\\\\?\\unix" + sim::win32::fromUtf8(root_.string());
  for (auto& c : unixRoot)
    if (c == L'/') c = L'\\';
  const std::wstring hostRoot = sim::win32::fromUtf8(root_.string());
  // Each component is settled on its own, from left to right, without looking ahead. C:\Exact\x
  // goes to EXACT, which sorts before exact, although only exact holds an x. For mixed\case.txt
  // three files fit in some case and none exactly, and CASE.txt comes first since 'A' sorts before
  // 'a' and 'C' before 'c'.
  const struct {
    std::wstring windows;
    std::string host;
  } cases[] = {
      {L"C:\\Data\\Sizes.xlsx", at("/Data/Sizes.xlsx")},
      {L"c:\\data\\sizes.xlsx", at("/Data/Sizes.xlsx")},
      {L"C:/DATA/SUB/deep.TXT", at("/Data/Sub/Deep.txt")},
      {L"C:\\data\\", at("/Data")},
      {L"C:\\data\\new.xlsx", at("/Data/new.xlsx")},                // a new file keeps its name
      {L"C:\\data\\missing\\Sizes.xlsx", at("/Data/missing/Sizes.xlsx")},  // past a miss, as written
      {L"C:\\data\\missing\\..\\SIZES.xlsx", at("/Data/Sizes.xlsx")},      // ".." first, in the text
      {L"C:\\exact\\x", at("/exact/x")},                            // the exact name wins
      {L"C:\\EXACT\\y", at("/EXACT/y")},
      {L"C:\\Exact\\x", at("/EXACT/x")},         // no exact one: the first in byte order
      {L"C:\\mixed\\case.txt", at("/Mixed/CASE.txt")},
      {L"C:\\mixed\\Case.txt", at("/Mixed/Case.txt")},
      {L"C:\\\u00E4PFEL.XLSX", at("/\u00C4pfel.xlsx")},  // letters beyond ASCII
      {unixRoot + L"\\data\\sizes.xlsx", at("/Data/Sizes.xlsx")},
      {hostRoot + L"/data/sizes.xlsx", at("/Data/Sizes.xlsx")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sim::win32::toHostPath(c.windows), c.host) << sim::win32::toUtf8(c.windows);

  // Host paths the platform is given go the same way, relative ones from the current folder.
  EXPECT_EQ(sim::win32::resolveHostPath(at("/DATA/sub/../Sub/DEEP.txt")), at("/Data/Sub/Deep.txt"));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The current folder belongs to the whole process. The check in between is an EXPECT, which does
  // not leave the test, so the way back below is reached even when it fails.
  ASSERT_EQ(chdir(at("/Data").c_str()), 0);
  EXPECT_EQ(sim::win32::resolveHostPath("SUB/deep.txt"), at("/Data/Sub/Deep.txt"));
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(CaseInsensitive, TheDrivesFolderIsTakenAsMapped) {
  // The tree has Data, not data. The drive's folder still comes back as /data, and only what
  // follows the drive is matched.
  sim::win32::mapDrive(L'D', at("/data"));  // no such folder: nothing above the drive is looked up
  EXPECT_EQ(sim::win32::toHostPath(L"D:\\Sizes.xlsx"), at("/data/Sizes.xlsx"));
}

class ExecutablePath : public ::testing::Test {
 protected:
  // The override holds for the whole process and would reach the next test.
  void TearDown() override { sim::win32::resetHostExecutablePath(); }
};

TEST_F(ExecutablePath, DefaultIsThisProgramInWindowsForm) {
  wchar_t buf[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  const std::wstring path(buf, n);
  EXPECT_EQ(path.substr(0, 3), L"Z:\\");
  // Twelve characters are the backslash and the eleven of win32_tests.
  EXPECT_EQ(path.substr(path.size() - 12), L"\\win32_tests");
  EXPECT_EQ(GetModuleHandleW(L"WIN32_TESTS"), GetModuleHandleW(nullptr));
}

TEST_F(ExecutablePath, OverrideAndTruncation) {
  sim::win32::setHostExecutablePath(L"Z:\\opt\\cad\\acad.exe");
  wchar_t buf[32];
  // The path has 19 characters, and the NUL is not counted.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buf, 32), 19u);
  EXPECT_STREQ(buf, L"Z:\\opt\\cad\\acad.exe");
  EXPECT_EQ(GetModuleHandleW(L"ACAD.exe"), GetModuleHandleW(nullptr));

  // Exactly as long as the buffer, and shorter: size-1 characters, terminated.
  for (DWORD size : {19u, 5u}) {
    // A truncated name returns the buffer's size, not the characters copied. With size 19 the
    // buffer gets 18 characters and a NUL and the call returns 19; with size 5 it gets \"Z:\\o\"
    // and returns 5. A caller therefore knows a complete name by a result below the size.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buf, size), size);
    EXPECT_EQ(std::wstring(buf), std::wstring(L"Z:\\opt\\cad\\acad.exe").substr(0, size - 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  }
}

}  // namespace
