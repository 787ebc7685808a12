#include "xlsx_stream.h"

#include <cstdint>
#include <cstring>

namespace excel::xlsx {

namespace {

// The tree parser's classes of characters: names start with a letter, '_',
// ':' or any byte of a multi-byte character, and go on with digits, '-' and '.' too.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isNameStart(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}
bool isNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return isNameStart(c) || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

const char* skipSpaces(const char* s) {
  while (isSpace(*s)) ++s;
  return s;
}

const char* find(const char* from, const char* end, std::string_view what) {
  if (from >= end) return nullptr;
  const void* at = ::memmem(from, static_cast<size_t>(end - from), what.data(), what.size());
  return static_cast<const char*>(at);
}

void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The entity at s ('&'), replaced as the tree parser replaces it: the five
// of XML and character references; anything else stays as it is. Returns
// where the text goes on.
const char* replaceEntity(const char* s, const char* end, std::string& out) {
  auto is = [&](std::string_view name) {
    return static_cast<size_t>(end - s) > name.size() && std::memcmp(s + 1, name.data(), name.size()) == 0;
  };
  if (s + 1 < end && s[1] == '#') {
    const bool hex = s + 2 < end && s[2] == 'x';
    const char* d = s + (hex ? 3 : 2);
    uint32_t code = 0;
    const char* first = d;
    for (; d < end; ++d) {
      const char c = *d;
      if (c >= '0' && c <= '9') code = code * (hex ? 16 : 10) + static_cast<uint32_t>(c - '0');
      else if (hex && c >= 'a' && c <= 'f') code = code * 16 + static_cast<uint32_t>(c - 'a' + 10);
      else if (hex && c >= 'A' && c <= 'F') code = code * 16 + static_cast<uint32_t>(c - 'A' + 10);
      else break;
    }
    if (d == first || d >= end || *d != ';') {
      out += '&';
      return s + 1;
    }
    appendUtf8(out, code);
    return d + 1;
  }
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  for (const auto& [name, c] : kNamed) {
    if (!is(name)) continue;
    out += c;
    return s + 1 + name.size();
  }
  out += '&';
  return s + 1;
}

}  // namespace

bool isPlainUtf8(std::string_view bytes) {
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
    return false;  // UTF-16 or UTF-32
  if (std::memchr(bytes.data(), '\0', bytes.size())) return false;
  // A declaration naming Latin-1, which the tree parser converts.
  if (bytes.starts_with("<?xml")) {
    std::string declaration(bytes.substr(0, bytes.find("?>")));
    for (char& c : declaration) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (declaration.find("latin1") != std::string::npos || declaration.find("iso-8859-1") != std::string::npos)
      return false;
  }
  return true;
}

XmlStream::XmlStream(std::string_view bytes) : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {
  if (bytes.starts_with("\xEF\xBB\xBF")) p_ += 3;
  open_.reserve(16);
  attributes_.reserve(8);
}

bool XmlStream::fail(const char* at, const char* what) {
  if (!error_) {
    error_ = what;
    errorAt_ = at < end_ ? at : end_;
  }
  p_ = end_;
  return false;
}

const XmlStream::Attribute* XmlStream::attribute(std::string_view local) const {
  for (const Attribute& a : attributes_) {
    const size_t colon = a.name.find(':');
    if ((colon == std::string_view::npos ? a.name : a.name.substr(colon + 1)) == local) return &a;
  }
  return nullptr;
}

std::string_view XmlStream::value(const Attribute& a, std::string& scratch) {
  if (a.plain) return a.raw;
  scratch.clear();
  const char* s = a.raw.data();
  const char* end = s + a.raw.size();
  while (s < end) {
    const char c = *s;
    if (c == '&') {
      s = replaceEntity(s, end, scratch);
    } else if (c == '\r') {
      scratch += ' ';
      s += s + 1 < end && s[1] == '\n' ? 2 : 1;
    } else {
      scratch += c == '\n' || c == '\t' ? ' ' : c;
      ++s;
    }
  }
  return scratch;
}

void XmlStream::appendText(std::string& out, const char* from, const char* to) {
  while (from < to) {
    const char c = *from;
    if (c == '&') {
      from = replaceEntity(from, to, out);
    } else if (c == '\r') {
      out += '\n';
      from += from + 1 < to && from[1] == '\n' ? 2 : 1;
    } else {
      out += c;
      ++from;
    }
  }
}

bool XmlStream::passMarkup() {
  const char* s = p_;
  if (s[1] == '?') {
    const char* close = find(s + 2, end_, "?>");
    if (!close) return fail(s + 2, "Error parsing document declaration / processing instruction");
    p_ = close + 2;
    return true;
  }
  if (std::strncmp(s, "<!--", 4) == 0) {
    const char* close = find(s + 4, end_, "-->");
    if (!close) return fail(s + 4, "Error parsing comment");
    p_ = close + 3;
    return true;
  }
  if (std::strncmp(s, "<![CDATA[", 9) == 0) {
    const char* close = find(s + 9, end_, "]]>");
    if (!close) return fail(s + 9, "Error parsing CDATA section");
    p_ = close + 3;
    return true;
  }
  if (std::strncmp(s, "<!DOCTYPE", 9) == 0) {
    doctype_ = true;
    return fail(s, "Error parsing document type declaration");
  }
  return fail(s + 1, "Could not determine tag type");
}

bool XmlStream::startTag() {
  const char* s = p_ + 1;
  const char* start = s;
  while (isNameChar(*s)) ++s;
  name_ = std::string_view(start, static_cast<size_t>(s - start));
  const size_t colon = name_.find(':');
  local_ = colon == std::string_view::npos ? name_ : name_.substr(colon + 1);
  attributes_.clear();
  for (;;) {
    s = skipSpaces(s);
    if (isNameStart(*s)) {
      const char* attributeStart = s;
      while (isNameChar(*s)) ++s;
      const std::string_view attributeName(attributeStart, static_cast<size_t>(s - attributeStart));
      s = skipSpaces(s);
      if (*s != '=') return fail(s, "Error parsing element attribute");
      s = skipSpaces(s + 1);
      const char quote = *s;
      if (quote != '"' && quote != '\'') return fail(s, "Error parsing element attribute");
      const char* valueStart = ++s;
      bool plain = true;
      for (; *s != quote; ++s) {
        if (s >= end_) return fail(s, "Error parsing element attribute");
        if (*s == '&' || *s == '\t' || *s == '\n' || *s == '\r') plain = false;
      }
      attributes_.push_back({attributeName, std::string_view(valueStart, static_cast<size_t>(s - valueStart)), plain});
      ++s;
      if (isNameStart(*s)) return fail(s, "Error parsing element attribute");
    } else if (*s == '/') {
      if (s[1] != '>') return fail(s + 1, "Error parsing start element tag");
      empty_ = true;
      p_ = s + 2;
      return true;
    } else if (*s == '>') {
      empty_ = false;
      open_.push_back(name_);
      p_ = s + 1;
      return true;
    } else {
      return fail(s, "Error parsing start element tag");
    }
  }
}

bool XmlStream::endTag() {
  const char* s = p_ + 2;
  const char* start = s;
  while (isNameChar(*s)) ++s;
  if (open_.empty() || std::string_view(start, static_cast<size_t>(s - start)) != open_.back())
    return fail(s, "Start-end tags mismatch");
  s = skipSpaces(s);
  if (*s != '>') return fail(s, "Error parsing end element tag");
  open_.pop_back();
  p_ = s + 1;
  return true;
}

bool XmlStream::next() {
  for (;;) {
    const char* lt = static_cast<const char*>(std::memchr(p_, '<', static_cast<size_t>(end_ - p_)));
    if (!lt) {
      p_ = end_;
      return open_.empty() ? false : fail(end_, "Start-end tags mismatch");
    }
    p_ = lt;
    const char c = lt[1];
    if (c == '/') {
      endTag();
      return false;
    }
    if (c == '?' || c == '!') {
      if (!passMarkup()) return false;
      continue;
    }
    if (isNameStart(c)) return startTag();
    return fail(lt + 1, "Could not determine tag type");
  }
}

void XmlStream::skip() {
  if (empty_) return;
  const size_t depth = open_.size();
  while (!failed() && open_.size() >= depth) next();
}

std::string_view XmlStream::text(std::string& scratch) {
  if (empty_) return {};
  const size_t depth = open_.size();
  auto plainRun = [](const char* from, const char* to) {
    for (const char* c = from; c < to; ++c)
      if (*c == '&' || *c == '\r') return false;
    return true;
  };
  // The usual element: its text, then its end tag.
  const char* lt = static_cast<const char*>(std::memchr(p_, '<', static_cast<size_t>(end_ - p_)));
  if (lt && lt[1] == '/') {
    const char* from = p_;
    p_ = lt;
    if (!endTag()) return {};
    if (plainRun(from, lt)) return std::string_view(from, static_cast<size_t>(lt - from));
    scratch.clear();
    appendText(scratch, from, lt);
    return scratch;
  }
  // Anything else: the first text or CDATA child counts, other children are passed over.
  std::string_view result;
  bool have = false;
  int nodes = 0;
  while (!failed()) {
    lt = static_cast<const char*>(std::memchr(p_, '<', static_cast<size_t>(end_ - p_)));
    if (!lt) {
      fail(end_, "Start-end tags mismatch");
      break;
    }
    if (lt > p_) {
      bool blank = true;
      for (const char* c = p_; c < lt && blank; ++c) blank = isSpace(*c);
      // A run of blanks is text only when it is all the element holds before its end.
      if (!blank || (nodes == 0 && lt[1] == '/')) {
        ++nodes;
        if (!have) {
          have = true;
          scratch.clear();
          appendText(scratch, p_, lt);
          result = scratch;
        }
      }
    }
    p_ = lt;
    if (lt[1] == '/') {
      if (!endTag() || open_.size() < depth) break;
    } else if (std::strncmp(lt, "<![CDATA[", 9) == 0) {
      const char* close = find(lt + 9, end_, "]]>");
      if (!close) {
        fail(lt + 9, "Error parsing CDATA section");
        break;
      }
      ++nodes;
      if (!have) {
        have = true;
        scratch.assign(lt + 9, close);
        result = scratch;
      }
      p_ = close + 3;
    } else if (lt[1] == '?' || lt[1] == '!') {
      passMarkup();
    } else if (isNameStart(lt[1])) {
      if (!startTag()) break;
      ++nodes;
      skip();
    } else {
      fail(lt + 1, "Could not determine tag type");
    }
  }
  return failed() ? std::string_view() : result;
}

}  // namespace excel::xlsx
