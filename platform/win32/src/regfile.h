// The registry's file: the registry editor's export format, read into keys and
// values, and changed line by line so that every line the change does not
// concern (comments, blank lines, lines that cannot be read) stays as it was.
#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sim::win32::reg {

enum Root : int { kCurrentUser = 0, kLocalMachine = 1 };

// Names compare without regard to case: this is the form they are looked up by.
std::wstring fold(std::wstring_view name);

using Path = std::vector<std::wstring>;

// Lines [first, first + count) of the file.
struct Span {
  std::size_t first = 0, count = 0;
};

struct Value {
  std::wstring name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;  // string types as WCHARs, as the functions pass them
  bool removed = false;    // "Name"=- : the line stays, the value is absent
  std::vector<Span> spans;  // every line of its key that sets it
};

struct Key {
  std::wstring name;
  bool builtin = false;  // the software key, there without a section
  std::map<std::wstring, std::unique_ptr<Key>> children;  // by folded name
  std::map<std::wstring, Value> values;                   // by folded name
  // Each section of the key: its header and the lines up to its last value.
  std::vector<Span> sections;

  Key* child(std::wstring_view name) const;
  // nullptr when absent or removed.
  const Value* value(std::wstring_view name) const;
};

// The file as lines without their line ends, and how it was encoded.
struct Text {
  enum class Encoding { kUtf8, kUtf8Bom, kUtf16 };
  std::vector<std::string> lines;
  Encoding encoding = Encoding::kUtf8;
  bool crlf = false;
  std::string rest;  // UTF-16: a last byte that is no whole unit, written back after the lines
};

// A file that starts with UTF-16's byte-order mark (as the registry editor
// exports) is UTF-16, and anything else UTF-8 (a byte-order mark of its own
// or none). What does not decode is written back as it was: half a surrogate
// pair stays in its line, which is then not read, and a last odd byte in rest.
CB_WIN32_API Text decode(std::string_view bytes);
CB_WIN32_API std::string encode(const Text& text);

struct Tree {
  Key roots[2];
  // The first line of each one that could not be read, in file order.
  std::vector<std::size_t> badLines;
  bool hasHeader = false;
  // New sections go after the last [-KEY] line, which would delete them.
  bool hasDeletion = false;
  std::size_t lastDeletion = 0;

  Key* find(Root root, const Path& path);
  const Key* find(Root root, const Path& path) const;
};

CB_WIN32_API Tree parse(const Text& text);

// The changes. Each keeps every line it does not concern; the key named must
// exist (createKeys makes it).
CB_WIN32_API void createKeys(Text& text, Root root, const Path& path);
CB_WIN32_API void setValue(Text& text, Root root, const Path& path, const std::wstring& name, DWORD type,
              const std::vector<BYTE>& data);
void deleteValue(Text& text, Root root, const Path& path, const std::wstring& name);
void deleteKey(Text& text, Root root, const Path& path);

// Whether string data of the given type is whole WCHARs of valid characters, so that the file can hold it.
bool storableData(DWORD type, const BYTE* data, std::size_t size);

}  // namespace sim::win32::reg
