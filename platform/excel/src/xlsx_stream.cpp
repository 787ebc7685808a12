/*
 * Reads XML in one forward pass over a byte buffer, without building a tree. A cursor moves from
 * one '<' to the next: a start tag leaves its name and attributes as views into the buffer and
 * goes on a stack of open elements, and an end tag must match the top of that stack. After a start
 * tag the caller walks the children, takes the text, or skips the element, and each way works from
 * that same cursor and stack. The first error is kept and sends the cursor to the end, so later
 * calls find nothing more. The buffer must outlive the views, and a zero byte must be readable
 * right after it, because many scans stop there rather than compare with the end.
 */
#include "xlsx_stream.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace excel::xlsx {

namespace {

// The tree parser's classes of characters: names start with a letter, '_',
// ':' or any byte of a multi-byte character, and go on with digits, '-' and
// '.' too. Looked up in a table: this runs for every byte of every tag.
enum : uint8_t { kSpace = 1, kNameStart = 2, kNameChar = 4, kInValue = 8 };
constexpr auto kClasses = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
    t[static_cast<size_t>(c)] = static_cast<uint8_t>((c == ' ' || c == '\t' || c == '\n' || c == '\r' ? kSpace : 0) |
                                                     (start ? kNameStart : 0) | (name ? kNameChar : 0) |
                                                     (c == '&' || c == '\t' || c == '\n' || c == '\r' || c == 0 ? kInValue : 0));
  }
  return t;
}();
// The cast matters where char is signed: a byte from 0x80 up would otherwise become a negative
// index.
inline bool isSpace(char c) { return kClasses[static_cast<unsigned char>(c)] & kSpace; }
inline bool isNameStart(char c) { return kClasses[static_cast<unsigned char>(c)] & kNameStart; }
inline bool isNameChar(char c) { return kClasses[static_cast<unsigned char>(c)] & kNameChar; }

// The next '<' from p: looked for by hand over the few bytes between most
// tags, by memchr past them.
inline const char* nextTag(const char* p, const char* end) {
  for (int i = 0; i < 16 && p < end; ++i, ++p)
    if (*p == '<') return p;
  return p < end ? static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))) : nullptr;
}

// Has no end to compare with: the zero byte behind the buffer is no space and stops it.
const char* skipSpaces(const char* s) {
  while (isSpace(*s)) ++s;
  return s;
}

const char* find(const char* from, const char* end, std::string_view what) {
  if (from >= end) return nullptr;
  const void* at = ::memmem(from, static_cast<size_t>(end - from), what.data(), what.size());
  return static_cast<const char*>(at);
}

// Writes one code point as one to four bytes, six bits in each byte after the first. 0x20AC takes
// three: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, that is E2 82 AC.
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
    // Strictly greater, because the '&' at s is not part of name: "&lt;" needs 4 bytes for a name
    // of 3.
    return static_cast<size_t>(end - s) > name.size() && std::memcmp(s + 1, name.data(), name.size()) == 0;
  };
  if (s + 1 < end && s[1] == '#') {
    // Only a small 'x' marks hex. "&#x41;" gives 4 * 16 + 1 = 65, 'A', while "&#X41;" has no digit
    // where one is expected and stays as written.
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
    // Without a digit or the closing ';' only the '&' is written, and the caller copies the rest
    // as ordinary characters.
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

// Tells whether XmlStream can read the bytes as they are. The answer is false for other encodings,
// which need another way of reading.
bool isPlainUtf8(std::string_view bytes) {
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
    return false;  // UTF-16 or UTF-32
  // UTF-16 without a byte order mark shows itself by the zero bytes of its ASCII characters.
  // Refusing them also leaves the one behind the buffer as the only zero the scans can meet.
  if (std::memchr(bytes.data(), '\0', bytes.size())) return false;
  // A declaration naming Latin-1, which the tree parser converts.
  if (bytes.starts_with("<?xml")) {
    std::string declaration(bytes.substr(0, bytes.find("?>")));
    // Encoding names may be in either case, so the copy of the declaration is lowered before the
    // search.
    for (char& c : declaration) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (declaration.find("latin1") != std::string::npos || declaration.find("iso-8859-1") != std::string::npos)
      return false;
  }
  return true;
}

XmlStream::XmlStream(std::string_view bytes) : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {
  // The byte order mark is stepped over by p_ only; begin_ stays at the first byte.
  if (bytes.starts_with("\xEF\xBB\xBF")) p_ += 3;
  open_.reserve(16);
  attributes_.reserve(8);
}

// Keeps the first error, since later ones merely follow from it. Returns false so that callers can
// return its result directly.
bool XmlStream::fail(const char* at, const char* what) {
  if (!error_) {
    error_ = what;
    errorAt_ = at < end_ ? at : end_;
  }
  p_ = end_;
  return false;
}

// Compares without the prefix, so "id" also finds "r:id"; the first match wins. The pointer holds
// until the next start tag is read, which clears the list.
const XmlStream::Attribute* XmlStream::attribute(std::string_view local) const {
  for (const Attribute& a : attributes_) {
    const size_t colon = a.name.find(':');
    if ((colon == std::string_view::npos ? a.name : a.name.substr(colon + 1)) == local) return &a;
  }
  return nullptr;
}

// Returns the raw bytes when nothing in them needs replacing, otherwise a view of scratch, which
// holds until scratch changes. Tabs and line breaks become spaces, and "\r\n" becomes a single
// one.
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

// Text keeps its line breaks, unlike attribute values: "\r\n" and a lone '\r' both become '\n'.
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

// Passes what is neither a start nor an end tag, with p_ at its '<'. Each kind is searched for its
// own closing mark, so a '<' inside a comment or CDATA is never taken for a tag.
bool XmlStream::passMarkup() {
  const char* s = p_;
  if (s[1] == '?') {
    const char* close = find(s + 2, end_, "?>");
    if (!close) return fail(s + 2, "Error parsing document declaration / processing instruction");
    p_ = close + 2;
    return true;
  }
  if (std::strncmp(s, "<!--", 4) == 0) {
    // The search starts after the opening dashes, so "<!-->" does not close itself.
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
    // The flag is set besides the error, which sets a document type apart from malformed markup.
    doctype_ = true;
    return fail(s, "Error parsing document type declaration");
  }
  return fail(s + 1, "Could not determine tag type");
}

// Needs p_ at a '<' followed by a name start, which the callers check. For "<x:c r="A1">" name_ is
// "x:c" and local_ is "c".
bool XmlStream::startTag() {
  const char* s = p_ + 1;
  const char* start = s;
  const char* local = s;
  for (; isNameChar(*s); ++s)
    if (*s == ':') local = s + 1;
  name_ = std::string_view(start, static_cast<size_t>(s - start));
  local_ = std::string_view(local, static_cast<size_t>(s - local));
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
        // Most bytes cost one table lookup. The end is tested only at the marked ones, which is
        // enough because the zero byte at end_ is marked.
        if (!(kClasses[static_cast<unsigned char>(*s)] & kInValue)) continue;
        if (s >= end_) return fail(s, "Error parsing element attribute");
        plain = false;
      }
      attributes_.push_back({attributeName, std::string_view(valueStart, static_cast<size_t>(s - valueStart)), plain});
      ++s;
      // Attributes need a space between them: a="1"b="2" is an error.
      if (isNameStart(*s)) return fail(s, "Error parsing element attribute");
    } else if (*s == '/') {
      if (s[1] != '>') return fail(s + 1, "Error parsing start element tag");
      // An empty element is not put on open_ and no end tag will follow, so empty_ is what tells
      // callers not to wait for one.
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
  const size_t length = static_cast<size_t>(s - start);
  // Compares the full name with its prefix, because open_ holds name_ and not local_.
  if (open_.empty() || open_.back().size() != length || std::memcmp(start, open_.back().data(), length) != 0)
    return fail(s, "Start-end tags mismatch");
  s = skipSpaces(s);
  if (*s != '>') return fail(s, "Error parsing end element tag");
  open_.pop_back();
  p_ = s + 1;
  return true;
}

// A short cut for an element that holds a lone <v>. With p_ at "<v>42</v></c>" inside c, value
// becomes "42" and p_ lands behind "</c>". On false nothing has moved, so the caller can still
// read the element the general way.
bool XmlStream::valueAndEnd(std::string_view& value) {
  const char* s = p_;
  if (empty_ || end_ - s < 3 || s[0] != '<' || s[1] != 'v' || s[2] != '>') return false;
  const char* text = s + 3;
  const char* q = text;
  // A '&' or '\r' would need replacing, and value is a bare view into the buffer with no scratch
  // to hold the result.
  for (; q < end_ && *q != '<'; ++q)
    if (*q == '&' || *q == '\r') return false;
  if (end_ - q < 4 || std::memcmp(q, "</v>", 4) != 0) return false;
  const std::string_view name = open_.back();
  const char* e = q + 4;
  if (static_cast<size_t>(end_ - e) < name.size() + 3 || e[0] != '<' || e[1] != '/' ||
      std::memcmp(e + 2, name.data(), name.size()) != 0 || e[2 + name.size()] != '>')
    return false;
  value = std::string_view(text, static_cast<size_t>(q - text));
  open_.pop_back();
  p_ = e + 3 + name.size();
  return true;
}

// Returns true at a start tag. False means an end tag was passed, the input ended or an error
// occurred, so a loop on next() visits the children of one element, provided each child is
// consumed through its own end.
bool XmlStream::next() {
  for (;;) {
    const char* lt = nextTag(p_, end_);
    if (!lt) {
      p_ = end_;
      // Running out of input is a proper end only when no element is still open.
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

// Call it right after the start tag, while empty_ still speaks of that element.
void XmlStream::skip() {
  if (empty_) return;
  // next() also returns false at the end tags of inner elements, so the depth of open_ decides
  // when to stop, not its result.
  const size_t depth = open_.size();
  while (!failed() && open_.size() >= depth) next();
}

// Takes the element through its end tag. The view points into the buffer or into scratch, so it
// must be used before scratch is filled again.
std::string_view XmlStream::text(std::string& scratch) {
  if (empty_) return {};
  const size_t depth = open_.size();
  auto plainRun = [](const char* from, const char* to) {
    for (const char* c = from; c < to; ++c)
      if (*c == '&' || *c == '\r') return false;
    return true;
  };
  // The usual element: its text, then its end tag.
  const char* lt = nextTag(p_, end_);
  if (lt && lt[1] == '/') {
    const char* from = p_;
    // endTag() reads from p_, so the start of the text is saved first.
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
  // Comments and processing instructions do not count as nodes: in "<t><!--x-->  </t>" the two
  // spaces are still the text.
  int nodes = 0;
  while (!failed()) {
    lt = nextTag(p_, end_);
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
        // Later runs are passed over, not joined: "a<!--x-->b" gives "a".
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
      // Children are consumed whole further down, so an end tag met here closes the element
      // itself.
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
        // CDATA is copied as it stands: "&lt;" in it remains four characters.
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
  // After an error no partial text is returned.
  return failed() ? std::string_view() : result;
}

}  // namespace excel::xlsx
