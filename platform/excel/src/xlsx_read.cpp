// Reading workbook files: the package's relationships lead from the workbook
// part to its sheets, styles and shared strings; every part is checked as it
// is read, and the first fault refuses the file.
#include <oleauto.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "excel/numfmt.h"
#include "excel/xlsx.h"
#include "cell_store.h"
#include "formula_refs.h"
#include "read_refusal.h"
#include "sim/win32.h"
#include "xlsx_package.h"
#include "xlsx_stream.h"
#include "xlsx_text.h"

namespace excel {

namespace {

using namespace xlsx;
using sim::win32::fromUtf8;

// A plain cell reference as sheets write them ("B12", letters then digits),
// read in place: the common case of every cell, kept off the general parser.
bool plainCellRef(std::string_view ref, int& row, int& column) {
  const char* text = ref.data();
  const char* end = text + ref.size();
  // The lengths are checked as the runs are read: a long run would overflow.
  int c = 0, r = 0, letters = 0, digits = 0;
  for (; text < end && *text >= 'A' && *text <= 'Z'; ++text)
    if (++letters > 3) return false;
    else c = c * 26 + (*text - 'A' + 1);
  for (; text < end && *text >= '0' && *text <= '9'; ++text)
    if (++digits > 7) return false;
    else r = r * 10 + (*text - '0');
  if (text != end || letters == 0 || digits == 0 || r < 1 || r > kMaxRow || c > kMaxColumn) return false;
  row = r;
  column = c;
  return true;
}

// Style and string indices: a few digits read in place, anything else by the full parser.
inline std::optional<long> smallNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return parseInteger(text);
  long value = 0;
  for (char c : text) {
    if (static_cast<unsigned>(c - '0') >= 10) return parseInteger(text);
    value = value * 10 + (c - '0');
  }
  return value;
}

// Days from 1899-12-30 to 1904-01-01, the first day of the 1904 date system.
constexpr double k1904Offset = 1462;

// A column width as a file gives it: a number not below zero. An infinite
// one (this program saved a width past the widest so, once) is the widest;
// the sheet keeps widths within the widest.
std::optional<double> widthOf(const char* text) {
  if (std::optional<double> width = parseNumber(text)) return *width >= 0 ? width : std::nullopt;
  std::string_view s(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
  if (result.ec == std::errc() && result.ptr == s.data() + s.size() && std::isinf(value) && value > 0) return value;
  return std::nullopt;
}

bool isTrue(pugi::xml_attribute a) {
  std::string_view v = a.value();
  return v == "1" || v == "true";
}

// Where a sheet's part keeps a worksheet; other kinds of sheet are passed over.
struct SheetEntry {
  std::wstring name;
  SheetState state = SheetState::kVisible;
  std::string part;  // empty for a chart sheet or another kind
  Sheet* sheet = nullptr;
};

// The master of a shared formula: the cells that share it hold its text moved by their offset.
struct SharedFormula {
  int row = 0;
  int column = 0;
  std::wstring text;
};

// A cell element's attributes and children, as one pass over it finds them:
// views into the part or into the scratch texts, valid until the next cell.
struct CellXml {
  std::string_view ref, style, type;
  bool hasRef = false, hasStyle = false;
  bool hasF = false, hasV = false, hasIs = false;
  std::string_view v;
  std::string_view f, fType, fShared;
  std::string is;  // the inline string's text, as the file spells it
};

// Scratch texts reused from cell to cell, so that a cell costs no allocation.
struct CellScratch {
  std::string ref, style, type, v, f, fType, fShared, t;
};

class Reader {
 public:
  Reader(const std::string& hostPath, const ReadLimits& limits) : path_(hostPath), limits_(limits) {}

  ReadResult run() {
    ReadResult result;
    result.workbook = std::make_unique<Workbook>();
    workbook_ = result.workbook.get();
    texts_ = &CellsLoader::store(*workbook_);
    if (!read()) {
      result.workbook.reset();
      result.reason = error_;
      result.error = L"Cannot read the workbook '" + fromUtf8(path_) + L"': " + error_;
    } else {
      workbook_->setPath(path_);
    }
    return result;
  }

 private:
  bool fail(std::wstring what) {
    error_ = std::move(what);
    return false;
  }

  bool load(const std::string& part, pugi::xml_document& doc) {
    std::optional<std::string> bytes = package_->read(part, error_);
    return bytes && parseXml(part, *bytes, doc, error_);
  }

  // The root element, which must be the one the part's kind has.
  bool root(const pugi::xml_document& doc, const std::string& part, std::string_view name, pugi::xml_node& out) {
    out = doc.document_element();
    if (localName(out.name()) == name) return true;
    return fail(fromUtf8(part) + L" is not a " + fromUtf8(name) + L" part (its root element is <" +
                fromUtf8(out.name()) + L">)");
  }

  bool read() {
    package_ = Package::open(path_, limits_, error_);
    if (!package_) return false;
    Relationships packageRels;
    if (!readRelationships(*package_, "", packageRels, error_)) return false;
    std::string workbookPart;
    for (const auto& [id, rel] : packageRels)
      if (rel.type == "officeDocument") workbookPart = rel.target;
    if (workbookPart.empty()) workbookPart = "xl/workbook.xml";
    if (!package_->has(workbookPart))
      return fail(L"the zip archive has no workbook part (" + fromUtf8(workbookPart) +
                  L"), so it is not an .xlsx workbook");

    pugi::xml_document doc;
    pugi::xml_node book;
    if (!load(workbookPart, doc) || !root(doc, workbookPart, "workbook", book)) return false;
    Relationships rels;
    if (!readRelationships(*package_, workbookPart, rels, error_)) return false;
    workbook_->setDate1904(isTrue(attribute(child(book, "workbookPr"), "date1904")));
    for (const auto& [id, rel] : rels) {
      if (rel.type == "styles" && !readStyles(rel.target)) return false;
      if (rel.type == "sharedStrings" && !readSharedStrings(rel.target)) return false;
    }

    std::vector<SheetEntry> entries;
    for (pugi::xml_node s : child(book, "sheets").children()) {
      if (localName(s.name()) != "sheet") continue;
      SheetEntry entry;
      entry.name = decodeText(attribute(s, "name").value());
      std::string_view state = attribute(s, "state").value();
      entry.state = state == "hidden"       ? SheetState::kHidden
                    : state == "veryHidden" ? SheetState::kVeryHidden
                                            : SheetState::kVisible;
      const std::string id = prefixedAttribute(s, "id").value();
      auto rel = rels.find(id);
      if (rel == rels.end())
        return fail(L"the sheet '" + entry.name + L"' has no part (" + fromUtf8(workbookPart) +
                    L" names relationship '" + fromUtf8(id) + L"', which is not there)");
      if (rel->second.type == "worksheet") entry.part = rel->second.target;
      entries.push_back(std::move(entry));
    }
    for (SheetEntry& entry : entries) {
      if (entry.part.empty()) continue;
      entry.sheet = workbook_->addSheet(entry.name);
      if (!entry.sheet)
        return fail(workbook_->findSheet(entry.name) ? L"two sheets are named '" + entry.name + L"'"
                                                     : L"'" + entry.name + L"' is not a valid sheet name");
      entry.sheet->setState(entry.state);
      if (!package_->has(entry.part))
        return fail(L"the part of sheet '" + entry.name + L"', " + fromUtf8(entry.part) + L", is missing");
      if (!readSheet(entry.part, *entry.sheet)) return false;
    }
    if (workbook_->sheetCount() == 0) return fail(L"it has no worksheet");
    // A workbook always shows a sheet: the program repairs a file whose
    // worksheets are all hidden by showing the first, and so it can be saved.
    bool anyVisible = false;
    for (size_t i = 0; i < workbook_->sheetCount(); ++i)
      anyVisible = anyVisible || workbook_->sheet(i).state() == SheetState::kVisible;
    if (!anyVisible) workbook_->sheet(0).setState(SheetState::kVisible);
    return readNames(book, entries);
  }

  bool readNames(pugi::xml_node book, const std::vector<SheetEntry>& entries) {
    for (pugi::xml_node n : child(book, "definedNames").children()) {
      if (localName(n.name()) != "definedName") continue;
      DefinedName name;
      name.name = decodeText(attribute(n, "name").value());
      name.refersTo = decodeText(n.text().get());
      name.hidden = isTrue(attribute(n, "hidden"));
      if (pugi::xml_attribute local = attribute(n, "localSheetId")) {
        std::optional<long> index = parseInteger(local.value());
        if (!index || *index < 0 || static_cast<size_t>(*index) >= entries.size())
          return fail(L"the name '" + name.name + L"' is local to sheet number " + fromUtf8(local.value()) +
                      L", which the workbook does not have");
        const SheetEntry& entry = entries[static_cast<size_t>(*index)];
        if (!entry.sheet) continue;  // local to a chart sheet
        name.scope = entry.name;
      }
      workbook_->names().push_back(std::move(name));
    }
    return true;
  }

  bool readStyles(const std::string& part) {
    pugi::xml_document doc;
    pugi::xml_node styles;
    if (!load(part, doc) || !root(doc, part, "styleSheet", styles)) return false;
    std::unordered_map<long, std::wstring> custom;
    for (pugi::xml_node f : child(styles, "numFmts").children()) {
      if (localName(f.name()) != "numFmt") continue;
      std::optional<long> id = parseInteger(attribute(f, "numFmtId").value());
      if (!id) return fail(fromUtf8(part) + L": a number format has no valid numFmtId");
      custom[*id] = decodeText(attribute(f, "formatCode").value());
    }
    for (pugi::xml_node xf : child(styles, "cellXfs").children()) {
      if (localName(xf.name()) != "xf") continue;
      const long id = parseInteger(attribute(xf, "numFmtId").value()).value_or(0);
      auto it = custom.find(id);
      const NumberFormat format(it != custom.end() ? it->second : builtinFormatCode(static_cast<int>(id)));
      formats_.push_back(texts_->formatIndex(format));
    }
    stylesPart_ = part;
    return true;
  }

  // A string item's text as the file spells it: plain, or the runs of a rich
  // text (phonetic runs are not part of it).
  static void itemText(pugi::xml_node item, std::string& text) {
    for (pugi::xml_node c : item.children()) {
      std::string_view name = localName(c.name());
      if (name == "t") {
        text += c.text().get();
      } else if (name == "r") {
        text += child(c, "t").text().get();
      }
    }
  }

  bool readSharedStrings(const std::string& part) {
    pugi::xml_document doc;
    pugi::xml_node sst;
    if (!load(part, doc) || !root(doc, part, "sst", sst)) return false;
    std::string text;
    for (pugi::xml_node si : sst.children()) {
      if (localName(si.name()) != "si") continue;
      text.clear();
      itemText(si, text);
      const uint64_t index = texts_->addText(text);
      strings_.push_back(index);
    }
    stringsPart_ = part;
    return true;
  }

  // A worksheet is read in one pass over its XML, without a tree. A fault of
  // the XML is reported as the whole part's parse reports it, even when the
  // pass met another fault first, as a reader of the whole part would.
  bool readSheet(const std::string& part, Sheet& sheet) {
    std::optional<std::string> bytes = package_->read(part, error_);
    if (!bytes) return false;
    if (!isPlainUtf8(*bytes)) {
      // Another encoding (or a stray NUL): the tree parser converts it, or says what is wrong.
      pugi::xml_document doc;
      if (!parseXml(part, *bytes, doc, error_)) return false;
      StringWriter utf8;
      doc.save(utf8, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
      *bytes = std::move(utf8.text);
    }
    XmlStream xml(*bytes);
    if (streamSheet(xml, part, sheet)) return true;
    pugi::xml_document doc;
    std::wstring xmlError;
    if (!parseXml(part, *bytes, doc, xmlError)) {
      error_ = xmlError;
    } else if (xml.failed()) {
      // What the tree parser takes and the pass does not: said in the same form.
      error_ = fromUtf8(part) + L" is not well-formed XML" + place(*bytes, xml.errorOffset()) + L": " +
               fromUtf8(xml.error());
    }
    return false;
  }

  struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  };

  static std::wstring place(const std::string& bytes, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return L" (line " + std::to_wstring(line) + L", column " + std::to_wstring(column) + L")";
  }

  bool streamSheet(XmlStream& xml, const std::string& part, Sheet& sheet) {
    if (!xml.next()) return xml.failed() ? false : fail(fromUtf8(part) + L" has no root element");
    if (xml.localName() != "worksheet")
      return fail(fromUtf8(part) + L" is not a worksheet part (its root element is <" +
                  fromUtf8(xml.name()) + L">)");
    const std::wstring where = fromUtf8(part);
    bool format = false, cols = false, data = false, protection = false;
    std::string scratch;
    if (!xml.empty()) {
      while (xml.next()) {
        const std::string_view name = xml.localName();
        if (name == "sheetFormatPr" && !format) {
          format = true;
          if (!readFormat(xml, where, sheet)) return false;
        } else if (name == "cols" && !cols) {
          cols = true;
          if (!readColumns(xml, where, sheet)) return false;
          continue;
        } else if (name == "sheetData" && !data) {
          data = true;
          if (!readRows(xml, where, sheet)) return false;
          continue;
        } else if (name == "sheetProtection" && !protection) {
          protection = true;
          const XmlStream::Attribute* on = xml.attribute("sheet");
          sheet.setProtected(on && isOn(XmlStream::value(*on, scratch)));
        }
        xml.skip();
      }
    }
    // What follows the root is checked too, as a parse of the whole part does.
    while (!xml.failed() && xml.next()) xml.skip();
    return !xml.failed();
  }

  static bool isOn(std::string_view v) { return v == "1" || v == "true"; }

  bool readFormat(XmlStream& xml, const std::wstring& where, Sheet& sheet) {
    std::string scratch;
    if (const XmlStream::Attribute* w = xml.attribute("defaultColWidth")) {
      const std::string text(XmlStream::value(*w, scratch));
      std::optional<double> width = widthOf(text.c_str());
      if (!width) return fail(where + L": the default column width '" + fromUtf8(text) + L"' is not a width");
      sheet.setDefaultColumnWidth(widthInCharacters(*width));
    } else if (const XmlStream::Attribute* base = xml.attribute("baseColWidth")) {
      const std::string text(XmlStream::value(*base, scratch));
      std::optional<long> chars = parseInteger(text);
      if (!chars || *chars < 0 || *chars > 255)
        return fail(where + L": the base column width '" + fromUtf8(text) + L"' is not a width");
      sheet.setDefaultColumnWidth(widthFromBase(static_cast<int>(*chars)));
    }
    return true;
  }

  bool readColumns(XmlStream& xml, const std::wstring& where, Sheet& sheet) {
    if (xml.empty()) return true;
    std::string scratch;
    while (xml.next()) {
      if (xml.localName() != "col") {
        xml.skip();
        continue;
      }
      auto text = [&](const char* local) {
        const XmlStream::Attribute* a = xml.attribute(local);
        return a ? std::string(XmlStream::value(*a, scratch)) : std::string();
      };
      const std::string min = text("min"), max = text("max");
      std::optional<long> first = parseInteger(min);
      std::optional<long> last = parseInteger(max);
      if (!first || !last || *first < 1 || *last < *first || *last > kMaxColumn)
        return fail(where + L": a column width is given for columns " + fromUtf8(min) + L" to " + fromUtf8(max) +
                    L", which are not columns of a sheet");
      double chars;
      const XmlStream::Attribute* w = xml.attribute("width");
      if (isOn(text("hidden"))) {
        chars = 0;  // the program reports a hidden column as zero wide
      } else if (w) {
        const std::string value = text("width");
        std::optional<double> width = widthOf(value.c_str());
        if (!width) return fail(where + L": the column width '" + fromUtf8(value) + L"' is not a width");
        chars = widthInCharacters(*width);
      } else {
        xml.skip();
        continue;
      }
      sheet.setColumnWidth(static_cast<int>(*first), static_cast<int>(*last), chars);
      xml.skip();
    }
    return !xml.failed();
  }

  // The cell element just met: its attributes, then its children.
  bool readCellXml(XmlStream& xml, CellXml& c, CellScratch& scratch) {
    c.hasRef = c.hasStyle = c.hasF = c.hasV = c.hasIs = false;
    c.type = {};
    for (const XmlStream::Attribute& a : xml.attributes()) {
      // "r", or a prefixed "x:r": one letter after the first colon, if any.
      std::string_view letter = a.name;
      if (letter.size() > 1) {
        if (letter.find(':') != letter.size() - 2) continue;
        letter.remove_prefix(letter.size() - 1);
      }
      if (letter.size() != 1) continue;
      if (letter[0] == 'r') c.ref = XmlStream::value(a, scratch.ref), c.hasRef = true;
      else if (letter[0] == 's') c.style = XmlStream::value(a, scratch.style), c.hasStyle = true;
      else if (letter[0] == 't') c.type = XmlStream::value(a, scratch.type);
    }
    if (xml.empty()) return true;
    if (xml.valueAndEnd(c.v)) {
      c.hasV = true;
      return true;
    }
    while (xml.next()) {
      const std::string_view name = xml.localName();
      if (name == "v" && !c.hasV) {
        c.hasV = true;
        c.v = xml.text(scratch.v);
      } else if (name == "f" && !c.hasF) {
        c.hasF = true;
        const XmlStream::Attribute* t = xml.attribute("t");
        const XmlStream::Attribute* si = xml.attribute("si");
        c.fType = t ? XmlStream::value(*t, scratch.fType) : std::string_view();
        c.fShared = si ? XmlStream::value(*si, scratch.fShared) : std::string_view();
        c.f = xml.text(scratch.f);
      } else if (name == "is" && !c.hasIs) {
        c.hasIs = true;
        c.is.clear();
        if (xml.empty()) continue;
        while (xml.next()) {
          if (xml.localName() == "t") {
            c.is += xml.text(scratch.t);
          } else if (xml.localName() == "r") {
            bool first = true;
            if (xml.empty()) continue;
            while (xml.next()) {
              if (xml.localName() == "t" && first) {
                first = false;
                c.is += xml.text(scratch.t);
              } else {
                xml.skip();
              }
            }
          } else {
            xml.skip();
          }
        }
      } else {
        xml.skip();
      }
    }
    return !xml.failed();
  }

  // The form in which writers put most cells, taken without the general
  // pass: <c r="B7" s="2" t="s"><v>text</v></c>, or the same empty (/>); s
  // and t optional, in that order, no blanks but single spaces, no
  // entities. True, with the cell element passed, when it is that form;
  // false, with nothing passed, for anything else.
  static bool plainCell(XmlStream& xml, CellXml& c) {
    const char* p = xml.position();
    const char* end = xml.end();
    if (end - p < 16 || std::memcmp(p, "<c r=\"", 6) != 0) return false;
    p += 6;
    const char* ref = p;
    while (p < end && *p != '"' && *p != '<' && *p != '&' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
    if (p >= end || *p != '"') return false;
    c.ref = std::string_view(ref, static_cast<size_t>(p - ref));
    c.hasRef = true;
    ++p;
    auto attribute = [&](const char* head, std::string_view& value) {
      if (end - p < 5 || std::memcmp(p, head, 4) != 0) return true;
      const char* start = p + 4;
      const char* q = start;
      while (q < end && *q != '"' && *q != '<' && *q != '&' && *q != '\t' && *q != '\n' && *q != '\r') ++q;
      if (q >= end || *q != '"') return false;
      value = std::string_view(start, static_cast<size_t>(q - start));
      p = q + 1;
      return true;
    };
    c.hasStyle = false;
    c.type = {};
    std::string_view style;
    if (!attribute(" s=\"", style)) return false;
    if (style.data()) c.style = style, c.hasStyle = true;
    if (!attribute(" t=\"", c.type)) return false;
    c.hasF = c.hasIs = c.hasV = false;
    if (end - p >= 2 && p[0] == '/' && p[1] == '>') {
      xml.passTo(p + 2);
      return true;
    }
    if (end - p < 12 || std::memcmp(p, "><v>", 4) != 0) return false;
    const char* text = p + 4;
    const char* q = text;
    while (q < end && *q != '<' && *q != '&' && *q != '\r') ++q;
    if (end - q < 8 || std::memcmp(q, "</v></c>", 8) != 0) return false;
    c.v = std::string_view(text, static_cast<size_t>(q - text));
    c.hasV = true;
    xml.passTo(q + 8);
    return true;
  }

  bool readRows(XmlStream& xml, const std::wstring& where, Sheet& sheet) {
    if (xml.empty()) return true;
    std::unordered_map<std::string, SharedFormula> shared;
    CellXml c;
    CellScratch scratch;
    std::string rowText;
    int row = 0;
    while (xml.next()) {
      if (xml.localName() != "row") {
        xml.skip();
        continue;
      }
      if (const XmlStream::Attribute* number = xml.attribute("r")) {
        const std::string_view text = XmlStream::value(*number, rowText);
        std::optional<long> n = parseInteger(text);
        if (!n || *n <= row || *n > kMaxRow)
          return fail(where + L": row '" + fromUtf8(text) + L"' is out of order or not a row of a sheet");
        row = static_cast<int>(*n);
      } else if (++row > kMaxRow) {
        return fail(where + L": it has more rows than a sheet");
      }
      if (xml.empty()) continue;
      int column = 0;
      SheetCells::Row* cells = nullptr;  // made at the row's first kept cell
      for (;;) {
        if (!plainCell(xml, c)) {
          if (!xml.next()) break;
          if (xml.localName() != "c") {
            xml.skip();
            continue;
          }
          if (!readCellXml(xml, c, scratch)) return false;
        }
        if (c.hasRef) {
          int refRow = 0, refColumn = 0;
          if (plainCellRef(c.ref, refRow, refColumn) && refRow == row && refColumn > column) {
            column = refColumn;
          } else {
            std::optional<Area> at = parseArea(fromUtf8(c.ref));
            if (!at || !at->sheet.empty() || at->firstRow != at->lastRow || at->firstColumn != at->lastColumn ||
                at->firstRow != row || at->firstColumn <= column)
              return fail(where + L": cell reference '" + fromUtf8(c.ref) + L"' is not a cell of row " +
                          std::to_wstring(row) + L" after the ones before it");
            column = at->firstColumn;
          }
        } else if (++column > kMaxColumn) {
          return fail(where + L": row " + std::to_wstring(row) + L" has more cells than a sheet has columns");
        }
        if (!readCell(c, row, column, where, shared, sheet, cells)) return false;
      }
      if (xml.failed()) return false;
    }
    return !xml.failed();
  }

  bool readCell(const CellXml& c, int row, int column, const std::wstring& where,
                std::unordered_map<std::string, SharedFormula>& shared, Sheet& sheet, SheetCells::Row*& cells) {
    auto cellFail = [&](std::wstring what) { return fail(where + L", cell " + cellName(row, column) + L": " + what); };
    CellSlot slot;
    slot.column = static_cast<uint16_t>(column);
    slot.index = 0;
    if (c.hasStyle) {
      std::optional<long> style = smallNumber(c.style);
      if (!style || *style < 0) return cellFail(L"style '" + fromUtf8(c.style) + L"' is not a style number");
      if (static_cast<size_t>(*style) < formats_.size()) {
        slot.format = formats_[static_cast<size_t>(*style)];
      } else if (*style != 0) {
        return cellFail(L"style " + std::to_wstring(*style) + L" does not exist (" +
                        (stylesPart_.empty() ? std::wstring(L"the workbook has no styles part")
                                             : fromUtf8(stylesPart_) + L" has " + std::to_wstring(formats_.size())) +
                        L")");
      }
    }

    std::wstring formula;
    if (c.hasF) {
      formula = decodeText(c.f);
      if (c.fType == "shared") {
        const std::string si(c.fShared);
        if (!formula.empty()) {
          shared[si] = {row, column, formula};
        } else if (auto it = shared.find(si); it != shared.end()) {
          formula = shiftFormula(it->second.text, row - it->second.row, column - it->second.column);
        }
      }
    }

    const std::string_view raw = c.v;
    const std::string_view type = c.type;
    // A formula never calculated may carry an empty value (<v></v>, as
    // openpyxl writes it): no value, as when <v> is absent.
    const bool hasV = c.hasV && !(raw.empty() && (type.empty() || type == "n"));
    if (type.empty() && hasV) {  // a number, as most cells hold
      std::optional<double> number = parseNumber(raw);
      if (!number) return cellFail(L"'" + fromUtf8(raw) + L"' is not a number");
      slot.kind = CellSlot::Kind::kNumber;
      slot.number = *number;
    } else if (type == "inlineStr") {
      slot.kind = CellSlot::Kind::kText;
      slot.index = texts_->addText(c.is);
    } else if (!hasV) {
      // no value: an empty cell that keeps its format, or a formula never calculated
    } else if (type == "s") {
      std::optional<long> index = smallNumber(raw);
      if (!index || *index < 0 || static_cast<size_t>(*index) >= strings_.size())
        return cellFail(L"shared string " + fromUtf8(raw) + L" does not exist (" +
                        (stringsPart_.empty() ? std::wstring(L"the workbook has no shared strings")
                                              : fromUtf8(stringsPart_) + L" has " + std::to_wstring(strings_.size())) +
                        L")");
      slot.kind = CellSlot::Kind::kText;
      slot.index = strings_[static_cast<size_t>(*index)];
    } else if (type == "str") {
      slot.kind = CellSlot::Kind::kText;
      slot.index = texts_->addText(raw);
    } else if (type == "b") {
      if (raw != "0" && raw != "1" && raw != "true" && raw != "false")
        return cellFail(L"'" + fromUtf8(raw) + L"' is not a Boolean");
      slot.kind = CellSlot::Kind::kBoolean;
      slot.index = raw == "1" || raw == "true" ? 1 : 0;
    } else if (type == "e") {
      slot.kind = CellSlot::Kind::kError;
      slot.index = texts_->addText(raw);
    } else if (type == "d") {
      std::optional<double> serial = dateSerial(raw);
      if (!serial) return cellFail(L"'" + fromUtf8(raw) + L"' is not a date");
      slot.kind = CellSlot::Kind::kNumber;
      slot.number = *serial;
    } else if (type.empty() || type == "n") {
      std::optional<double> number = parseNumber(raw);
      if (!number) return cellFail(L"'" + fromUtf8(raw) + L"' is not a number");
      slot.kind = CellSlot::Kind::kNumber;
      slot.number = *number;
    } else {
      return cellFail(L"'" + fromUtf8(type) + L"' is not a kind of cell value");
    }
    slot.hasFormula = !formula.empty();
    if (slot.kind == CellSlot::Kind::kEmpty && !slot.hasFormula && slot.format == 0) return true;  // blank
    if (slot.hasFormula) CellsLoader::setFormula(sheet, row, column, std::move(formula));
    if (!cells) cells = &CellsLoader::row(sheet, row);
    CellsLoader::append(sheet, *cells, slot);
    return true;
  }

  // An ISO 8601 date and time ("2024-03-01T12:30:00") as a serial number of the workbook's date system.
  std::optional<double> dateSerial(std::string_view iso) const {
    std::string text(iso);
    if (!text.empty() && text.back() == 'Z') text.pop_back();
    if (const size_t dot = text.find('.'); dot != std::string::npos) text.erase(dot);  // fractions of seconds
    DATE date = 0;
    if (text.empty() || FAILED(VarDateFromStr(fromUtf8(text).c_str(), MAKELCID(0x0409, SORT_DEFAULT), 0, &date)))
      return std::nullopt;
    return workbook_->date1904() ? date - k1904Offset : date;
  }

  std::string path_;
  ReadLimits limits_;
  std::unique_ptr<Package> package_;
  Workbook* workbook_ = nullptr;
  std::wstring error_;
  CellStore* texts_ = nullptr;         // the workbook's texts and formats
  std::vector<uint32_t> formats_;      // the store's format by cell style index
  std::string stylesPart_;
  std::vector<uint64_t> strings_;      // the store's text by shared string index
  std::string stringsPart_;
};

}  // namespace

ReadResult readXlsx(const std::string& hostPath, const ReadLimits& limits) {
  // Memory running out anywhere in reading refuses the file like any other fault.
  try {
    return Reader(hostPath, limits).run();
  } catch (const std::bad_alloc&) {
    return notEnoughMemory(hostPath);
  }
}

}  // namespace excel
