#pragma once
// Typed tags: the value type each group code carries, parsing with errors that
// name the line, and the text forms the writer uses.
//
// A file read is kept as a FileText: its text and one compact Tag per group
// (16 bytes pointing into the text; numbers and handles parsed once, when the
// file is split). The reader's filer and the objects kept as read use them
// directly. RawTag and Item are the owning forms for tools and tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "adesk.h"
#include "dbhandle.h"
#include "dxf/export.h"
#include "dxf/tagstream.h"
#include "gept3d.h"

namespace dxf {

enum class ValueType : std::uint8_t { kString, kDouble, kInt16, kInt32, kInt64, kBool, kHandle, kBinary };

// The type of a group code. Codes DXF leaves unassigned within 0-1071 are
// taken as strings; codes outside that range are refused by checkTag.
ValueType valueType(int code);
// The x code of a point whose y and z follow as code+10 and code+20.
CB_DXF_API bool isPointCode(int code);

// One tag of a file read.
struct Tag {
  std::uint32_t offset = 0;  // of the value's first byte in the file's text
  std::int16_t code = 0;
  ValueType type = ValueType::kString;
  union {
    Adesk::Int64 integer = 0;  // integers, booleans (0 or 1), a handle's value
    double real;
    std::uint32_t size;  // strings and binary data: the value's bytes
  };
};

// A file's text and its tags (comments left out) up to EOF. Objects kept as
// read point into it, so it lives as long as they do.
struct FileText {
  std::string text;
  std::vector<Tag> tags;
  // The value as it stands in the file, without its line end.
  std::string_view value(const Tag& t) const;
  // The line of the tag's group code, counted through the text: for messages only.
  int lineOf(const Tag& t) const;
  int valueLineOf(const Tag& t) const { return lineOf(t) + 1; }
};

// Checks a value against its code's type and fills the tag's value (not its
// offset); throws FormatError naming valueLine.
void parseValue(int code, std::string_view value, int valueLine, Tag& tag);
// The bytes of binary data already checked by parseValue.
void hexBytes(std::string_view value, std::vector<unsigned char>& bytes);

// ---- the owning form -------------------------------------------------------------

struct Item {
  int code = 0;
  int line = 0;  // line of the (first) group code
  ValueType type = ValueType::kString;
  std::wstring text;  // strings
  double real = 0;
  AcGePoint3d point;  // points (dims 2 or 3)
  int dims = 0;       // 0 when the item is not a point
  Adesk::Int64 integer = 0;  // integers and booleans
  AcDbHandle handle;
  std::vector<unsigned char> bytes;
};

// Checks a tag's value against its code's type; throws FormatError naming the value's line.
CB_DXF_API void checkTag(const RawTag& tag);
CB_DXF_API Item parseTag(const RawTag& tag);
// Parses a run of tags, joining the coordinates of each point into one item.
CB_DXF_API std::vector<Item> toItems(const RawTag* first, const RawTag* last);

// ---- text and numbers --------------------------------------------------------------

// Strings in files are UTF-8 (a byte that is not is taken as Latin-1); \U+XXXX
// escapes become characters and ^J-style escapes control characters.
CB_DXF_API std::wstring decodeText(std::string_view text);
// The same into a buffer the caller keeps (its old content replaced).
void decodeText(std::string_view text, std::wstring& out);
CB_DXF_API std::string encodeText(std::wstring_view text);
// Appends the encoded text.
void appendEncoded(std::string& out, std::wstring_view text);
// Shortest form that reads back to the same double, always with a decimal point or exponent.
CB_DXF_API std::string formatDouble(double value);
// The same into out (at least kNumberChars long); returns the end.
constexpr size_t kNumberChars = 32;
char* formatDouble(double value, char* out);
CB_DXF_API std::string formatHandle(AcDbHandle handle);
char* formatHandle(Adesk::UInt64 handle, char* out);  // out at least 16 long
std::string formatBinary(const unsigned char* bytes, size_t size);

}  // namespace dxf
