#pragma once
// ASCII DXF as a stream of tags: pairs of lines, a group code and its value.
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dxf/export.h"

namespace dxf {

// A file that cannot be read, with the line that made it fail.
class CB_DXF_API FormatError : public std::runtime_error {
 public:
  FormatError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), mLine(line) {}
  int line() const { return mLine; }

 private:
  int mLine;
};

// Text of the file as a refusal shows it: in quotes, and cut short (with
// "...") when a line is long, so that a message stays one readable line.
CB_DXF_API std::string quoted(std::string_view text);

// One tag as it stands in the file: the value's text is kept byte for byte
// (without the line end), so data we do not understand can be written back unchanged.
struct RawTag {
  int code = 0;
  std::string value;
  int line = 0;  // line of the group code; the value is on the next one
  int valueLine() const { return line + 1; }
  friend bool operator==(const RawTag& a, const RawTag& b) { return a.code == b.code && a.value == b.value; }
};

// A value without the blanks and tabs some writers put around it.
inline std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads tags one by one. Lines end with LF or CRLF; group codes may carry
// surrounding blanks, as some writers right-align them.
class CB_DXF_API TagReader {
 public:
  explicit TagReader(std::string_view text);
  // The next tag; false at the end of the text. Throws FormatError.
  bool next(RawTag& tag);
  // The line the next tag starts on.
  int line() const { return mLine; }

 private:
  bool readLine(std::string_view& line);
  std::string_view mText;
  size_t mPos = 0;
  int mLine = 1;
};

// Writes tags the way the host does: the code right-aligned in three columns,
// LF line ends. Values go straight into one reserved buffer, numbers through
// std::to_chars; a writer given a file descriptor writes the buffer out each
// time it fills, so a drawing of any size needs no more than the buffer.
class CB_DXF_API TagWriter {
 public:
  TagWriter() = default;
  explicit TagWriter(int fd) : mFd(fd) { mText.reserve(kChunk + kChunk / 4); }
  TagWriter(const TagWriter&) = delete;
  TagWriter& operator=(const TagWriter&) = delete;

  void write(int code, std::string_view value) {
    writeCode(code);
    mText.append(value);
    endLine();
  }
  void write(const RawTag& tag) { write(tag.code, tag.value); }
  void writeDouble(int code, double value);
  void writeInteger(int code, long long value);
  void writeHandle(int code, unsigned long long handle);
  // Text in the file's encoding (UTF-8 and its escapes).
  void writeText(int code, std::wstring_view text);

  void reserve(size_t bytes) { mText.reserve(bytes); }
  const std::string& text() const { return mText; }
  std::string take() { return std::move(mText); }
  // Writes out what is buffered (a writer with a file descriptor); false, with
  // the reason in error(), when the file could not take it.
  bool flush();
  int error() const { return mError; }

 private:
  static constexpr size_t kChunk = size_t(1) << 18;
  void writeCode(int code) {
    char digits[12];
    const size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, code).ptr - digits);
    if (n < 3) mText.append(3 - n, ' ');
    mText.append(digits, n);
    mText.push_back('\n');
  }
  void endLine() {
    mText.push_back('\n');
    if (mFd >= 0 && mText.size() >= kChunk) flush();
  }
  std::string mText;
  int mFd = -1;
  int mError = 0;
};

}  // namespace dxf
