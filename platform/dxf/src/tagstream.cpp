/*
 * Splits drawing text into tags, a group code on one line and its value on the next, and writes
 * tags back in the same two-line form. Reading checks only that the code is a whole number; what
 * the value may hold is left to the typed layer. Written tags gather in mText, which flush() sends
 * to the descriptor, and a write error stays in mError and stops later flushes.
 */
#include "dxf/tagstream.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "dxf/typedtags.h"

namespace dxf {

TagReader::TagReader(std::string_view text) : mText(text) {
  if (mText.substr(0, 3) == "\xEF\xBB\xBF") mPos = 3;  // a byte-order mark some editors add
}

// A last line without a line end still counts, and a line end closing the text opens no further
// line: "a\r\nb" gives "a", then "b", then false.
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

std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 60;
  // Up to 63 bytes are shown whole: cut to 60 with the dots added they would be no shorter.
  if (text.size() <= kShown + 3) return "\"" + std::string(text) + "\"";
  std::size_t cut = kShown;
  // Not inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(text.substr(0, cut)) + "...\"";
}

bool TagReader::next(RawTag& tag) {
  std::string_view codeLine, valueLine;
  // Taken before readLine() moves mLine on, so the tag and both errors name the code's line.
  const int codeLineNo = mLine;
  if (!readLine(codeLine)) return false;
  std::string_view digits = trimBlanks(codeLine);
  int code = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
  // The number must fill the line but for blanks: "10x" fails, while "-5" passes here and is
  // refused by parseTag().
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    throw FormatError(codeLineNo, "group code expected, found " + quoted(codeLine));
  if (!readLine(valueLine)) throw FormatError(codeLineNo, "file ends inside a group");
  tag.code = code;
  tag.value.assign(valueLine);
  tag.line = codeLineNo;
  return true;
}

void TagWriter::writeDouble(int code, double value) {
  writeCode(code);
  char buf[kNumberChars];
  mText.append(buf, formatDouble(value, buf));
  endLine();
}

void TagWriter::writeInteger(int code, long long value) {
  writeCode(code);
  char buf[24];
  mText.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
  endLine();
}

void TagWriter::writeHandle(int code, unsigned long long handle) {
  writeCode(code);
  char buf[16];
  mText.append(buf, formatHandle(handle, buf));
  endLine();
}

void TagWriter::writeText(int code, std::wstring_view text) {
  writeCode(code);
  appendEncoded(mText, text);
  endLine();
}

bool TagWriter::flush() {
  // Without a descriptor the text stays in mText and this succeeds.
  if (mFd < 0 || mError != 0) return mError == 0;
  for (size_t done = 0; done < mText.size();) {
    ssize_t n = ::write(mFd, mText.data() + done, mText.size() - done);
    // An interrupted call wrote nothing and is repeated; a short write only moves done forward,
    // and the loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      mError = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  mText.clear();
  return mError == 0;
}

}  // namespace dxf
