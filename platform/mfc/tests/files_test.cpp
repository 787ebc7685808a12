/*
 * Checks CStdioFile on real files below a temporary folder mapped as C:. The Files tests compare
 * what it writes with the raw bytes on disk, and what it reads with bytes stored directly, so an
 * error in one direction cannot be hidden by the same error in the other. FileErrors adds a
 * scripted UI driver, because ReportError shows a message box, and checks each failure by its
 * cause, system code, file name and text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "afxwin.h"
#include "sim/mfc.h"
#include "sim/ui.h"
#include "support.h"

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/cb_mfc_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directory(root_ / "data");
    sim::win32::resetDrives();
    sim::win32::mapDrive(L'C', root_.string());
  }
  void TearDown() override {
    sim::win32::resetDrives();
    // PathWithoutPermission takes all rights from this folder; without them back, remove_all could
    // not empty it.
    std::filesystem::permissions(root_ / "data", std::filesystem::perms::owner_all);
    std::filesystem::remove_all(root_);
  }
  std::string bytes(const char* name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    // The empty braces make a default iterator, which marks the end of the stream, so the whole
    // file is returned, NULs included.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void store(const char* name, const std::string& content) const {
    std::ofstream(root_ / name, std::ios::binary) << content;
  }
  std::filesystem::path root_;
};

// Collects lines until ReadString returns false. The open is checked with EXPECT_TRUE because
// ASSERT macros return without a value and cannot be used in a function that returns one.
std::vector<CString> readLines(const wchar_t* path, UINT flags = CFile::modeRead) {
  CStdioFile file;
  EXPECT_TRUE(file.Open(path, flags));
  std::vector<CString> lines;
  // The starting text shows that the read that fails clears its argument, even when the file is
  // empty and no line was read before.
  CString line = L"stale";
  while (file.ReadString(line)) lines.push_back(line);
  EXPECT_EQ(line, L"");
  EXPECT_FALSE(file.ReadString(line));  // and stays at the end
  file.Close();
  return lines;
}

TEST_F(Files, WritesTextLinesWithCrLfInTheAnsiCodePage) {
  // The text written below comes to 68 bytes, so without truncation some of these 100 would remain
  // at the end.
  store("links.csv", std::string(100, 'x'));  // created anew: truncated
  CStdioFile file;
  ASSERT_TRUE(file.Open(L"c:\\LINKS.csv", CFile::modeCreate | CFile::modeWrite | CFile::typeText));
  EXPECT_EQ(file.GetFilePath(), L"c:\\LINKS.csv");
  EXPECT_EQ(file.GetFileName(), L"LINKS.csv");
  file.WriteString(L"d1,C:\\Data\\x.xlsx*Sheet1*$B$2\n");
  // A character Windows-1252 cannot hold is written as '?'.
  file.WriteString(L"Ma\u00DFe \u20AC \u0142 \u4E2D \U0001F600\n");
  // Text mode puts a CR before every LF without looking at what precedes it, so CR LF is stored as
  // CR CR LF.
  file.WriteString(L"CR LF as given\r\n");
  file.WriteString(L"no end");
  file.Close();
  EXPECT_EQ(file.GetFilePath(), L"");
  // The expected literal is broken after \xDF because the following e is a hex digit and would be
  // read as part of the escape.
  EXPECT_EQ(bytes("links.csv"),
            "d1,C:\\Data\\x.xlsx*Sheet1*$B$2\r\n"
            "Ma\xDF"
            "e \x80 ? ? ?\r\n"
            "CR LF as given\r\r\n"
            "no end");

  // With modeNoTruncate the old content stays and writing starts at the beginning, so only d1 is
  // overwritten and ",C" still follows.
  ASSERT_TRUE(file.Open(L"C:\\links.csv", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  file.WriteString(L"D2");
  file.Close();
  EXPECT_EQ(bytes("links.csv").substr(0, 4), "D2,C");
}

TEST_F(Files, ReadsLinesEndedByCrLfOrLf) {
  // The contents with a NUL inside are built with an explicit length, 8 and 5 bytes, since a plain
  // literal would end at the NUL.
  const struct {
    std::string content;
    std::vector<CString> lines;
  } cases[] = {
      {"a,b\r\nc,d\ne,f", {L"a,b", L"c,d", L"e,f"}},  // the last line without an end
      {"", {}},
      {"\r\n\n", {L"", L""}},
      {"a\rb\r\r\n", {L"a\rb\r"}},  // only CR LF is a line end
      {"\x80\xE9\x81\xFF\n", {L"\u20AC\u00E9\u0081\u00FF"}},
      {"a\n\x1A"
       "b\n",
       {L"a"}},  // Ctrl+Z ends a text file
      {std::string("a\0b,c\nd\n", 8), {L"a", L"d"}},  // a NUL ends the line's text
      {std::string("a\n\0b\n", 5), {L"a"}},          // first on a line, it reads as the end
  };
  for (const auto& c : cases) {
    store("in.csv", c.content);
    // The upper-case name must reach in.csv, so each case also passes through the lookup without
    // regard to case.
    EXPECT_EQ(readLines(L"C:\\IN.CSV"), c.lines) << c.content;
  }
}

TEST_F(Files, TextRoundTripsThroughWindows1252) {
  std::wstring all;
  // Control characters below 0x20 are left out because line ends and Ctrl+Z would not come back as
  // text. The gap from 0x80 to 0x9F is filled by the 5 and 27 characters added below, giving 224
  // in all.
  for (wchar_t c = 0x20; c <= 0xFF; ++c)
    if (c < 0x80 || c >= 0xA0) all += c;
  all += L"\u0081\u008D\u008F\u0090\u009D";  // the unassigned bytes, as Windows maps them
  all += L"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D"
         L"\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178";
  {
    CStdioFile file(L"C:\\all.txt", CFile::modeCreate | CFile::modeWrite);
    file.WriteString(all.c_str());
    file.Close();
  }
  // One byte for each character; that none turned into '?' is shown by reading the text back.
  EXPECT_EQ(bytes("all.txt").size(), all.size());
  const auto lines = readLines(L"C:\\all.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::wstring(lines[0].GetString()), all);
}

TEST_F(Files, BinaryModeKeepsUtf16UnitsUntranslated) {
  {
    CStdioFile file(L"C:\\wide.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    // Each unit is stored low byte first and LF gets no CR: U+0142 is 42 01, U+1F600 is the pair
    // 3D D8 00 DE, then 0A 00 and 32 00, 10 bytes together.
    file.WriteString(L"\u0142\U0001F600\n2");
  }  // the destructor closes
  // The literal is broken before the 2 because \02 would be a single octal escape, and the length
  // is given because of the NULs.
  EXPECT_EQ(bytes("wide.txt"), std::string("\x42\x01\x3D\xD8\x00\xDE\n\0"
                                           "2\0",
                                           10));
  EXPECT_EQ(readLines(L"C:\\wide.txt", CFile::modeRead | CFile::typeBinary),
            (std::vector<CString>{L"\u0142\U0001F600", L"2"}));
}

// Long lines must come back whole and not in pieces, both when CR LF ends them and when the file
// does.
TEST_F(Files, MegabyteLine) {
  const std::string big(1 << 20, 'x');
  store("big.txt", big + "\r\n" + big);
  const auto lines = readLines(L"C:\\big.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].GetLength(), 1 << 20);
  EXPECT_EQ(lines[1].GetLength(), 1 << 20);
  EXPECT_EQ(lines[1].Find(L'\r'), -1);
}

class FileErrors : public Files {
 protected:
  void SetUp() override {
    // The base fixture goes first here and last in TearDown, so the drives and folder exist as
    // long as the driver is installed.
    Files::SetUp();
    sim::mfc::reset();
    sim::ui::setDriver(&ui);
  }
  void TearDown() override {
    sim::ui::setDriver(nullptr);
    sim::mfc::reset();
    Files::TearDown();
  }
  // The cause, code and name Open reports, which the throwing constructor
  // throws alike; the message its ReportError shows.
  void expectRefused(const wchar_t* path, UINT flags, int cause, LONG osError, const wchar_t* message) {
    SCOPED_TRACE(sim::win32::toUtf8(path));
    CStdioFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path, flags, &error));
    EXPECT_EQ(file.m_pStream, nullptr);
    EXPECT_EQ(error.m_cause, cause);
    EXPECT_EQ(error.m_lOsError, osError);
    EXPECT_EQ(error.m_strFileName, path);
    // This answer should stay unused: a box with only an OK button is answered IDOK without the
    // queue. Were there a Cancel button, ReportError would return IDCANCEL and the next check
    // would fail.
    ui.pushAnswer(IDCANCEL);
    EXPECT_EQ(error.ReportError(), IDOK);
    // Stops here if no box was shown, since back() on an empty vector is undefined.
    ASSERT_FALSE(ui.boxes().empty());
    EXPECT_EQ(ui.boxes().back().text, message);
    EXPECT_EQ(ui.boxes().back().type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(ui.boxes().back().caption, L"AutoCAD");
    // The constructor has no exception argument and throws a pointer instead, which the handler
    // must release with Delete.
    try {
      CStdioFile thrown(path, flags);
      ADD_FAILURE() << "did not throw";
    } catch (CFileException* e) {
      EXPECT_EQ(e->m_cause, cause);
      EXPECT_EQ(e->m_lOsError, osError);
      EXPECT_EQ(e->m_strFileName, path);
      e->Delete();
    }
  }
  sim::ui::ScriptedDriver ui;
};

TEST_F(FileErrors, OpenReportsTheCauseAsTheFrameworkWordsIt) {
  constexpr UINT read = CFile::modeRead, create = CFile::modeCreate | CFile::modeWrite;
  // A missing file and a missing folder differ in cause. An invalid name shares badPath with a
  // missing folder and differs only in the system code, and a folder opened as a file is denied
  // for reading and creating alike.
  const struct {
    const wchar_t* path;
    UINT flags;
    int cause;
    LONG osError;
    const wchar_t* message;
  } cases[] = {
      {L"C:\\missing.csv", read, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, L"C:\\missing.csv was not found."},
      {L"C:\\missing.csv", CFile::modeWrite, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND,
       L"C:\\missing.csv was not found."},  // not created without modeCreate
      {L"C:\\none\\x.csv", create, CFileException::badPath, ERROR_PATH_NOT_FOUND,
       L"C:\\none\\x.csv contains an invalid path."},
      {L"Q:\\x.csv", read, CFileException::badPath, ERROR_PATH_NOT_FOUND, L"Q:\\x.csv contains an invalid path."},
      {L"C:\\a|b.csv", create, CFileException::badPath, ERROR_INVALID_NAME, L"C:\\a|b.csv contains an invalid path."},
      {L"C:\\data", read, CFileException::accessDenied, ERROR_ACCESS_DENIED, L"Access to C:\\data was denied."},
      {L"C:\\data", create, CFileException::accessDenied, ERROR_ACCESS_DENIED, L"Access to C:\\data was denied."},
  };
  for (const auto& c : cases) expectRefused(c.path, c.flags, c.cause, c.osError, c.message);
  // The open with modeWrite alone must not have left a file behind.
  EXPECT_FALSE(std::filesystem::exists(root_ / "missing.csv"));

  CFileException unnamed(CFileException::diskFull);
  wchar_t text[64];
  EXPECT_TRUE(unnamed.GetErrorMessage(text, 64));
  EXPECT_STREQ(text, L"Disk full while accessing an unnamed file.");
}

TEST_F(FileErrors, PathWithoutPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  store("data/locked.csv", "x");
  std::filesystem::permissions(root_ / "data" / "locked.csv", std::filesystem::perms::owner_read);
  expectRefused(L"C:\\data\\locked.csv", CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied,
                ERROR_ACCESS_DENIED, L"Access to C:\\data\\locked.csv was denied.");
  // Without rights on the folder even reading fails, and the cause must be denied access, not a
  // missing file.
  std::filesystem::permissions(root_ / "data", std::filesystem::perms::none);
  expectRefused(L"C:\\data\\locked.csv", CFile::modeRead, CFileException::accessDenied, ERROR_ACCESS_DENIED,
                L"Access to C:\\data\\locked.csv was denied.");
}

TEST_F(FileErrors, AFullDiskFailsTheWriteOrTheClose) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CStdioFile file;
  // /dev/full can be opened but refuses written data as a full disk does. Its path is reported
  // through Z:, which stands for the host's root.
  ASSERT_TRUE(file.Open(L"/dev/full", CFile::modeWrite));
  EXPECT_EQ(file.GetFilePath(), L"Z:\\dev\\full");
  file.WriteString(L"d1,x.xlsx*Sheet1*$B$2\n");  // buffered
  // The short line fits in the buffer, so the error first appears when Close flushes it.
  try {
    file.Close();
    ADD_FAILURE() << "did not throw";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    EXPECT_EQ(e->m_lOsError, ERROR_DISK_FULL);
    EXPECT_EQ(e->ReportError(), IDOK);
    e->Delete();
  }
  // A failed Close still gives up the stream, which lets the same object be opened again below.
  EXPECT_EQ(file.m_pStream, nullptr);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, L"Disk full while accessing Z:\\dev\\full.");

  ASSERT_TRUE(file.Open(L"Z:\\dev\\full", CFile::modeWrite));
  const std::wstring big(1 << 20, L'x');  // more than the buffer holds
  try {
    file.WriteString(big.c_str());
    ADD_FAILURE() << "did not throw";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    EXPECT_EQ(e->m_strFileName, L"Z:\\dev\\full");
    e->Delete();
  }
  // Abort closes the file without throwing, where Close could report the full disk a second time.
  file.Abort();
}

}  // namespace
