// The settings store on the platform's registry, kept in a scratch file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Registry.h"
#include "cbtest/process.h"
#include "sim/host.h"
#include "sim/registry.h"
#include "sim/win32.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the comparisons below are byte for byte, line ends included.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const std::string kHead = "Windows Registry Editor Version 5.00\n\n";
// The two nested keys as the file shows them before any value is stored; values follow directly
// after the second key's line.
const std::string kKeys =
    "[HKEY_CURRENT_USER\\Software\\Norvale]\n\n[HKEY_CURRENT_USER\\Software\\Norvale\\Cellbridge]\n";

struct Settings : ::testing::Test {
  // Declared before file, whose initial value is built from this path.
  cbtest::TempDir dir{"settings"};
  fs::path file = dir.path / "registry";

  void SetUp() override {
    sim::registry::setFile(file.string());
    // The root key is static state of CRegistry, so TearDown resets it along with the file before
    // the scratch folder goes.
    CRegistry::SetRegistryKey(L"Norvale");
  }
  void TearDown() override {
    CRegistry::SetRegistryKey(L"");
    sim::registry::setFile("");
  }
  // Every call leaves no key open.
  int read(LPCTSTR name, int defaultValue) {
    // The open key count is checked after the call and before the value is returned, so every test
    // that reads through this helper also checks for leaked handles.
    const int value = CRegistry::GetProfileInt(name, defaultValue);
    EXPECT_EQ(sim::registry::openKeyCount(), 0u) << sim::win32::toUtf8(name);
    return value;
  }
  BOOL write(LPCTSTR name, int value) {
    const BOOL written = CRegistry::WriteProfileInt(name, value);
    EXPECT_EQ(sim::registry::openKeyCount(), 0u) << sim::win32::toUtf8(name);
    return written;
  }
};

TEST_F(Settings, BeforeTheStoreIsRootedReadsGiveDefaultsAndWritesFail) {
  CRegistry::SetRegistryKey(L"");
  // The default of 7 differs from the setting's own default of 1, so the result shows that the
  // caller's argument comes back.
  EXPECT_EQ(read(L"ExportPRMName", 7), 7);
  EXPECT_FALSE(write(L"ExportPRMName", 0));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(Settings, EachValueHasItsNameAndDefaultAndIsWrittenAsADword) {
  // Names and defaults are spelled out here instead of being taken from the constants. Changing a
  // constant's name would cut users off from the values they have stored, and this table makes
  // such a change fail.
  const struct {
    CRegistryValue value;
    const wchar_t* name;
    int defaultValue;
  } cases[] = {
      {RegistryValues::kExportPRMName, L"ExportPRMName", 1},
      {RegistryValues::kExportPRMExpr, L"ExportPRMExpr", 1},
      {RegistryValues::kExportPRMValue, L"ExportPRMValue", 1},
      {RegistryValues::kExportPRMDescription, L"ExportPRMDescription", 0},
      {RegistryValues::kExportPRMHeader, L"ExportPRMHeader", 0},
      {RegistryValues::kExportDestination, L"ExportDestination", 0},
      {RegistryValues::kExportLinkToCells, L"ExportLinkToCells", 0},
      {RegistryValues::kImportPRMExpr, L"ImportPRMExpr", 1},
      {RegistryValues::kImportPRMDescription, L"ImportPRMDescription", 0},
      {RegistryValues::kImportRPMLinkToCells, L"ImportRPMLinkToCells", 0},
      {RegistryValues::kImportCreateIfDoesNotExist, L"ImportCreateIfDoesNotExist", 0},
  };
  // With nothing stored every value reads as its default; the first read leaves the two keys behind.
  for (const auto& c : cases) {
    EXPECT_STREQ(c.value.name, c.name);
    EXPECT_EQ(c.value.defaultValue, c.defaultValue) << sim::win32::toUtf8(c.name);
    EXPECT_EQ(read(c.value.name, c.value.defaultValue), c.defaultValue) << sim::win32::toUtf8(c.name);
  }
  EXPECT_STREQ(RegistryValues::kActiveMenu, L"ActiveMenu");
  EXPECT_EQ(read(RegistryValues::kActiveMenu, -1), -1);
  // Twelve reads have left only the keys: a default is handed back, not written.
  EXPECT_EQ(slurp(file), kHead + kKeys + "\n");

  std::string values;
  for (const auto& c : cases) {
    // Swaps 0 and 1, so the stored number always differs from the default and a read that merely
    // returned the default would fail. ExportPRMName has default 1, gets 0 written, and must read
    // 0.
    const int flipped = 1 - c.defaultValue;
    EXPECT_TRUE(write(c.value.name, flipped));
    EXPECT_EQ(read(c.value.name, c.value.defaultValue), flipped) << sim::win32::toUtf8(c.name);
    // Seven zeros and one digit make the eight of a dword; this works because flipped is 0 or 1.
    // The lines are gathered in the order of writing, which is the order the file must show.
    values += "\"" + sim::win32::toUtf8(c.name) + "\"=dword:0000000" + std::to_string(flipped) + "\n";
  }
  EXPECT_TRUE(write(RegistryValues::kActiveMenu, 0));
  EXPECT_EQ(read(RegistryValues::kActiveMenu, -1), 0);
  EXPECT_EQ(slurp(file), kHead + kKeys + values + "\"ActiveMenu\"=dword:00000000\n\n");
}

TEST_F(Settings, OnlyDataOfUpToFourBytesReadsAsTheNumber) {
  // Each default is chosen to differ from what a wrong reading would give. The QWORD holding 1 has
  // default 0, so taking its low four bytes would give 1 instead of 0; dword ffffffff comes back
  // as -1 because the result is a signed int.
  const struct {
    const char* line;
    const wchar_t* name;
    int defaultValue, expected;
  } cases[] = {
      {"\"ExportPRMExpr\"=dword:00000000", L"ExportPRMExpr", 1, 0},
      {"\"ExportPRMName\"=hex(b):00,00,00,00,00,00,00,00", L"ExportPRMName", 1, 1},  // a QWORD is absent
      {"\"ExportDestination\"=hex(b):01,00,00,00,00,00,00,00", L"ExportDestination", 0, 0},
      {"\"ExportPRMValue\"=hex:00,00,00,00", L"ExportPRMValue", 1, 0},  // the type is not looked at
      {"\"ImportPRMExpr\"=\"0\"", L"ImportPRMExpr", 1, 1},             // a text longer than four bytes
      {"\"ExportPRMHeader\"=dword:ffffffff", L"ExportPRMHeader", 0, -1},
  };
  std::string text = kHead + kKeys;
  for (const auto& c : cases) text += std::string(c.line) + "\n";
  // Writes the file behind the store's back, since WriteProfileInt could produce only dwords.
  put(file, text);
  for (const auto& c : cases) EXPECT_EQ(read(c.name, c.defaultValue), c.expected) << c.line;
}

TEST_F(Settings, AKeyDeletedOrChangedMeanwhileIsReadAsItIsNow) {
  EXPECT_TRUE(write(L"ExportPRMName", 0));
  EXPECT_EQ(read(L"ExportPRMName", 1), 0);
  // Deleted, as the user might with the registry editor while the host runs.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Norvale\\Cellbridge"), ERROR_SUCCESS);
  // The 0 read just before must not be remembered; with its key gone the value falls back to the
  // default.
  EXPECT_EQ(read(L"ExportPRMName", 1), 1);
  EXPECT_EQ(slurp(file), kHead + kKeys + "\n") << "opening the key makes it again";
  // Written by another process.
  put(file, kHead + kKeys + "\"ExportPRMName\"=dword:00000000\n\n");
  // This process has not written the 0 since the deletion, so it can only come from the file as it
  // is now.
  EXPECT_EQ(read(L"ExportPRMName", 1), 0);
}

TEST_F(Settings, ARegistryThatCannotBeWrittenIsSilentlyDoneWithout) {
  fs::create_directory(dir.path / "folder");
  // Two ways to be unwritable: the path is itself a folder, or the folder it should lie in does
  // not exist.
  for (const fs::path& path : {dir.path / "folder", dir.path / "missing" / "registry"}) {
    SCOPED_TRACE(path.string());
    sim::registry::setFile(path.string());
    sim::acad::clearCommandLineText();
    testing::internal::CaptureStderr();  // what the platform tells its host
    EXPECT_EQ(read(L"ExportPRMName", 1), 1);
    EXPECT_FALSE(write(L"ExportPRMName", 0));
    // Still the default: the 0 from the failed write is not kept in memory either.
    EXPECT_EQ(read(L"ExportPRMName", 1), 1);
    // Some text on the error stream proves that the failure really happened; otherwise the silence
    // checked next would mean nothing.
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sim::acad::commandLineText(), L"") << "the module says nothing";
  }
  // Neither attempt may leave anything behind, not even the missing parent folder.
  EXPECT_TRUE(fs::is_empty(dir.path / "folder"));
  EXPECT_FALSE(fs::exists(dir.path / "missing"));
}

}  // namespace
