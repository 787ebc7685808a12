// The current UCS of a drawing: conversions of points and directions, its
// matrix, the refusals, its read-only system variables; and the current
// viewport made current for the editor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "sim/dbimpl.h"
#include "sim/host.h"
#include "sim/view.h"
#include "sim/win32.h"

namespace {

// Bounds the error of matrix entries that went through sine and cosine; entries of an unturned or
// axis-aligned UCS are compared exactly instead.
constexpr double kTolerance = 1e-12;

struct Ucs : cbtest::NewDrawingTest {
  void TearDown() override {
    // A null id clears the host's current viewport while the drawing still exists, so no id from
    // this test's drawing is left current for the next test.
    sim::acad::setCurrentViewport(AcDbObjectId());
    NewDrawingTest::TearDown();
  }
  // A UCS at (10, 5, 2) turned 30 degrees about Z, given by axes of other lengths and Y not square.
  void turnUcs() {
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // The second axis is the true Y, (-s, c, 0), plus half of the unit X. Squaring it against X
    // removes that half, and scaling X from length 2 to 1 leaves the axes (c, s, 0), (-s, c, 0)
    // and (0, 0, 1) that the tests expect.
    ASSERT_EQ(sim::acad::setCurrentUcs(db, {10, 5, 2}, {2 * c, 2 * s, 0}, {-s + 0.5 * c, c + 0.5 * s, 0}), Acad::eOk);
  }
};

// Taking want as a reference to an array of three lets callers pass a braced list directly and
// rejects lists that are too long.
void expectNear(const ads_point got, const double (&want)[3], const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " [" << i << "]";
}

TEST_F(Ucs, PointsAndDirectionsGoToTheWorldAndBack) {
  turnUcs();
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  // With vec 0 the value is a point and the origin is added; with vec 1 it is a direction and is
  // only turned. So (3, -1, 4) as a direction gives 3(c, s, 0) - (-s, c, 0) + 4(0, 0, 1) = (3c +
  // s, 3s - c, 4), without (10, 5, 2).
  const struct {
    const char* name;
    double ucs[3];
    int vec;
    double world[3];
  } cases[] = {
      {"origin", {0, 0, 0}, 0, {10, 5, 2}},
      {"on X", {1, 0, 0}, 0, {10 + c, 5 + s, 2}},
      {"on Y, raised", {0, 2, 1}, 0, {10 - 2 * s, 5 + 2 * c, 3}},
      {"the X direction", {1, 0, 0}, 1, {c, s, 0}},
      {"a direction", {3, -1, 4}, 1, {3 * c + s, 3 * s - c, 4}},
  };
  for (const auto& k : cases) {
    ads_point world, back;
    ASSERT_EQ(acdbUcs2Wcs(k.ucs, world, k.vec), RTNORM) << k.name;
    expectNear(world, k.world, k.name);
    ASSERT_EQ(acdbWcs2Ucs(world, back, k.vec), RTNORM) << k.name;
    expectNear(back, k.ucs, k.name);
  }
  // The result may overwrite the argument.
  ads_point p = {1, 0, 0};
  // The conversion has to read all three coordinates before it writes the first. Otherwise the new
  // x, 10 + c, would enter the sum for y, which should be 5 + s.
  ASSERT_EQ(acdbUcs2Wcs(p, p, 0), RTNORM);
  expectNear(p, {10 + c, 5 + s, 2}, "in place");
}

TEST_F(Ucs, TheMatrixHoldsTheAxesAndTheOriginOfTheDrawingAsked) {
  AcGeMatrix3d m;
  ASSERT_TRUE(acdbUcsMatrix(m));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.entry[r][c], r == c ? 1.0 : 0.0) << "a new drawing is in the world";
  turnUcs();
  ASSERT_TRUE(acdbUcsMatrix(m));
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  // The columns are the X, Y and Z axes and then the origin, all in world coordinates, so -s in
  // the first row is the world x of the UCS's Y axis.
  const double expected[4][4] = {{c, -s, 0, 10}, {s, c, 0, 5}, {0, 0, 1, 2}, {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.entry[r][k], expected[r][k], kTolerance) << r << "," << k;
  EXPECT_TRUE(m.isUniScaledOrtho());
  // Another drawing than the working one is asked by name.
  AcDbDatabase other;
  AcGeMatrix3d world;
  ASSERT_TRUE(acdbUcsMatrix(world, &other));
  EXPECT_EQ(world.entry[0][3], 0);
  EXPECT_EQ(world.entry[0][0], 1);
  // Z is X cross Y, here world Y cross world Z, which is world X. No trigonometry is involved, so
  // the entries can be compared exactly.
  ASSERT_EQ(sim::acad::setCurrentUcs(&other, {1, 1, 1}, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis), Acad::eOk);
  ASSERT_TRUE(acdbUcsMatrix(m));
  EXPECT_NEAR(m.entry[0][3], 10, kTolerance) << "the working drawing's stays";
  ASSERT_TRUE(acdbUcsMatrix(world, &other));
  EXPECT_EQ(world.entry[1][0], 1);  // X along world Y
  EXPECT_EQ(world.entry[0][2], 1);  // so Z along world X
}

TEST_F(Ucs, AxesThatMakeNoSystemAreRefusedAndTheUcsStays) {
  turnUcs();
  // Turning the UCS counts as a change to the drawing, so the flag is cleared here; only then does
  // finding it still false show that the refusals changed nothing.
  AcDbSystemInternals::impl(db).modifiedSinceSave = false;
  // Each pair has a zero cross product, so no Z axis can be derived. In the last one Y is -2 times
  // X.
  const struct {
    const char* name;
    AcGeVector3d x, y;
  } cases[] = {
      {"no X", {0, 0, 0}, {0, 1, 0}},
      {"no Y", {1, 0, 0}, {0, 0, 0}},
      {"parallel", {1, 2, 0}, {-2, -4, 0}},
  };
  // The origin offered differs from the one in force, so the 10 read back below also shows that a
  // refused call does not move the origin on its own.
  for (const auto& k : cases)
    EXPECT_EQ(sim::acad::setCurrentUcs(db, {1, 2, 3}, k.x, k.y), Acad::eInvalidInput) << k.name;
  EXPECT_FALSE(AcDbSystemInternals::impl(db).modifiedSinceSave);
  AcGeMatrix3d m;
  ASSERT_TRUE(acdbUcsMatrix(m));
  EXPECT_NEAR(m.entry[0][3], 10, kTolerance);
  // A null database stands for the working drawing. The empty origin and the world axes put the
  // UCS back to the world, and this accepted change does set the modified flag.
  ASSERT_EQ(sim::acad::setCurrentUcs(nullptr, {}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis), Acad::eOk)
      << "the working drawing";
  EXPECT_TRUE(AcDbSystemInternals::impl(db).modifiedSinceSave);
  ASSERT_TRUE(acdbUcsMatrix(m));
  EXPECT_EQ(m.entry[0][3], 0);

  // From here there is no drawing to fall back on, so each call that leaves the database out or
  // passes null has to report failure in its own way.
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  ads_point p = {1, 2, 3}, q;
  EXPECT_EQ(acdbUcs2Wcs(p, q, 0), RTERROR);
  EXPECT_EQ(acdbWcs2Ucs(p, q, 1), RTERROR);
  EXPECT_FALSE(acdbUcsMatrix(m));
  EXPECT_EQ(sim::acad::setCurrentUcs(nullptr, {}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis), Acad::eNoDatabase);
}

TEST_F(Ucs, ItsSystemVariablesAreReadOnlyPoints) {
  turnUcs();
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  // The values are the squared unit axes, not the ones passed to turnUcs. One name is in lower
  // case to show that the lookup ignores case.
  const struct {
    const ACHAR* name;
    double value[3];
    const wchar_t* text;
  } cases[] = {
      {L"UCSORG", {10, 5, 2}, L"10.0000,5.0000,2.0000"},
      {L"ucsxdir", {c, s, 0}, L"0.8660,0.5000,0.0000"},
      {L"UCSYDIR", {-s, c, 0}, L"-0.5000,0.8660,0.0000"},
  };
  for (const auto& k : cases) {
    // The type starts as RTNONE, so RT3DPOINT afterwards can only come from acedGetVar.
    resbuf rb{nullptr, RTNONE, {}};
    ASSERT_EQ(acedGetVar(k.name, &rb), RTNORM);
    EXPECT_EQ(rb.restype, RT3DPOINT);
    expectNear(rb.resval.rpoint, k.value, sim::win32::toUtf8(k.name));
    EXPECT_EQ(sim::acad::sysVarText(k.name), std::wstring(k.text));
    const sim::acad::SysVarInfo* info = sim::acad::findSysVar(k.name);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->readOnly);
    EXPECT_TRUE(info->inDrawing);
    // The buffer still holds the variable's own value and type, and the text tried next is a
    // well-formed point, so both refusals are about writing and not about the input.
    EXPECT_EQ(acedSetVar(k.name, &rb), RTERROR);
    EXPECT_EQ(sim::acad::setSysVarFromText(k.name, L"1,2,3"), std::wstring(L"Variable is read only."));
  }
  // Without a drawing, the world's.
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  EXPECT_EQ(sim::acad::sysVarText(L"UCSXDIR"), std::wstring(L"1.0000,0.0000,0.0000"));
}

TEST_F(Ucs, TheCurrentViewportIsTheLiveViewportMadeCurrent) {
  // Without the drawing-file layer no drawing holds a viewport table entry.
  EXPECT_TRUE(acedGetCurViewportObjectId().isNull());
  auto* vp = new AcDbViewport;
  EXPECT_EQ(vp->viewDirection(), AcGeVector3d::kZAxis);
  EXPECT_EQ(vp->setViewDirection({0, 0, 0}), Acad::eInvalidInput);
  // The direction is kept as given and not scaled to unit length; the viewport is compared with
  // (1, 1, 1) again after reopening.
  EXPECT_EQ(vp->setViewDirection({1, 1, 1}), Acad::eOk);
  AcDbBlockTableRecord* ps = nullptr;
  ASSERT_EQ(acdbOpenObject(ps, db->paperSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  // Once appended, the viewport belongs to the drawing, so it is closed below and not deleted.
  ASSERT_EQ(ps->appendAcDbEntity(id, vp), Acad::eOk);
  ps->close();
  // Appending leaves the viewport open for write, and it could not be opened for read further down
  // until this is closed.
  vp->close();
  const AcDbObjectId line = cbtest::addLine(db, {0, 0, 0}, {1, 0, 0});

  sim::acad::setCurrentViewport(id);
  EXPECT_EQ(acedGetCurViewportObjectId(), id);
  AcDbViewport* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, acedGetCurViewportObjectId(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(open->viewDirection(), AcGeVector3d(1, 1, 1));
  EXPECT_EQ(open->setViewDirection({0, 0, 1}), Acad::eWasNotOpenedForWrite);
  open->close();
  // Another drawing working, the viewport is not its.
  AcDbDatabase other;
  // Switching drawings only hides the current viewport: the getter answers null while its drawing
  // is not the working one, and the same id returns without being set again.
  acdbHostApplicationServices()->setWorkingDatabase(&other);
  EXPECT_TRUE(acedGetCurViewportObjectId().isNull());
  acdbHostApplicationServices()->setWorkingDatabase(db);
  EXPECT_EQ(acedGetCurViewportObjectId(), id);
  // Something else made current is no viewport.
  sim::acad::setCurrentViewport(line);
  EXPECT_TRUE(acedGetCurViewportObjectId().isNull());
  // The line had replaced the viewport as current. Setting it back means the null answer at the
  // end is due to the erasure alone.
  sim::acad::setCurrentViewport(id);
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(ent->erase(), Acad::eOk);
  ent->close();
  EXPECT_TRUE(acedGetCurViewportObjectId().isNull()) << "erased";
}

}  // namespace
