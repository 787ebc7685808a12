// ShellExecute: every request recorded, documents found through the drive
// mapping, and a taken request handed to the host's opener; the desktop's
// opener run without a shell.
#include <cbtest/process.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shellapi.h"
#include "sim/win32.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

// The recorded requests, the opener and the drive mappings belong to the process, not to one test.
// SetUp therefore discards what an earlier test left behind. TearDown drops the opener because a
// test's lambda may hold references to locals that are gone by then.
struct Shell : ::testing::Test {
  void SetUp() override { sim::win32::takeShellRequests(); }
  void TearDown() override {
    sim::win32::setShellOpener(nullptr);
    sim::win32::takeShellRequests();
    sim::win32::unmapDrive(L'Q');
  }
  cbtest::TempDir dir{"shell"};
};

// ShellExecute returns an integer dressed as an HINSTANCE: above 32 means the request was taken,
// and lower values are SE_ERR codes. The cast makes it comparable.
INT_PTR code(HINSTANCE h) { return reinterpret_cast<INT_PTR>(h); }

TEST_F(Shell, RequestsAreRecordedAndTheTakenOnesHandedOn) {
  // On disk the name is Help.chm while the first case asks for help.CHM, so the target handed on
  // has to carry the host's spelling, not the caller's.
  std::ofstream(dir.path / "Help.chm") << "ITSF";
  sim::win32::mapDrive(L'Q', dir.path.string());
  std::vector<std::string> opened;
  sim::win32::setShellOpener([&](const sim::win32::ShellRequest&, const std::string& target) {
    opened.push_back(target);
    return true;
  });
  const HWND owner = sim::win32::createWindow();

  struct Case {
    const wchar_t* verb;
    const wchar_t* file;
    INT_PTR expected;  // 0: taken (above 32)
  };
  // Only the first three rows are taken and reach the opener. The other four are refused before it
  // is called, yet they are still recorded.
  const Case cases[] = {
      {L"open", L"Q:\\help.CHM", 0},  // found as Windows finds it, in any case
      {nullptr, L"https://example.com/a?b=c", 0},
      {L"OPEN", L"mailto:help@example.com?body=a%0a%0db", 0},
      {L"open", L"Q:\\Missing.chm", SE_ERR_FNF},
      {L"open", L"P:\\Help.chm", SE_ERR_PNF},  // no such drive
      {L"open", L"", SE_ERR_FNF},
      {L"print", L"Q:\\Help.chm", SE_ERR_NOASSOC},
  };
  for (const Case& c : cases) {
    const INT_PTR r = code(ShellExecuteW(owner, c.verb, c.file, nullptr, nullptr, SW_SHOWNORMAL));
    if (c.expected == 0) {
      EXPECT_GT(r, 32) << sim::win32::toUtf8(c.file);
    } else {
      EXPECT_EQ(r, c.expected) << sim::win32::toUtf8(c.file);
    }
  }
  // The mapped document arrives as a host path, while the web and mail addresses pass through
  // unchanged, with escapes such as %0a left undecoded.
  EXPECT_EQ(opened, (std::vector<std::string>{(dir.path / "Help.chm").string(), "https://example.com/a?b=c",
                                              "mailto:help@example.com?body=a%0a%0db"}));

  // This call comes after the check of opened because the opener is still installed and would add
  // a fourth target.
  ShellExecuteW(nullptr, L"open", L"https://example.com", L"-x", L"C:\\Work", SW_SHOW);
  const auto requests = sim::win32::takeShellRequests();
  // Seven cases and the call above make 8 requests, refused ones included. The assertion is fatal
  // because the lines below index into the list.
  ASSERT_EQ(requests.size(), std::size(cases) + 1);
  EXPECT_EQ(requests[0].owner, owner);
  EXPECT_EQ(requests[0].verb, L"open");
  EXPECT_EQ(requests[0].file, L"Q:\\help.CHM");
  EXPECT_EQ(requests[0].showCommand, SW_SHOWNORMAL);
  EXPECT_EQ(requests[1].verb, L"") << "NULL, the default verb";
  EXPECT_EQ(requests.back().parameters, L"-x");
  EXPECT_EQ(requests.back().directory, L"C:\\Work");
  // Taking the requests empties the record, so a second take finds nothing.
  EXPECT_TRUE(sim::win32::takeShellRequests().empty());
}

TEST_F(Shell, AnOpenerThatCannotOpenAndNoOpenerAtAll) {
  sim::win32::setShellOpener([](const sim::win32::ShellRequest&, const std::string&) { return false; });
  EXPECT_EQ(code(ShellExecute(nullptr, L"open", L"https://example.com", nullptr, nullptr, SW_SHOWNORMAL)),
            SE_ERR_NOASSOC);
  // Without an opener a request counts as taken, so code under test can run where nothing can be
  // opened. Both calls are recorded, whatever they returned.
  sim::win32::setShellOpener(nullptr);
  EXPECT_GT(code(ShellExecute(nullptr, L"open", L"https://example.com", nullptr, nullptr, SW_SHOWNORMAL)), 32);
  EXPECT_EQ(sim::win32::takeShellRequests().size(), 2u);
}

// xdg-open found on PATH gets the target as its one argument, however the
// shell would read it.
TEST_F(Shell, TheDesktopsOpenerGetsTheTargetAsItsOneArgument) {
  const fs::path bin = dir.path / "bin";
  fs::create_directory(bin);
  const fs::path seen = dir.path / "seen";
  {
    std::ofstream script(bin / "xdg-open");
    // The script writes its argument count and first argument to a temporary name, then renames
    // it. The file seen thus appears only when complete, which the polling below relies on. mv is
    // named by its full path because PATH will hold nothing but bin.
    script << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" << seen.string() << ".tmp'\n/bin/mv '" << seen.string()
           << ".tmp' '" << seen.string() << "'\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", bin.string().c_str(), 1);
  // The space, semicolon, $(...) and quotes would each split or change the target if a shell
  // parsed it.
  const std::string target = "mailto:a@b.c?body=x y;$(false)%0a%0d'q'";
  const bool started = sim::win32::openWithDesktop(target);
  setenv("PATH", (dir.path / "nowhere").string().c_str(), 1);
  const bool startedWithout = sim::win32::openWithDesktop(target);
  // PATH is restored before any expectation is checked, so later tests find the usual one.
  setenv("PATH", saved.c_str(), 1);

  EXPECT_TRUE(started);
  EXPECT_FALSE(startedWithout) << "no xdg-open on PATH";
  // The opener may still be running when openWithDesktop returns, so the wait allows 500 rounds of
  // 10 ms, about five seconds.
  for (int i = 0; i < 500 && !fs::exists(seen); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(seen);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "1|" + target);
}

}  // namespace
