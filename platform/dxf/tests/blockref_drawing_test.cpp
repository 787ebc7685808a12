// Block definitions and references through drawing files: nested blocks
// reopen as saved, ezdxf reads ours, and attributes after a reference pass through.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "cbtest/test_drawing.h"
#include "dbblkref.h"
#include "drawing_support.h"
#include "sim/dbimpl.h"

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// Nests one block in another, places the outer one in model space, and checks that the references
// come back the same from a reopened drawing and from ezdxf. references() turns a block's
// references into tab-separated lines, and the Python script prints the same form, so both sides
// compare as plain strings. BlockDrawing builds the drawing; BlockInterop adds a scratch folder
// and a script runner, and skips its tests when ezdxf is absent.
AcDbObjectId addBlock(AcDbDatabase* db, const ACHAR* name, AcGePoint3d origin) {
  return cbtest::addBlock(db, name, origin);
}

AcDbObjectId addReference(AcDbObjectId space, AcDbObjectId block, AcGePoint3d at, AcGeScale3d scale, double rotation,
                          resbuf* xdata = nullptr) {
  return cbtest::addReference(space, block, {.at = at, .scale = scale, .rotation = rotation, .xdata = xdata});
}

// "INSERT handle owner block position scales degrees" of each reference of a block, in order.
std::vector<std::string> references(AcDbDatabase& db, AcDbObjectId space) {
  std::vector<std::string> out;
  // Records are looked at without opening them, so nothing has to be closed afterwards.
  auto* block = peekAs<AcDbBlockTableRecord>(db, space);
  for (const AcDbObjectId& id : AcDbSystemInternals::entityIds(block)) {
    auto* ref = peekAs<AcDbBlockReference>(db, id);
    if (!ref) continue;
    auto* def = peekAs<AcDbBlockTableRecord>(db, ref->blockTableRecord());
    const AcGeScale3d s = ref->scaleFactors();
    char degrees[32];
    // Rotation is held in radians. Nine digits hide the rounding of the conversion, so M_PI / 6
    // prints as 30; the script uses the same format.
    std::snprintf(degrees, sizeof degrees, "%.9g", ref->rotation() * 180 / M_PI);
    out.push_back("INSERT\t" + hex(id) + "\t" + (def ? utf8(def->name()) : "?") + "\t" + point(ref->position()) +
                  "\t" + number(s.sx) + "," + number(s.sy) + "," + number(s.sz) + "\t" + degrees);
  }
  return out;
}

struct BlockDrawing : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  AcDbObjectId inner, outer, top;
  void SetUp() override {
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    // The name is registered in the working database, so that is set first; the XData below is
    // filed under this name.
    ASSERT_EQ(acdbRegApp(L"CELLBRIDGE"), RTNORM);
    // OUTER holds a line and a rotated, scaled INNER; model space one OUTER with XData.
    inner = addBlock(db.get(), L"INNER", {0, 0, 0});
    cbtest::addLine(db.get(), {0, 0, 0}, {1, 0, 0}, nullptr, nullptr, inner);
    outer = addBlock(db.get(), L"OUTER", {1, 2, 0});
    addReference(outer, inner, {10, 0, 0}, AcGeScale3d(2, 3, 1), M_PI / 6);
    cbtest::addLine(db.get(), {0, 0, 0}, {0, -1, 0}, nullptr, nullptr, outer);
    // Placement takes off OUTER's base point, scales, turns and then moves. INNER's position (10,
    // 0, 0) less (1, 2, 0) is (9, -2, 0), scaled (13.5, -3, 0), turned a quarter (3, 13.5, 0), and
    // so lands at (103, 63.5, 2).
    top = addReference(db->modelSpaceId(), outer, {100, 50, 2}, AcGeScale3d(1.5), M_PI / 2,
                       acutBuildList(1001, L"CELLBRIDGE", 1000, L"door \u00e9", 0));
  }
  void TearDown() override {
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(openObjectCount(), 0u);
  }
};

TEST_F(BlockDrawing, NestedDefinitionsAndReferencesReopenAsSaved) {
  const std::string text = dxf::writeDrawingText(*db);
  const std::vector<dxf::RawTag> tags = tagsOf(text);
  // The standard groups: name, position, scales, rotation in degrees.
  std::vector<std::pair<int, std::string>> written;
  for (const dxf::RawTag& t : objectWithHandle(tags, hex(top))) written.emplace_back(t.code, t.value);
  // A pair may stand anywhere in the entity; order and further tags are not checked.
  for (const std::pair<int, std::string>& want : std::vector<std::pair<int, std::string>>{
           {0, "INSERT"}, {100, "AcDbBlockReference"}, {2, "OUTER"}, {10, "100.0"}, {30, "2.0"},
           {41, "1.5"}, {42, "1.5"}, {50, "90.0"}, {1001, "CELLBRIDGE"}})
    EXPECT_NE(std::find(written.begin(), written.end(), want), written.end()) << want.first << " " << want.second;

  dxf::ReadResult r = dxf::readDrawingText(text);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  AcDbDatabase& back = *r.database;
  EXPECT_EQ(references(back, back.modelSpaceId()), references(*db, db->modelSpaceId()));
  // Object ids belong to one database, so OUTER is found in the other by its handle, which the
  // save must keep.
  EXPECT_EQ(references(back, idOf(back, hex(outer))), references(*db, outer));
  // Two empty lists would also compare equal, so the one INNER reference is counted.
  ASSERT_EQ(references(back, idOf(back, hex(outer))).size(), 1u);
  auto* ref = peekAs<AcDbBlockReference>(back, idOf(back, hex(top)));
  ASSERT_TRUE(ref);
  resbuf* xd = ref->xData(L"CELLBRIDGE");
  // The chain starts with the application name, so the string sits in the second buffer. The
  // caller owns the chain and releases it below.
  ASSERT_TRUE(xd && xd->rbnext);
  EXPECT_STREQ(xd->rbnext->resval.rstring, L"door \u00e9");
  acutRelRb(xd);
  // The same placement, so the same extents.
  AcDbExtents before, after;
  AcDbBlockReference* mine = nullptr;
  ASSERT_EQ(acdbOpenObject(mine, top, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(mine->getGeomExtents(before), Acad::eOk);
  mine->close();
  EXPECT_EQ(ref->getGeomExtents(after), Acad::eOk);
  EXPECT_EQ(point(after.minPoint()), point(before.minPoint()));
  EXPECT_EQ(point(after.maxPoint()), point(before.maxPoint()));
  // Saved again, the file is the same.
  EXPECT_EQ(dxf::writeDrawingText(back), text);
}

struct BlockInterop : BlockDrawing {
  fs::path dir;
  void SetUp() override {
    if (!haveEzdxf()) GTEST_SKIP() << kPython << " has no ezdxf";
    BlockDrawing::SetUp();
    char tmpl[] = "/tmp/dxf_blocks_XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when dir is still empty and there is nothing to
    // remove.
    if (!dir.empty()) fs::remove_all(dir);
    BlockDrawing::TearDown();
  }
  std::vector<std::string> run(const std::string& program, const std::string& drawing) {
    const fs::path script = dir / "script.py";
    // The temporary stream closes at the end of the statement, so the script is complete before
    // Python starts. A second run overwrites it.
    std::ofstream(script) << program;
    return runPython("'" + script.string() + "' '" + drawing + "'");
  }
};

// Prints each INSERT as references() does, then the audit.
const char* const kListInserts = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
def num(v): return repr(float(v))
for layout in [doc.modelspace()] + ([doc.blocks.get("OUTER")] if "OUTER" in doc.blocks else []):
    for e in layout.query("INSERT"):
        d = e.dxf
        print("INSERT\t%s\t%s\t%s,%s,%s\t%s,%s,%s\t%.9g" % (d.handle, d.name, num(d.insert.x), num(d.insert.y),
              num(d.insert.z), num(d.xscale), num(d.yscale), num(d.zscale), d.rotation))
        for a in e.attribs: print("ATTRIB\t%s\t%s" % (a.dxf.tag, a.dxf.text))
print("audit\terrors=%d" % len(doc.audit().errors))
)";

TEST_F(BlockInterop, EzdxfReadsOurBlocksAndReferences) {
  const std::string path = (dir / "ours.dxf").string();
  ASSERT_EQ(dxf::writeDrawing(*db, path), L"");
  std::vector<std::string> want = references(*db, db->modelSpaceId());
  for (const std::string& l : references(*db, outer)) want.push_back(l);
  want.push_back("audit\terrors=0");
  EXPECT_EQ(run(kListInserts, path), want);
}

TEST_F(BlockInterop, AttributesAfterAReferenceOfTheirsPassThrough) {
  const std::string theirs = (dir / "theirs.dxf").string();
  // Here the path names the file the script writes, not one it reads.
  run(R"(import sys, ezdxf
doc = ezdxf.new("R2018")
tag = doc.blocks.new("TAG")
tag.add_line((0, 0), (4, 0))
tag.add_attdef("NUMBER", (0, 1))
ref = doc.modelspace().add_blockref("TAG", (3, 4), dxfattribs={"rotation": 45})
ref.add_attrib("NUMBER", "D-12", (3, 5))
doc.saveas(sys.argv[1])
)",
      theirs);
  dxf::ReadResult r = dxf::readDrawing(theirs);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  std::vector<std::string> ours = references(*r.database, r.database->modelSpaceId());
  ASSERT_EQ(ours.size(), 1u);
  // Searching for part of the line leaves out the handle, which ezdxf picked.
  EXPECT_NE(ours[0].find("\tTAG\t3.0,4.0,0.0\t1.0,1.0,1.0\t45"), std::string::npos) << ours[0];

  const std::string back = (dir / "back.dxf").string();
  ASSERT_EQ(dxf::writeDrawing(*r.database, back), L"");
  std::vector<std::string> found = run(kListInserts, back);
  // This drawing has no block OUTER, so the script lists model space alone: the reference, its
  // attribute and the audit.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], ours[0]);
  // references() does not list attributes, so this one is checked through the file written back.
  EXPECT_EQ(found[1], "ATTRIB\tNUMBER\tD-12");
  EXPECT_EQ(found[2], "audit\terrors=0");
}

}  // namespace
