/*
 * Checks registry calls whose keys and values are kept in a text file in the registry editor's
 * export format. The fixture points the registry at a path in a temporary folder; tests then seed
 * the file with put() or build it with create() and set(), and compare statuses, values read back,
 * text on standard error and the file's exact bytes. Calling reload() in between makes the
 * registry read the file again instead of answering from what it holds. Keys have to be closed
 * before a test ends, since TearDown counts the open ones. The last tests start a second program
 * on the same file to check what two processes see of each other's writes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cbtest/process.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/registry.h"
#include "sim/win32.h"
#include "windows.h"

// POSIX leaves this declaration to the program; the helper is started with the same environment as
// the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and NUL bytes, which the comparisons depend on. A file that cannot be
// opened gives an empty string.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces the content of an existing file in place. The stream is a temporary, so the bytes are
// written out and the file closed when the statement ends.
void put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Puts a CR before each LF, so the text passed in must not have CRs already.
std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Takes ints so that a test can write plain numbers and characters without casts; each is narrowed
// to a byte.
std::vector<BYTE> bytes(std::initializer_list<int> list) { return std::vector<BYTE>(list.begin(), list.end()); }

// A text's WCHARs with their terminating NUL, as string values are set.
std::vector<BYTE> wide(const std::wstring& text) {
  // One more than the text's size, for the NUL. Going by size() and not by the first NUL also
  // keeps NULs inside the text, as a REG_MULTI_SZ needs.
  std::vector<BYTE> out((text.size() + 1) * sizeof(wchar_t));
  std::memcpy(out.data(), text.c_str(), out.size());
  return out;
}

// Lowest byte first, as a DWORD lies in memory: 42 gives 2a 00 00 00.
std::vector<BYTE> dwordBytes(DWORD v) { return bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); }

constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

// Creates or opens the key and reports a failure without stopping the test. The caller closes the
// handle.
HKEY create(HKEY parent, const wchar_t* path, DWORD* disposition = nullptr) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWrite, nullptr, &key,
                            disposition),
            ERROR_SUCCESS)
      << sim::win32::toUtf8(path);
  return key;
}

// Hands the status back unchecked, because many tests expect a refusal.
LSTATUS open(HKEY parent, const wchar_t* path, REGSAM access, HKEY& key) {
  return RegOpenKeyExW(parent, path, 0, access, &key);
}

// The size is in bytes, and for strings it counts the NUL that wide() added.
LSTATUS set(HKEY key, const wchar_t* name, DWORD type, const std::vector<BYTE>& data) {
  return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

struct Data {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  bool operator==(const Data&) const = default;
};

// GoogleTest prints values with this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Data& d) {
  out << "type " << d.type << ":";
  for (BYTE b : d.bytes) out << ' ' << int(b);
  return out;
}

// The value's type and data, or nullopt when the key has no such value.
std::optional<Data> query(HKEY key, const wchar_t* name) {
  Data d;
  DWORD size = 0;
  // Asks for the size with no buffer, then fetches the data into one of exactly that size. Only a
  // missing value becomes nullopt; any other error fails the test.
  LSTATUS r = RegQueryValueExW(key, name, nullptr, &d.type, nullptr, &size);
  if (r == ERROR_FILE_NOT_FOUND) return std::nullopt;
  EXPECT_EQ(r, ERROR_SUCCESS);
  d.bytes.resize(size);
  EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &d.type, d.bytes.data(), &size), ERROR_SUCCESS);
  return d;
}

// A value read from a path under HKEY_CURRENT_USER, opening and closing the key.
std::optional<Data> read(const wchar_t* path, const wchar_t* name) {
  HKEY key;
  // A missing key and a missing value give the same nullopt. Opening, unlike create(), does not
  // make the key.
  if (open(HKEY_CURRENT_USER, path, KEY_READ, key) != ERROR_SUCCESS) return std::nullopt;
  auto d = query(key, name);
  RegCloseKey(key);
  return d;
}

// Each test starts with an empty temporary folder and no registry file in it, so a test that needs
// content puts it there first.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override { sim::registry::setFile(file.string()); }
  void TearDown() override {
    sim::registry::setFile("");
    // A handle left open by one test would show up here and not in a later test.
    EXPECT_EQ(sim::registry::openKeyCount(), 0u) << "every key opened is closed";
  }
  // Points the registry at the file again, as a process that never read it.
  void reload() {
    sim::registry::setFile("");
    sim::registry::setFile(file.string());
  }

  // Declared before the path below, which is built from it.
  cbtest::TempDir dir{"registry"};
  fs::path file = dir.path / "registry";
};

TEST_F(Registry, WithoutAFileTheSoftwareKeysAreThereAndNothingIsWritten) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY key;
    ASSERT_EQ(open(root, L"software", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_FALSE(query(key, L"Anything"));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The failed open also has to clear the handle it was given, which the next line checks.
    EXPECT_EQ(open(root, L"Software\\Norvale", KEY_READ, key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
  }
  EXPECT_FALSE(fs::exists(file)) << "reading writes nothing";

  // Without a file the registry lives in memory only.
  sim::registry::setFile("");
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\Norvale");
  EXPECT_EQ(set(key, L"V", REG_DWORD, dwordBytes(7)), ERROR_SUCCESS);
  EXPECT_EQ(query(key, L"v"), (Data{REG_DWORD, dwordBytes(7)}));
  RegCloseKey(key);
  EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST_F(Registry, CreatingTellsWhetherTheKeyIsNewAndNamesIgnoreCase) {
  DWORD how = 0;
  HKEY a = create(HKEY_CURRENT_USER, L"Software\\Norvale\\Cellbridge", &how);
  EXPECT_EQ(how, REG_CREATED_NEW_KEY);
  // Another case and a trailing backslash still name the same key.
  HKEY b = create(HKEY_CURRENT_USER, L"SOFTWARE\\norvale\\CELLBRIDGE\\", &how);
  EXPECT_EQ(how, REG_OPENED_EXISTING_KEY);
  // Two handles on one key: what is set through one is read through the other below.
  EXPECT_NE(a, b);
  ASSERT_EQ(set(a, L"ExportPRMName", REG_DWORD, dwordBytes(1)), ERROR_SUCCESS);
  EXPECT_EQ(query(b, L"EXPORTprmNAME"), (Data{REG_DWORD, dwordBytes(1)}));
  ASSERT_EQ(set(b, L"exportprmname", REG_DWORD, dwordBytes(0)), ERROR_SUCCESS);
  EXPECT_EQ(query(a, L"ExportPRMName"), (Data{REG_DWORD, dwordBytes(0)}));
  RegCloseKey(a);
  RegCloseKey(b);
  // Each key created has its section, spelt as first created; the value keeps its first spelling.
  EXPECT_EQ(slurp(file),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Norvale]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Norvale\\Cellbridge]\n"
            "\"ExportPRMName\"=dword:00000000\n"
            "\n");
}

TEST_F(Registry, QueryFollowsTheBufferRules) {
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\Q");
  ASSERT_EQ(set(key, L"D", REG_DWORD, dwordBytes(10)), ERROR_SUCCESS);
  ASSERT_EQ(set(key, L"Q", REG_QWORD, bytes({1, 0, 0, 0, 2, 0, 0, 0})), ERROR_SUCCESS);
  ASSERT_EQ(set(key, L"S", REG_SZ, wide(L"ab")), ERROR_SUCCESS);
  const struct {
    const wchar_t* name;
    // At most 16, the size of the buffer in the loop.
    DWORD room;  // buffer size; 0 with noBuffer asks for the size
    bool noBuffer;
    LSTATUS result;
    DWORD type, size;
  } cases[] = {
      {L"D", 0, true, ERROR_SUCCESS, REG_DWORD, 4},
      {L"D", 4, false, ERROR_SUCCESS, REG_DWORD, 4},
      {L"D", 16, false, ERROR_SUCCESS, REG_DWORD, 4},
      {L"D", 3, false, ERROR_MORE_DATA, REG_DWORD, 4},
      {L"Q", 4, false, ERROR_MORE_DATA, REG_QWORD, 8},  // a DWORD's buffer does not take a QWORD
      {L"S", 0, true, ERROR_SUCCESS, REG_SZ, 3 * sizeof(wchar_t)},
      {L"S", 2 * sizeof(wchar_t), false, ERROR_MORE_DATA, REG_SZ, 3 * sizeof(wchar_t)},
  };
  for (const auto& c : cases) {
    BYTE buffer[16];
    // The fill byte and the type 99 are values no case expects, so it shows whether the call wrote
    // anything.
    std::memset(buffer, 0xAB, sizeof buffer);
    DWORD type = 99, size = c.room;
    EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, c.noBuffer ? nullptr : buffer, &size), c.result)
        << sim::win32::toUtf8(c.name) << " " << c.room;
    EXPECT_EQ(type, c.type);
    // The size goes in as the room and comes back as the size needed, also when the data did not
    // fit: D with 3 bytes of room answers 4.
    EXPECT_EQ(size, c.size);
    if (c.result == ERROR_MORE_DATA) {
      EXPECT_EQ(buffer[0], 0xAB) << "nothing copied";
    }
  }
  BYTE buffer[4];
  DWORD size = 4;
  // A buffer without a size is refused, while leaving out both just asks whether the value exists.
  EXPECT_EQ(RegQueryValueExW(key, L"D", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(key, L"D", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(Registry, AccessRightsAreChecked) {
  HKEY rw = create(HKEY_CURRENT_USER, L"Software\\A\\Existing");
  RegCloseKey(rw);
  const std::string before = slurp(file);
  HKEY readOnly, writeOnly;
  ASSERT_EQ(open(HKEY_CURRENT_USER, L"Software\\A", KEY_READ, readOnly), ERROR_SUCCESS);
  ASSERT_EQ(open(HKEY_CURRENT_USER, L"Software\\A", KEY_WRITE, writeOnly), ERROR_SUCCESS);
  EXPECT_EQ(set(readOnly, L"V", REG_DWORD, dwordBytes(1)), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(readOnly, L"V"), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  // Making a new subkey needs a write right on the parent, even though the handle asked for would
  // be read-write.
  EXPECT_EQ(RegCreateKeyExW(readOnly, L"New", 0, nullptr, 0, kReadWrite, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyExW(readOnly, L"Existing", 0, nullptr, 0, kReadWrite, nullptr, &sub, nullptr),
            ERROR_SUCCESS)
      << "opening an existing subkey needs no right on its parent";
  RegCloseKey(sub);
  EXPECT_EQ(set(writeOnly, L"V", REG_DWORD, dwordBytes(1)), ERROR_SUCCESS);
  DWORD size = 4;
  BYTE data[4];
  // Write access does not bring read access with it: the value set through this handle cannot be
  // read through it.
  EXPECT_EQ(RegQueryValueExW(writeOnly, L"V", nullptr, nullptr, data, &size), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);
  RegCloseKey(writeOnly);

  // The machine's keys are for reading only.
  const std::string afterUser = slurp(file);
  HKEY machine;
  EXPECT_EQ(open(HKEY_LOCAL_MACHINE, L"SOFTWARE", KEY_READ | KEY_WRITE, machine), ERROR_ACCESS_DENIED);
  // Asking only for KEY_READ does not help, as the key would have to be made first.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Norvale", 0, nullptr, 0, KEY_READ, nullptr, &machine,
                            nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE"), ERROR_ACCESS_DENIED);
  ASSERT_EQ(open(HKEY_LOCAL_MACHINE, L"SOFTWARE", KEY_READ, machine), ERROR_SUCCESS);
  EXPECT_EQ(set(machine, L"V", REG_DWORD, dwordBytes(1)), ERROR_ACCESS_DENIED);
  RegCloseKey(machine);
  EXPECT_NE(before, afterUser);
  // The user's value changed the file, and the refused calls on the machine's keys left it at
  // that.
  EXPECT_EQ(slurp(file), afterUser);
}

TEST_F(Registry, DeletingKeysAndValues) {
  // Only the leaf has a section, so the key Implied exists merely as part of the leaf's path.
  put(file, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Implied\\Leaf]\n\"V\"=dword:00000001\n\n");
  HKEY leaf, parent;
  ASSERT_EQ(open(HKEY_CURRENT_USER, L"Software\\Implied\\Leaf", kReadWrite, leaf), ERROR_SUCCESS);
  // Deleted under another case than the file's spelling; the second try shows that it is gone.
  EXPECT_EQ(RegDeleteValueW(leaf, L"v"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(leaf, L"V"), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(query(leaf, L"V"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Implied"), ERROR_ACCESS_DENIED) << "it has a subkey";
  // Refused although it is the user's own key, while a missing key below it is reported as not
  // found.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"software\\implied\\LEAF"), ERROR_SUCCESS);

  // A key deleted while open answers so; the key above stays, though only the leaf's section named it.
  EXPECT_EQ(set(leaf, L"V", REG_DWORD, dwordBytes(2)), ERROR_KEY_DELETED);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(leaf, L"V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  // The handle of a deleted key still has to be closed, and closing it succeeds.
  EXPECT_EQ(RegCloseKey(leaf), ERROR_SUCCESS);
  ASSERT_EQ(open(HKEY_CURRENT_USER, L"Software\\Implied", KEY_READ, parent), ERROR_SUCCESS);
  EXPECT_EQ(open(parent, L"Leaf", KEY_READ, leaf), ERROR_FILE_NOT_FOUND);
  RegCloseKey(parent);
  // Implied has got a section of its own, without which its name would have left the file together
  // with the leaf.
  EXPECT_EQ(slurp(file), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Implied]\n\n");
}

TEST_F(Registry, HandlesAndNamesThatAreRefused) {
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\H");
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The number is no longer a handle after the first close, so the calls here have to refuse it
  // and not crash.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(set(key, L"V", REG_DWORD, dwordBytes(1)), ERROR_INVALID_HANDLE);
  // Closing a predefined root succeeds and does nothing lasting: it is used again right below.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  // A path may end in a backslash, as another test shows, but may not begin with one or hold an
  // empty part.
  EXPECT_EQ(open(HKEY_CURRENT_USER, L"\\Software", KEY_READ, key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(open(HKEY_CURRENT_USER, L"Software\\\\H", KEY_READ, key), ERROR_BAD_PATHNAME);
  key = create(HKEY_CURRENT_USER, L"Software\\H");
  // Names the file could not hold on one line, and string data that is not whole characters.
  EXPECT_EQ(set(key, L"two\nlines", REG_DWORD, dwordBytes(1)), ERROR_INVALID_PARAMETER);
  // Three bytes are no whole number of WCHARs.
  EXPECT_EQ(set(key, L"S", REG_SZ, bytes({'a', 0, 0})), ERROR_INVALID_PARAMETER);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExW(key, L"tab\there", 0, nullptr, 0, kReadWrite, nullptr, &sub, nullptr),
            ERROR_INVALID_PARAMETER);
  // One character over the 255 that a key's name may have.
  EXPECT_EQ(RegCreateKeyExW(key, std::wstring(256, L'k').c_str(), 0, nullptr, 0, kReadWrite, nullptr, &sub,
                            nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(Registry, EachTypeIsWrittenInTheEditorsFormAndReadBack) {
  // Long enough to need a continuation line: 22 bytes, 00 to 15, fit on the first line and the
  // other 18 go on the next.
  std::vector<BYTE> blob;
  for (int i = 0; i < 40; ++i) blob.push_back(static_cast<BYTE>(i));
  const struct {
    const wchar_t* name;
    DWORD type;
    std::vector<BYTE> data;
    // The quoted form is used only for strings that fit on one line: the text with a line feed is
    // written as hex(1), in 16-bit units with the NUL, 8 bytes for "a\nb". A DWORD that has not
    // four bytes falls back to hex(4), and the value without a name is written as @.
    const char* lines;
  } cases[] = {
      {L"Count", REG_DWORD, dwordBytes(0xA), "\"Count\"=dword:0000000a\n"},
      {L"Big", REG_QWORD, bytes({1, 2, 3, 4, 5, 6, 7, 8}), "\"Big\"=hex(b):01,02,03,04,05,06,07,08\n"},
      {L"Path", REG_SZ, wide(L"C:\\Data\\\"x\".xlsx"), "\"Path\"=\"C:\\\\Data\\\\\\\"x\\\".xlsx\"\n"},
      {L"Name \"quoted\"", REG_SZ, wide(L"Ma\u00DF"), "\"Name \\\"quoted\\\"\"=\"Ma\xC3\x9F\"\n"},
      {L"", REG_SZ, wide(L"default"), "@=\"default\"\n"},
      {L"Lines", REG_SZ, wide(L"a\nb"), "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\n"},
      {L"Expand", REG_EXPAND_SZ, wide(L"%A%"), "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\n"},
      {L"Short", REG_DWORD, bytes({1, 2}), "\"Short\"=hex(4):01,02\n"},
      {L"Empty", REG_BINARY, {}, "\"Empty\"=hex:\n"},
      {L"Blob", REG_BINARY, blob,
       "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
       "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27\n"},
  };
  std::string expected = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Types]\n";
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\Types");
  for (const auto& c : cases) {
    ASSERT_EQ(set(key, c.name, c.type, c.data), ERROR_SUCCESS) << sim::win32::toUtf8(c.name);
    // Values stand in the file in the order they were first set, so the expected text can be built
    // up in the same loop.
    expected += c.lines;
  }
  RegCloseKey(key);
  // The extra line feed is the blank line that closes the section.
  EXPECT_EQ(slurp(file), expected + "\n");
  // Without this the values could come from memory and the reading of these forms would not be
  // tested.
  reload();
  for (const auto& c : cases)
    EXPECT_EQ(read(L"Software\\Types", c.name), (Data{c.type, c.data})) << sim::win32::toUtf8(c.name);
}

// An export as the registry editor writes it (CRLF line ends), with a comment,
// a key of another program, the machine's keys and a line it does not know.
const char* const kExport =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "; copied from the office machine\n"
    "[HKEY_CURRENT_USER\\Software\\Norvale\\Cellbridge]\n"
    "\"ExportPRMName\"=dword:00000000\n"
    "\"ExportDestination\"=dword:00000001\n"
    "\"Path\"=\"C:\\\\Data\\\\Sizes.xlsx\"\n"
    "@=\"default text\"\n"
    "\"Big\"=hex(b):00,00,00,00,01,00,00,00\n"
    "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
    "  17,18\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Other Vendor\\Tool]\n"
    "\"Window\"=dword:0000002a\n"
    "Window placement follows\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvale\\Cellbridge]\n"
    "\"InstallDir\"=\"C:\\\\Program Files\\\\Norvale\"\n"
    "\n";

TEST_F(Registry, AnExportIsReadAndChangedLineByLine) {
  put(file, crlf(kExport));
  // Started before the first read, since that is when the unknown line is reported.
  testing::internal::CaptureStderr();
  const wchar_t* const cellbridge = L"Software\\Norvale\\Cellbridge";
  EXPECT_EQ(read(cellbridge, L"ExportPRMName"), (Data{REG_DWORD, dwordBytes(0)}));
  EXPECT_EQ(read(cellbridge, L"Path"), (Data{REG_SZ, wide(L"C:\\Data\\Sizes.xlsx")}));
  // No name asks for the key's default value, the line that starts with @.
  EXPECT_EQ(read(cellbridge, nullptr), (Data{REG_SZ, wide(L"default text")}));
  EXPECT_EQ(read(cellbridge, L"Big"), (Data{REG_QWORD, bytes({0, 0, 0, 0, 1, 0, 0, 0})}));
  // 23 bytes on the first line and 2 on the continued one. The break is at another place than the
  // registry's own writing puts it, so reading must not count on a fixed length.
  EXPECT_EQ(read(cellbridge, L"Blob")->bytes.size(), 25u);
  // The explicit length keeps the inner NULs; wide() adds the last one, which makes the five units
  // of the hex(7) line.
  std::wstring multi(L"a\0b\0", 4);
  EXPECT_EQ(read(cellbridge, L"Multi"), (Data{REG_MULTI_SZ, wide(multi)}));
  EXPECT_EQ(read(L"Software\\Other Vendor\\Tool", L"Window"), (Data{REG_DWORD, dwordBytes(42)}));
  HKEY machine;
  ASSERT_EQ(open(HKEY_LOCAL_MACHINE, L"Software\\Norvale\\Cellbridge", KEY_READ, machine), ERROR_SUCCESS);
  EXPECT_EQ(query(machine, L"InstallDir"), (Data{REG_SZ, wide(L"C:\\Program Files\\Norvale")}));
  RegCloseKey(machine);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Registry file " + file.string() +
                ", line 16: not in the registry editor's format; kept as it is, not read.\n");

  // A changed value keeps its line's place, a new one follows the key's last
  // value and a new key follows its parent's last section; the rest stays.
  HKEY key = create(HKEY_CURRENT_USER, cellbridge);
  // Set under another case; the file keeps the name as it was spelt.
  ASSERT_EQ(set(key, L"exportprmname", REG_DWORD, dwordBytes(1)), ERROR_SUCCESS);
  ASSERT_EQ(set(key, L"ExportPRMHeader", REG_DWORD, dwordBytes(1)), ERROR_SUCCESS);
  RegCloseKey(key);
  // The handle is not needed: creating the key already writes its section.
  RegCloseKey(create(HKEY_CURRENT_USER, L"Software\\Norvale\\Links"));
  std::string expected = kExport;
  // Edits the expected text at the first match. A text that is not found fails the test, so a
  // mistyped edit cannot pass unnoticed.
  auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  replace("\"ExportPRMName\"=dword:00000000", "\"ExportPRMName\"=dword:00000001");
  replace("62,00,00,00,00,00\n", "62,00,00,00,00,00\n\"ExportPRMHeader\"=dword:00000001\n");
  // Builds on the edit before it, so the order of these calls matters.
  replace("\"ExportPRMHeader\"=dword:00000001\n\n",
          "\"ExportPRMHeader\"=dword:00000001\n\n[HKEY_CURRENT_USER\\Software\\Norvale\\Links]\n\n");
  EXPECT_EQ(slurp(file), crlf(expected));
}

// A file as the registry editor exports it: UTF-16LE units (wide characters
// of the BMP, or surrogates one a WCHAR) after the byte-order mark.
std::string utf16(const std::wstring& w) {
  std::string out = "\xFF\xFE";
  // Low byte first. The two chars are added as a list, since a C string would end at the zero high
  // byte of a plain letter.
  for (wchar_t c : w) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return out;
}

TEST_F(Registry, AUtf16ExportStaysUtf16) {
  const std::wstring text = sim::win32::fromUtf8(crlf(
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvale]\n\"Ma\xC3\x9F\"=\"\xE2\x82\xAC\"\n\n"));
  put(file, utf16(text));
  EXPECT_EQ(read(L"Software\\Norvale", L"MASS"), std::nullopt) << "no folding of one letter into two";
  // The sharp s matches itself while the letters around it are compared without case.
  EXPECT_EQ(read(L"Software\\Norvale", L"MA\u00DF"), (Data{REG_SZ, wide(L"\u20AC")}));
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\Norvale");
  ASSERT_EQ(set(key, L"V", REG_DWORD, dwordBytes(3)), ERROR_SUCCESS);
  RegCloseKey(key);
  // The text ends with the blank line after the section. Its CR and LF are cut off, the new value
  // is added, and a blank line closes the section again.
  const std::wstring after = text.substr(0, text.size() - 2) + L"\"V\"=dword:00000003\r\n\r\n";
  EXPECT_EQ(slurp(file), utf16(after));
}

// A file cut off (a full disk, a copy stopped): what is left keeps its
// encoding and its line ends, and what does not decode stays as it was.
TEST_F(Registry, ACutOffFileKeepsItsEncodingAndLineEnds) {
  // Ends between the CR and the LF, so the first case can tell CRLF only from the CR.
  const std::string header = "Windows Registry Editor Version 5.00\r";
  const std::wstring section = L"\r\n[HKEY_CURRENT_USER\\Software\\Norvale]\r\n";
  const std::wstring cut = L"\"Sign\"=\"" + std::wstring(1, wchar_t(0xD83D));  // U+1F600 without its low half
  const struct {
    const char* what;
    std::string before, after;  // the file, and the file once V is set
    int badLine;                // told, or 0
  } cases[] = {
      {"after the CR of its only line", header,
       header + "\n\r\n[HKEY_CURRENT_USER\\Software\\Norvale]\r\n\"V\"=dword:00000003\r\n\r\n", 0},
      {"inside a UTF-16 character", utf16(sim::win32::fromUtf8(header) + L"\n" + section + cut) + '\0',
       utf16(sim::win32::fromUtf8(header) + L"\n" + section + L"\"V\"=dword:00000003\r\n" + cut + L"\n") + '\0', 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put(file, c.before);
    // Drops what the registry kept of the case before.
    reload();
    testing::internal::CaptureStderr();
    HKEY key = create(HKEY_CURRENT_USER, L"Software\\Norvale");
    ASSERT_EQ(set(key, L"V", REG_DWORD, dwordBytes(3)), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, c.badLine ? "Registry file " + file.string() + ", line " + std::to_string(c.badLine) +
                                    ": not in the registry editor's format; kept as it is, not read.\n"
                              : "");
    EXPECT_EQ(slurp(file), c.after);
    reload();
    // Reading V after a reload shows that the new line went into the file in an encoding that can
    // be read back.
    EXPECT_EQ(read(L"Software\\Norvale", L"V"), (Data{REG_DWORD, dwordBytes(3)}));
  }
}

// Files not in the format: what cannot be read gives defaults, is told once,
// and is written back as it was, with every other key.
TEST_F(Registry, LinesNotInTheFormatAreToldOnceAndKept) {
  const std::string other = "[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=dword:00000005\n";
  const struct {
    const char* what;
    std::string content;
    // The line the message has to name. When several lines are unreadable, as in the garbage, it
    // is the first.
    int line;
  } cases[] = {
      {"binary garbage", std::string("\x7F" "ELF\x02\x01\x01\0\0\xFF\xFE\n\x89PNG\r\n\x1A\n", 20) + other, 1},
      {"a truncated line",
       "Windows Registry Editor Version 5.00\n\n" + other +
           "\n[HKEY_CURRENT_USER\\Software\\Norvale\\Cellbridge]\n\"ExportPRMName\"=dwor",
       7},
      {"a truncated hex line",
       "Windows Registry Editor Version 5.00\n\n" + other +
           "\n[HKEY_CURRENT_USER\\Software\\Norvale\\Cellbridge]\n\"ExportPRMName\"=hex(4):00,00,\\\n",
       7},
      {"a section without its closing bracket",
       "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvale\\Cellbridge\n"
       "\"ExportPRMName\"=dword:00000000\n\n" + other,
       3},
  };
  const wchar_t* const cellbridge = L"Software\\Norvale\\Cellbridge";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put(file, c.content);
    reload();
    testing::internal::CaptureStderr();
    // In the last case the value's own line is well formed, but the section line above it is not,
    // so it belongs to no key.
    EXPECT_EQ(read(cellbridge, L"ExportPRMName"), std::nullopt);
    EXPECT_EQ(read(L"Software\\Other", L"Keep"), (Data{REG_DWORD, dwordBytes(5)}));
    HKEY key = create(HKEY_CURRENT_USER, cellbridge);
    ASSERT_EQ(set(key, L"ExportPRMName", REG_DWORD, dwordBytes(0)), ERROR_SUCCESS);
    RegCloseKey(key);
    reload();  // as the next process reads it
    EXPECT_EQ(read(cellbridge, L"ExportPRMName"), (Data{REG_DWORD, dwordBytes(0)}));
    EXPECT_EQ(read(L"Software\\Other", L"Keep"), (Data{REG_DWORD, dwordBytes(5)}));
    // The capture spans the second reload, so reading the file again must not repeat the message.
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string message = "Registry file " + file.string() + ", line " + std::to_string(c.line);
    EXPECT_EQ(told.find(message), 0u) << told;
    // Searching from position 1 skips the message that starts at 0 and finds a second one.
    EXPECT_EQ(told.find("Registry file", 1), std::string::npos) << "told once: " << told;
    // Every line of the old file is still there, in its order.
    const std::string now = slurp(file);
    std::size_t at = 0;
    for (const std::string& line : cbtest::lines(c.content)) {
      // The search goes on from the end of the last match, so a line that moved ahead of its
      // predecessor counts as lost.
      at = now.find(line, at);
      ASSERT_NE(at, std::string::npos) << "lost: " << line << "\nfile:\n" << now;
      at += line.size();
    }
  }
}

TEST_F(Registry, AFileThatCannotBeWrittenFailsTheCallsAndStaysAsItWas) {
  const struct {
    const char* what;
    fs::path path;
    // Whether Software can be opened. A missing folder reads like a missing file, as an empty
    // registry; a folder in the file's place cannot be read at all.
    bool readable;
    LSTATUS writing;
  } cases[] = {
      {"a folder in place of the file", dir.path / "folder", false, ERROR_ACCESS_DENIED},
      {"a missing folder", dir.path / "missing" / "registry", true, ERROR_PATH_NOT_FOUND},
      {"a file marked read-only", dir.path / "read-only", true, ERROR_ACCESS_DENIED},
  };
  fs::create_directory(dir.path / "folder");
  const std::string kept = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Kept]\n\n";
  put(dir.path / "read-only", kept);
  fs::permissions(dir.path / "read-only", fs::perms::owner_read | fs::perms::group_read);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::registry::setFile(c.path.string());
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(open(HKEY_CURRENT_USER, L"Software", KEY_READ, key), c.readable ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
    if (key) RegCloseKey(key);
    // The second try has to fail with the same status, though the message is printed only for the
    // first.
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Norvale", 0, nullptr, 0, kReadWrite, nullptr, &key,
                                nullptr),
                c.writing);
      // The handle may still hold the closed key from above, so null shows that the failing call
      // cleared it.
      EXPECT_EQ(key, nullptr);
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.find("Registry file " + c.path.string() + " cannot be "), 0u) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << "told once: " << told;
  }
  EXPECT_TRUE(fs::is_directory(dir.path / "folder"));
  EXPECT_TRUE(fs::is_empty(dir.path / "folder"));
  // The failed writes have not made the folder either.
  EXPECT_FALSE(fs::exists(dir.path / "missing"));
  EXPECT_EQ(slurp(dir.path / "read-only"), kept);

  // A default location has its folders made.
  sim::registry::setFile((dir.path / "missing" / "registry").string(), true);
  RegCloseKey(create(HKEY_CURRENT_USER, L"Software\\Norvale"));
  EXPECT_TRUE(fs::is_regular_file(dir.path / "missing" / "registry"));
}

TEST_F(Registry, ChangesMadeOutsideAreSeenAtTheNextCall) {
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\Norvale\\Cellbridge");
  ASSERT_EQ(set(key, L"V", REG_DWORD, dwordBytes(1)), ERROR_SUCCESS);
  const std::string written = slurp(file);
  // Edited in place: the same file, of the same size.
  std::string edited = written;
  // Eight digits for eight, so a change has to be noticed even when the file's size gives no sign
  // of it.
  edited.replace(edited.find("00000001"), 8, "00000002");
  put(file, edited);
  EXPECT_EQ(query(key, L"V"), (Data{REG_DWORD, dwordBytes(2)}));
  // Its key deleted by hand.
  put(file, "Windows Registry Editor Version 5.00\n\n");
  // The handle was opened before the edit. Its key is gone from the file, so the write is refused
  // and does not bring the key back.
  EXPECT_EQ(set(key, L"V", REG_DWORD, dwordBytes(3)), ERROR_KEY_DELETED);
  RegCloseKey(key);
  // The file removed: an empty registry again.
  put(file, written);
  EXPECT_EQ(read(L"Software\\Norvale\\Cellbridge", L"V"), (Data{REG_DWORD, dwordBytes(1)}));
  // Read as empty, and not answered from what was read just before.
  fs::remove(file);
  EXPECT_EQ(read(L"Software\\Norvale\\Cellbridge", L"V"), std::nullopt);
}

// Runs the helper; its standard output.
struct Helper {
  pid_t pid = 0;
  fs::path out, err;
  // Starts the program at once with its output and errors going to two files in the test's folder.
  // The tag keeps the files of several helpers apart.
  Helper(const fs::path& dir, const std::string& tag, std::vector<std::string> args)
      : out(dir / (tag + ".out")), err(dir / (tag + ".err")) {
    args.insert(args.begin(), CB_REGISTRY_HELPER);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change from here until the
    // program is started.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Returns an error number and not -1, so 0 is the only success.
    EXPECT_EQ(posix_spawn(&pid, CB_REGISTRY_HELPER, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  // waitpid answers 0 as long as the process runs. The call that finds it ended also collects it
  // and fills in status, so the process cannot be waited for again.
  bool running() { return waitpid(pid, &status, WNOHANG) == 0; }
  // Waits for the end, expects exit code 0 and nothing on standard error, and returns what was
  // printed.
  std::string finish() {
    if (!done) {
      // Still -1 only when running() has not collected the process; waiting again after that would
      // fail.
      if (status == -1) waitpid(pid, &status, 0);
      done = true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(err);
    EXPECT_EQ(slurp(err), "");
    return slurp(out);
  }
  int status = -1;
  bool done = false;
};

TEST_F(Registry, TwoProcessesWritingAtOnceKeepEachOthersValues) {
  constexpr int kWrites = 50;
  Helper a(dir.path, "a", {file.string(), "write", "A", std::to_string(kWrites)});
  Helper b(dir.path, "b", {file.string(), "write", "B", std::to_string(kWrites)});
  // A reader meanwhile sees whole files only, each no older than the one before.
  testing::internal::CaptureStderr();
  std::map<std::wstring, DWORD> seen;
  int reads = 0;
  // A helper is not asked again once it has ended. The body runs at least once, so the count of
  // reads at the end cannot be 0.
  for (bool aRuns = true, bRuns = true; aRuns || bRuns; ++reads) {
    aRuns = aRuns && a.running();
    bRuns = bRuns && b.running();
    for (const wchar_t* name : {L"A3", L"B7", L"Shared"}) {
      auto d = read(L"Software\\Race", name);
      // Absent until the helper has first written it.
      if (!d) continue;
      DWORD v;
      std::memcpy(&v, d->bytes.data(), 4);
      // Both helpers write their own count to Shared, so it may go back; a value with a prefix has
      // one writer and only grows.
      if (std::wstring(name) != L"Shared") {
        EXPECT_GE(v, seen[name]) << sim::win32::toUtf8(name);
      }
      seen[name] = v;
    }
  }
  a.finish();
  b.finish();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no torn file was ever read";
  // The final values have to come from the file and not from what the reads above left in memory.
  reload();
  testing::internal::CaptureStderr();
  for (const wchar_t* prefix : {L"A", L"B"}) {
    for (int j = 0; j < 10; ++j) {
      const std::wstring name = prefix + std::to_wstring(j);
      // The counter runs from 0 to 49 and goes to the name with its last digit, so the last ten
      // writes remain: A3 ends at 40 + 3 = 43.
      EXPECT_EQ(read(L"Software\\Race", name.c_str()), (Data{REG_DWORD, dwordBytes(kWrites - 10 + j)}))
          << sim::win32::toUtf8(name);
    }
  }
  // Both helpers end with 49, so the result does not depend on which of them was last.
  EXPECT_EQ(read(L"Software\\Race", L"Shared"), (Data{REG_DWORD, dwordBytes(kWrites - 1)})) << "the last write";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_GT(reads, 0);
}

TEST_F(Registry, AValueWrittenByOneProcessIsSeenByAnother) {
  EXPECT_EQ(read(L"Software\\Race", L"A1"), std::nullopt);
  // A count of 2 writes A0 = 0 and A1 = 1. The temporary lives until finish() has waited for the
  // process.
  Helper(dir.path, "w", {file.string(), "write", "A", "2"}).finish();
  // There is no reload here: the registry has answered once without the file's new content and has
  // to notice it by itself.
  EXPECT_EQ(read(L"Software\\Race", L"A1"), (Data{REG_DWORD, dwordBytes(1)}));
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\Race");
  ASSERT_EQ(set(key, L"A1", REG_DWORD, dwordBytes(77)), ERROR_SUCCESS);
  RegCloseKey(key);
  // The other direction: a new process reads what this one has written.
  EXPECT_EQ(Helper(dir.path, "r", {file.string(), "read", "A1"}).finish(), "77\n");
}

}  // namespace
