#pragma once
// Writing one code point as UTF-8 or as UTF-16LE bytes, for the library's
// text conversions.
#include <string>

namespace sim::win32 {

inline void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Into any container of bytes (std::string, std::vector<BYTE>).
template <class Bytes>
void appendUtf16le(Bytes& out, char32_t cp) {
  const auto put = [&](char32_t unit) {
    out.push_back(static_cast<typename Bytes::value_type>(unit & 0xFF));
    out.push_back(static_cast<typename Bytes::value_type>(unit >> 8));
  };
  if (cp >= 0x10000) {
    cp -= 0x10000;
    put(0xD800 + (cp >> 10));
    put(0xDC00 + (cp & 0x3FF));
  } else {
    put(cp);
  }
}

}  // namespace sim::win32
