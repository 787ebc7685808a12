#include "dxf/typedtags.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace dxf {

ValueType valueType(int c) {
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

[[noreturn]] void fail(const RawTag& tag, const char* expected) {
  throw FormatError(tag.valueLine(), std::string(expected) + " expected for group code " + std::to_string(tag.code) +
                                         ", found \"" + tag.value + "\"");
}

double parseDouble(const RawTag& tag) {
  std::string_view s = trimBlanks(tag.value);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Infinities and NaNs read as numbers but are none: no drawing can hold them.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) fail(tag, "number");
  return v;
}

Adesk::Int64 parseInteger(const RawTag& tag, Adesk::Int64 lo, Adesk::Int64 hi) {
  std::string_view s = trimBlanks(tag.value);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  Adesk::Int64 v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || (ec != std::errc() && ec != std::errc::result_out_of_range) || end != s.data() + s.size())
    fail(tag, "integer");
  if (ec == std::errc::result_out_of_range || v < lo || v > hi)
    throw FormatError(tag.valueLine(), "value " + std::string(s) + " of group code " + std::to_string(tag.code) +
                                           " out of range");
  return v;
}

AcDbHandle parseHandle(const RawTag& tag) {
  std::string_view s = trimBlanks(tag.value);
  Adesk::UInt64 v = 0;
  if (s.empty() || s.size() > 16) fail(tag, "handle");
  for (char ch : s) {
    int d = hexDigit(ch);
    if (d < 0) fail(tag, "handle");
    v = (v << 4) | static_cast<Adesk::UInt64>(d);
  }
  return AcDbHandle(v);
}

std::vector<unsigned char> parseBinary(const RawTag& tag) {
  std::string_view s = trimBlanks(tag.value);
  if (s.size() % 2 != 0) fail(tag, "hex data");
  std::vector<unsigned char> bytes;
  bytes.reserve(s.size() / 2);
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) fail(tag, "hex data");
    bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return bytes;
}
}  // namespace

Item parseTag(const RawTag& tag) {
  if (tag.code < 0 || tag.code > 1071)
    throw FormatError(tag.line, "unknown group code " + std::to_string(tag.code));
  Item item;
  item.code = tag.code;
  item.line = tag.line;
  item.type = valueType(tag.code);
  switch (item.type) {
    case ValueType::kString:
      item.text = decodeText(tag.value);
      break;
    case ValueType::kDouble:
      item.real = parseDouble(tag);
      break;
    case ValueType::kInt16:
      item.integer = parseInteger(tag, std::numeric_limits<Adesk::Int16>::min(),
                                  std::numeric_limits<Adesk::Int16>::max());
      break;
    case ValueType::kBool:
      item.integer = parseInteger(tag, std::numeric_limits<Adesk::Int16>::min(),
                                  std::numeric_limits<Adesk::Int16>::max()) != 0;
      break;
    case ValueType::kInt32:
      // Some writers put unsigned 32-bit values here (colours, flags); keep their bits.
      item.integer = static_cast<Adesk::Int32>(static_cast<Adesk::UInt32>(
          parseInteger(tag, std::numeric_limits<Adesk::Int32>::min(), std::numeric_limits<Adesk::UInt32>::max())));
      break;
    case ValueType::kInt64:
      item.integer = parseInteger(tag, std::numeric_limits<Adesk::Int64>::min(),
                                  std::numeric_limits<Adesk::Int64>::max());
      break;
    case ValueType::kHandle:
      item.handle = parseHandle(tag);
      item.text = decodeText(trimBlanks(tag.value));
      break;
    case ValueType::kBinary:
      item.bytes = parseBinary(tag);
      break;
  }
  return item;
}

void checkTag(const RawTag& tag) {
  if (valueType(tag.code) == ValueType::kString && tag.code >= 0 && tag.code <= 1071) return;  // any text will do
  (void)parseTag(tag);
}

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

std::wstring decodeText(std::string_view s) {
  std::wstring chars;
  chars.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      chars.push_back(static_cast<wchar_t>(b));
      ++i;
      continue;
    }
    int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    char32_t cp = extra == 3 ? (b & 0x07u) : extra == 2 ? (b & 0x0Fu) : (b & 0x1Fu);
    bool ok = extra > 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= s.size()) {
        ok = false;
        break;
      }
      unsigned char c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (ok && ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))))
      ok = false;
    if (ok) {
      chars.push_back(static_cast<wchar_t>(cp));
      i += static_cast<size_t>(extra) + 1;
    } else {
      chars.push_back(static_cast<wchar_t>(b));  // Latin-1
      ++i;
    }
  }
  // Escapes: \U+XXXX for characters, ^J for control characters, "^ " for a caret.
  std::wstring out;
  out.reserve(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    wchar_t c = chars[i];
    if (c == L'\\' && i + 7 <= chars.size() && (chars[i + 1] == L'U' || chars[i + 1] == L'u') &&
        chars[i + 2] == L'+') {
      int v = 0, k = 3;
      for (; k < 7; ++k) {
        wchar_t h = chars[i + static_cast<size_t>(k)];
        int d = h < 128 ? hexDigit(static_cast<char>(h)) : -1;
        if (d < 0) break;
        v = v * 16 + d;
      }
      if (k == 7) {
        out.push_back(static_cast<wchar_t>(v));
        i += 6;
        continue;
      }
    }
    if (c == L'^' && i + 1 < chars.size()) {
      wchar_t n = chars[i + 1];
      if (n == L' ') {
        out.push_back(L'^');
        ++i;
        continue;
      }
      if (n >= L'@' && n <= L'_') {
        out.push_back(static_cast<wchar_t>(n - 64));
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

std::string encodeText(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  auto put = [&](char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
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
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    if (c < 0x20) {
      out.push_back('^');
      out.push_back(static_cast<char>(c + 64));
    } else if (c == U'^' && i + 1 < text.size() && (text[i + 1] == L' ' || (text[i + 1] >= L'@' && text[i + 1] <= L'_'))) {
      out += "^ ";  // a caret that would otherwise read as an escape
    } else {
      put(c);
    }
  }
  return out;
}

std::string formatDouble(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, ec == std::errc() ? end : buf);
  if (s.find_first_of(".eEni") == std::string::npos) s += ".0";
  return s;
}

std::string formatHandle(AcDbHandle handle) {
  static const char digits[] = "0123456789ABCDEF";
  Adesk::UInt64 v = handle.value();
  char buf[17];
  int n = 0;
  do {
    buf[n++] = digits[v & 0xF];
    v >>= 4;
  } while (v != 0);
  return std::string(std::make_reverse_iterator(buf + n), std::make_reverse_iterator(buf));
}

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
