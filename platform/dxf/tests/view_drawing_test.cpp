// How a drawing is viewed, through drawing files: the current UCS in the
// header, viewport entities with their view direction and the groups we do not
// model, the active viewport table entry as the current viewport, and a
// table's direction; ezdxf reads ours.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "dbtable.h"
#include "dbvport.h"
#include "dbxutil.h"
#include "drawing_support.h"
#include "sim/dbimpl.h"
#include "sim/view.h"

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// The fixture: ezdxf's drawing with a UCS at (10, 5, 0) turned a quarter, and
// the paper space viewport 30 looking along (1, -1, 1); "*Active" is 23.
constexpr const char* kViewport = "30";
constexpr const char* kActiveEntry = "23";

// A viewport's own groups: the tags after "100 AcDbViewport".
std::vector<dxf::RawTag> viewportGroups(const std::vector<dxf::RawTag>& tags, const std::string& handle) {
  std::vector<dxf::RawTag> object = objectWithHandle(tags, handle), out;
  bool inside = false;
  for (const dxf::RawTag& t : object) {
    // The third field gets the same 0 in each copy, so comparing two lists rests on code and value
    // alone.
    if (inside) out.push_back(dxf::RawTag{t.code, t.value, 0});
    // The flag is set after the push, so the marker tag itself stays out of the result.
    inside = inside || (t.code == 100 && t.value == "AcDbViewport");
  }
  return out;
}

// The first match counts. An absent code gives an empty text, which is how a test shows that a
// group was not written.
std::string valueAfter(const std::vector<dxf::RawTag>& tags, int code) {
  for (const dxf::RawTag& t : tags)
    if (t.code == code) return t.value;
  return "";
}

struct ViewDrawing : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db;
  void TearDown() override {
    // The chosen viewport is set apart from any one database, so it is reset here to keep it from
    // reaching the next test.
    sim::acad::setCurrentViewport(AcDbObjectId());
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(openObjectCount(), 0u);
  }
  // Replacing db ends the previous drawing and everything in it, so after a second read objects
  // have to be looked up again by handle. A failed assertion leaves only this helper, and the
  // calling test runs on.
  void read(const std::string& text) {
    dxf::ReadResult r = dxf::readDrawingText(text);
    ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
    db = std::move(r.database);
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
  }
  AcGeVector3d viewDirection(AcDbObjectId id) {
    AcDbViewport* vp = nullptr;
    EXPECT_EQ(acdbOpenObject(vp, id, AcDb::kForRead), Acad::eOk);
    // The null check keeps a failed open from crashing; the default vector then fails the caller's
    // comparison.
    if (!vp) return {};
    const AcGeVector3d d = vp->viewDirection();
    vp->close();
    return d;
  }
};

TEST_F(ViewDrawing, AViewportEzdxfWroteReadsWithItsViewDirectionAndWritesItsOtherGroupsBack) {
  const std::string fixtureText = fixture("viewports.dxf");
  read(fixtureText);
  const AcDbObjectId vp = idOf(*db, kViewport);
  EXPECT_EQ(vp.objectClass(), AcDbViewport::desc());
  EXPECT_EQ(vp.database()->paperSpaceId(), peekAs<AcDbEntity>(*db, vp)->ownerId());
  EXPECT_EQ(viewDirection(vp), AcGeVector3d(1, -1, 1));

  const std::vector<dxf::RawTag> theirs = viewportGroups(tagsOf(fixtureText), kViewport);
  // Two empty lists would compare equal, so the fixture first has to show that it has groups worth
  // comparing.
  ASSERT_GT(theirs.size(), 40u);
  EXPECT_EQ(viewportGroups(tagsOf(dxf::writeDrawingText(*db)), kViewport), theirs);

  // A new direction is the one change.
  AcDbViewport* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, vp, AcDb::kForWrite), Acad::eOk);
  // A vector without length has no direction and is refused. The next one is stored with its
  // length, not as a unit vector, so group 36 is expected as 2.0 and not 1.0.
  EXPECT_EQ(open->setViewDirection(AcGeVector3d()), Acad::eInvalidInput);
  EXPECT_EQ(open->setViewDirection({0, 0, 2}), Acad::eOk);
  open->close();
  // The expectation starts from the file's own tags, so a lost, changed or moved group fails
  // beside the three that may differ.
  std::vector<dxf::RawTag> expected = theirs;
  for (dxf::RawTag& t : expected)
    if (t.code == 16 || t.code == 26 || t.code == 36) t.value = t.code == 36 ? "2.0" : "0.0";
  const std::string again = dxf::writeDrawingText(*db);
  EXPECT_EQ(viewportGroups(tagsOf(again), kViewport), expected);
  read(again);
  EXPECT_EQ(viewDirection(idOf(*db, kViewport)), AcGeVector3d(0, 0, 2));
}

TEST_F(ViewDrawing, TheCurrentViewportIsTheOneMadeCurrentElseTheActiveTableEntry) {
  // A drawing never read nor saved holds no viewport table yet.
  db = std::make_unique<AcDbDatabase>();
  acdbHostApplicationServices()->setWorkingDatabase(db.get());
  EXPECT_TRUE(acedGetCurViewportObjectId().isNull());
  // The text is kept because it serves below as the second drawing.
  const std::string saved = dxf::writeDrawingText(*db);
  EXPECT_FALSE(acedGetCurViewportObjectId().isNull()) << "saving made the standard table";

  read(fixture("viewports.dxf"));
  const AcDbObjectId active = idOf(*db, kActiveEntry), vp = idOf(*db, kViewport);
  EXPECT_EQ(acedGetCurViewportObjectId(), active);
  sim::acad::setCurrentViewport(vp);
  EXPECT_EQ(acedGetCurViewportObjectId(), vp);
  // Only while it is a live viewport of the working drawing.
  std::unique_ptr<AcDbDatabase> fixtureDb = std::move(db);
  // The fixture's drawing was moved aside and not destroyed, so vp stays a valid id while another
  // drawing is the working one.
  read(saved);
  EXPECT_EQ(acedGetCurViewportObjectId().database(), db.get()) << "its own active entry";
  db = std::move(fixtureDb);
  acdbHostApplicationServices()->setWorkingDatabase(db.get());
  // The choice was only passed over in the meantime: with its drawing at work again, vp is current
  // without being set anew.
  EXPECT_EQ(acedGetCurViewportObjectId(), vp);
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, vp, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(ent->erase(), Acad::eOk);
  ent->close();
  // An erased viewport no longer counts, so the answer falls back to the table entry.
  EXPECT_EQ(acedGetCurViewportObjectId(), active);
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  EXPECT_TRUE(acedGetCurViewportObjectId().isNull());
}

TEST_F(ViewDrawing, TheUcsOfAFileAndOursSurviveASaveAndAReopen) {
  read(fixture("viewports.dxf"));
  AcGeMatrix3d m;
  ASSERT_TRUE(acdbUcsMatrix(m, db.get()));
  // X along world Y, Y along world -X, origin (10, 5, 0).
  const double expected[3][4] = {{0, -1, 0, 10}, {1, 0, 0, 5}, {0, 0, 1, 0}};
  // The columns hold the axes and then the origin: X is (0, 1, 0), Y is (-1, 0, 0) and the last
  // column is (10, 5, 0).
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.entry[r][c], expected[r][c], 1e-12) << r << "," << c;

  // The axes given are neither unit vectors nor perpendicular. X (3, 4, 0) becomes (0.6, 0.8, 0),
  // and Y keeps only its part square to X, (-0.48, 0.36, 0), which at unit length is (-0.8, 0.6,
  // 0). That gives the two 0.6 entries checked below.
  ASSERT_EQ(sim::acad::setCurrentUcs(db.get(), {1, 2, 3}, {3, 4, 0}, {0, 1, 0}), Acad::eOk);
  AcGeMatrix3d ours;
  ASSERT_TRUE(acdbUcsMatrix(ours, db.get()));
  const std::string text = dxf::writeDrawingText(*db);
  const std::vector<dxf::RawTag> header = sectionNamed(tagsOf(text), "HEADER");
  for (const char* name : {"$UCSORG", "$UCSXDIR", "$UCSYDIR"}) {
    const auto at = std::find_if(header.begin(), header.end(),
                                 [&](const dxf::RawTag& t) { return t.code == 9 && t.value == name; });
    // The assertion has to come first, since at + 1 may not be formed from the end.
    ASSERT_NE(at, header.end()) << name;
    EXPECT_EQ((at + 1)->code, 10) << name;
  }
  read(text);
  AcGeMatrix3d back;
  ASSERT_TRUE(acdbUcsMatrix(back, db.get()));
  // The entries are compared exactly, so the numbers in the text must carry enough digits to lose
  // nothing.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(back.entry[r][c], ours.entry[r][c]) << r << "," << c;
  EXPECT_NEAR(back.entry[0][0], 0.6, 1e-15);
  EXPECT_NEAR(back.entry[1][1], 0.6, 1e-15);
  EXPECT_EQ(dxf::writeDrawingText(*db), text);
}

// A table's direction is its group 11, as other readers take it, and not a
// rotation in its reference part; a file of ours from before, with the
// rotation in 50 beside 11 along X, keeps its rotation.
TEST_F(ViewDrawing, ATurnedTableKeepsItsDirectionAndItsCellsThroughAFile) {
  db = std::make_unique<AcDbDatabase>();
  acdbHostApplicationServices()->setWorkingDatabase(db.get());
  auto* t = new AcDbTable;
  t->setNumRows(2);
  t->setNumColumns(3);
  t->setRowHeight(1);
  t->setColumnWidth(2);
  t->setPosition({5, 5, 0});
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  EXPECT_EQ(ms->appendAcDbEntity(id, t), Acad::eOk);
  ms->close();
  // Appending leaves the table open, so it can still be turned through t. The centre is the
  // table's own position, which therefore stays at (5, 5, 0).
  EXPECT_EQ(t->transformBy(AcGeMatrix3d::rotation(M_PI / 6, AcGeVector3d::kZAxis, {5, 5, 0})), Acad::eOk);
  t->close();

  const std::string text = dxf::writeDrawingText(*db);
  const std::vector<dxf::RawTag> written = objectWithHandle(tagsOf(text), hex(id));
  EXPECT_EQ(valueAfter(written, 50), "") << "no rotation in the reference part";
  // A turn of 30 degrees gives the direction (0.866, 0.5), compared as text in the form the writer
  // uses.
  EXPECT_EQ(valueAfter(written, 11), number(std::cos(M_PI / 6)));
  EXPECT_EQ(valueAfter(written, 21), number(std::sin(M_PI / 6)));

  // The table is found by its handle, which the file keeps, so the same function serves the
  // drawing before and after the reopening. If the table cannot be opened, the result is -1, -1.
  auto cellAt = [&](AcDbDatabase& in, const AcGePoint3d& p) {
    AcDbTable* table = nullptr;
    EXPECT_EQ(acdbOpenObject(table, idOf(in, hex(id)), AcDb::kForRead), Acad::eOk);
    int row = -1, column = -1;
    if (table) {
      table->hitTest(p, AcGeVector3d::kZAxis, row, column);
      table->close();
    }
    return std::pair{row, column};
  };
  // Two and a half widths along the direction, one and a half rows down from it.
  const AcGeMatrix3d turn = AcGeMatrix3d::rotation(M_PI / 6, AcGeVector3d::kZAxis, {5, 5, 0});
  // Before the turn, x 10 lies 5 from the corner, in column 2, which spans 4 to 6 at a width of 2.
  // y 3.5 lies 1.5 below it, in row 1, which spans 1 to 2.
  const AcGePoint3d pick = turn * AcGePoint3d(10, 3.5, 0);
  EXPECT_EQ(cellAt(*db, pick), (std::pair{1, 2}));
  read(text);
  auto* back = peekAs<AcDbTable>(*db, idOf(*db, hex(id)));
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->rotation(), M_PI / 6, 1e-15);
  EXPECT_EQ(cellAt(*db, pick), (std::pair{1, 2}));
  EXPECT_EQ(dxf::writeDrawingText(*db), text);

  // The older form: 50 carries the rotation, 11 lies along X.
  std::vector<dxf::RawTag> tags = tagsOf(text);
  dxf::TagWriter out;
  bool inTable = false;
  for (const dxf::RawTag& tag : tags) {
    // Each 0 tag starts a new object and decides the flag afresh, so codes 11, 21 and 30 of other
    // objects pass through unchanged.
    if (tag.code == 0) inTable = tag.value == "ACAD_TABLE";
    if (inTable && tag.code == 11) {
      out.write(11, "1.0");
      continue;
    }
    if (inTable && tag.code == 21) {
      out.write(21, "0.0");
      continue;
    }
    out.write(tag);
    // The rotation follows group 30, the last coordinate of a point, and is in degrees: 30.0 has
    // to read as pi / 6. That conversion is why the check below allows more than the one for group
    // 11.
    if (inTable && tag.code == 30) out.write(50, "30.0");
  }
  read(out.text());
  back = peekAs<AcDbTable>(*db, idOf(*db, hex(id)));
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->rotation(), M_PI / 6, 1e-12);
}

TEST_F(ViewDrawing, EzdxfReadsOurUcsViewportsAndTableDirection) {
  if (!haveEzdxf()) GTEST_SKIP() << kPython << " has no ezdxf";
  read(fixture("viewports.dxf"));
  // These axes are already perpendicular unit vectors, so the header has to give them back just as
  // they are set here.
  ASSERT_EQ(sim::acad::setCurrentUcs(db.get(), {1, 2, 3}, {0, 0, 1}, {1, 0, 0}), Acad::eOk);
  AcDbViewport* vp = nullptr;
  ASSERT_EQ(acdbOpenObject(vp, idOf(*db, kViewport), AcDb::kForWrite), Acad::eOk);
  vp->setViewDirection({0, -1, 0});
  vp->close();
  auto* made = new AcDbViewport;
  made->setViewDirection({1, 1, 1});
  AcDbBlockTableRecord* ps = nullptr;
  ASSERT_EQ(acdbOpenObject(ps, db->paperSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId madeId;
  EXPECT_EQ(ps->appendAcDbEntity(madeId, made), Acad::eOk);
  ps->close();
  // The new viewport stays open after it is appended and has to be closed apart from its paper
  // space block, or the count in TearDown fails.
  made->close();

  const std::vector<std::string> found = runOnDrawing(*db, R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for name in ("$UCSORG", "$UCSXDIR", "$UCSYDIR"):
    print("%s\t%r" % (name, tuple(doc.header[name])))
for e in doc.layout("Layout1").query("VIEWPORT"):
    print("viewport\t%s\t%r" % (e.dxf.handle, tuple(e.dxf.view_direction_vector)))
print("audit\terrors=%d" % len(doc.audit().errors))
)");
  // The full list also shows that the layout holds just these two viewports, in the order they
  // were added, each with its direction at the length it was given.
  EXPECT_EQ(found, (std::vector<std::string>{"$UCSORG\t(1.0, 2.0, 3.0)", "$UCSXDIR\t(0.0, 0.0, 1.0)",
                                            "$UCSYDIR\t(1.0, 0.0, 0.0)",
                                            std::string("viewport\t") + kViewport + "\t(0.0, -1.0, 0.0)",
                                            "viewport\t" + hex(madeId) + "\t(1.0, 1.0, 1.0)", "audit\terrors=0"}));
}

}  // namespace
