/*
 * Loads small test DLLs through LoadLibraryW and follows them until FreeLibrary lets them go. The
 * DLLs report each DllMain call to a recorder linked with the tests, so a test compares the
 * recorded events with the calls it made. The fixture maps drive X to the folder of the DLLs and
 * empties the recorder before each test. Failures are judged by the last error and by the
 * simulation's own load message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "recorder.h"
#include "sim/win32.h"
#include "windows.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

class Modules : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("CB_BIN_DIR");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an empty
    // folder name.
    ASSERT_NE(bin, nullptr) << "run through ctest";
    binDir = bin;
    sim::win32::resetDrives();
    sim::win32::mapDrive(L'X', binDir);
    // The tests compare the whole list, so events left by an earlier test would break them.
    win32TestEvents().clear();
  }
  void TearDown() override { sim::win32::resetDrives(); }

  static std::wstring moduleFileName(HMODULE h) {
    wchar_t buf[MAX_PATH];
    // The returned count sets the string's length, so a call that fails with 0 gives an empty
    // string and the uninitialised buffer is not read.
    return std::wstring(buf, GetModuleFileNameW(h, buf, MAX_PATH));
  }

  std::string binDir;
};

TEST_F(Modules, LoadRunsDllMainAndFreeDetaches) {
  HMODULE h = LoadLibraryW(L"X:\\win32_testdll_ok.dll");
  ASSERT_NE(h, nullptr) << sim::win32::lastLoadError();
  // DllMain got the module's own handle, which already knew its file name.
  EXPECT_EQ(win32TestEvents(), Events{"attach X:\\win32_testdll_ok.dll"});
  EXPECT_EQ(win32TestLastInstance(), h);
  EXPECT_EQ(moduleFileName(h), L"X:\\win32_testdll_ok.dll");

  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(h, "testdll_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(h, "no_such_export"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  // A loaded module is found by its bare name or by its path, whatever the case and the slashes.
  EXPECT_EQ(GetModuleHandleW(L"WIN32_TESTDLL_OK.DLL"), h);
  EXPECT_EQ(GetModuleHandleW(L"x:/win32_testdll_ok.dll"), h);

  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(win32TestEvents(),
            (Events{"attach X:\\win32_testdll_ok.dll", "detach X:\\win32_testdll_ok.dll"}));
  EXPECT_EQ(GetModuleHandleW(L"win32_testdll_ok.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // The one reference went with the first FreeLibrary, so the same handle is now refused.
  EXPECT_FALSE(FreeLibrary(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Modules, SecondLoadSharesTheRecord) {
  HMODULE first = LoadLibraryW(L"X:\\win32_testdll_ok.dll");
  // The same file is named four ways: by drive, by host path, relative to the current folder and
  // in another case. Each load must add a reference to the one record, so it takes four calls of
  // FreeLibrary to bring the detach.
  const std::wstring posix = sim::win32::fromUtf8(binDir + "/win32_testdll_ok.dll");
  HMODULE second = LoadLibraryW(posix.c_str());
  std::wstring relative =
      fs::relative(fs::path(binDir) / "win32_testdll_ok.dll", fs::current_path()).wstring();
  std::replace(relative.begin(), relative.end(), L'/', L'\\');
  HMODULE third = LoadLibraryW(relative.c_str());
  HMODULE fourth = LoadLibraryW(L"x:\\Win32_TestDll_OK.DLL");  // found without regard to case
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(third, first);
  EXPECT_EQ(fourth, first);
  EXPECT_EQ(win32TestEvents().size(), 1u);  // attached once
  EXPECT_EQ(moduleFileName(first), L"X:\\win32_testdll_ok.dll");  // the name of the first load

  EXPECT_TRUE(FreeLibrary(fourth));
  EXPECT_TRUE(FreeLibrary(third));
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(win32TestEvents().size(), 1u);  // still referenced
  EXPECT_NE(GetProcAddress(first, "testdll_answer"), nullptr);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(win32TestEvents().size(), 2u);
}

TEST_F(Modules, RefusingDllMainFailsTheLoad) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(LoadLibraryW(L"X:\\win32_testdll_refuse.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  // A DllMain that refuses the attach is still called for the detach, before the load fails.
  EXPECT_EQ(win32TestEvents(), (Events{"attach X:\\win32_testdll_refuse.dll",
                                       "detach X:\\win32_testdll_refuse.dll"}));
  EXPECT_EQ(GetModuleHandleW(L"win32_testdll_refuse.dll"), nullptr);
  EXPECT_NE(sim::win32::lastLoadError().find("DllMain"), std::string::npos);
}

TEST_F(Modules, DependencyExportsAreNotTheModules) {
  HMODULE h = LoadLibraryW(L"X:\\win32_testdll_plain.dll");
  ASSERT_NE(h, nullptr) << sim::win32::lastLoadError();
  EXPECT_TRUE(win32TestEvents().empty());  // the recorder's DllMain is not this module's
  EXPECT_NE(GetProcAddress(h, "testdll_plain_touch"), nullptr);
  // Looking a symbol up with dlsym on a library's handle also searches the libraries it depends
  // on. GetProcAddress must report only what the module itself exports.
  EXPECT_EQ(GetProcAddress(h, "win32TestRecord"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(Modules, LoadFailures) {
  // The process id keeps test programs running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("cbwin32-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "notes.dll") << "not a shared library\n";
  sim::win32::mapDrive(L'T', dir.string());

  const struct {
    const wchar_t* path;
    DWORD error;
  } cases[] = {
      {L"T:\\notes.dll", ERROR_BAD_EXE_FORMAT},
      {L"T:\\missing.dll", ERROR_MOD_NOT_FOUND},
      {L"Q:\\unmapped.dll", ERROR_MOD_NOT_FOUND},
      {L"T:\\", ERROR_MOD_NOT_FOUND},  // a folder
  };
  for (const auto& c : cases) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryW(c.path), nullptr) << sim::win32::toUtf8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << sim::win32::toUtf8(c.path);
    EXPECT_FALSE(sim::win32::lastLoadError().empty());
  }
  fs::remove_all(dir);
}

}  // namespace
