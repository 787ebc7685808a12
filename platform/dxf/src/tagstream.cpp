#include "dxf/tagstream.h"

#include <charconv>

namespace dxf {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

TagReader::TagReader(std::string_view text) : mText(text) {
  if (mText.substr(0, 3) == "\xEF\xBB\xBF") mPos = 3;  // a byte-order mark some editors add
}

bool TagReader::readLine(std::string_view& line) {
  if (mPos >= mText.size()) return false;
  size_t end = mText.find('\n', mPos);
  size_t next = end == std::string_view::npos ? mText.size() : end + 1;
  if (end == std::string_view::npos) end = mText.size();
  line = mText.substr(mPos, end - mPos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  mPos = next;
  ++mLine;
  return true;
}

bool TagReader::next(RawTag& tag) {
  std::string_view codeLine, valueLine;
  const int codeLineNo = mLine;
  if (!readLine(codeLine)) return false;
  std::string_view digits = trimBlanks(codeLine);
  int code = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    throw FormatError(codeLineNo, "group code expected, found \"" + std::string(codeLine) + "\"");
  if (!readLine(valueLine)) throw FormatError(codeLineNo, "file ends inside a group");
  tag.code = code;
  tag.value.assign(valueLine);
  tag.line = codeLineNo;
  return true;
}

void TagWriter::write(int code, std::string_view value) {
  char digits[12];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code);
  const size_t n = static_cast<size_t>(end - digits);
  if (n < 3) mText.append(3 - n, ' ');
  mText.append(digits, n);
  mText.push_back('\n');
  mText.append(value);
  mText.push_back('\n');
}

}  // namespace dxf
