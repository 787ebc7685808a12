/*
 * Checks the path functions of shlwapi against tables of inputs and expected results. Most of them
 * work on text alone, so their cases need no files. Only the existence check touches the disk,
 * through a temporary folder that a fixture maps as drive C: and removes afterwards. Where a
 * function fills a buffer, the tests also pin down what it holds after a failure and how MAX_PATH
 * limits the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

#include "shlwapi.h"
#include "sim/win32.h"
#include "windows.h"

namespace {

// Makes a case's path printable in failure messages, including the NULL rows, which toUtf8 is
// never given.
std::string narrow(const wchar_t* text) { return text ? sim::win32::toUtf8(text) : "(NULL)"; }

TEST(PathIsRelative, FollowsWindowsRules) {
  const struct {
    const wchar_t* path;
    // TRUE for whatever names neither a drive nor a root. An empty or NULL path counts as relative
    // too.
    BOOL relative;
  } cases[] = {
      {L"x", TRUE},
      {L"x\\y.xlsx", TRUE},
      {L".\\x", TRUE},
      {L"..\\x", TRUE},
      {L"../x", TRUE},
      {L"", TRUE},
      {nullptr, TRUE},
      {L"C:\\x", FALSE},
      {L"c:/x", FALSE},
      {L"C:x", FALSE},  // drive-relative, but a drive is named
      {L"C:", FALSE},
      {L"\\x", FALSE},
      {L"/x", FALSE},
      {L"\\\\server\\share", FALSE},
      {L"//server/share", FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(PathIsRelativeW(c.path), c.relative) << narrow(c.path);
  EXPECT_EQ(PathIsRelative(L"x"), TRUE);
}

TEST(PathCanonicalize, ResolvesDotsAndKeepsTheRoot) {
  // Each ".." removes the component before it. In C:\a\..\..\..\x the first one removes a, the
  // other two find only the root, and C:\x remains. A relative path has no root to stop at, so
  // a\..\..\x keeps the ".." that found nothing to remove. An empty result becomes "\", as for
  // a\.. and the empty path, and forward slashes come out as backslashes.
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"A:\\name_1\\.\\name_2\\..\\name_3", L"A:\\name_1\\name_3"},
      {L"A:\\name_1\\..\\name_2\\.\\name_3", L"A:\\name_2\\name_3"},
      {L"A:\\name_1\\name_2\\.\\name_3\\..\\name_4", L"A:\\name_1\\name_2\\name_4"},
      {L"A:\\name_1\\.\\name_2\\.\\name_3\\..\\name_4\\..", L"A:\\name_1\\name_2"},
      {L"C:\\..", L"C:\\"},
      {L"C:\\a\\..\\..\\..\\x", L"C:\\x"},  // cannot climb above the root
      {L"\\x\\..\\..\\y", L"\\y"},
      {L"\\\\server\\share\\..\\x", L"\\\\server\\share\\x"},
      {L"//server/share/a/../b", L"\\\\server\\share\\b"},
      {L"C:/a/./b/../c", L"C:\\a\\c"},
      {L"C:\\a\\\\b", L"C:\\a\\b"},
      {L"C:\\\\..\\x", L"C:\\x"},  // a root folder joined with "\" and a relative path
      {L"Z:\\home\\u\\..\\Data\\Sizes.xlsx", L"Z:\\home\\Data\\Sizes.xlsx"},
      {L"C:\\a\\", L"C:\\a\\"},
      {L"C:\\a\\b\\.", L"C:\\a\\b"},
      {L"x\\...\\y", L"x\\...\\y"},
      {L"..\\..\\x", L"..\\..\\x"},  // relative: the leading ".." stay
      {L"a\\..\\..\\x", L"..\\x"},
      {L".\\x", L"x"},
      {L"C:a\\..\\..\\b", L"C:..\\b"},  // drive-relative
      {L"C:", L"C:\\"},
      {L"a\\..", L"\\"},
      {L"", L"\\"},
  };
  for (const auto& c : cases) {
    // The "?" shows up in the comparison if the function reports success without writing a result.
    wchar_t out[MAX_PATH] = L"?";
    EXPECT_EQ(PathCanonicalizeW(out, c.in), TRUE) << narrow(c.in);
    EXPECT_STREQ(out, c.out) << narrow(c.in);
  }
}

TEST(PathCanonicalize, RefusesNullArgumentsAndResultsBeyondMaxPath) {
  wchar_t out[MAX_PATH];
  EXPECT_EQ(PathCanonicalizeW(nullptr, L"C:\\x"), FALSE);
  EXPECT_EQ(PathCanonicalizeW(out, nullptr), FALSE);

  // The limit is the result's: MAX_PATH - 1 characters fit, MAX_PATH do not.
  const std::wstring longest = L"C:\\" + std::wstring(MAX_PATH - 4, L'a');
  // The drive and root take 3 characters and the name MAX_PATH - 4, which leaves exactly one place
  // in the buffer for the terminator.
  ASSERT_EQ(longest.size(), static_cast<std::size_t>(MAX_PATH - 1));
  EXPECT_EQ(PathCanonicalize(out, longest.c_str()), TRUE);
  EXPECT_EQ(out, longest);
  EXPECT_EQ(PathCanonicalize(out, (longest + L"b").c_str()), FALSE);
  // A refused result leaves an empty string, not the path from the call before or a truncated one.
  EXPECT_STREQ(out, L"");
  // This input is five characters longer than the longest result, but "\b\.." cancels itself out,
  // so what has to fit is only the original path.
  EXPECT_EQ(PathCanonicalize(out, (longest + L"\\b\\..").c_str()), TRUE);
  EXPECT_EQ(out, longest);
}

// The function shortens the path in place and returns whether it removed anything. The separator
// before the last component goes too, unless it is the root: C:\dir\file.txt becomes C:\dir, but
// C:\file.txt becomes C:\. A trailing separator counts as something to remove, and slashes are
// kept as written.
TEST(PathRemoveFileSpec, RemovesTheLastComponentAndKeepsTheRoot) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
    BOOL removed;
  } cases[] = {
      {L"C:\\dir\\file.txt", L"C:\\dir", TRUE},
      {L"C:\\file.txt", L"C:\\", TRUE},
      {L"C:\\", L"C:\\", FALSE},
      {L"C:\\dir\\", L"C:\\dir", TRUE},
      {L"C:/dir/file", L"C:/dir", TRUE},
      {L"C:/file", L"C:/", TRUE},
      {L"C:file", L"C:", TRUE},
      {L"C:", L"C:", FALSE},
      {L"\\file", L"\\", TRUE},
      {L"\\", L"\\", FALSE},
      {L"\\\\server\\share\\file", L"\\\\server\\share", TRUE},
      {L"dir\\file", L"dir", TRUE},
      {L"file", L"", TRUE},
      {L"", L"", FALSE},
  };
  for (const auto& c : cases) {
    // A writable copy is needed because the function edits its argument and the table holds string
    // literals.
    wchar_t buffer[MAX_PATH];
    std::wcscpy(buffer, c.in);
    EXPECT_EQ(PathRemoveFileSpecW(buffer), c.removed) << narrow(c.in);
    EXPECT_STREQ(buffer, c.out) << narrow(c.in);
  }
  EXPECT_EQ(PathRemoveFileSpec(nullptr), FALSE);
}

TEST(PathRelativePathTo, LeadsFromOnePathToTheOther) {
  constexpr DWORD file = FILE_ATTRIBUTE_NORMAL, dir = FILE_ATTRIBUTE_DIRECTORY;
  const struct {
    const wchar_t* from;
    // The attributes decide where the climb starts: a folder counts as a whole, while a file's own
    // name is dropped first. From the file C:\Work\a\b\plan.dxf to C:\x.xlsx the folders Work, a
    // and b are left, which gives three "..". From the folder C:\Work\a to C:\Work it is one.
    DWORD fromAttributes;
    const wchar_t* to;
    DWORD toAttributes;
    const wchar_t* out;  // NULL: no relative path
  } cases[] = {
      {L"C:\\Work\\plan.dxf", file, L"C:\\Work\\x.xlsx", file, L".\\x.xlsx"},
      {L"C:\\Work\\plan.dxf", file, L"C:\\Work\\Data\\x.xlsx", file, L".\\Data\\x.xlsx"},
      {L"C:\\Work\\a\\plan.dxf", file, L"C:\\Work\\b\\x.xlsx", file, L"..\\b\\x.xlsx"},
      {L"C:\\Work\\a\\b\\plan.dxf", file, L"C:\\x.xlsx", file, L"..\\..\\..\\x.xlsx"},
      {L"c:\\WORK\\plan.dxf", file, L"C:\\Work\\Data\\X.xlsx", file, L".\\Data\\X.xlsx"},  // to as written
      {L"C:/Work/a/plan.dxf", file, L"C:/Work/x.xlsx", file, L"..\\x.xlsx"},
      {L"C:\\Work\\Data.dxf", file, L"C:\\Work\\Data.dxf\\x.xlsx", file, L".\\Data.dxf\\x.xlsx"},
      {L"C:\\Work\\ab\\plan.dxf", file, L"C:\\Work\\abc\\x.xlsx", file, L"..\\abc\\x.xlsx"},  // whole components
      // The documented folder example, with and without a drive.
      {L"c:\\FolderA\\FolderB\\FolderC", dir, L"c:\\FolderA\\FolderD\\FolderE", dir, L"..\\..\\FolderD\\FolderE"},
      {L"\\FolderA\\FolderB\\FolderC", dir, L"\\FolderA\\FolderD\\FolderE", dir, L"..\\..\\FolderD\\FolderE"},
      {L"C:\\Work\\", dir, L"C:\\Work\\x.xlsx", file, L".\\x.xlsx"},
      {L"C:\\Work", dir, L"C:\\Work", dir, L"."},
      {L"C:\\Work\\a", dir, L"C:\\Work", dir, L".."},
      {L"C:\\Work\\x.xlsx", dir, L"C:\\Work\\x.xlsx", file, L"..\\x.xlsx"},  // a file's name is never common
      {L"\\\\srv\\share\\a\\plan.dxf", file, L"\\\\SRV\\Share\\b\\x.xlsx", file, L"..\\b\\x.xlsx"},
      {L"Work\\a\\plan.dxf", file, L"Work\\x.xlsx", file, L"..\\x.xlsx"},
      {L"C:\\Work\\plan.dxf", file, L"D:\\Work\\x.xlsx", file, nullptr},
      {L"C:\\Work\\plan.dxf", file, L"\\\\srv\\share\\x.xlsx", file, nullptr},
      {L"\\\\FolderA\\FolderB", dir, L"\\\\FolderC\\FolderD", dir, nullptr},
      {L"\\\\srv\\a\\plan.dxf", file, L"\\\\srv\\b\\x.xlsx", file, nullptr},  // a share cannot be left
      {L"C:\\Work\\plan.dxf", file, L"\\Work\\x.xlsx", file, nullptr},
      {L"a\\plan.dxf", file, L"b\\x.xlsx", file, nullptr},
  };
  for (const auto& c : cases) {
    // Starting from "?" proves that a failing call clears the buffer, since the rows without a
    // relative path expect an empty string.
    wchar_t out[MAX_PATH] = L"?";
    EXPECT_EQ(PathRelativePathToW(out, c.from, c.fromAttributes, c.to, c.toAttributes), c.out ? TRUE : FALSE)
        << narrow(c.from) << " -> " << narrow(c.to);
    EXPECT_STREQ(out, c.out ? c.out : L"") << narrow(c.from) << " -> " << narrow(c.to);
  }
}

// Attributes of 0 are treated as those of a file here: the last case drops f from the starting
// path and answers ".\g" instead of climbing out of f.
TEST(PathRelativePathTo, RefusesNullArgumentsAndPathsBeyondMaxPath) {
  wchar_t out[MAX_PATH] = L"?";
  EXPECT_EQ(PathRelativePathTo(out, nullptr, 0, L"C:\\x", 0), FALSE);
  // The buffer held "?" before, so it is cleared even when an argument is refused.
  EXPECT_STREQ(out, L"");
  EXPECT_EQ(PathRelativePathTo(out, L"C:\\x", 0, nullptr, 0), FALSE);
  EXPECT_EQ(PathRelativePathTo(nullptr, L"C:\\x", 0, L"C:\\y", 0), FALSE);

  // Climbing out of a deep folder into another: the result outgrows the paths.
  std::wstring deep = L"C:";
  while (deep.size() < MAX_PATH - 6) deep += L"\\a";
  // Both inputs fit in MAX_PATH: deep stops at 254 characters, or 126 folders named a, and this
  // target has 253. Leaving 126 folders takes 378 characters of "..\" alone, so it is the result
  // that cannot fit.
  const std::wstring target = L"C:\\" + std::wstring(MAX_PATH - 10, L'b');
  EXPECT_EQ(PathRelativePathTo(out, (deep + L"\\f").c_str(), 0, target.c_str(), 0), FALSE);
  EXPECT_STREQ(out, L"");
  // The same deep starting path succeeds when the answer is short, so the failure above was not
  // caused by the length of the input.
  EXPECT_EQ(PathRelativePathTo(out, (deep + L"\\f").c_str(), 0, (deep + L"\\g").c_str(), 0), TRUE);
  EXPECT_STREQ(out, L".\\g");
  // Here the starting path itself is too long, at MAX_PATH + 3 characters, although the target is
  // short.
  const std::wstring tooLong = L"C:\\" + std::wstring(MAX_PATH, L'c');
  EXPECT_EQ(PathRelativePathTo(out, tooLong.c_str(), 0, L"C:\\x", 0), FALSE);
}

// Gives each test a folder of its own on the host, with two files under data, and maps it as drive
// C:. TearDown resets the drives before deleting the folder, so no mapping to a deleted folder is
// left for later tests.
class MappedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and holds the
    // real name afterwards.
    char pattern[] = "/tmp/cb_shlwapi_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directory(root_ / "data");
    std::ofstream(root_ / "data" / "Sizes.xlsx") << "x";
    std::ofstream(root_ / "data" / "Ma\u00DFe.xlsx") << "x";
    sim::win32::resetDrives();
    sim::win32::mapDrive(L'C', root_.string());
  }
  void TearDown() override {
    sim::win32::resetDrives();
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

TEST_F(MappedFolder, PathFileExistsFindsFilesAndFoldersThroughTheDriveMapping) {
  // The folder's host path, starting with /tmp, is expected to work as it stands, without a drive
  // letter.
  const std::wstring hostFile = sim::win32::fromUtf8((root_ / "data" / "Sizes.xlsx").string());
  // Relative and drive-relative paths are not found, even though C:\data\Sizes.xlsx exists. The
  // row with missing\.. would fail if the host resolved it, because there is no folder called
  // missing.
  const struct {
    const wchar_t* path;
    BOOL exists;
  } cases[] = {
      {L"C:\\data\\Sizes.xlsx", TRUE},
      {L"c:/data/Sizes.xlsx", TRUE},
      {L"C:\\data\\Ma\u00DFe.xlsx", TRUE},
      {L"c:\\DATA\\sizes.XLSX", TRUE},  // names are found without regard to case
      {L"C:\\data\\MA\u00DFE.xlsx", TRUE},
      {L"C:\\data\\missing\\..\\Sizes.xlsx", TRUE},  // ".." is resolved in the text
      {L"C:\\data", TRUE},
      {L"C:\\data\\", TRUE},
      {L"C:\\", TRUE},
      {hostFile.c_str(), TRUE},
      {L"C:\\data\\Sizes.xlsx\\", FALSE},  // a file is not a folder
      {L"C:\\data\\Other.xlsx", FALSE},
      {L"Q:\\data\\Sizes.xlsx", FALSE},  // unmapped drive
      {L"data\\Sizes.xlsx", FALSE},
      {L"C:data\\Sizes.xlsx", FALSE},
      {L"\\\\server\\share\\Sizes.xlsx", FALSE},
      {L"", FALSE},
      {nullptr, FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(PathFileExistsW(c.path), c.exists) << narrow(c.path);

  // The same path was found a moment ago, so this shows that the mapping is consulted anew on each
  // call.
  sim::win32::unmapDrive(L'C');
  EXPECT_EQ(PathFileExists(L"C:\\data\\Sizes.xlsx"), FALSE);
}

}  // namespace
