// Files that are not workbooks, damaged workbooks and zip bombs are refused
// whole, saying what is wrong and in which file, and nothing is expanded
// from a document type declaration.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <tuple>

#include "xlsx_support.h"

using namespace excel;
using namespace xlsxtest;

namespace {

// The expected error columns below count this text too, so a change to it or to the wrappers
// around it moves them.
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Everything stands on one line, and 126 characters precede sheetData, so its first character is
// at column 127. In `<row r=1>` the unquoted 1 is therefore at column 134, as a case below
// expects.
std::string sheetXml(const std::string& sheetData) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")" + kMain + R"("><sheetData>)" + sheetData +
         "</sheetData></worksheet>";
}

// The text goes in unescaped between the sheets tags. A caller can close the element itself, add
// others such as definedNames and open it again, which one case below does.
std::string workbookXml(const std::string& sheets) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")" + kMain +
         R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)" + sheets +
         "</sheets></workbook>";
}

// The headers of a zip entry, found through the central directory: a test
// changes what they declare or the data behind them.
struct ZipEntry {
  // A reference to the caller's buffer, so edits show up there at once. They overwrite bytes
  // without changing the length, which keeps both offsets valid.
  std::string& bytes;
  // Stays npos when the archive has no entry of that name; tests assert on it before they use the
  // offsets.
  size_t central = std::string::npos;  // the central directory record
  size_t local = 0;                    // the local header

  // Walks the central directory records by their signature. In each, the name's length is at
  // offset 28, the name itself at 46 and the offset of the local header at 42.
  ZipEntry(std::string& zipBytes, const std::string& name) : bytes(zipBytes) {
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
      // The record's whole name is compared, so an entry whose name merely begins with the wanted
      // one does not match.
      if (bytes.compare(at + 46, u16(at + 28), name) != 0) continue;
      central = at;
      local = u32(at + 42);
    }
  }
  // Zip numbers are little-endian. Going through uint8_t keeps a byte above 0x7F from turning
  // negative and spoiling the upper bits: bytes 2E 01 give 0x012E, 302.
  uint16_t u16(size_t at) const {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  }
  // The upper half is widened to unsigned before the shift; a uint16_t would be promoted to int,
  // which 0x8000 shifted by 16 does not fit.
  uint32_t u32(size_t at) const { return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16; }
  // Writes the low byte first, the reverse of u32: 0x7FFFFFF0 is stored as F0 FF FF 7F.
  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  }
  // Sets the uncompressed size both headers declare, leaving the data as it is.
  void declareSize(uint32_t size) {
    // The size is stored twice, at different offsets in the two kinds of header. Both are changed
    // alike, so that the headers agree with each other and disagree with the data alone.
    put32(central + 24, size);
    put32(local + 22, size);
  }
  void declareCompressedSize(uint32_t size) {
    put32(central + 20, size);
    put32(local + 18, size);
  }
  // The local header has 30 fixed bytes, then the name and the extra field. Their lengths are read
  // from the local header itself, since its extra field may differ in length from the one in the
  // central directory.
  size_t dataStart() const { return local + 30 + u16(local + 26) + u16(local + 28); }
};

using BadFiles = ScratchDir;

struct BadCase {
  const char* what;
  // The whole content of the archive to write, not just the part that is spoiled.
  Parts parts;
  std::wstring error;  // after "Cannot read the workbook '<path>': "
};

TEST_F(BadFiles, DamagedPackagesAreRefusedWithWhatIsWrong) {
  // Apart from the first case, the cases are made from this workbook by replacing or dropping
  // parts, so the error can be put down to that change.
  const Parts good = minimalWorkbook();
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // Errors name the part, and the cell or position where there is one. In the broken workbook XML,
  // `<workbook><sheets>` takes 18 characters, so the name in the wrong end tag begins at column
  // 21. XFE is column 16385, one past the last column, XFD. When two sheet names clash, the second
  // one is reported, as it is spelled there.
  const BadCase cases[] = {
      {"no workbook part",
       {{"readme.txt", "not a workbook"}},
       L"the zip archive has no workbook part (xl/workbook.xml), so it is not an .xlsx workbook"},
      {"the package points at a missing workbook",
       withoutPart(withPart(good, "_rels/.rels",
                            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                            R"(<Relationship Id="rId1" Type=")" +
                                rels + R"(/officeDocument" Target="/xl/book.xml"/></Relationships>)"),
                   "xl/workbook.xml"),
       L"the zip archive has no workbook part (xl/book.xml), so it is not an .xlsx workbook"},
      {"broken workbook XML", withPart(good, "xl/workbook.xml", "<workbook><sheets></workbook>"),
       L"xl/workbook.xml is not well-formed XML (line 1, column 21): Start-end tags mismatch"},
      {"broken relationships XML", withPart(good, "xl/_rels/workbook.xml.rels", "<Relationships>\n<Relationship"),
       L"xl/_rels/workbook.xml.rels is not well-formed XML (line 2, column 13): Error parsing start element tag"},
      {"broken sheet XML", withPart(good, "xl/worksheets/sheet1.xml", sheetXml("<row><c><v>1</v></row>")),
       L"xl/worksheets/sheet1.xml is not well-formed XML (line 1, column 145): Start-end tags mismatch"},
      {"a part of the wrong kind", withPart(good, "xl/worksheets/sheet1.xml", "<chartsheet/>"),
       L"xl/worksheets/sheet1.xml is not a worksheet part (its root element is <chartsheet>)"},
      {"a sheet part missing", withoutPart(good, "xl/worksheets/sheet1.xml"),
       L"the part of sheet 'Data', xl/worksheets/sheet1.xml, is missing"},
      {"a sheet without its relationship",
       withPart(good, "xl/workbook.xml", workbookXml(R"(<sheet name="Data" sheetId="1" r:id="rId9"/>)")),
       L"the sheet 'Data' has no part (xl/workbook.xml names relationship 'rId9', which is not there)"},
      {"no worksheet", withPart(good, "xl/workbook.xml", workbookXml("")), L"it has no worksheet"},
      {"two sheets of one name",
       withPart(
           good, "xl/workbook.xml",
           workbookXml(R"(<sheet name="Data" sheetId="1" r:id="rId1"/><sheet name="DATA" sheetId="2" r:id="rId1"/>)")),
       L"two sheets are named 'DATA'"},
      {"a shared string out of range",
       withPart(good, "xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c r="B1" t="s"><v>5</v></c></row>)")),
       L"xl/worksheets/sheet1.xml, cell B1: shared string 5 does not exist (xl/sharedStrings.xml has 1)"},
      {"the shared strings part missing", withoutPart(good, "xl/sharedStrings.xml"),
       L"xl/sharedStrings.xml is missing"},
      {"a shared string without shared strings",
       withoutPart(withPart(good, "xl/_rels/workbook.xml.rels",
                            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                            R"(<Relationship Id="rId1" Type=")" +
                                rels + R"(/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"),
                   "xl/sharedStrings.xml"),
       L"xl/worksheets/sheet1.xml, cell B1: shared string 0 does not exist (the workbook has no shared strings)"},
      {"a number that is none",
       withPart(good, "xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c r="A1"><v>1,5</v></c></row>)")),
       L"xl/worksheets/sheet1.xml, cell A1: '1,5' is not a number"},
      {"a cell off the grid",
       withPart(good, "xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")),
       L"xl/worksheets/sheet1.xml: cell reference 'XFE1' is not a cell of row 1 after the ones before it"},
      {"a cell of many letters",
       withPart(good, "xl/worksheets/sheet1.xml",
                sheetXml(R"(<row r="1"><c r="ZZZZZZZZZZZZZZZZ1"><v>1</v></c></row>)")),
       L"xl/worksheets/sheet1.xml: cell reference 'ZZZZZZZZZZZZZZZZ1' is not a cell of row 1 after the ones before it"},
      {"a cell of many digits",
       withPart(good, "xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c r="A99999999999"><v>1</v></c></row>)")),
       L"xl/worksheets/sheet1.xml: cell reference 'A99999999999' is not a cell of row 1 after the ones before it"},
      {"a cell in another row",
       withPart(good, "xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c r="A2"><v>1</v></c></row>)")),
       L"xl/worksheets/sheet1.xml: cell reference 'A2' is not a cell of row 1 after the ones before it"},
      {"rows out of order", withPart(good, "xl/worksheets/sheet1.xml", sheetXml(R"(<row r="3"/><row r="2"/>)")),
       L"xl/worksheets/sheet1.xml: row '2' is out of order or not a row of a sheet"},
      {"a style that does not exist",
       withPart(good, "xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c r="A1" s="3"><v>1</v></c></row>)")),
       L"xl/worksheets/sheet1.xml, cell A1: style 3 does not exist (the workbook has no styles part)"},
      {"a Boolean that is none",
       withPart(good, "xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c r="A1" t="b"><v>yes</v></c></row>)")),
       L"xl/worksheets/sheet1.xml, cell A1: 'yes' is not a Boolean"},
      {"a name local to a sheet that is not there",
       withPart(
           good, "xl/workbook.xml",
           workbookXml(
               R"(<sheet name="Data" sheetId="1" r:id="rId1"/></sheets>)"
               R"(<definedNames><definedName name="X" localSheetId="4">Data!$A$1</definedName></definedNames><sheets>)")),
       L"the name 'X' is local to sheet number 4, which the workbook does not have"},
  };
  // The cases share one path, each archive replacing the one before, so the prefix of the message
  // can be built once.
  const std::string file = path("bad.xlsx");
  const std::wstring prefix = L"Cannot read the workbook '" + sim::win32::fromUtf8(file) + L"': ";
  for (const BadCase& c : cases) {
    writeZip(file, c.parts);
    ReadResult r = readXlsx(file);
    // Refusal is total: no partly filled workbook comes back beside the error, even when the fault
    // lies in a single cell.
    EXPECT_FALSE(r.workbook) << c.what;
    EXPECT_EQ(r.error, prefix + c.error) << c.what;
  }
  // The parts every case spoils make a workbook when whole.
  writeZip(file, good);
  ReadResult r = readXlsx(file);
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  // B1 is the cell that holds shared string 0, so reading x shows that the sheet, its relationship
  // and the shared strings part were all followed.
  EXPECT_EQ(r.workbook->sheet(0).cell(1, 2)->value, CellValue::ofText(L"x"));
}

TEST_F(BadFiles, SheetsOfBrokenXmlAreRefusedInTheTreeParsersWords) {
  // The sheet is read in one pass without a tree; whatever it meets first,
  // a fault of the XML is reported as a parse of the whole part reports it.
  const std::string row = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
  // The rows begin at column 127. The unclosed comment swallows the rest, so its error is at the
  // part's last character: 126 + 39 for the row + 17 for the comment + 24 for the end tags = 206.
  // Cutting the 12 characters of the last end tag from 189 leaves 177. The case with s="x" also
  // has a bad style, met earlier, yet the XML fault is what must be reported.
  const std::pair<std::string, std::wstring> cases[] = {
      {sheetXml(row + "<!-- never closed"), L"(line 1, column 206): Error parsing comment"},
      {sheetXml(R"(<row r=1><c r="A1"><v>1</v></c></row>)"), L"(line 1, column 134): Error parsing element attribute"},
      {sheetXml(R"(<row r="1"><c r="A1"><v>1</v></c x></row>)"), L"(line 1, column 160): Error parsing end element tag"},
      {sheetXml(R"(<row r="1"><c r="A1"><v><![CDATA[1</v></c></row>)"), L"(line 1, column 160): Error parsing CDATA section"},
      {sheetXml(R"(<row r="1"><c r="A1"><v>1 < 2</v></c></row>)"), L"(line 1, column 154): Could not determine tag type"},
      {sheetXml(R"(<row r="1"><c r="A1" s="x"><v>1</v></row>)"), L"(line 1, column 164): Start-end tags mismatch"},
      {sheetXml(row).substr(0, sheetXml(row).size() - 12), L"(line 1, column 177): Start-end tags mismatch"},
      {"", L"(line 1, column 1): No document element found"},
  };
  const std::string file = path("broken.xlsx");
  const std::wstring prefix =
      L"Cannot read the workbook '" + sim::win32::fromUtf8(file) + L"': xl/worksheets/sheet1.xml is not well-formed XML ";
  for (const auto& [xml, why] : cases) {
    writeZip(file, withPart(minimalWorkbook(), "xl/worksheets/sheet1.xml", xml));
    // The XML is printed on failure because the cases have no names of their own.
    EXPECT_EQ(readXlsx(file).error, prefix + why) << xml;
  }
  // substr(38) drops the XML declaration that sheetXml writes, as a new one already stands before
  // the document type. The entity is declared but not used: the declaration alone is enough for
  // refusal.
  writeZip(file, withPart(minimalWorkbook(), "xl/worksheets/sheet1.xml",
                          R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY e "x">]>)" + sheetXml(row).substr(38)));
  EXPECT_EQ(readXlsx(file).error, L"Cannot read the workbook '" + sim::win32::fromUtf8(file) +
                                      L"': xl/worksheets/sheet1.xml declares a document type, which workbook parts "
                                      L"never do; its entities are not expanded");
}

TEST_F(BadFiles, TheSheetPassTakesWhatTheTreeParserTakes) {
  // Forms that writers seldom use but XML allows (or the tree parser lets
  // pass): prefixes, single quotes, blanks in tags, comments, processing
  // instructions and CDATA, entities, unknown elements, text beside the root.
  const std::string xml =
      "<?xml version='1.0' encoding='UTF-8'?>\r\n<!-- by hand --><x:worksheet xmlns:x='" + kMain +
      "'><x:sheetViews><x:sheetView><x:selection/></x:sheetView></x:sheetViews>"
      "<x:sheetData>\n  <x:row x:r='1' >\n"
      "    <x:c x:r='A1' ><x:v >12.5</x:v ></x:c >\n"
      "    <c r=\"B1\"><v><!-- c -->-3</v></c>"
      "<c r=\"C1\"><v><![CDATA[7]]></v></c>"
      "<c r=\"D1\" t=\"inlineStr\"><is><t>a &amp; b&#x41;&#66;&unknown;</t><r><t>\r\nrun</t></r><rPh><t>ph</t></rPh></is></c>"
      "<?pi between?><c r=\"E1\" t=\"str\"><f>A1&amp;\"x\"</f><v> padded </v><extra><v>9</v></extra></c>"
      "<c r=\"F1\" t=\"b\"><v>1</v><v>0</v></c>"
      "<c t=\"e\"><v>#N/A</v></c>"
      "<c r=\"H1\" s=\"0\"/>"
      "</x:row><row/><row r=\"3\"><c r=\"A3\"><v>\n 4 \n</v></c></row></x:sheetData>"
      "<x:sheetProtection x:sheet='true'/></x:worksheet>\ntrailing text<!-- end -->";
  const std::string file = path("forms.xlsx");
  writeZip(file, withPart(minimalWorkbook(), "xl/worksheets/sheet1.xml", xml));
  ReadResult r = readXlsx(file);
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  const Sheet& sheet = r.workbook->sheet(0);
  // In D1 the character references give A and B, the unknown entity stays as written, the line
  // break becomes a plain newline and the phonetic text in rPh is left out. E1 keeps its blanks
  // and ignores the v inside the unknown element. F1 takes the first of two values. The cell
  // without a reference follows F1, so it is G1. A3 is a number despite the blanks around it.
  const std::tuple<int, int, CellValue, std::wstring> cells[] = {
      {1, 1, CellValue::ofNumber(12.5), L""},
      {1, 2, CellValue::ofNumber(-3), L""},
      {1, 3, CellValue::ofNumber(7), L""},
      {1, 4, CellValue::ofText(L"a & bAB&unknown;\nrun"), L""},
      {1, 5, CellValue::ofText(L" padded "), L"A1&\"x\""},
      {1, 6, CellValue::ofBoolean(true), L""},
      {1, 7, CellValue::ofError(L"#N/A"), L""},
      {3, 1, CellValue::ofNumber(4), L""},
  };
  for (const auto& [row, column, value, formula] : cells) {
    const std::optional<Cell> cell = sheet.cell(row, column);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(cell) << row << "," << column;
    EXPECT_EQ(cell->value, value) << row << "," << column << ": " << utf8(cell->value.text);
    EXPECT_EQ(cell->formula, formula) << row << "," << column;
  }
  // The count also shows that the empty row without a number and the unknown element left no cells
  // behind.
  EXPECT_EQ(sheet.cells().size(), std::size(cells)) << "the blank H1 is not kept";
  // The prefixed attribute x:sheet is recognised, and the word true counts as well as 1 would.
  EXPECT_TRUE(sheet.isProtected());
}

TEST_F(BadFiles, FilesThatAreNoZipArchives) {
  // The signature of a compound file filled up with zeros to 512 bytes. Nothing after the
  // signature is meaningful, so the signature has to be enough to tell this kind of file from
  // other bytes that are no zip archive.
  const std::string compound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
  const std::tuple<const char*, std::string, std::wstring> cases[] = {
      {"text", "Name,Width\nA,1\n", L"it is not a zip archive, so not an .xlsx workbook"},
      {"empty", "", L"it is not a zip archive, so not an .xlsx workbook"},
      {"compound", compound, L"it is not an .xlsx workbook but a compound file (an .xls workbook or an encrypted one)"},
  };
  for (const auto& [what, bytes, why] : cases) {
    const std::string file = path(std::string(what) + ".xlsx");
    writeFile(file, bytes);
    ReadResult r = readXlsx(file);
    EXPECT_FALSE(r.workbook) << what;
    EXPECT_EQ(r.error, L"Cannot read the workbook '" + sim::win32::fromUtf8(file) + L"': " + why) << what;
  }
  // A workbook cut short is a zip archive whose end is missing, not another kind of file.
  const std::string cut = path("cut.xlsx");
  writeZip(cut, minimalWorkbook());
  // The archive is read back and its first 300 bytes are written over it. It still begins like a
  // zip file, but the directory, which stands at the end of an archive, is lost.
  writeFile(cut, readFile(cut).substr(0, 300));
  EXPECT_EQ(readXlsx(cut).error, L"Cannot read the workbook '" + sim::win32::fromUtf8(cut) +
                                     L"': it is a zip archive whose end is missing (the file is truncated or damaged)");
  // Nothing was written under this name, so the system's own message for a missing file is
  // expected after the prefix.
  const std::string missing = path("missing.xlsx");
  EXPECT_EQ(readXlsx(missing).error,
            L"Cannot read the workbook '" + sim::win32::fromUtf8(missing) + L"': No such file or directory");
  // A folder's path exists, so it needs an answer of its own, apart from those for a missing file
  // and for a wrong kind of file.
  EXPECT_EQ(readXlsx(dir.string()).error,
            L"Cannot read the workbook '" + sim::win32::fromUtf8(dir.string()) + L"': it is a folder, not a file");
}

TEST_F(BadFiles, APartWhoseDataIsCorruptIsDamaged) {
  const std::string file = path("corrupt.xlsx");
  writeZip(file, minimalWorkbook());
  std::string zipBytes = readFile(file);
  ZipEntry sheet(zipBytes, "xl/worksheets/sheet1.xml");
  // Without this check a missing entry would leave the local offset at 0, and the loop below would
  // spoil whichever entry comes first.
  ASSERT_NE(sheet.central, std::string::npos);
  // XOR with a value other than zero changes each of the eight bytes. They lie inside the
  // compressed data, past its first four bytes, so the headers and the sizes they declare stay
  // right and the data alone is at fault.
  for (size_t i = 0; i < 8; ++i) zipBytes[sheet.dataStart() + 4 + i] ^= 0x5A;
  writeFile(file, zipBytes);
  const std::wstring error = readXlsx(file).error;
  const std::wstring prefix =
      L"Cannot read the workbook '" + sim::win32::fromUtf8(file) + L"': xl/worksheets/sheet1.xml is damaged: ";
  // The error must begin with the prefix. What follows is left open, as it depends on how the
  // spoiled data fails; the next check just asks that something does follow.
  EXPECT_EQ(error.rfind(prefix, 0), 0u) << utf8(error);
  EXPECT_GT(error.size(), prefix.size()) << "and says how";
}

TEST(BadFile, ADocumentTypeIsRefusedAndItsEntitiesAreNeverExpanded) {
  // The shared strings part of the fixture declares an entity for
  // /etc/passwd and uses it in a string; pugixml never resolves entities,
  // and a part with a document type is refused before any text is taken.
  const std::string file = fixture("doctype_entity.xlsx");
  ReadResult r = readXlsx(file);
  EXPECT_FALSE(r.workbook);
  EXPECT_EQ(r.error, L"Cannot read the workbook '" + sim::win32::fromUtf8(file) +
                         L"': xl/sharedStrings.xml declares a document type, which workbook parts never do; its "
                         L"entities are not expanded");
  // Lines of /etc/passwd usually start with root:, so finding it here would mean that the file's
  // content had reached the message.
  EXPECT_EQ(r.error.find(L"root:"), std::wstring::npos);
}

TEST_F(BadFiles, ZipBombsStopAtTheLimits) {
  // 2 MB of blanks after the root element: well-formed, and deflated to a few kilobytes.
  const std::string big = sheetXml("") + std::string(2 << 20, ' ');
  const Parts bomb = withPart(minimalWorkbook(), "xl/worksheets/sheet1.xml", big);
  const std::string file = path("bomb.xlsx");
  const std::wstring prefix = L"Cannot read the workbook '" + sim::win32::fromUtf8(file) + L"': ";
  // The first limit is for one part, here 1 MB; the second is for the whole file, here 1 GB, far
  // enough away that the first is the one reached.
  const ReadLimits small{1 << 20, 1 << 30};

  writeZip(file, bomb);
  // The archive itself stays under 64 KB, so its size on disk gives no hint of what it expands to;
  // the limits must be applied to the expanded data.
  ASSERT_LT(fs::file_size(file), 64u << 10);
  EXPECT_TRUE(readXlsx(file).workbook) << "within the default limits";
  EXPECT_EQ(readXlsx(file, small).error,
            prefix + L"xl/worksheets/sheet1.xml expands past the limit of 1 MB for one part");

  // Parts within the limit for one part, together past the limit for the whole file.
  const std::string half = sheetXml("") + std::string(600 << 10, ' ');
  // Each part has 600 KB of blanks, under the 1 MB limit, but together they come to 1200 KB. The
  // error names the sheet, so the shared strings have been counted by the time it is read.
  writeZip(file, withPart(withPart(minimalWorkbook(), "xl/worksheets/sheet1.xml", half), "xl/sharedStrings.xml",
                          R"(<sst xmlns=")" + kMain + R"("><si><t>x</t></si></sst>)" + std::string(600 << 10, ' ')));
  EXPECT_EQ(readXlsx(file, {1 << 20, 1 << 20}).error,
            prefix + L"xl/worksheets/sheet1.xml expands past the limit of 1 MB for the whole file");

  // Headers that understate the size: reading stops at the limit, or at the
  // end of the data, which is more than the header said.
  writeZip(file, bomb);
  std::string zipBytes = readFile(file);
  ZipEntry sheet(zipBytes, "xl/worksheets/sheet1.xml");
  ASSERT_NE(sheet.central, std::string::npos);
  // The part really holds 2,097,302 bytes: 150 of XML and 2 MB of blanks. Under the small limits
  // reading stops at 1 MB whatever the header says; under the default ones it runs to the end, and
  // the difference from 100 is reported.
  sheet.declareSize(100);
  writeFile(file, zipBytes);
  EXPECT_EQ(readXlsx(file, small).error,
            prefix + L"xl/worksheets/sheet1.xml expands past the limit of 1 MB for one part");
  EXPECT_EQ(readXlsx(file).error, prefix + L"xl/worksheets/sheet1.xml is damaged: its data expands to " +
                                      std::to_wstring(big.size()) + L" bytes, its header says 100");

  // A header declaring more than the default limit is refused before anything is read.
  sheet.declareSize(300u << 20);
  writeFile(file, zipBytes);
  EXPECT_EQ(readXlsx(file).error, prefix + L"xl/worksheets/sheet1.xml expands past the limit of 256 MB for one part");
}

// Runs the check in a child process whose address space is limited to
// what it uses now and `more` bytes; the check's result is the child's exit.
// Sanitizers reserve far more address space than any limit leaves.
[[maybe_unused]] bool passesWithMemoryLimit(size_t more, const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child == 0) {
    long pages = 0;
    // The first number in statm is the size of the process's address space in pages. It is read in
    // the child, which is the process to be limited.
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    // For example, 5000 pages of 4096 bytes and 32 MB more give 20,480,000 + 33,554,432 =
    // 54,034,432 bytes.
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + more;
    const struct rlimit rl{limit, limit};
    // Without a page count or a limit the check would prove nothing, so the child reports failure
    // instead of running it. _exit leaves out the exit handlers and the flushing of buffers copied
    // from the parent.
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal, as by a crash when memory runs out, did not exit normally and so
  // counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(BadFiles, SizesThatTheFileCannotHoldAreRefusedBeforeAnythingIsAllocated) {
  const std::string file = path("lying.xlsx");
  const std::wstring prefix = L"Cannot read the workbook '" + sim::win32::fromUtf8(file) + L"': ";
  writeZip(file, minimalWorkbook());
  // Kept unaltered so that the second false header starts from sound bytes and does not carry the
  // first one along.
  const std::string whole = readFile(file);

  // A directory claiming 2 GB of compressed data in a file of a few hundred bytes.
  std::string zipBytes = whole;
  ZipEntry sheet(zipBytes, "xl/worksheets/sheet1.xml");
  ASSERT_NE(sheet.central, std::string::npos);
  // 0x7FFFFFF0 is 2147483632, the number in the expected message. Only the header fields change,
  // so zipBytes.size() is still the true size of the file.
  sheet.declareCompressedSize(0x7FFFFFF0u);
  writeFile(file, zipBytes);
  const std::wstring tooMuch = prefix + L"xl/worksheets/sheet1.xml is damaged: its header says it holds 2147483632 "
                                        L"bytes, more than the whole file's " +
                               std::to_wstring(zipBytes.size());
  EXPECT_EQ(readXlsx(file).error, tooMuch);

  // Its few compressed bytes claiming to expand to 200 MB, within the limit for a part.
  zipBytes = whole;
  ZipEntry honest(zipBytes, "xl/worksheets/sheet1.xml");
  // The true compressed size, read from the central directory at offset 20. It is left as it is,
  // so the declared expansion is the one false number.
  const uint32_t packed = honest.u32(honest.central + 20);
  // 200 MB is below the 256 MB limit for a part, so that limit does not refuse it. Deflate expands
  // data about 1032 times at most, and a few hundred bytes cannot come near 200 MB.
  honest.declareSize(200u << 20);
  // Written under a second name because both false files are read again under the memory limit
  // below.
  writeFile(path("expanding.xlsx"), zipBytes);
  const std::wstring expands = L"Cannot read the workbook '" + sim::win32::fromUtf8(path("expanding.xlsx")) +
                               L"': xl/worksheets/sheet1.xml is damaged: its header says " + std::to_wstring(packed) +
                               L" bytes expand to " + std::to_wstring(200u << 20) + L", which they cannot";
  EXPECT_EQ(readXlsx(path("expanding.xlsx")).error, expands);

#if defined(__SANITIZE_ADDRESS__)
  // The checks above have already run by now; what is skipped is the part that needs a limited
  // address space.
  GTEST_SKIP() << "no address-space limit under the address sanitizer";
#else
  // With little memory to spare, the lying files are refused as before, and
  // a sound file that needs more memory than there is is refused too.
  const std::string big = path("big.xlsx");
  // The sheet expands to a little over 64 MB: within the default limits, but twice the 32 MB the
  // child is given to spare.
  writeZip(big, withPart(minimalWorkbook(), "xl/worksheets/sheet1.xml", sheetXml("") + std::string(64 << 20, ' ')));
  EXPECT_TRUE(passesWithMemoryLimit(32u << 20, [&] {
    // The same messages as before are expected. Had the reader tried to allocate the declared 2 GB
    // or 200 MB first, it would have run out of memory and said so instead. The results are joined
    // into one Boolean because a failed EXPECT in the child would not reach the parent's report.
    return readXlsx(file).error == tooMuch && readXlsx(path("expanding.xlsx")).error == expands &&
           readXlsx(big).error == L"Cannot read the workbook '" + sim::win32::fromUtf8(big) +
                                      L"': there is not enough memory to read it";
  }));
  // The same file opens without the limit, so its refusal in the child was due to memory and not
  // to its content.
  EXPECT_TRUE(readXlsx(big).workbook) << "with memory enough";
#endif
}

TEST_F(BadFiles, AWorkbookOfHiddenSheetsOpensOnItsFirstSheetShownAndSaves) {
  const std::string file = path("hidden.xlsx");
  // The three sheets point at the same relationship, so one worksheet part supplies the cells of
  // each.
  writeZip(file, withPart(minimalWorkbook(), "xl/workbook.xml",
                          workbookXml(R"(<sheet name="Data" sheetId="1" state="hidden" r:id="rId1"/>)"
                                      R"(<sheet name="Secret" sheetId="2" state="veryHidden" r:id="rId1"/>)"
                                      R"(<sheet name="Old" sheetId="3" state="hidden" r:id="rId1"/>)")));
  ReadResult r = readXlsx(file);
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  // With no visible sheet in the file, the first is shown; the other two keep their states,
  // including the difference between hidden and very hidden.
  const SheetState states[] = {SheetState::kVisible, SheetState::kVeryHidden, SheetState::kHidden};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.workbook->sheet(i).state(), states[i]) << i;

  const std::string saved = path("saved.xlsx");
  // An empty string means that the save succeeded; otherwise it would hold the error.
  ASSERT_EQ(writeXlsx(*r.workbook, saved), L"");
  ReadResult again = readXlsx(saved);
  ASSERT_TRUE(again.workbook) << utf8(again.error);
  // The states must come back unchanged: the first sheet was saved as visible, so nothing has to
  // be shown in its place this time.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(again.workbook->sheet(i).state(), states[i]) << i;
  // B1 of the third sheet still has its text after the save, though in the first file it shared
  // its part with the other two.
  EXPECT_EQ(again.workbook->sheet(2).cell(1, 2)->value, CellValue::ofText(L"x"));
}

TEST_F(BadFiles, WidthsPastTheWidestColumnAreTheWidestAndSaveAgain) {
  // A width of 3e7 characters overflowed the General fit; 1e308 was saved as
  // "inf", which no reader takes, so such a file is also read.
  const std::string sheet =
      R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")" + kMain +
      R"("><sheetFormatPr defaultColWidth="1e308"/><cols>)"
      R"(<col min="1" max="1" width="30000000" customWidth="1"/><col min="2" max="2" width="1e308" customWidth="1"/>)"
      R"(<col min="3" max="3" width="inf" customWidth="1"/></cols>)"
      R"(<sheetData><row r="1"><c r="A1"><v>1.5</v></c><c r="B1" t="s"><v>0</v></c><c r="C1"><v>2</v></c></row>)"
      R"(</sheetData></worksheet>)";
  const std::string file = path("wide.xlsx");
  writeZip(file, withPart(minimalWorkbook(), "xl/worksheets/sheet1.xml", sheet));
  ReadResult r = readXlsx(file);
  ASSERT_TRUE(r.workbook) << utf8(r.error);
  Sheet& data = r.workbook->sheet(0);
  // Columns 1 to 3 have widths of their own, 3e7, 1e308 and inf. Column 4 has none and gets the
  // default, which was 1e308 in the file and must be limited too.
  for (int column : {1, 2, 3, 4}) EXPECT_EQ(data.columnWidth(column), kMaxColumnWidth) << column;
  EXPECT_EQ(displayText(data.cell(1, 1)->value, data.cell(1, 1)->numberFormat, data.columnWidth(1)), L"1.5");
  // displayText is given the width directly here, past any limit a sheet applies, so it has to
  // limit it itself. 1e300 under the format 0 needs 301 digits, more than 255, and is therefore
  // shown as '#'.
  EXPECT_EQ(displayText(CellValue::ofNumber(1e300), L"0", 3e7).size(), 255u) << "as many '#' as the widest holds";

  // A width set past the widest, saved and read again.
  data.setColumnWidth(5, 1e308);
  const std::string saved = path("saved.xlsx");
  ASSERT_EQ(writeXlsx(*r.workbook, saved), L"");
  // The raw XML is searched because reading the file again would hide the fault: the reader turns
  // inf into the widest width, as column 3 showed above.
  EXPECT_EQ(readPart(saved, "xl/worksheets/sheet1.xml").find("inf"), std::string::npos);
  ReadResult again = readXlsx(saved);
  ASSERT_TRUE(again.workbook) << utf8(again.error);
  // Column 4 now checks that the default survived the save, and column 5 the width that was set in
  // memory rather than read from a file.
  for (int column : {1, 2, 3, 4, 5}) EXPECT_EQ(again.workbook->sheet(0).columnWidth(column), kMaxColumnWidth) << column;
}

}  // namespace
