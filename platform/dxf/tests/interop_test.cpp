// Drawings shared with another DXF library (ezdxf, run as a separate
// program): its files open here, ours open there and pass its audit.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "drawing_support.h"

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// Runs an interop script on a drawing; its standard output, one line an entry.
std::vector<std::string> runScript(const std::string& script, const std::string& drawing) {
  return runPython(testDir() + "/interop/" + script + " '" + drawing + "'");
}

// Drops the audit, layers, appids and layouts lines and keeps the rest in order, so the result can
// be compared with facts() line by line.
std::vector<std::string> factsOf(const std::vector<std::string>& output) {
  std::vector<std::string> out;
  for (const std::string& l : output)
    if (l.rfind("entity\t", 0) == 0 || l.rfind("xdata\t", 0) == 0) out.push_back(l);
  return out;
}

// Gives the first match, or an empty string when there is none, so a missing line fails the
// caller's comparison. Prefixes end in a tab where it matters: "audit\t" does not match an
// "audit-error" line.
std::string lineStarting(const std::vector<std::string>& output, const std::string& prefix) {
  for (const std::string& l : output)
    if (l.rfind(prefix, 0) == 0) return l;
  return "";
}

const std::vector<std::wstring> kApps = {L"CELLBRIDGE", L"OTHERAPP"};

struct Interop : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    if (!haveEzdxf()) GTEST_SKIP() << kPython << " has no ezdxf";
    // mkdtemp overwrites the six X's in place, so the template has to be a writable array, not a
    // pointer to a literal.
    char tmpl[] = "/tmp/dxf_interop_XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override {
    // TearDown runs even after SetUp has skipped the test; dir is still empty then and there is
    // nothing to remove.
    if (!dir.empty()) fs::remove_all(dir);
    EXPECT_EQ(openObjectCount(), 0u);
  }
};

TEST_F(Interop, ADrawingEzdxfWroteOpensWithItsHandlesLayersAndExtendedData) {
  const std::string path = (dir / "theirs.dxf").string();
  std::vector<std::string> made = runScript("make_drawing.py", path);
  // Three entity lines and one xdata line make four. The script prints them in the form facts()
  // uses, so they serve below as the expected value for both directions.
  ASSERT_EQ(made.size(), 4u) << "three lines, one with extended data";

  dxf::ReadResult r = dxf::readDrawing(path);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  AcDbDatabase& db = *r.database;
  EXPECT_EQ(facts(db, kApps), made);
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db.getLayerTable(layers, AcDb::kForRead), Acad::eOk);
  AcDbLayerTableRecord* walls = nullptr;
  EXPECT_EQ(layers->getAt(L"Walls", walls, AcDb::kForRead), Acad::eOk);
  // The EXPECT above does not stop the test, so a layer that was not found must not be
  // dereferenced here.
  if (walls) {
    EXPECT_EQ(walls->colorIndex(), 1);
    walls->close();
  }
  EXPECT_TRUE(layers->has(L"Doors \u00e9"));
  layers->close();
  AcDbRegAppTable* apps = nullptr;
  ASSERT_EQ(db.getRegAppTable(apps, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(apps->has(L"CELLBRIDGE"));
  apps->close();

  // Saved again here, it opens there as it was.
  const std::string back = (dir / "back.dxf").string();
  // An empty string from writeDrawing means success; anything else is the error text.
  ASSERT_EQ(dxf::writeDrawing(db, back), L"");
  std::vector<std::string> found = runScript("describe_drawing.py", back);
  EXPECT_EQ(lineStarting(found, "audit\t"), "audit\terrors=0") << lineStarting(found, "audit-error");
  EXPECT_EQ(factsOf(found), made);
}

TEST_F(Interop, ADrawingWeWroteOpensInEzdxfAndPassesItsAudit) {
  AcDbDatabase db;
  // acdbRegApp takes no database argument and works on the working database, so db has to be made
  // current before the setup below.
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  AcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
  auto* layer = new AcDbLayerTableRecord;
  layer->setName(L"Walls \u00e9");
  layer->setColorIndex(5);
  ASSERT_EQ(table->add(layer), Acad::eOk);
  layer->close();
  table->close();
  ASSERT_EQ(acdbRegApp(L"CELLBRIDGE"), RTNORM);

  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  // Appended before the tagged line because that line's extended data refers to this one by its
  // handle.
  auto* plain = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
  AcDbObjectId plainId;
  ASSERT_EQ(ms->appendAcDbEntity(plainId, plain), Acad::eOk);
  plain->close();
  auto* tagged = new AcDbLine(AcGePoint3d(2.5, -1, 0), AcGePoint3d(12.25, 4, 3));
  ASSERT_EQ(tagged->setLayer(L"Walls \u00e9"), Acad::eOk);
  ASSERT_EQ(ms->appendAcDbEntity(tagged), Acad::eOk);
  const double p[3] = {1, 2, 3};
  const std::wstring ref = sim::win32::fromUtf8(hex(plainId));
  // The list opens with the application name registered above, and its 1002 braces must balance.
  // The handle goes in as hexadecimal text, the point as a pointer to three doubles, and the final
  // 0 ends the arguments.
  resbuf* xd = acutBuildList(1001, L"CELLBRIDGE", 1000, L"Sizes.xlsx!C3 \u00e9", 1002, L"{", 1070, 7, 1040, 0.125,
                             1005, ref.c_str(), 1002, L"}", 1010, p, 0);
  ASSERT_EQ(tagged->setXData(xd), Acad::eOk);
  acutRelRb(xd);
  tagged->close();
  ms->close();
  // db is a local variable, so it must stop being the working database before it goes out of
  // scope.
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);

  const std::string path = (dir / "ours.dxf").string();
  ASSERT_EQ(dxf::writeDrawing(db, path), L"");
  std::vector<std::string> found = runScript("describe_drawing.py", path);
  EXPECT_EQ(lineStarting(found, "audit\t"), "audit\terrors=0") << lineStarting(found, "audit-error");
  EXPECT_NE(lineStarting(found, "layers\t").find("\tWalls \u00e9"), std::string::npos);
  EXPECT_NE(lineStarting(found, "appids\t").find("\tCELLBRIDGE"), std::string::npos);
  EXPECT_EQ(lineStarting(found, "layouts\t"), "layouts\tModel\tLayout1");
  EXPECT_EQ(factsOf(found), facts(db, kApps));
  // Two lines and one xdata entry. Without this count, two empty lists would also pass the
  // comparison above.
  EXPECT_EQ(factsOf(found).size(), 3u);
}

}  // namespace
