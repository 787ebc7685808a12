// Text styles through drawing files: the STYLE table with each style's
// fields and font data, the current style and the text size in the header;
// a new drawing's table keeps its handles; ezdxf's styles read here and ours
// read there.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

#include "drawing_support.h"
#include "dxf/objects.h"
#include "sim/dbimpl.h"

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// The tests write a database to DXF text, pick tags out by handle or header name, and read the
// text into a second database, where describe() turns a style into one tab-separated line that can
// be compared. Saving the reopened database has to give the same text, which catches differences
// that field checks overlook. The fixture makes its database the working one for the length of a
// test and then checks that no object is left open, so a test must close what it opens.
// Hand-written files cover missing, unnamed and wrongly named styles, and the last test trades
// files with a Python script.
constexpr double kDegree = std::numbers::pi / 180;

std::vector<std::pair<int, std::string>> pairs(const std::vector<dxf::RawTag>& tags) {
  std::vector<std::pair<int, std::string>> out;
  for (const dxf::RawTag& t : tags) out.emplace_back(t.code, t.value);
  return out;
}

// A header variable's tags after its name.
std::vector<std::pair<int, std::string>> headerVar(const std::string& text, const std::string& name) {
  const std::vector<dxf::RawTag> header = sectionNamed(tagsOf(text), "HEADER");
  std::vector<std::pair<int, std::string>> out;
  for (size_t i = 0; i < header.size(); ++i) {
    if (header[i].code != 9 || header[i].value != name) continue;
    // A value runs up to the next code 9, so a variable the header lacks gives an empty list. The
    // outer loop goes on after a match, so a variable written twice gives both values and fails
    // the comparison.
    for (size_t k = i + 1; k < header.size() && header[k].code != 9; ++k) out.emplace_back(header[k].code, header[k].value);
  }
  return out;
}

// "name height width oblique flags flagBits prior font bigfont" of a style.
std::string describe(AcDbDatabase& db, AcDbObjectId id) {
  auto* s = peekAs<AcDbTextStyleTableRecord>(db, id);
  // A null or wrong id gives words instead of a crash, and they show up in the message of the
  // failed comparison.
  if (!s) return "no style";
  AcString font, bigFont;
  s->fileName(font);
  s->bigFontFileName(bigFont);
  // The angle goes out in degrees rounded to nine decimals, because the way from degrees to
  // radians and back can leave a tiny remainder: 15.000000000000002 and 15 both come out as 15.0.
  return utf8(s->name()) + "\t" + number(s->textSize()) + "\t" + number(s->xScale()) + "\t" +
         number(std::round(s->obliquingAngle() / kDegree * 1e9) / 1e9) + "\t" + std::to_string(s->flags()) + "\t" +
         std::to_string(s->flagBits()) + "\t" + number(s->priorSize()) + "\t" + utf8(font) + "\t" + utf8(bigFont);
}

std::unique_ptr<AcDbDatabase> reopen(const std::string& text) {
  dxf::ReadResult r = dxf::readDrawingText(text);
  // A failed read is recorded without ending the test, since a fatal assertion cannot stand in a
  // function that returns a value. Callers therefore assert the pointer before they use it.
  EXPECT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  return std::move(r.database);
}

struct TextStyleDrawing : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  void SetUp() override { acdbHostApplicationServices()->setWorkingDatabase(db.get()); }
  void TearDown() override {
    // The member db is destroyed only after TearDown, so the working database is cleared while it
    // still exists.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(openObjectCount(), 0u);
  }

  AcDbObjectId addFixedStyle() {
    AcDbTextStyleTable* table = nullptr;
    EXPECT_EQ(db->getTextStyleTable(table, AcDb::kForWrite), Acad::eOk);
    if (!table) return AcDbObjectId();
    auto* s = new AcDbTextStyleTableRecord;
    // The letter outside ASCII makes the tests that use this style check the encoding of names in
    // both directions.
    s->setName(L"Fixed \u00e9");
    EXPECT_EQ(s->setTextSize(2.5), Acad::eOk);
    EXPECT_EQ(s->setXScale(0.8), Acad::eOk);
    EXPECT_EQ(s->setObliquingAngle(15 * kDegree), Acad::eOk);
    EXPECT_EQ(s->setPriorSize(3), Acad::eOk);
    EXPECT_EQ(s->setFileName(L"arial.ttf"), Acad::eOk);
    EXPECT_EQ(s->setBigFontFileName(L"bigfont.shx"), Acad::eOk);
    // Vertical text ends up in group 70 as 4 and the flag bits in group 71 as 2. The two values
    // differ, so a mix-up of the groups would show.
    s->setIsVertical(true);
    s->setFlagBits(2);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, s), Acad::eOk);
    // The closing 0 ends the code and value pairs. The list stays with this function and is
    // released once it has been set.
    resbuf* font = acutBuildList(1001, L"ACAD", 1000, L"Arial", 1071, 33554466, 0);
    EXPECT_EQ(s->setXData(font), Acad::eOk);
    acutRelRb(font);
    // An added record belongs to the table and is only closed. One that was refused has a null id,
    // still belongs to this function and has to be deleted.
    if (id.isNull()) delete s;
    else s->close();
    table->close();
    return id;
  }
};

TEST_F(TextStyleDrawing, StylesTheCurrentOneAndTheTextSizeReopenAsSaved) {
  // The id of Standard is taken before another style becomes current, so that it can be compared
  // after the reopening too.
  AcDbObjectId standard = db->textstyle();
  AcDbObjectId fixed = addFixedStyle();
  ASSERT_EQ(db->setTextstyle(fixed), Acad::eOk);
  // The size differs from the style's own height of 2.5 and from a new drawing's 0.2, so a value
  // taken from the wrong place fails.
  ASSERT_EQ(db->setTextsize(3.5), Acad::eOk);

  const std::string text = dxf::writeDrawingText(*db);
  // The whole record is compared, order included. The angle stands in degrees although the
  // database holds radians, and a whole number keeps one decimal, as the prior size 3 becomes 3.0.
  EXPECT_EQ(pairs(objectWithHandle(tagsOf(text), hex(fixed))),
            (std::vector<std::pair<int, std::string>>{
                {0, "STYLE"}, {5, hex(fixed)}, {330, hex(db->textStyleTableId())}, {100, "AcDbSymbolTableRecord"},
                {100, "AcDbTextStyleTableRecord"}, {2, "Fixed \u00e9"}, {70, "4"}, {40, "2.5"}, {41, "0.8"},
                {50, "15.0"}, {71, "2"}, {42, "3.0"}, {3, "arial.ttf"}, {4, "bigfont.shx"}, {1001, "ACAD"},
                {1000, "Arial"}, {1071, "33554466"}}));
  EXPECT_EQ(headerVar(text, "$TEXTSTYLE"), (std::vector<std::pair<int, std::string>>{{7, "Fixed \u00e9"}}));
  EXPECT_EQ(headerVar(text, "$TEXTSIZE"), (std::vector<std::pair<int, std::string>>{{40, "3.5"}}));

  std::unique_ptr<AcDbDatabase> back = reopen(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->textStyleTableId().handle(), db->textStyleTableId().handle());
  EXPECT_EQ(back->textstyle().handle(), fixed.handle());
  EXPECT_EQ(describe(*back, back->textstyle()), describe(*db, fixed));
  EXPECT_EQ(describe(*back, idOf(*back, hex(standard))), describe(*db, standard));
  EXPECT_EQ(back->textsize(), 3.5);
  // Each call hands over a list of its own, which is released after the comparison.
  resbuf* before = peekAs<AcDbObject>(*db, fixed)->xData();
  resbuf* after = peekAs<AcDbObject>(*back, back->textstyle())->xData();
  EXPECT_EQ(dxf::xdataForm(after), dxf::xdataForm(before));
  acutRelRb(before);
  acutRelRb(after);
  EXPECT_EQ(dxf::writeDrawingText(*back), text) << "saved again, the file is the same";
}

TEST_F(TextStyleDrawing, ANewDrawingSavesItsStandardStyleUnderHandlesThatStay) {
  const std::string first = dxf::writeDrawingText(*db);
  const std::vector<dxf::RawTag> tags = tagsOf(first);
  const std::vector<dxf::RawTag> tables = sectionNamed(tags, "TABLES");
  // The STYLE table in its place among the others, one record, that of the new drawing.
  std::vector<std::string> order;
  // A table's name is the tag right after its TABLE marker. The bound i + 1 keeps that tag in
  // range, and also holds for an empty section, where size() - 1 would wrap around.
  for (size_t i = 0; i + 1 < tables.size(); ++i)
    if (tables[i].code == 0 && tables[i].value == "TABLE") order.push_back(tables[i + 1].value);
  EXPECT_EQ(order, (std::vector<std::string>{"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE",
                                             "BLOCK_RECORD"}));
  EXPECT_EQ(pairs(objectWithHandle(tags, hex(db->textStyleTableId()))),
            (std::vector<std::pair<int, std::string>>{{0, "TABLE"}, {2, "STYLE"}, {5, hex(db->textStyleTableId())},
                                                      {330, "0"}, {100, "AcDbSymbolTable"}, {70, "1"}}));
  // A height of 0 leaves the height open to each text. The 0.2 is the prior size, and the header's
  // text size starts at the same value.
  EXPECT_EQ(describe(*db, db->textstyle()), "Standard\t0.0\t1.0\t0.0\t0\t0\t0.2\ttxt\t");
  EXPECT_EQ(headerVar(first, "$TEXTSTYLE"), (std::vector<std::pair<int, std::string>>{{7, "Standard"}}));
  EXPECT_EQ(headerVar(first, "$TEXTSIZE"), (std::vector<std::pair<int, std::string>>{{40, "0.2"}}));

  // A save that created objects each time would use up new handles and change the text.
  EXPECT_EQ(dxf::writeDrawingText(*db), first) << "a second save makes nothing new";
  std::unique_ptr<AcDbDatabase> back = reopen(first);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->textstyle().handle(), db->textstyle().handle());
  EXPECT_EQ(dxf::writeDrawingText(*back), first);
}

TEST(TextStyleFile, TheCurrentStyleOfAFileOrStandard) {
  // A file without a STYLE table gets one, with Standard current; a header
  // naming a style the file lacks leaves Standard current; a shape file
  // stands in the table without a name.
  const std::string entities = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n";
  // The count in group 70 stays 2 whether one record follows or two, so the expected results hold
  // only if the reader goes by the records themselves.
  auto styles = [](const std::string& records) {
    return "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nSTYLE\n  5\n5\n330\n0\n100\nAcDbSymbolTable\n 70\n2\n" + records +
           "  0\nENDTAB\n  0\nENDSEC\n";
  };
  // Width, angle and prior size are left out, so they have to come out as 1, 0 and 0.2, as the
  // case "current named" expects.
  auto style = [](const std::string& handle, const std::string& name, int flags, const std::string& font) {
    return "  0\nSTYLE\n  5\n" + handle + "\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n  2\n" +
           name + "\n 70\n" + std::to_string(flags) + "\n 40\n1.5\n  3\n" + font + "\n";
  };
  auto header = [](const std::string& current) {
    return "  0\nSECTION\n  2\nHEADER\n  9\n$TEXTSTYLE\n  7\n" + current + "\n  0\nENDSEC\n";
  };
  // Flag 1 marks the shape file, which is what allows its empty name.
  const std::string notes = style("20", "Notes", 0, "romans.shx"), shapes = style("21", "", 1, "ltypeshp.shx");
  // The record count includes the Standard style that the reader adds: Notes, the shape file and
  // Standard make 3. The second case asks for "notes" in small letters and has to find "Notes";
  // the last asks for an empty name, which must not pick the nameless shape file.
  const struct {
    const char* what;
    std::string text;
    std::string current;
    size_t records;
  } cases[] = {
      {"no table", entities, "Standard\t0.0\t1.0\t0.0\t0\t0\t0.2\ttxt\t", 1},
      {"current named", header("notes") + styles(notes + shapes) + entities,
       "Notes\t1.5\t1.0\t0.0\t0\t0\t0.2\tromans.shx\t", 3},
      {"current missing", header("Gone") + styles(notes) + entities, "Standard\t0.0\t1.0\t0.0\t0\t0\t0.2\ttxt\t", 2},
      {"shape file named", header("") + styles(shapes) + entities, "Standard\t0.0\t1.0\t0.0\t0\t0\t0.2\ttxt\t", 2},
  };
  for (const auto& c : cases) {
    std::unique_ptr<AcDbDatabase> db = reopen(c.text + "  0\nEOF\n");
    ASSERT_TRUE(db) << c.what;
    EXPECT_EQ(describe(*db, db->textstyle()), c.current) << c.what;
    auto* table = peekAs<AcDbTextStyleTable>(*db, db->textStyleTableId());
    ASSERT_TRUE(table) << c.what;
    EXPECT_EQ(AcDbSystemInternals::recordIds(table).size(), c.records) << c.what;
    // What it saves reads back with the same current style.
    std::unique_ptr<AcDbDatabase> back = reopen(dxf::writeDrawingText(*db));
    ASSERT_TRUE(back) << c.what;
    EXPECT_EQ(describe(*back, back->textstyle()), c.current) << c.what;
  }
  // The opening of the table takes sixteen lines, so the record's 0 code stands on the
  // seventeenth, where the error points. The flags are 0 here, so the empty name is refused.
  EXPECT_EQ(sim::win32::toUtf8(dxf::readDrawingText(styles(style("20", "", 0, "txt")) + "  0\nEOF\n").error),
            "line 17: STYLE record without a name (2)")
      << "only a shape file goes without a name";
}

TEST(TextStyleInterop, EzdxfStylesReadHereAndOursReadThere) {
  if (!haveEzdxf()) GTEST_SKIP() << kPython << " has no ezdxf";
  const cbtest::TempDir scratch("dxf_styles");
  ASSERT_FALSE(scratch.path.empty());
  const fs::path& dir = scratch.path;
  const std::string script = testDir() + "/interop/text_styles.py";
  const std::string theirs = (dir / "theirs.dxf").string(), ours = (dir / "ours.dxf").string();
  // The script's lines about its own styles are kept, to be compared with what it later says about
  // our file.
  const std::vector<std::string> made = runPython(script + " make '" + theirs + "'");

  dxf::ReadResult r = dxf::readDrawing(theirs);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  AcDbDatabase& db = *r.database;
  // acedGetVar asks the working database, so this one has to be set before TEXTSIZE is read.
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  // What the table text height falls back on: the current style's fixed height.
  AcDbTextStyleTableRecord* current = nullptr;
  ASSERT_EQ(acdbOpenObject(current, db.textstyle(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(current->name(), L"Fixed");
  EXPECT_EQ(current->textSize(), 2.5);
  EXPECT_EQ(current->xScale(), 0.8);
  EXPECT_NEAR(current->obliquingAngle(), 15 * kDegree, 1e-12);
  // The first node holds the application name and the next one the font. The list belongs to the
  // caller, so it can still be read after the style is closed.
  resbuf* font = current->xData(L"ACAD");
  current->close();
  ASSERT_TRUE(font && font->rbnext);
  EXPECT_EQ(std::wstring(font->rbnext->resval.rstring), L"Arial");
  acutRelRb(font);
  resbuf size{};
  ASSERT_EQ(acedGetVar(L"TEXTSIZE", &size), RTNORM);
  EXPECT_EQ(size.resval.rreal, 3.5);
  EXPECT_EQ(db.textsize(), 3.5);
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);

  // An empty error text means that the file was written.
  ASSERT_EQ(dxf::writeDrawing(db, ours), L"");
  std::vector<std::string> found = runPython(script + " describe '" + ours + "'");
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), "audit\terrors=0") << (found.size() > 1 ? found[1] : "");
  // The first line is the audit result and is skipped. begin() + 1 needs at least one line, which
  // the assertion above ensures.
  EXPECT_EQ(std::vector<std::string>(found.begin() + 1, found.end()), made);
  EXPECT_EQ(openObjectCount(), 0u);
}

}  // namespace
