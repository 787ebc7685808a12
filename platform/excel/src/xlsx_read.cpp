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
#include "formula_refs.h"
#include "sim/win32.h"
#include "xlsx_package.h"
#include "xlsx_text.h"

namespace excel {

namespace {

using namespace xlsx;
using sim::win32::fromUtf8;

// A plain cell reference as sheets write them ("B12", letters then digits),
// read in place: the common case of every cell, kept off the general parser.
bool plainCellRef(const char* text, int& row, int& column) {
  // The lengths are checked as the runs are read: a long run would overflow.
  int c = 0, r = 0, letters = 0, digits = 0;
  for (; *text >= 'A' && *text <= 'Z'; ++text)
    if (++letters > 3) return false;
    else c = c * 26 + (*text - 'A' + 1);
  for (; *text >= '0' && *text <= '9'; ++text)
    if (++digits > 7) return false;
    else r = r * 10 + (*text - '0');
  if (*text != '\0' || letters == 0 || digits == 0 || r < 1 || r > kMaxRow || c > kMaxColumn) return false;
  row = r;
  column = c;
  return true;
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

// Whether a qualified name ("x:c" or "c") has this local name; no length is
// taken, as this runs for every attribute and element of every cell.
bool isNamed(const char* qualified, const char* local) {
  const char* colon = std::strchr(qualified, ':');
  return std::strcmp(colon ? colon + 1 : qualified, local) == 0;
}

// A cell element's attributes and children, found in one pass over each.
struct CellXml {
  const char* ref = nullptr;
  const char* style = nullptr;
  const char* type = "";
  pugi::xml_node f, v, is;
};

CellXml cellXml(pugi::xml_node c) {
  CellXml xml;
  for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    if (isNamed(name, "r")) xml.ref = a.value();
    else if (isNamed(name, "s")) xml.style = a.value();
    else if (isNamed(name, "t")) xml.type = a.value();
  }
  for (pugi::xml_node n = c.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    const char* name = n.name();
    if (isNamed(name, "v")) {
      if (!xml.v) xml.v = n;
    } else if (isNamed(name, "f")) {
      if (!xml.f) xml.f = n;
    } else if (isNamed(name, "is")) {
      if (!xml.is) xml.is = n;
    }
  }
  return xml;
}

class Reader {
 public:
  Reader(const std::string& hostPath, const ReadLimits& limits) : path_(hostPath), limits_(limits) {}

  ReadResult run() {
    ReadResult result;
    result.workbook = std::make_unique<Workbook>();
    workbook_ = result.workbook.get();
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
      formats_.emplace_back(it != custom.end() ? it->second : builtinFormatCode(static_cast<int>(id)));
    }
    stylesPart_ = part;
    return true;
  }

  // A string item's text: plain, or the runs of a rich text (phonetic runs are not part of it).
  static std::wstring itemText(pugi::xml_node item) {
    std::wstring text;
    for (pugi::xml_node c : item.children()) {
      std::string_view name = localName(c.name());
      if (name == "t") {
        text += decodeText(c.text().get());
      } else if (name == "r") {
        text += decodeText(child(c, "t").text().get());
      }
    }
    return text;
  }

  bool readSharedStrings(const std::string& part) {
    pugi::xml_document doc;
    pugi::xml_node sst;
    if (!load(part, doc) || !root(doc, part, "sst", sst)) return false;
    for (pugi::xml_node si : sst.children())
      if (localName(si.name()) == "si") strings_.push_back(itemText(si));
    stringsPart_ = part;
    return true;
  }

  bool readSheet(const std::string& part, Sheet& sheet) {
    pugi::xml_document doc;
    pugi::xml_node ws;
    if (!load(part, doc) || !root(doc, part, "worksheet", ws)) return false;
    const std::wstring where = fromUtf8(part);

    pugi::xml_node format = child(ws, "sheetFormatPr");
    if (pugi::xml_attribute w = attribute(format, "defaultColWidth")) {
      std::optional<double> width = widthOf(w.value());
      if (!width)
        return fail(where + L": the default column width '" + fromUtf8(w.value()) + L"' is not a width");
      sheet.setDefaultColumnWidth(widthInCharacters(*width));
    } else if (pugi::xml_attribute base = attribute(format, "baseColWidth")) {
      std::optional<long> chars = parseInteger(base.value());
      if (!chars || *chars < 0 || *chars > 255)
        return fail(where + L": the base column width '" + fromUtf8(base.value()) + L"' is not a width");
      sheet.setDefaultColumnWidth(widthFromBase(static_cast<int>(*chars)));
    }

    for (pugi::xml_node col : child(ws, "cols").children()) {
      if (localName(col.name()) != "col") continue;
      std::optional<long> first = parseInteger(attribute(col, "min").value());
      std::optional<long> last = parseInteger(attribute(col, "max").value());
      if (!first || !last || *first < 1 || *last < *first || *last > kMaxColumn)
        return fail(where + L": a column width is given for columns " + fromUtf8(attribute(col, "min").value()) +
                    L" to " + fromUtf8(attribute(col, "max").value()) + L", which are not columns of a sheet");
      double chars;
      if (isTrue(attribute(col, "hidden"))) {
        chars = 0;  // the program reports a hidden column as zero wide
      } else if (pugi::xml_attribute w = attribute(col, "width")) {
        std::optional<double> width = widthOf(w.value());
        if (!width)
          return fail(where + L": the column width '" + fromUtf8(w.value()) + L"' is not a width");
        chars = widthInCharacters(*width);
      } else {
        continue;
      }
      sheet.setColumnWidth(static_cast<int>(*first), static_cast<int>(*last), chars);
    }

    std::unordered_map<std::string, SharedFormula> shared;
    int row = 0;
    for (pugi::xml_node r : child(ws, "sheetData").children()) {
      if (localName(r.name()) != "row") continue;
      if (pugi::xml_attribute number = attribute(r, "r")) {
        std::optional<long> n = parseInteger(number.value());
        if (!n || *n <= row || *n > kMaxRow)
          return fail(where + L": row '" + fromUtf8(number.value()) + L"' is out of order or not a row of a sheet");
        row = static_cast<int>(*n);
      } else if (++row > kMaxRow) {
        return fail(where + L": it has more rows than a sheet");
      }
      int column = 0;
      for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
        if (!isNamed(c.name(), "c")) continue;
        const CellXml xml = cellXml(c);
        if (xml.ref) {
          int refRow = 0, refColumn = 0;
          if (plainCellRef(xml.ref, refRow, refColumn) && refRow == row && refColumn > column) {
            column = refColumn;
          } else {
            std::optional<Area> at = parseArea(fromUtf8(xml.ref));
            if (!at || !at->sheet.empty() || at->firstRow != at->lastRow || at->firstColumn != at->lastColumn ||
                at->firstRow != row || at->firstColumn <= column)
              return fail(where + L": cell reference '" + fromUtf8(xml.ref) + L"' is not a cell of row " +
                          std::to_wstring(row) + L" after the ones before it");
            column = at->firstColumn;
          }
        } else if (++column > kMaxColumn) {
          return fail(where + L": row " + std::to_wstring(row) + L" has more cells than a sheet has columns");
        }
        if (!readCell(xml, row, column, where, shared, sheet)) return false;
      }
    }

    sheet.setProtected(isTrue(attribute(child(ws, "sheetProtection"), "sheet")));
    return true;
  }

  bool readCell(const CellXml& c, int row, int column, const std::wstring& where,
                std::unordered_map<std::string, SharedFormula>& shared, Sheet& sheet) {
    auto cellFail = [&](std::wstring what) { return fail(where + L", cell " + cellName(row, column) + L": " + what); };
    Cell cell;
    if (c.style) {
      std::optional<long> style = parseInteger(c.style);
      if (!style || *style < 0) return cellFail(L"style '" + fromUtf8(c.style) + L"' is not a style number");
      if (static_cast<size_t>(*style) < formats_.size()) {
        cell.numberFormat = formats_[static_cast<size_t>(*style)];
      } else if (*style != 0) {
        return cellFail(L"style " + std::to_wstring(*style) + L" does not exist (" +
                        (stylesPart_.empty() ? std::wstring(L"the workbook has no styles part")
                                             : fromUtf8(stylesPart_) + L" has " + std::to_wstring(formats_.size())) +
                        L")");
      }
    }

    if (pugi::xml_node f = c.f) {
      std::string_view kind = attribute(f, "t").value();
      std::wstring text = decodeText(f.text().get());
      if (kind == "shared") {
        const std::string si = attribute(f, "si").value();
        if (!text.empty()) {
          shared[si] = {row, column, text};
        } else if (auto it = shared.find(si); it != shared.end()) {
          text = shiftFormula(it->second.text, row - it->second.row, column - it->second.column);
        }
      }
      cell.formula = std::move(text);
    }

    const char* raw = c.v.text().get();
    const std::string_view type = c.type;
    if (type == "inlineStr") {
      cell.value = CellValue::ofText(itemText(c.is));
    } else if (!c.v) {
      // no value: an empty cell that keeps its format, or a formula never calculated
    } else if (type == "s") {
      std::optional<long> index = parseInteger(raw);
      if (!index || *index < 0 || static_cast<size_t>(*index) >= strings_.size())
        return cellFail(L"shared string " + fromUtf8(raw) + L" does not exist (" +
                        (stringsPart_.empty() ? std::wstring(L"the workbook has no shared strings")
                                              : fromUtf8(stringsPart_) + L" has " + std::to_wstring(strings_.size())) +
                        L")");
      cell.value = CellValue::ofText(strings_[static_cast<size_t>(*index)]);
    } else if (type == "str") {
      cell.value = CellValue::ofText(decodeText(raw));
    } else if (type == "b") {
      std::string_view b = raw;
      if (b != "0" && b != "1" && b != "true" && b != "false")
        return cellFail(L"'" + fromUtf8(raw) + L"' is not a Boolean");
      cell.value = CellValue::ofBoolean(b == "1" || b == "true");
    } else if (type == "e") {
      cell.value = CellValue::ofError(decodeText(raw));
    } else if (type == "d") {
      std::optional<double> serial = dateSerial(raw);
      if (!serial) return cellFail(L"'" + fromUtf8(raw) + L"' is not a date");
      cell.value = CellValue::ofNumber(*serial);
    } else if (type.empty() || type == "n") {
      std::optional<double> number = parseNumber(raw);
      if (!number) return cellFail(L"'" + fromUtf8(raw) + L"' is not a number");
      cell.value = CellValue::ofNumber(*number);
    } else {
      return cellFail(L"'" + fromUtf8(type) + L"' is not a kind of cell value");
    }
    if (!cell.isBlank()) sheet.setCell(row, column, std::move(cell));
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
  std::vector<NumberFormat> formats_;  // number format code by cell style index
  std::string stylesPart_;
  std::vector<std::wstring> strings_;
  std::string stringsPart_;
};

}  // namespace

ReadResult readXlsx(const std::string& hostPath, const ReadLimits& limits) {
  // Memory running out anywhere in reading refuses the file like any other fault.
  try {
    return Reader(hostPath, limits).run();
  } catch (const std::bad_alloc&) {
    ReadResult refused;
    refused.reason = L"there is not enough memory to read it";
    refused.error = L"Cannot read the workbook '" + fromUtf8(hostPath) + L"': " + refused.reason;
    return refused;
  }
}

}  // namespace excel
