#include "dxf/structure.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace dxf {

namespace {

// The text split into tags up to EOF; comments (999) are left out.
void split(FileText& file, size_t& typeLines) {
  const std::string& text = file.text;
  if (text.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::runtime_error("file too large: a drawing file holds at most 4 GiB");
  const char* const data = text.data();
  const char* const end = data + text.size();
  const char* p = data;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) p += 3;  // a byte-order mark some editors add
  int line = 1;
  // The next line, without its end (LF or CRLF); false at the end of the text.
  auto nextLine = [&](std::string_view& l) {
    if (p >= end) return false;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* stop = nl ? nl : end;
    l = std::string_view(p, static_cast<size_t>(stop - p));
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    p = nl ? nl + 1 : end;
    ++line;
    return true;
  };
  // Each tag takes at least four bytes; reserved address space costs nothing until used.
  file.tags.reserve(text.size() / 4 + 1);
  std::string_view codeLine, valueLine;
  while (nextLine(codeLine)) {
    const int codeLineNo = line - 1;
    std::string_view digits = trimBlanks(codeLine);
    int code = 0;
    // Codes have at most four digits: read at once; anything else goes the long way, for its message.
    if (!digits.empty() && digits.size() <= 4 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      for (char c : digits) code = code * 10 + (c - '0');
    } else {
      auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
      if (digits.empty() || ec != std::errc() || stop != digits.data() + digits.size())
        throw FormatError(codeLineNo, "group code expected, found " + quoted(codeLine));
    }
    if (!nextLine(valueLine)) throw FormatError(codeLineNo, "file ends inside a group");
    // A value kept as read would lose such a carriage return to the line end when written.
    if (!valueLine.empty() && valueLine.back() == '\r')
      throw FormatError(codeLineNo + 1, "carriage return at the end of a value");
    if (code == 999) continue;  // comments
    if (code < 0 || code > 1071) throw FormatError(codeLineNo, "unknown group code " + std::to_string(code));
    Tag& tag = file.tags.emplace_back();
    tag.offset = static_cast<std::uint32_t>(valueLine.data() - data);
    parseValue(code, valueLine, codeLineNo + 1, tag);
    if (code == 0) {
      ++typeLines;
      if (trimBlanks(valueLine) == "EOF") return;
    }
  }
  throw FormatError(line, "file ends without EOF");
}

}  // namespace

Structure readStructure(std::string text) {
  Structure s;
  s.file = std::make_shared<FileText>();
  FileText& file = *s.file;
  file.text = std::move(text);
  split(file, s.typeLines);
  const Tag* t = file.tags.data();
  auto word = [&](const Tag& tag) { return trimBlanks(file.value(tag)); };
  for (;;) {
    if (t->code == 0 && word(*t) == "EOF") return s;
    if (t->code != 0 || word(*t) != "SECTION")
      throw FormatError(file.lineOf(*t), "SECTION expected, found " + quoted(t->code == 0 ? word(*t) : file.value(*t)));
    const Tag& nameTag = t[1];
    if (nameTag.code != 2) throw FormatError(file.lineOf(nameTag), "section name expected");
    // A name is written back as text, which cannot carry a control character as read.
    if (std::string_view n = word(nameTag);
        std::any_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
      throw FormatError(file.valueLineOf(nameTag), "control character in section name");
    Section section{std::string(word(nameTag)), t + 2, t + 2};
    for (const Tag* e = section.first;; ++e) {
      if (e->code != 0) continue;
      std::string_view w = word(*e);
      if (w == "ENDSEC") {
        section.last = e;
        break;
      }
      if (w == "SECTION" || w == "EOF")
        throw FormatError(file.lineOf(*e), "section " + section.name + " ends without ENDSEC");
    }
    t = section.last + 1;
    s.sections.push_back(std::move(section));
  }
}

void noTypeLine(const FileText& file, const Tag& tag, const char* section) {
  throw FormatError(file.lineOf(tag), std::string("group code 0 expected in section ") + section + ", found " +
                                          std::to_string(tag.code));
}

std::vector<ObjectTags> objectsOf(const FileText& file, const Tag* first, const Tag* last, const char* section) {
  std::vector<ObjectTags> out;
  forEachObject(file, first, last, section, [&](const ObjectTags& tags) { out.push_back(tags); });
  return out;
}

}  // namespace dxf
