#pragma once
// The first half of reading a drawing: the structure of the file. The text is
// split into tags (each value checked against its code's type, numbers and
// handles parsed, once), then into sections, and a section into its objects
// (a type line and the tags up to the next one). Nothing is made here: the
// second half, the reader's binding, makes the objects and their references.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/typedtags.h"

namespace dxf {

// One object's tags in a file: its type line and the tags after it.
struct ObjectTags {
  std::string_view type;  // the type line's value without blanks
  const FileText* file = nullptr;
  const Tag* head = nullptr;  // the type line's tag (group 0)
  const Tag* first = nullptr;
  const Tag* last = nullptr;
  int line() const { return file->lineOf(*head); }
};

struct Section {
  std::string name;
  const Tag* first = nullptr;  // after the name
  const Tag* last = nullptr;   // the ENDSEC
};

struct Structure {
  std::shared_ptr<FileText> file;
  std::vector<Section> sections;  // in file order
  size_t typeLines = 0;           // group 0 tags: more than the file has objects
};

// Splits the text into tags and sections. Throws FormatError naming the line.
Structure readStructure(std::string text);
// The objects among a section's tags; `section` names it in messages.
std::vector<ObjectTags> objectsOf(const FileText& file, const Tag* first, const Tag* last, const char* section);
// The same one at a time, for sections read in one pass (no list of them is made).
template <class Fn>
void forEachObject(const FileText& file, const Tag* first, const Tag* last, const char* section, Fn take);

// ---- inline ----------------------------------------------------------------------

[[noreturn]] void noTypeLine(const FileText& file, const Tag& tag, const char* section);

template <class Fn>
void forEachObject(const FileText& file, const Tag* first, const Tag* last, const char* section, Fn take) {
  if (first != last && first->code != 0) noTypeLine(file, *first, section);
  for (const Tag* t = first; t != last;) {
    const Tag* end = t + 1;
    while (end != last && end->code != 0) ++end;
    take(ObjectTags{trimBlanks(file.value(*t)), &file, t, t + 1, end});
    t = end;
  }
}

}  // namespace dxf
