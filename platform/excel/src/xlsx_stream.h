#pragma once
// One pass over the XML of a part, element by element, without building a
// tree: what the large parts (worksheets) are read with. It refuses what the
// tree parser (pugixml, as parseXml sets it up) refuses: unclosed or
// mismatched tags, broken attributes, comments, processing instructions and
// CDATA sections without their ends, and a document type anywhere; and, like
// it, it takes what XML's stricter readers would not (several top-level
// elements, text beside the root, unknown entities left as they are).
#include <string>
#include <string_view>
#include <vector>

namespace excel::xlsx {

class XmlStream {
 public:
  struct Attribute {
    std::string_view name;
    std::string_view raw;  // between the quotes, entities not yet replaced
    bool plain;            // no entity or blank to convert
  };

  // The bytes must stay alive and unchanged, with a NUL after them (as a
  // std::string's data has), and hold no other NUL: see isPlainUtf8.
  explicit XmlStream(std::string_view bytes);

  // Moves to the next element inside the open one (or the next top-level
  // element), passing over text, comments and processing instructions.
  // False at the end of the open element, whose end tag it consumes (or at
  // the end of the document), or on a fault. After an element that is not
  // empty, the caller consumes it: by skip(), by text(), or by calling
  // next() until it returns false.
  bool next();
  std::string_view name() const { return name_; }
  // The local name, without a prefix: "c" of "x:c".
  std::string_view localName() const { return local_; }
  bool empty() const { return empty_; }
  const std::vector<Attribute>& attributes() const { return attributes_; }
  // An attribute by its local name; null when missing.
  const Attribute* attribute(std::string_view local) const;
  // An attribute's value, entities replaced and blanks made spaces; scratch
  // holds it when it needs a change.
  static std::string_view value(const Attribute& a, std::string& scratch);

  // Consumes the element just returned, whatever it holds.
  void skip();
  // Consumes the element just returned and gives its text as the tree
  // parser's text() does: its first text or CDATA child, entities replaced
  // and line ends made '\n'; scratch holds it when it needs a change.
  std::string_view text(std::string& scratch);

  // The usual body of a cell, "<v>text</v>" then the element's end tag, in
  // one step: true when it was that, the element then consumed and value
  // its text; false, with nothing consumed, for anything else.
  bool valueAndEnd(std::string_view& value);

  // Where the pass stands, for a reader that takes a well-known form of
  // markup itself, and moves the pass past what it took: whole elements only.
  const char* position() const { return p_; }
  const char* end() const { return end_; }
  void passTo(const char* at) { p_ = at; }

  bool failed() const { return error_ != nullptr; }
  // The fault and the byte it was found at.
  const char* error() const { return error_; }
  size_t errorOffset() const { return static_cast<size_t>(errorAt_ - begin_); }
  bool sawDoctype() const { return doctype_; }

 private:
  bool fail(const char* at, const char* what);
  // Passes over the markup at p_ ('<' then '?' or '!'); false on a fault.
  bool passMarkup();
  bool startTag();
  bool endTag();
  void appendText(std::string& out, const char* from, const char* to);

  const char* begin_;
  const char* p_;
  const char* end_;
  std::vector<std::string_view> open_;  // names of the open elements
  std::string_view name_, local_;
  bool empty_ = false;
  std::vector<Attribute> attributes_;
  const char* error_ = nullptr;
  const char* errorAt_ = nullptr;
  bool doctype_ = false;
};

// Whether a part can be streamed as it is: UTF-8 (with or without its byte
// order mark) and no NUL byte; others are converted by the tree parser first.
bool isPlainUtf8(std::string_view bytes);

}  // namespace excel::xlsx
