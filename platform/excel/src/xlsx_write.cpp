// Writing workbook files: the smallest package the spreadsheet program opens
// without repairs, holding what the workbook model keeps.
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "excel/numfmt.h"
#include "excel/xlsx.h"
#include "sim/win32.h"
#include "xlsx_package.h"
#include "xlsx_text.h"

namespace excel {

namespace {

using namespace xlsx;
using sim::win32::fromUtf8;

// XML compares namespaces and relationship types as exact strings, so a changed character in these
// makes a reader fail to recognise the part or the link.
constexpr const char* kContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* kOfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char* kWorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kStylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* kSharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
// byPart() completes this with the kind of part: "worksheet+xml" after it gives the full type of a
// sheet.
constexpr const char* kContentTypePrefix = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// Custom number formats are numbered from here; lower ids are the built-in ones.
constexpr int kFirstCustomFormatId = 164;

// Collects a saved document in memory. pugixml hands the output over in pieces, so each call has
// to append and not assign.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// Starts a part with its XML declaration as an ordinary node of the document. The caller then
// appends one root element after it.
pugi::xml_document newPart() {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  return doc;
}

// The no-declaration flag only stops pugixml from adding a default declaration; the node that
// newPart() put in is still written. Raw format adds no indentation or line breaks between
// elements.
std::string text(const pugi::xml_document& doc) {
  StringWriter out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  // A member of a local object is not moved on return by itself, and a sheet's XML can be large,
  // so the move is spelled out.
  return std::move(out.text);
}

// Passing a C string loses nothing here: encodeText() turns a NUL inside the value into _x0000_,
// so the text does not end early. pugixml itself escapes characters such as & and < when it saves.
void setText(pugi::xml_node node, std::wstring_view value) { node.text().set(encodeText(value).c_str()); }

// A string item's <t>: other readers keep blanks at either end only when it says so.
void setStringText(pugi::xml_node t, std::wstring_view value) {
  // The test runs on the encoded form. A leading tab or line feed is still a blank there and asks
  // for preserve, while a carriage return has become _x000D_ and does not need it.
  const std::string encoded = encodeText(value);
  if (!encoded.empty() && (std::isspace(static_cast<unsigned char>(encoded.front())) ||
                           std::isspace(static_cast<unsigned char>(encoded.back()))))
    t.append_attribute("xml:space") = "preserve";
  t.text().set(encoded.c_str());
}

// The built-in ids a format code is written with. Dates and times (14 to 22)
// are left out: readers show those in their own regional form, so the exact
// code is kept as a custom format instead.
const std::unordered_map<std::wstring, int>& builtinIds() {
  // Built on first use and shared by later calls. emplace() keeps the entry already there, so a
  // code that several ids share is written with the lowest of them.
  static const std::unordered_map<std::wstring, int> ids = [] {
    std::unordered_map<std::wstring, int> m{{L"General", 0}};
    for (int id = 1; id <= 49; ++id) {
      if (id >= 14 && id <= 22) continue;
      std::wstring code = builtinFormatCode(id);
      // An id whose code comes back as General adds no entry; General stays with id 0.
      if (code != L"General") m.emplace(std::move(code), id);
    }
    return m;
  }();
  return ids;
}

// A width as the file holds it, never past the widest column: readers refuse
// a width that is no finite number.
double fileWidth(double characters) { return widthInFile(std::min(characters, kMaxColumnWidth)); }

// Builds the parts of one package in memory. Call check() first, since later methods rely on what
// it establishes, then parts() once: the string and style tables fill up as the sheets are written
// and are not reset.
class Writer {
 public:
  // Keeps a reference, so the workbook must outlive the writer and stay unchanged between check()
  // and parts().
  explicit Writer(const Workbook& workbook) : workbook_(workbook) {}

  // The problem that keeps the workbook from being written, if any.
  std::wstring check() const {
    // Without a sheet there would also be no visible one, but this case gets its own message.
    if (workbook_.sheetCount() == 0) return L"a workbook needs at least one sheet";
    bool visible = false;
    for (size_t i = 0; i < workbook_.sheetCount(); ++i)
      visible = visible || workbook_.sheet(i).state() == SheetState::kVisible;
    // workbookXml() depends on this: it looks for the first visible sheet without testing for the
    // end of the list.
    if (!visible) return L"at least one sheet must stay visible";
    std::unordered_set<std::wstring> seen;
    // A scope must name an existing sheet because sheetIndex() later searches for it with no end
    // test. An empty scope means the whole workbook.
    for (const DefinedName& n : workbook_.names()) {
      if (n.name.empty()) return L"a defined name has no name";
      if (!n.scope.empty() && !workbook_.findSheet(n.scope))
        return L"the name '" + n.name + L"' is local to the sheet '" + n.scope + L"', which the workbook does not have";
      // The NUL between the two keys keeps pairs apart that would join to the same text, such as
      // "ab" with "c" and "a" with "bc". The scope is part of the key, so the same name may exist
      // once for the workbook and once on each sheet.
      if (!seen.insert(nameKey(n.scope) + L'\0' + nameKey(n.name)).second)
        return L"the name '" + n.name + L"' is defined twice" +
               (n.scope.empty() ? L"" : L" on sheet '" + n.scope + L"'");
    }
    return {};
  }

  // Part name and bytes, in the order they go into the package.
  std::vector<std::pair<std::string, std::string>> parts() {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> sheetParts;
    for (size_t i = 0; i < workbook_.sheetCount(); ++i) {
      // Sheet i is stored as number i + 1. workbookRelsXml() builds the same file names from the
      // same count, so the two must change together.
      sheetParts.push_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml");
      out.emplace_back(sheetParts.back(), sheetXml(workbook_.sheet(i)));
    }
    // Sheets go first: they collect the strings and styles the other parts list.
    out.emplace_back("xl/styles.xml", stylesXml());
    out.emplace_back("xl/sharedStrings.xml", sharedStringsXml());
    out.emplace_back("xl/workbook.xml", workbookXml());
    out.emplace_back("xl/_rels/workbook.xml.rels", workbookRelsXml());
    out.emplace_back("_rels/.rels", packageRelsXml());
    // The sheet names gathered above are passed on so that each worksheet gets its own content
    // type.
    out.emplace_back("[Content_Types].xml", contentTypesXml(sheetParts));
    return out;
  }

 private:
  // Gives a text its place in the shared string table, adding it on first sight. The texts "a",
  // "b", "a" get 0, 1, 0, leaving two strings and three uses.
  size_t stringIndex(const std::wstring& s) {
    auto [it, added] = stringIndex_.emplace(s, strings_.size());
    // The pointer to the key stays good while the map grows: an unordered_map may rehash, but it
    // does not move its elements.
    if (added) strings_.push_back(&it->first);
    ++stringUses_;
    return it->second;
  }

  // Gives a format code its position in cellXfs. Position 0 is the plain General style that
  // stylesXml() writes first, so the first other code gets 1, and style k is found at styles_[k -
  // 1].
  size_t styleIndex(const std::wstring& code) {
    if (code == L"General") return 0;
    auto [it, added] = styleIndex_.emplace(code, styles_.size() + 1);
    if (added) styles_.push_back(&it->first);
    return it->second;
  }

  // The children of worksheet must come in the order the format's schema fixes: dimension,
  // sheetFormatPr, cols, sheetData, sheetProtection. A new element has to be put at its own place
  // in that order. Writing the cells also fills the string and style tables.
  std::string sheetXml(const Sheet& sheet) {
    pugi::xml_document doc = newPart();
    pugi::xml_node ws = doc.append_child("worksheet");
    ws.append_attribute("xmlns") = kMainNamespace;
    ws.append_attribute("xmlns:r") = kRelationshipsNamespace;
    // A sheet with no used range is given as A1. One used cell gives a single reference such as
    // B2, and a larger area gives both corners, such as B2:D5.
    std::wstring dimension = L"A1";
    if (const std::optional<Area> used = sheet.usedRange()) {
      dimension = cellName(used->firstRow, used->firstColumn);
      if (used->lastRow != used->firstRow || used->lastColumn != used->firstColumn)
        dimension += L":" + cellName(used->lastRow, used->lastColumn);
    }
    ws.append_child("dimension").append_attribute("ref") = sim::win32::toUtf8(dimension).c_str();
    pugi::xml_node format = ws.append_child("sheetFormatPr");
    // The comparison is made in characters, before the conversion to file units, so an unchanged
    // default leaves the attribute out.
    if (sheet.defaultColumnWidth() != kDefaultColumnWidth)
      format.append_attribute("defaultColWidth") = formatNumber(fileWidth(sheet.defaultColumnWidth())).c_str();
    // The schema requires this attribute on sheetFormatPr, even when there is no other setting to
    // give. It is in points.
    format.append_attribute("defaultRowHeight") = "15";

    // The schema wants at least one col inside cols, so the element is left out when there are no
    // spans.
    if (!sheet.columnSpans().empty()) {
      pugi::xml_node cols = ws.append_child("cols");
      for (const ColumnSpan& span : sheet.columnSpans()) {
        pugi::xml_node col = cols.append_child("col");
        col.append_attribute("min") = span.first;
        col.append_attribute("max") = span.last;
        col.append_attribute("width") = formatNumber(fileWidth(span.width)).c_str();
        // Written as a negated test so that NaN counts as hidden along with zero and negative
        // widths. fileWidth() gives 0 for the same values, so width and hidden agree.
        if (!(span.width > 0)) col.append_attribute("hidden") = "1";
        col.append_attribute("customWidth") = "1";
      }
    }

    pugi::xml_node data = ws.append_child("sheetData");
    pugi::xml_node row;
    // Rows in the file count from 1, so 0 matches none and the first cell written opens a row.
    int rowNumber = 0;
    // A row element is opened whenever the row number changes, which relies on the cells coming
    // row by row. In another order the same row would be opened twice.
    for (const auto& [at, cell] : sheet.cells()) {
      // Skipped before the row is opened, so a row with only blank cells leaves no element.
      if (cell.isBlank()) continue;
      if (at.row != rowNumber) {
        rowNumber = at.row;
        row = data.append_child("row");
        row.append_attribute("r") = rowNumber;
      }
      writeCell(row.append_child("c"), at, cell);
    }

    if (sheet.isProtected()) {
      pugi::xml_node protection = ws.append_child("sheetProtection");
      protection.append_attribute("sheet") = "1";
      protection.append_attribute("objects") = "1";
      protection.append_attribute("scenarios") = "1";
    }
    return text(doc);
  }

  // Writes one cell in two passes over the kind of value: first the type attribute, then the
  // content. The formula goes between them because the schema wants f before v.
  void writeCell(pugi::xml_node c, const CellKey& at, const Cell& cell) {
    c.append_attribute("r") = sim::win32::toUtf8(cellName(at.row, at.column)).c_str();
    // Style 0 is what a cell without the attribute has, so it is not written. The call also
    // registers the format code, which is how stylesXml() comes to know it.
    if (const size_t style = styleIndex(cell.numberFormat)) c.append_attribute("s") = style;
    const CellValue& v = cell.value;
    const bool formula = !cell.formula.empty();
    // A finite number gets no type, since a cell without one is read as a number.
    switch (v.kind) {
      case CellValue::Kind::kEmpty:
        break;
      case CellValue::Kind::kNumber:
        if (!std::isfinite(v.number)) c.append_attribute("t") = "e";  // no file can hold it
        break;
      case CellValue::Kind::kText:
        // A formula's text result is stored in the cell itself ("str"), while typed text is an
        // index into the shared strings ("s"). The second switch must make the same choice, or a
        // reader would take the text for an index.
        c.append_attribute("t") = formula ? "str" : "s";
        break;
      case CellValue::Kind::kBoolean:
        c.append_attribute("t") = "b";
        break;
      case CellValue::Kind::kError:
        c.append_attribute("t") = "e";
        break;
    }
    if (formula) setText(c.append_child("f"), cell.formula);
    switch (v.kind) {
      // A formula without a result leaves only its f element, with no v.
      case CellValue::Kind::kEmpty:
        break;
      case CellValue::Kind::kNumber:
        // The error text goes with the "e" type set above for a number that is not finite. The
        // temporary string from formatNumber() lives until the end of the statement, long enough
        // for set() to copy it.
        c.append_child("v").text().set(std::isfinite(v.number) ? formatNumber(v.number).c_str() : "#NUM!");
        break;
      case CellValue::Kind::kText:
        if (formula)
          setText(c.append_child("v"), v.text);
        else
          c.append_child("v").text().set(std::to_string(stringIndex(v.text)).c_str());
        break;
      case CellValue::Kind::kBoolean:
        c.append_child("v").text().set(v.boolean ? "1" : "0");
        break;
      case CellValue::Kind::kError:
        setText(c.append_child("v"), v.text);
        break;
    }
  }

  // Lists the texts in the order stringIndex() numbered them, since cells refer to them by
  // position. With no texts it is still written, empty, because the relationships and content
  // types always name it.
  std::string sharedStringsXml() const {
    pugi::xml_document doc = newPart();
    pugi::xml_node sst = doc.append_child("sst");
    sst.append_attribute("xmlns") = kMainNamespace;
    // count is the number of cells that refer to the table, repeats included; uniqueCount is the
    // number of entries.
    sst.append_attribute("count") = stringUses_;
    sst.append_attribute("uniqueCount") = strings_.size();
    for (const std::wstring* s : strings_) setStringText(sst.append_child("si").append_child("t"), *s);
    return text(doc);
  }

  // Turns the collected format codes into cell styles. The schema fixes the order of the sections,
  // from numFmts to cellStyles. The ids vector runs parallel to styles_: a built-in code with id 2
  // followed by two custom ones gives 2, 164, 165.
  std::string stylesXml() const {
    pugi::xml_document doc = newPart();
    pugi::xml_node root = doc.append_child("styleSheet");
    root.append_attribute("xmlns") = kMainNamespace;
    std::vector<int> ids;
    pugi::xml_node numFmts;
    int nextCustom = kFirstCustomFormatId;
    for (const std::wstring* code : styles_) {
      auto builtin = builtinIds().find(*code);
      if (builtin != builtinIds().end()) {
        ids.push_back(builtin->second);
        continue;
      }
      // Made at the first custom code, while root is still empty, so it lands ahead of fonts as
      // required. A workbook with only built-in codes has no such element.
      if (!numFmts) numFmts = root.append_child("numFmts");
      pugi::xml_node f = numFmts.append_child("numFmt");
      f.append_attribute("numFmtId") = nextCustom;
      f.append_attribute("formatCode") = encodeText(*code).c_str();
      ids.push_back(nextCustom++);
    }
    // The count is known only after the loop: with two custom codes nextCustom is 166, and 166 -
    // 164 = 2.
    if (numFmts) numFmts.prepend_attribute("count") = nextCustom - kFirstCustomFormatId;

    pugi::xml_node fonts = root.append_child("fonts");
    fonts.append_attribute("count") = 1;
    pugi::xml_node font = fonts.append_child("font");
    font.append_child("sz").append_attribute("val") = 11;
    font.append_child("name").append_attribute("val") = "Calibri";
    font.append_child("family").append_attribute("val") = 2;
    // The spreadsheet program reserves the first two fills for none and gray125, so both are
    // present although the styles here use only fill 0.
    pugi::xml_node fills = root.append_child("fills");
    fills.append_attribute("count") = 2;
    fills.append_child("fill").append_child("patternFill").append_attribute("patternType") = "none";
    fills.append_child("fill").append_child("patternFill").append_attribute("patternType") = "gray125";
    pugi::xml_node borders = root.append_child("borders");
    borders.append_attribute("count") = 1;
    pugi::xml_node border = borders.append_child("border");
    for (const char* side : {"left", "right", "top", "bottom", "diagonal"}) border.append_child(side);
    // The base formats that named styles rest on. An xf here has no xfId; those in cellXfs use
    // xfId to point back at this one.
    pugi::xml_node styleXfs = root.append_child("cellStyleXfs");
    styleXfs.append_attribute("count") = 1;
    plainXf(styleXfs.append_child("xf"), 0);

    pugi::xml_node xfs = root.append_child("cellXfs");
    // One more than the collected codes, for the General style at position 0. The others follow in
    // the order of ids, which keeps the numbers given out by styleIndex() valid.
    xfs.append_attribute("count") = ids.size() + 1;
    plainXf(xfs.append_child("xf"), 0).append_attribute("xfId") = 0;
    for (int id : ids) {
      pugi::xml_node xf = plainXf(xfs.append_child("xf"), id);
      xf.append_attribute("xfId") = 0;
      // Says that the number format is the cell style's own and not the one of the base format.
      xf.append_attribute("applyNumberFormat") = 1;
    }
    // Ties the built-in style Normal to the one base format above.
    pugi::xml_node cellStyles = root.append_child("cellStyles");
    cellStyles.append_attribute("count") = 1;
    pugi::xml_node normal = cellStyles.append_child("cellStyle");
    normal.append_attribute("name") = "Normal";
    normal.append_attribute("xfId") = 0;
    normal.append_attribute("builtinId") = 0;
    return text(doc);
  }

  // Points an xf at the first font, fill and border. A pugixml node is a light handle to the
  // document, so passing it by value still changes the document, and returning it lets the caller
  // add attributes.
  static pugi::xml_node plainXf(pugi::xml_node xf, int numFmtId) {
    xf.append_attribute("numFmtId") = numFmtId;
    xf.append_attribute("fontId") = 0;
    xf.append_attribute("fillId") = 0;
    xf.append_attribute("borderId") = 0;
    return xf;
  }

  // Lists the sheets in workbook order. That order gives the tab positions as well as the numbers
  // that activeTab and localSheetId refer to.
  std::string workbookXml() const {
    pugi::xml_document doc = newPart();
    pugi::xml_node book = doc.append_child("workbook");
    book.append_attribute("xmlns") = kMainNamespace;
    book.append_attribute("xmlns:r") = kRelationshipsNamespace;
    pugi::xml_node pr = book.append_child("workbookPr");
    // Dates are stored as day numbers and written unchanged, so the reader must be told which
    // epoch they count from; with the wrong one they would be 1462 days off.
    if (workbook_.date1904()) pr.append_attribute("date1904") = "1";
    // The program opens on a visible sheet.
    size_t active = 0;
    while (workbook_.sheet(active).state() != SheetState::kVisible) ++active;
    // The search above ends because check() found a visible sheet. Both attributes count from 0:
    // if only the first sheet is hidden, they are 1.
    pugi::xml_node view = book.append_child("bookViews").append_child("workbookView");
    view.append_attribute("firstSheet") = active;
    view.append_attribute("activeTab") = active;

    pugi::xml_node sheets = book.append_child("sheets");
    for (size_t i = 0; i < workbook_.sheetCount(); ++i) {
      const Sheet& sheet = workbook_.sheet(i);
      pugi::xml_node s = sheets.append_child("sheet");
      s.append_attribute("name") = encodeText(sheet.name()).c_str();
      // sheetId counts from 1, and so does the relationship id below, which must match the one
      // workbookRelsXml() gives to the same sheet.
      s.append_attribute("sheetId") = i + 1;
      // A visible sheet gets no state attribute, as visible is the default.
      if (sheet.state() == SheetState::kHidden) s.append_attribute("state") = "hidden";
      if (sheet.state() == SheetState::kVeryHidden) s.append_attribute("state") = "veryHidden";
      s.append_attribute("r:id") = ("rId" + std::to_string(i + 1)).c_str();
    }

    if (!workbook_.names().empty()) {
      pugi::xml_node names = book.append_child("definedNames");
      for (const DefinedName& n : workbook_.names()) {
        pugi::xml_node d = names.append_child("definedName");
        d.append_attribute("name") = encodeText(n.name).c_str();
        // This is the sheet's position counted from 0, not its sheetId: a name local to the second
        // sheet gets 1. Without the attribute the name belongs to the whole workbook.
        if (!n.scope.empty()) d.append_attribute("localSheetId") = sheetIndex(n.scope);
        if (n.hidden) d.append_attribute("hidden") = "1";
        setText(d, n.refersTo);
      }
    }
    return text(doc);
  }

  // Position from 0 in workbook order. Call it only with a scope that check() has accepted, since
  // the loop has no end test of its own.
  size_t sheetIndex(const std::wstring& name) const {
    size_t i = 0;
    while (!sameName(workbook_.sheet(i).name(), name)) ++i;  // check() made sure it is there
    return i;
  }

  static pugi::xml_node relationships(pugi::xml_document& doc) {
    pugi::xml_node rels = doc.append_child("Relationships");
    rels.append_attribute("xmlns") = kPackageRelationshipsNamespace;
    return rels;
  }

  // A target is relative to the folder of the part that owns the relationships: from
  // xl/workbook.xml it is "styles.xml", while from the package root it is "xl/workbook.xml".
  static void relationship(pugi::xml_node rels, const std::string& id, const char* type, const std::string& target) {
    pugi::xml_node r = rels.append_child("Relationship");
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = type;
    r.append_attribute("Target") = target.c_str();
  }

  // Sheets take rId1 to rIdn, as workbookXml() refers to them, and the two fixed parts follow.
  // With three sheets, the styles are rId4 and the shared strings rId5.
  std::string workbookRelsXml() const {
    pugi::xml_document doc = newPart();
    pugi::xml_node rels = relationships(doc);
    const size_t n = workbook_.sheetCount();
    for (size_t i = 0; i < n; ++i)
      relationship(rels, "rId" + std::to_string(i + 1), kWorksheetType,
                   "worksheets/sheet" + std::to_string(i + 1) + ".xml");
    relationship(rels, "rId" + std::to_string(n + 1), kStylesType, "styles.xml");
    relationship(rels, "rId" + std::to_string(n + 2), kSharedStringsType, "sharedStrings.xml");
    return text(doc);
  }

  // The entry point: a reader starts here to find the workbook part. Relationship ids count only
  // within their own part, so this rId1 does not clash with the first sheet's.
  static std::string packageRelsXml() {
    pugi::xml_document doc = newPart();
    relationship(relationships(doc), "rId1", kOfficeDocumentType, "xl/workbook.xml");
    return text(doc);
  }

  // A Default applies to an extension and an Override to one part. The xml default alone would
  // make a sheet plain XML, so each spreadsheet part needs its Override.
  static std::string contentTypesXml(const std::vector<std::string>& sheetParts) {
    pugi::xml_document doc = newPart();
    pugi::xml_node types = doc.append_child("Types");
    types.append_attribute("xmlns") = kContentTypesNamespace;
    auto byExtension = [&](const char* extension, const char* type) {
      pugi::xml_node d = types.append_child("Default");
      d.append_attribute("Extension") = extension;
      d.append_attribute("ContentType") = type;
    };
    auto byPart = [&](const std::string& part, const char* kind) {
      pugi::xml_node o = types.append_child("Override");
      // Part names here start with a slash, while the names of the archive entries do not.
      o.append_attribute("PartName") = ("/" + part).c_str();
      o.append_attribute("ContentType") = (std::string(kContentTypePrefix) + kind).c_str();
    };
    byExtension("rels", "application/vnd.openxmlformats-package.relationships+xml");
    byExtension("xml", "application/xml");
    byPart("xl/workbook.xml", "sheet.main+xml");
    for (const std::string& part : sheetParts) byPart(part, "worksheet+xml");
    byPart("xl/styles.xml", "styles+xml");
    byPart("xl/sharedStrings.xml", "sharedStrings+xml");
    return text(doc);
  }

  const Workbook& workbook_;
  // Its keys are the texts that strings_ points to, so entries must not be removed while the
  // writer is in use.
  std::unordered_map<std::wstring, size_t> stringIndex_;
  std::vector<const std::wstring*> strings_;  // in index order
  size_t stringUses_ = 0;
  std::unordered_map<std::wstring, size_t> styleIndex_;  // format code -> cell style index
  std::vector<const std::wstring*> styles_;              // format codes of styles 1, 2, ...
};

// Writes the parts through libzip, which builds the archive in a temporary
// file beside the target and renames it over the target only when complete.
std::wstring writePackage(const std::string& hostPath, std::vector<std::pair<std::string, std::string>>& parts) {
  int code = 0;
  // Truncating makes libzip ignore what an existing archive holds, so no old part is carried over
  // into the new one.
  zip* archive = zip_open(hostPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    // With no archive to ask for the message, it is made from the code that zip_open() left.
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::wstring why = fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return why;
  }
  for (auto& [name, bytes] : parts) {
    // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor frees it.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index =
        source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    // The fastest deflate: sheet XML repeats itself so much that the default
    // level costs several times the time for a few percent of size.
    if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) != 0) {
      // Adding a source hands it to the archive, so it is freed here only if the adding failed. If
      // setting the compression failed, the archive already owns it and zip_discard() releases it.
      if (source && index < 0) zip_source_free(source);
      // The message belongs to the archive, so it is converted before the archive is discarded.
      std::wstring why = fromUtf8(zip_strerror(archive));
      zip_discard(archive);
      return why;
    }
  }
  // The compressing and writing happen here, so a full disk, for example, shows up only now. After
  // a failed close the archive is still open and has to be discarded.
  if (zip_close(archive) != 0) {
    std::wstring why = fromUtf8(zip_strerror(archive));
    zip_discard(archive);
    return why;
  }
  return {};
}

}  // namespace

// True only for an existing regular file whose owner write bit is off: mode 0444 gives true, 0644
// false. A missing file makes stat() fail and gives false, so a new workbook can be written.
bool isReadOnlyFile(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

// Returns an empty text on success, otherwise a full message with the path. The parts are complete
// in memory before the archive is opened, so a workbook that check() refuses leaves the target
// untouched.
std::wstring writeXlsx(const Workbook& workbook, const std::string& hostPath) {
  const std::wstring prefix = L"Cannot write the workbook '" + fromUtf8(hostPath) + L"': ";
  // Tested explicitly because replacing a file by renaming needs write permission on its folder,
  // not on the file, so a read-only workbook could otherwise be replaced.
  if (isReadOnlyFile(hostPath)) return prefix + L"the file is read-only";
  Writer writer(workbook);
  // Must come before parts(), whose searches for a visible sheet and for a name's sheet count on a
  // workbook that passed.
  if (std::wstring problem = writer.check(); !problem.empty()) return prefix + problem;
  // The parts' bytes must outlive the archive, which reads them when it is closed.
  std::vector<std::pair<std::string, std::string>> parts = writer.parts();
  if (std::wstring why = writePackage(hostPath, parts); !why.empty()) return prefix + why;
  return {};
}

}  // namespace excel
