/*
 * Checks how _wsplitpath cuts a path into drive, folder, name and extension, and how it treats
 * null arguments and overlong parts. In the table, the four parts joined together give back the
 * input.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/win32.h"
#include "windows.h"

namespace {

// The last dot after the last separator starts the extension: "a.b.c" gives "a.b" and ".c", while
// the dot in "\dir.d\" stays in the folder.
TEST(SplitPath, SplitsDriveFolderNameAndExtension) {
  const struct {
    const wchar_t* path;
    const wchar_t* drive;
    const wchar_t* dir;
    const wchar_t* fname;
    const wchar_t* ext;
  } cases[] = {
      {L"C:\\Data\\Sizes.xlsx", L"C:", L"\\Data\\", L"Sizes", L".xlsx"},
      {L"C:/Data/Sizes.xlsx", L"C:", L"/Data/", L"Sizes", L".xlsx"},
      {L"Sizes.xlsx", L"", L"", L"Sizes", L".xlsx"},
      {L"..\\Data\\a.b.c", L"", L"..\\Data\\", L"a.b", L".c"},
      {L"C:\\dir.d\\file", L"C:", L"\\dir.d\\", L"file", L""},
      {L"C:\\dir\\", L"C:", L"\\dir\\", L"", L""},
      {L"C:x.txt", L"C:", L"", L"x", L".txt"},
      {L"\\\\server\\share\\f.txt", L"", L"\\\\server\\share\\", L"f", L".txt"},
      {L".profile", L"", L"", L"", L".profile"},
      {L"", L"", L"", L"", L""},
  };
  for (const auto& c : cases) {
    // The "?" shows whether a missing part is written as an empty string or left untouched.
    wchar_t drive[_MAX_DRIVE] = L"?", dir[_MAX_DIR] = L"?", fname[_MAX_FNAME] = L"?",
            ext[_MAX_EXT] = L"?";
    _wsplitpath(c.path, drive, dir, fname, ext);
    const std::string where = sim::win32::toUtf8(c.path);
    EXPECT_STREQ(drive, c.drive) << where;
    EXPECT_STREQ(dir, c.dir) << where;
    EXPECT_STREQ(fname, c.fname) << where;
    EXPECT_STREQ(ext, c.ext) << where;
  }
}

TEST(SplitPath, OutputsMayBeNullAndLongPartsAreCut) {
  wchar_t fname[_MAX_FNAME], ext[_MAX_EXT];
  _wsplitpath(L"C:\\Data\\Sizes.xlsx", nullptr, nullptr, fname, ext);
  EXPECT_STREQ(fname, L"Sizes");
  EXPECT_STREQ(ext, L".xlsx");

  const std::wstring longName(300, L'n');
  _wsplitpath((L"C:\\" + longName + L".txt").c_str(), nullptr, nullptr, fname, ext);
  // One place is kept for the terminator, so _MAX_FNAME - 1 of the 300 letters remain. The
  // extension must survive the cut.
  EXPECT_EQ(fname, std::wstring(_MAX_FNAME - 1, L'n'));
  EXPECT_STREQ(ext, L".txt");

  wchar_t drive[_MAX_DRIVE] = L"?";
  // fname still holds the long name, so finding it empty proves it was overwritten.
  _wsplitpath(nullptr, drive, nullptr, fname, nullptr);
  EXPECT_STREQ(drive, L"");
  EXPECT_STREQ(fname, L"");
}

}  // namespace
