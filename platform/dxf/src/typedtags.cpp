/*
 * Turns raw values into typed ones and back into text. The group code alone picks the type, and
 * parseValue() checks the value against it, filling a small tag that leaves strings and hex data
 * where they stand in the file's text. parseTag() builds on that to make an item with its own
 * decoded text, bytes or handle, and toItems() joins neighbouring coordinates into points. The
 * format functions and appendEncoded() go the other way, from values to text. Values that do not
 * fit their code throw a FormatError with the line and, for most, the text found.
 */
#include "dxf/typedtags.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace dxf {

namespace {
// Codes in none of the ranges, such as 1, 100, 300 or 1000, are strings, and so are negative codes
// and those above 1071. 1004 and 1005 are singled out from the string codes around them.
ValueType typeOfCode(int c) {
  if (c == 5 || c == 105 || c == 1005) return ValueType::kHandle;
  if (c == 1004) return ValueType::kBinary;
  if ((c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) || (c >= 460 && c <= 469) ||
      (c >= 1010 && c <= 1059))
    return ValueType::kDouble;
  if ((c >= 60 && c <= 79) || (c >= 170 && c <= 179) || (c >= 270 && c <= 289) || (c >= 370 && c <= 389) ||
      (c >= 400 && c <= 409) || (c >= 1060 && c <= 1070))
    return ValueType::kInt16;
  if ((c >= 90 && c <= 99) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459) || c == 1071)
    return ValueType::kInt32;
  if (c >= 160 && c <= 169) return ValueType::kInt64;
  if (c >= 290 && c <= 299) return ValueType::kBool;
  if (c >= 310 && c <= 319) return ValueType::kBinary;
  if ((c >= 320 && c <= 369) || (c >= 390 && c <= 399) || (c >= 480 && c <= 481)) return ValueType::kHandle;
  return ValueType::kString;
}
}  // namespace

ValueType valueType(int c) {
  // Built once, on the first call, so that the chain of range tests is not run for each tag. Codes
  // outside 0 to 1071 would index past the table and go to typeOfCode() instead.
  static const auto table = [] {
    std::array<ValueType, 1072> t{};
    for (int code = 0; code < 1072; ++code) t[static_cast<size_t>(code)] = typeOfCode(code);
    return t;
  }();
  return c >= 0 && c < 1072 ? table[static_cast<size_t>(c)] : typeOfCode(c);
}

// True for the code of a first coordinate only. The second has the code plus 10 and the third plus
// 20, as in 11, 21, 31; toItems() relies on this, and typeOfCode() makes all of them doubles.
bool isPointCode(int c) {
  return (c >= 10 && c <= 18) || (c >= 110 && c <= 112) || c == 210 || (c >= 1010 && c <= 1013);
}

namespace {
int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

[[noreturn]] void fail(int code, std::string_view value, int line, const char* expected) {
  throw FormatError(line,
                    std::string(expected) + " expected for group code " + std::to_string(code) + ", found " + quoted(value));
}

double parseDouble(int code, std::string_view value, int line) {
  std::string_view s = trimBlanks(value);
  // from_chars takes a minus sign but no plus, so a plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Infinities and NaNs read as numbers but are none: no drawing can hold them.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
    fail(code, value, line, "number");
  return v;
}

Adesk::Int64 parseInteger(int code, std::string_view value, int line, Adesk::Int64 lo, Adesk::Int64 hi) {
  std::string_view s = trimBlanks(value);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  Adesk::Int64 v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number too large for 64 bits still has all its digits consumed, so it passes this test and
  // is reported below as out of range. "12.0" stops at the point and is no integer.
  if (s.empty() || (ec != std::errc() && ec != std::errc::result_out_of_range) || end != s.data() + s.size())
    fail(code, value, line, "integer");
  if (ec == std::errc::result_out_of_range || v < lo || v > hi)
    throw FormatError(line, "value " + std::string(s) + " of group code " + std::to_string(code) + " out of range");
  return v;
}

Adesk::UInt64 parseHandle(int code, std::string_view value, int line) {
  std::string_view s = trimBlanks(value);
  Adesk::UInt64 v = 0;
  // Sixteen hex digits fill the 64 bits, so the shift below never pushes a digit out. A
  // seventeenth is refused even when it is a leading zero.
  if (s.empty() || s.size() > 16) fail(code, value, line, "handle");
  for (char ch : s) {
    int d = hexDigit(ch);
    if (d < 0) fail(code, value, line, "handle");
    v = (v << 4) | static_cast<Adesk::UInt64>(d);
  }
  return v;
}

// Empty data passes. hexBytes() relies on this check, as it does not test the digits itself.
void checkBinary(int code, std::string_view value, int line) {
  std::string_view s = trimBlanks(value);
  if (s.size() % 2 != 0) fail(code, value, line, "hex data");
  for (char ch : s)
    if (hexDigit(ch) < 0) fail(code, value, line, "hex data");
}
}  // namespace

// Sets only the field that belongs to the type. Strings and binary data get just a size; the
// offset is not set here, though FileText::value() needs it. The code is narrowed to 16 bits, so
// callers must have checked its range.
void parseValue(int code, std::string_view value, int line, Tag& tag) {
  tag.code = static_cast<std::int16_t>(code);
  tag.type = valueType(code);
  switch (tag.type) {
    case ValueType::kString:
      tag.size = static_cast<std::uint32_t>(value.size());
      break;
    case ValueType::kDouble:
      tag.real = parseDouble(code, value, line);
      break;
    case ValueType::kInt16:
      tag.integer = parseInteger(code, value, line, std::numeric_limits<Adesk::Int16>::min(),
                                 std::numeric_limits<Adesk::Int16>::max());
      break;
    case ValueType::kBool:
      // Read as a 16-bit number, then reduced to 0 or 1: a value of 2 is stored as 1.
      tag.integer = parseInteger(code, value, line, std::numeric_limits<Adesk::Int16>::min(),
                                 std::numeric_limits<Adesk::Int16>::max()) != 0;
      break;
    // The range runs from the signed minimum to the unsigned maximum. Going through UInt32 turns
    // 4294967295 into -1 and leaves -1 as it is; 4294967296 is out of range.
    case ValueType::kInt32:
      // Some writers put unsigned 32-bit values here (colours, flags); keep their bits.
      tag.integer = static_cast<Adesk::Int32>(static_cast<Adesk::UInt32>(parseInteger(
          code, value, line, std::numeric_limits<Adesk::Int32>::min(), std::numeric_limits<Adesk::UInt32>::max())));
      break;
    case ValueType::kInt64:
      tag.integer = parseInteger(code, value, line, std::numeric_limits<Adesk::Int64>::min(),
                                 std::numeric_limits<Adesk::Int64>::max());
      break;
    case ValueType::kHandle:
      // Only the bits matter here: a handle above the signed maximum becomes negative, and
      // parseTag() casts it back unchanged.
      tag.integer = static_cast<Adesk::Int64>(parseHandle(code, value, line));
      break;
    case ValueType::kBinary:
      checkBinary(code, value, line);
      // The size covers the whole line, blanks included; hexBytes() trims them again.
      tag.size = static_cast<std::uint32_t>(value.size());
      break;
  }
}

// Expects digits that passed checkBinary(), since a -1 from hexDigit() would spoil the byte
// unnoticed. "0AFF" gives 10 and 255. Former contents of the vector are dropped.
void hexBytes(std::string_view value, std::vector<unsigned char>& bytes) {
  std::string_view s = trimBlanks(value);
  bytes.clear();
  bytes.reserve(s.size() / 2);
  for (size_t i = 0; i + 1 < s.size(); i += 2)
    bytes.push_back(static_cast<unsigned char>(hexDigit(s[i]) * 16 + hexDigit(s[i + 1])));
}

// The result is a view into text and holds only as long as text is neither changed nor destroyed.
std::string_view FileText::value(const Tag& t) const {
  if (t.type == ValueType::kString || t.type == ValueType::kBinary) return std::string_view(text).substr(t.offset, t.size);
  // Numbers and handles keep no length: their line ends where the next begins.
  const char* begin = text.data() + t.offset;
  const char* end = static_cast<const char*>(std::memchr(begin, '\n', text.size() - t.offset));
  if (!end) end = text.data() + text.size();
  // The carriage return is dropped as TagReader::readLine() does, so both ways of reading give the
  // same value.
  if (end != begin && end[-1] == '\r') --end;
  return std::string_view(begin, static_cast<size_t>(end - begin));
}

int FileText::lineOf(const Tag& t) const {
  // The value's line is one past the line ends before it; the code's is the one before.
  return static_cast<int>(std::count(text.begin(), text.begin() + t.offset, '\n'));
}

// ---- the owning form -------------------------------------------------------------

Item parseTag(const RawTag& raw) {
  // Must come before parseValue(), which narrows the code to 16 bits. This error names the code's
  // line, those from parseValue() the value's.
  if (raw.code < 0 || raw.code > 1071) throw FormatError(raw.line, "unknown group code " + std::to_string(raw.code));
  Tag tag;
  parseValue(raw.code, raw.value, raw.valueLine(), tag);
  Item item;
  item.code = raw.code;
  item.line = raw.line;
  item.type = tag.type;
  switch (item.type) {
    case ValueType::kString: item.text = decodeText(raw.value); break;
    case ValueType::kDouble: item.real = tag.real; break;
    case ValueType::kHandle:
      item.handle = AcDbHandle(static_cast<Adesk::UInt64>(tag.integer));
      // The text is kept beside the number, so the handle's spelling in the file, such as its case
      // or leading zeros, is not lost.
      item.text = decodeText(trimBlanks(raw.value));
      break;
    case ValueType::kBinary: hexBytes(raw.value, item.bytes); break;
    default: item.integer = tag.integer; break;
  }
  return item;
}

void checkTag(const RawTag& tag) {
  // valueType() also calls codes out of range strings; the bounds let those through to parseTag(),
  // which throws for them.
  if (valueType(tag.code) == ValueType::kString && tag.code >= 0 && tag.code <= 1071) return;  // any text will do
  (void)parseTag(tag);
}

// Codes 10, 20, 30 in a row become one item with dims 3, and 10, 20, 40 a point with dims 2 and a
// separate number. A 30 straight after a 10 does not join it and stands as an item of its own.
std::vector<Item> toItems(const RawTag* first, const RawTag* last) {
  std::vector<Item> items;
  items.reserve(static_cast<size_t>(last - first));
  for (const RawTag* t = first; t != last; ++t) {
    Item item = parseTag(*t);
    if (isPointCode(t->code)) {
      item.point.x = item.real;
      item.dims = 1;
      if (t + 1 != last && t[1].code == t->code + 10) {
        item.point.y = parseTag(*++t).real;
        item.dims = 2;
        // t now stands on the second coordinate, so the third is measured from the item's own
        // code, the first one.
        if (t + 1 != last && t[1].code == item.code + 20) {
          item.point.z = parseTag(*++t).real;
          item.dims = 3;
        }
      }
    }
    items.push_back(std::move(item));
  }
  return items;
}

// ---- text ------------------------------------------------------------------

// One pass over the bytes: characters of UTF-8 (or Latin-1 bytes), and the
// escapes \U+XXXX and ^X, all of whose parts are ASCII.
void decodeText(std::string_view s, std::wstring& out) {
  const size_t n = s.size();
  // Most text is plain ASCII without escapes: each byte its character.
  size_t plain = 0;
  while (plain < n) {
    const unsigned char b = static_cast<unsigned char>(s[plain]);
    if (b >= 0x80 || b == '\\' || b == '^') break;
    ++plain;
  }
  // Replaces what out held, so a caller can use one string again and again.
  out.resize(plain);
  for (size_t i = 0; i < plain; ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
  if (plain == n) return;
  // Each character takes at least one byte, so n is enough for the whole result.
  out.reserve(n);
  for (size_t i = plain; i < n;) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // Needs all seven characters, as in \U+00E9 for U+00E9. With fewer than four hex digits the
    // backslash is kept as a plain character and the rest is read on its own.
    if (b == '\\' && i + 7 <= n && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+') {
      int v = 0, k = 3;
      for (; k < 7; ++k) {
        int d = hexDigit(s[i + static_cast<size_t>(k)]);
        if (d < 0) break;
        v = v * 16 + d;
      }
      if (k == 7) {
        out.push_back(static_cast<wchar_t>(v));
        i += 7;
        continue;
      }
    }
    if (b == '^' && i + 1 < n) {
      unsigned char next = static_cast<unsigned char>(s[i + 1]);
      // A caret and a blank stand for the caret itself.
      if (next == ' ') {
        out.push_back(L'^');
        i += 2;
        continue;
      }
      // ^J is 74 - 64 = 10, a line feed. Before other characters, such as lower-case letters, the
      // caret is plain text.
      if (next >= '@' && next <= '_') {
        out.push_back(static_cast<wchar_t>(next - 64));
        i += 2;
        continue;
      }
    }
    if (b < 0x80) {
      out.push_back(static_cast<wchar_t>(b));
      ++i;
      continue;
    }
    // The number of bytes that must follow the lead byte. Bytes 0x80 to 0xC1 cannot begin a
    // character and give -1.
    int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    char32_t cp = extra == 3 ? (b & 0x07u) : extra == 2 ? (b & 0x0Fu) : (b & 0x1Fu);
    bool ok = extra > 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= n) {
        ok = false;
        break;
      }
      unsigned char c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // Refuses characters written in more bytes than they need, surrogates, and values past the end
    // of Unicode. E2 82 AC passes: 2, then 0x82, then 0x20AC.
    if (ok && ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
               (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))))
      ok = false;
    if (ok) {
      out.push_back(static_cast<wchar_t>(cp));
      i += static_cast<size_t>(extra) + 1;
    } else {
      // Only this byte is used up, so the next is tried afresh: E9 41 gives U+00E9 and then A,
      // since 41 cannot continue a sequence.
      out.push_back(static_cast<wchar_t>(b));  // Latin-1
      ++i;
    }
  }
}

std::wstring decodeText(std::string_view s) {
  std::wstring out;
  decodeText(s, out);
  return out;
}

// Adds to out without clearing it, so TagWriter can encode straight into its buffer.
void appendEncoded(std::string& out, std::wstring_view text) {
  auto put = [&](char32_t cp) {
    // UTF-8 has no form for these values, so the replacement character goes out instead.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  };
  // Most text is plain ASCII: copied a run at a time.
  size_t plain = 0;
  while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x80 && text[plain] != L'^') ++plain;
  const size_t at = out.size();
  out.resize(at + plain);
  for (size_t i = 0; i < plain; ++i) out[at + i] = static_cast<char>(text[i]);
  for (size_t i = plain; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    if (c >= 0x20 && c < 0x80 && c != U'^') {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      // A raw line feed would end the value's line and put every later code and value out of step;
      // it goes out as ^J, 10 + 64 = 74.
      out.push_back('^');
      out.push_back(static_cast<char>(c + 64));
    } else if (c == U'^' && i + 1 < text.size() &&
               (text[i + 1] == L' ' || (text[i + 1] >= L'@' && text[i + 1] <= L'_'))) {
      // The text ^A is written as "^ A", which decodeText() reads as a caret and an A. In ^a the
      // caret needs no escape.
      out += "^ ";  // a caret that would otherwise read as an escape
    } else {
      put(c);
    }
  }
}

std::string encodeText(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  appendEncoded(out, text);
  return out;
}

// Writes the shortest digits that read back as the same double, and returns their end without a
// terminating null. Text that would look like an integer gets a ".0", so 2 becomes "2.0"; one with
// an exponent is left alone.
char* formatDouble(double value, char* out) {
  auto [end, ec] = std::to_chars(out, out + kNumberChars, value);
  if (ec != std::errc()) return out;
  for (const char* p = out; p != end; ++p)
    if (*p == '.' || *p == 'e' || *p == 'E' || *p == 'n' || *p == 'i') return end;
  *end++ = '.';
  *end++ = '0';
  return end;
}

std::string formatDouble(double value) {
  char buf[kNumberChars];
  return std::string(buf, formatDouble(value, buf));
}

// Digits come out lowest first and are then copied in reverse: 31 gives F, 1 and so "1F". The loop
// runs at least once, so 0 is written as "0". The caller needs room for 16 characters, and no null
// is added.
char* formatHandle(Adesk::UInt64 v, char* out) {
  static const char digits[] = "0123456789ABCDEF";
  char buf[16];
  int n = 0;
  do {
    buf[n++] = digits[v & 0xF];
    v >>= 4;
  } while (v != 0);
  while (n > 0) *out++ = buf[--n];
  return out;
}

std::string formatHandle(AcDbHandle handle) {
  char buf[16];
  return std::string(buf, formatHandle(handle.value(), buf));
}

// High half first, the order hexBytes() reads: the byte 10 becomes "0A".
std::string formatBinary(const unsigned char* bytes, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    s.push_back(digits[bytes[i] >> 4]);
    s.push_back(digits[bytes[i] & 0xF]);
  }
  return s;
}

}  // namespace dxf
