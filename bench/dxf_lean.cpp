// A lean reference for the drawing round trip: the least physical work a DXF
// open and save has to do, with no database behind it. It reads the file,
// splits it into tags (group code and value lines), parses every number by
// its group code's type, and writes the tags back with the numbers formatted
// again (shortest form that reads back) into one buffer, saved as a drawing
// is saved: one write to a temporary file beside the target, flushed to the
// disk, renamed over the target.
//
//   dxf_lean IN OUT
//
// compare_drawing.py times it as it times drawing_roundtrip: the whole process.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Kind : unsigned char { kText, kReal, kInteger };

// The value types of DXF group codes, as far as a round trip needs them.
Kind kindOf(int c) {
  if ((c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) || (c >= 460 && c <= 469) ||
      (c >= 1010 && c <= 1059))
    return Kind::kReal;
  if ((c >= 60 && c <= 99) || (c >= 160 && c <= 179) || (c >= 270 && c <= 299) || (c >= 370 && c <= 389) ||
      (c >= 400 && c <= 409) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459) || (c >= 1060 && c <= 1071))
    return Kind::kInteger;
  return Kind::kText;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// 24 bytes: the value's place in the text and, for numbers, the value.
struct Tag {
  unsigned offset, size;
  short code;
  Kind kind;
  union {
    double real;
    long long integer;
  };
};

bool readAll(const char* path, std::string& out) {
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat st {};
  ::fstat(fd, &st);
  out.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(done);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dxf_lean IN OUT\n");
    return 2;
  }
  std::string text;
  if (!readAll(argv[1], text)) return 1;

  size_t lines = 0;
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p)));
       ++p)
    ++lines;
  std::vector<Tag> tags;
  tags.reserve(lines / 2 + 1);
  size_t pos = 0;
  auto line = [&](std::string_view& l) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    l = std::string_view(text).substr(pos, end - pos);
    pos = end + 1;
    return true;
  };
  std::string_view codeLine, valueLine;
  while (line(codeLine) && line(valueLine)) {
    Tag t{};
    std::string_view digits = trim(codeLine);
    if (std::from_chars(digits.data(), digits.data() + digits.size(), t.code).ec != std::errc()) return 1;
    t.kind = kindOf(t.code);
    if (!valueLine.empty() && valueLine.back() == '\r') valueLine.remove_suffix(1);
    t.offset = static_cast<unsigned>(valueLine.data() - text.data());
    t.size = static_cast<unsigned>(valueLine.size());
    std::string_view v = trim(valueLine);
    if (t.kind == Kind::kReal && std::from_chars(v.data(), v.data() + v.size(), t.real).ec != std::errc()) return 1;
    if (t.kind == Kind::kInteger && std::from_chars(v.data(), v.data() + v.size(), t.integer).ec != std::errc())
      return 1;
    tags.push_back(t);
  }

  std::string out;
  out.reserve(text.size() + text.size() / 8);
  char buf[64];
  for (const Tag& t : tags) {
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, t.code);
    const size_t n = static_cast<size_t>(end - buf);
    if (n < 3) out.append(3 - n, ' ');
    out.append(buf, n);
    out.push_back('\n');
    if (t.kind == Kind::kReal) {
      out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, t.real).ptr - buf));
    } else if (t.kind == Kind::kInteger) {
      out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, t.integer).ptr - buf));
    } else {
      out.append(text, t.offset, t.size);
    }
    out.push_back('\n');
  }
  const std::string temp = std::string(argv[2]) + ".lean";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 1;
  for (size_t done = 0; done < out.size();) {
    ssize_t n = ::write(fd, out.data() + done, out.size() - done);
    if (n <= 0) return 1;
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) return 1;
  return ::rename(temp.c_str(), argv[2]) == 0 ? 0 : 1;
}
