#pragma once
// Typed tags: the value type each group code carries, parsing with errors that
// name the line, and the text forms the writer uses.
#include <string>
#include <string_view>
#include <vector>

#include "adesk.h"
#include "dbhandle.h"
#include "dxf/tagstream.h"
#include "gept3d.h"

namespace dxf {

enum class ValueType { kString, kDouble, kInt16, kInt32, kInt64, kBool, kHandle, kBinary };

// The type of a group code. Codes DXF leaves unassigned within 0-1071 are
// taken as strings; codes outside that range are refused by checkTag.
ValueType valueType(int code);
// The x code of a point whose y and z follow as code+10 and code+20.
bool isPointCode(int code);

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
void checkTag(const RawTag& tag);
Item parseTag(const RawTag& tag);
// Parses a run of tags, joining the coordinates of each point into one item.
std::vector<Item> toItems(const RawTag* first, const RawTag* last);

// Strings in files are UTF-8 (a byte that is not is taken as Latin-1); \U+XXXX
// escapes become characters and ^J-style escapes control characters.
std::wstring decodeText(std::string_view text);
std::string encodeText(std::wstring_view text);
// Shortest form that reads back to the same double, always with a decimal point or exponent.
std::string formatDouble(double value);
std::string formatHandle(AcDbHandle handle);
std::string formatBinary(const unsigned char* bytes, size_t size);

}  // namespace dxf
