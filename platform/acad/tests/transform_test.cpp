// Transforms: the matrices (inverse, the uniform-scale test), and moving,
// turning and scaling lines, block references and tables, with the refusals
// and the announcement of the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "dbtable.h"
#include "sim/dbimpl.h"
#include "sim/host.h"

namespace {

// The largest difference allowed for values that went through sines, cosines or products. Values
// that a transform must leave untouched are compared exactly instead.
constexpr double kTolerance = 1e-9;

void expectNear(const AcGePoint3d& got, const AcGePoint3d& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kTolerance) << what;
  EXPECT_NEAR(got.y, want.y, kTolerance) << what;
  EXPECT_NEAR(got.z, want.z, kTolerance) << what;
}

// Compares the full four by four matrix, including the bottom row, which no point would show to be
// wrong.
void expectNear(const AcGeMatrix3d& got, const AcGeMatrix3d& want, const std::string& what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(got.entry[r][c], want.entry[r][c], kTolerance) << what << " [" << r << "][" << c << "]";
}

// The identity with one entry replaced, for transforms that have no maker of their own here. Entry
// (1, 1) set to 2 stretches along Y, (0, 1) set to 0.5 shifts x by half of y, and (0, 0) set to -1
// mirrors x.
AcGeMatrix3d withEntry(int row, int column, double value) {
  AcGeMatrix3d m;
  m.entry[row][column] = value;
  return m;
}

TEST(Matrices, InverseAndTheUniformScaleTestOnATableOfTransforms) {
  // The product applies from right to left: a point is scaled first, then turned, then moved.
  const AcGeMatrix3d turnedScaledMoved = AcGeMatrix3d::translation({-3, 4, 0.5}) *
                                         AcGeMatrix3d::rotation(2.1, {0, 1, 1}, {1, 0, 0}) *
                                         AcGeMatrix3d::scaling(0.25, {0, 0, 0});
  const struct {
    const char* name;
    AcGeMatrix3d m;
    // The two answers are separate. A stretch or a shear can be undone although it is not uniform,
    // a mirror counts as uniform, and the flattened cases are neither uniform nor invertible.
    bool uniform, invertible;
  } cases[] = {
      {"identity", AcGeMatrix3d::kIdentity, true, true},
      {"translation", AcGeMatrix3d::translation({1, -2, 3}), true, true},
      {"rotation about a slanted axis", AcGeMatrix3d::rotation(0.7, {1, 2, 3}, {4, 5, 6}), true, true},
      {"scaling about a point", AcGeMatrix3d::scaling(2.5, {1, 1, 1}), true, true},
      {"turned, scaled and moved", turnedScaledMoved, true, true},
      {"mirrored", withEntry(0, 0, -1), true, true},
      {"stretched along Y", withEntry(1, 1, 2), false, true},
      {"sheared", withEntry(0, 1, 0.5), false, true},
      {"flattened", AcGeMatrix3d::scaling(0, {1, 2, 3}), false, false},
      {"flattened onto a plane", withEntry(2, 2, 0), false, false},
  };
  const AcGePoint3d p(1.5, -2, 7);
  for (const auto& c : cases) {
    EXPECT_EQ(c.m.isUniScaledOrtho(), c.uniform) << c.name;
    const AcGeMatrix3d inv = c.m.inverse();
    if (!c.invertible) {
      // A matrix that cannot be inverted gives the identity and no error, so the result alone does
      // not tell a caller that the inversion failed.
      expectNear(inv, AcGeMatrix3d::kIdentity, c.name);
      continue;
    }
    // The inverse is checked from both sides and then by taking a point there and back, which also
    // covers the product of a matrix and a point.
    expectNear(c.m * inv, AcGeMatrix3d::kIdentity, c.name);
    expectNear(inv * c.m, AcGeMatrix3d::kIdentity, c.name);
    expectNear(inv * (c.m * p), p, c.name);
  }
}

TEST(Matrices, PointsMoveAndDirectionsOnlyTurn) {
  const AcGeMatrix3d quarter = AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis, {1, 0, 0});
  // The point is 1 to the right of the centre (1, 0, 0), and a quarter turn puts it 1 above: (1,
  // 1, 0).
  expectNear(quarter * AcGePoint3d(2, 0, 0), {1, 1, 0}, "turned about (1, 0, 0)");
  // A direction ignores the centre of the turn, so the X axis simply becomes the Y axis.
  const AcGeVector3d turned = quarter * AcGeVector3d::kXAxis;
  EXPECT_NEAR(turned.x, 0, kTolerance);
  EXPECT_NEAR(turned.y, 1, kTolerance);
  // The offset from the centre is (1, 0, 2). Doubled and added back to (1, 1, 1) it gives (3, 1,
  // 5).
  expectNear(AcGeMatrix3d::scaling(2, {1, 1, 1}) * AcGePoint3d(2, 1, 3), {3, 1, 5}, "scaled about (1, 1, 1)");
  const AcGeMatrix3d move = AcGeMatrix3d::translation({1, 2, 3});
  EXPECT_EQ(move * AcGePoint3d::kOrigin, AcGePoint3d(1, 2, 3));
  // A move leaves a direction exactly as it was, while the same matrix shifts the origin above.
  EXPECT_EQ(move * AcGeVector3d(4, 5, 6), AcGeVector3d(4, 5, 6));
  // A zero axis has no direction to turn about, so the result is the identity and not a matrix of
  // invalid numbers.
  expectNear(AcGeMatrix3d::rotation(1, AcGeVector3d(), {1, 1, 1}), AcGeMatrix3d::kIdentity, "about no axis");
}

// The ids announced as modified.
struct Modified : AcDbDatabaseReactor {
  std::vector<AcDbObjectId> ids;
  void objectModified(const AcDbDatabase*, const AcDbObject* obj) override { ids.push_back(obj->objectId()); }
};

// The reactor listens from the start of each test, so a test clears the list once its entities are
// in place. Teardown detaches it first because it is a member declared after the database and is
// destroyed before it. It then clears the working database and checks that nothing was left open.
struct Transforms : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  Modified modified;
  void SetUp() override {
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    db->addReactor(&modified);
  }
  void TearDown() override {
    db->removeReactor(&modified);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty());
  }

  // Opens the entity, applies the matrix and hands back the transform's own status. The entity is
  // closed after a refusal too, so the list of announcements is complete when this returns. The
  // mode can be set to read to provoke a refusal.
  Acad::ErrorStatus transform(AcDbObjectId id, const AcGeMatrix3d& m, AcDb::OpenMode mode = AcDb::kForWrite) {
    AcDbEntity* ent = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(ent, id, mode), Acad::eOk);
    if (!ent) return Acad::eNullObjectPointer;
    const Acad::ErrorStatus es = ent->transformBy(m);
    ent->close();
    return es;
  }
  template <class T>
  const T* peek(AcDbObjectId id) {
    // Reads the object without opening it, so there is no close to pair with it. The cast gives
    // null for an object of another class.
    return T::cast(AcDbSystemInternals::impl(*db).peek(id));
  }

  // A table of 3 rows (heights 1, 2, 3) and 2 columns (widths 4, 5) at (10, 20, 0).
  AcDbObjectId addTable() {
    // The outline runs from (10, 20) to (19, 14), the corners used by the tests further down.
    auto* table = new AcDbTable;
    table->setNumRows(3);
    table->setNumColumns(2);
    for (int r = 0; r < 3; ++r) table->setRowHeight(r, r + 1.0);
    table->setColumnWidth(0, 4);
    table->setColumnWidth(1, 5);
    table->setPosition({10, 20, 0});
    return cbtest::addEntity(db.get(), table);
  }
};

TEST_F(Transforms, ALineTakesAnyAffineTransform) {
  // The starting line runs from x = 1 to x = 3. Stretched threefold along X it runs from 3 to 9: a
  // line accepts an uneven scale that references and tables refuse.
  const struct {
    const char* name;
    AcGeMatrix3d m;
    AcGePoint3d start, end;
  } cases[] = {
      {"moved", AcGeMatrix3d::translation({1, 2, 3}), {2, 2, 3}, {4, 2, 3}},
      {"turned about Z", AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis, {}), {0, 1, 0}, {0, 3, 0}},
      {"stretched along X", withEntry(0, 0, 3), {3, 0, 0}, {9, 0, 0}},
  };
  for (const auto& c : cases) {
    const AcDbObjectId id = cbtest::addLine(db.get(), {1, 0, 0}, {3, 0, 0});
    // Drops whatever adding the line announced, so that the next check sees the transform's single
    // announcement alone.
    modified.ids.clear();
    EXPECT_EQ(transform(id, c.m), Acad::eOk) << c.name;
    EXPECT_EQ(modified.ids, std::vector<AcDbObjectId>{id}) << c.name;
    expectNear(peek<AcDbLine>(id)->startPoint(), c.start, c.name);
    expectNear(peek<AcDbLine>(id)->endPoint(), c.end, c.name);
  }
}

TEST_F(Transforms, ABlockReferenceTakesTheMoveTurnAndScaleIntoItsPlacement) {
  const AcDbObjectId block = cbtest::addBlock(db.get(), L"B", {1, 0, 0});
  cbtest::addLine(db.get(), {1, 0, 0}, {2, 1, 0}, nullptr, nullptr, block);
  // A reference stores no mirror as such. The expected placement is a half turn with a Y factor of
  // -1: (x, y) goes to (x, -y) and then to (-x, y).
  AcGeMatrix3d mirror;  // x to -x
  mirror.entry[0][0] = -1;
  // In the scaled case the position (1, 2) and the factors (2, 3, 1) are both multiplied by 3.
  // Tipping over about X carries the normal from +Z to -Y, while the rotation in the reference's
  // own plane stays 0.
  const struct {
    const char* name;
    cbtest::ReferenceOptions start;
    AcGeMatrix3d m;
    AcGePoint3d position;
    double rotation;
    AcGeScale3d scale;
    AcGeVector3d normal;
  } cases[] = {
      {"moved", {.at = {1, 1, 0}, .scale = AcGeScale3d(2), .rotation = 0.3}, AcGeMatrix3d::translation({3, 4, 0}),
       {4, 5, 0}, 0.3, AcGeScale3d(2), AcGeVector3d::kZAxis},
      {"turned about Z", {.at = {2, 0, 0}}, AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis, {1, 0, 0}),
       {1, 1, 0}, M_PI / 2, AcGeScale3d(1), AcGeVector3d::kZAxis},
      {"scaled", {.at = {1, 2, 0}, .scale = AcGeScale3d(2, 3, 1)}, AcGeMatrix3d::scaling(3, {}), {3, 6, 0}, 0,
       AcGeScale3d(6, 9, 3), AcGeVector3d::kZAxis},
      {"mirrored", {.at = {2, 0, 0}}, mirror, {-2, 0, 0}, M_PI, AcGeScale3d(1, -1, 1), AcGeVector3d::kZAxis},
      {"tipped over about X", {.at = {0, 0, 0}}, AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kXAxis, {}),
       {0, 0, 0}, 0, AcGeScale3d(1), {0, -1, 0}},
  };
  for (const auto& c : cases) {
    const AcDbObjectId id = cbtest::addReference(db->modelSpaceId(), block, c.start);
    // Taken by value before the change, so that the new placement can be compared with the matrix
    // applied to the old one.
    const AcGeMatrix3d before = peek<AcDbBlockReference>(id)->blockTransform();
    AcDbExtents box;
    ASSERT_EQ(peek<AcDbBlockReference>(id)->getGeomExtents(box), Acad::eOk);
    EXPECT_EQ(transform(id, c.m), Acad::eOk) << c.name;
    const AcDbBlockReference* ref = peek<AcDbBlockReference>(id);
    // The block's entities land where the transform takes them.
    expectNear(ref->blockTransform(), c.m * before, c.name);
    AcDbExtents moved;
    ASSERT_EQ(ref->getGeomExtents(moved), Acad::eOk);
    // A turn or a mirror can swap the ends of the box, so they are sorted again for each axis:
    // mirrored, an x range of 2 to 3 becomes -3 to -2. Two corners are enough because the cases
    // here move, scale, mirror or turn by quarters. A slanted turn would need the other corners as
    // well.
    const AcGePoint3d a = c.m * box.minPoint(), b = c.m * box.maxPoint();
    expectNear(moved.minPoint(), {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}, c.name);
    expectNear(moved.maxPoint(), {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}, c.name);
    // In the reference's own terms.
    expectNear(ref->position(), c.position, c.name);
    // The whole matrix alone would not settle these values, since different rotations and factors
    // can make the same placement. The mirrored case expects a rotation of plus pi.
    EXPECT_NEAR(ref->rotation(), c.rotation, kTolerance) << c.name;
    EXPECT_NEAR(ref->scaleFactors().sx, c.scale.sx, kTolerance) << c.name;
    EXPECT_NEAR(ref->scaleFactors().sy, c.scale.sy, kTolerance) << c.name;
    EXPECT_NEAR(ref->scaleFactors().sz, c.scale.sz, kTolerance) << c.name;
    // The normals are added to the origin so that the comparison for points can be used on
    // directions.
    expectNear(AcGePoint3d::kOrigin + ref->normal(), AcGePoint3d::kOrigin + c.normal, c.name);
  }
  // A move changes nothing but the position, exactly; a turn about Z leaves whole factors.
  const AcDbObjectId id = cbtest::addReference(db->modelSpaceId(), block, {.at = {1, 1, 0}, .rotation = 0.3});
  EXPECT_EQ(transform(id, AcGeMatrix3d::translation({0.1, 0.2, 0})), Acad::eOk);
  // Compared exactly: an angle worked out again from the matrix could differ from 0.3 in its last
  // digits.
  EXPECT_EQ(peek<AcDbBlockReference>(id)->rotation(), 0.3);
  EXPECT_EQ(transform(id, AcGeMatrix3d::rotation(1, AcGeVector3d::kZAxis, {5, 5, 0})), Acad::eOk);
  // Also exact, so rounding from the sine and cosine of the turn must not show in the factors or
  // the normal.
  EXPECT_EQ(peek<AcDbBlockReference>(id)->scaleFactors(), AcGeScale3d(1));
  EXPECT_EQ(peek<AcDbBlockReference>(id)->normal(), AcGeVector3d::kZAxis);
}

TEST_F(Transforms, RefusalsLeaveTheEntityAsItWasAndAnnounceNothing) {
  const AcDbObjectId block = cbtest::addBlock(db.get(), L"B");
  const AcDbObjectId ref = cbtest::addReference(db->modelSpaceId(), block, {.at = {1, 2, 0}});
  const AcDbObjectId line = cbtest::addLine(db.get(), {0, 0, 0}, {1, 0, 0});
  const AcDbObjectId table = addTable();
  // Adding the entities may have been announced, and the test is about what follows.
  modified.ids.clear();
  // The first three matrices are refused for their shape although the entity is open for write.
  // The last three are plain moves that would be accepted, so their refusal comes from the open
  // mode.
  const struct {
    const char* name;
    AcDbObjectId id;
    AcGeMatrix3d m;
    AcDb::OpenMode mode;
    Acad::ErrorStatus status;
  } cases[] = {
      {"reference stretched", ref, withEntry(1, 1, 2), AcDb::kForWrite, Acad::eCannotScaleNonUniformly},
      {"reference sheared", ref, withEntry(0, 1, 0.5), AcDb::kForWrite, Acad::eCannotScaleNonUniformly},
      {"table stretched", table, withEntry(0, 0, 2), AcDb::kForWrite, Acad::eCannotScaleNonUniformly},
      {"reference read", ref, AcGeMatrix3d::translation({1, 0, 0}), AcDb::kForRead, Acad::eWasNotOpenedForWrite},
      {"line read", line, AcGeMatrix3d::translation({1, 0, 0}), AcDb::kForRead, Acad::eWasNotOpenedForWrite},
      {"table read", table, AcGeMatrix3d::translation({1, 0, 0}), AcDb::kForRead, Acad::eWasNotOpenedForWrite},
  };
  for (const auto& c : cases) EXPECT_EQ(transform(c.id, c.m, c.mode), c.status) << c.name;
  // Opening for write and closing again is no change in itself: a refused transform must not be
  // announced.
  EXPECT_TRUE(modified.ids.empty());
  // The values are compared exactly, so a refusal that had applied part of the matrix would show.
  // For the table that includes a column width, since a scale goes into the sizes.
  EXPECT_EQ(peek<AcDbBlockReference>(ref)->position(), AcGePoint3d(1, 2, 0));
  EXPECT_EQ(peek<AcDbBlockReference>(ref)->scaleFactors(), AcGeScale3d(1));
  EXPECT_EQ(peek<AcDbLine>(line)->endPoint(), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(peek<AcDbTable>(table)->position(), AcGePoint3d(10, 20, 0));
  EXPECT_EQ(peek<AcDbTable>(table)->columnWidth(0), 4);
  // An entity that has no transform says so.
  AcDbViewport viewport;
  // The viewport was built here and not opened for read, so the status speaks of the entity's kind
  // and not of its open mode.
  EXPECT_EQ(viewport.transformBy(AcGeMatrix3d::translation({1, 0, 0})), Acad::eNotApplicable);
}

TEST_F(Transforms, AMovedTurnedOrScaledTableFindsTheSameCellsAtTheTransformedPoints) {
  const AcGeVector3d view = AcGeVector3d::kZAxis;
  // Picks on the table at (10, 20): cells down and to the right, and misses.
  const struct {
    AcGePoint3d at;
    bool hit;
    int row, column;
  } picks[] = {
      {{10.5, 19.5, 0}, true, 0, 0}, {{15, 16.5, 0}, true, 2, 1}, {{13.9, 18.5, 0}, true, 1, 0},
      {{18.9, 14.1, 0}, true, 2, 1}, {{9.9, 19.5, 0}, false, -1, -1}, {{11, 13.9, 0}, false, -1, -1},
  };
  // The factor is what the transform does to lengths: 1 for moves and turns, 2 for the scale.
  const struct {
    const char* name;
    AcGeMatrix3d m;
    double widthFactor;
  } moves[] = {
      {"moved", AcGeMatrix3d::translation({5, -3, 2}), 1},
      {"turned a quarter about its corner", AcGeMatrix3d::rotation(M_PI / 2, view, {10, 20, 0}), 1},
      {"turned and moved", AcGeMatrix3d::translation({-7, 1, 0}) * AcGeMatrix3d::rotation(0.4, view, {}), 1},
      {"scaled about its corner", AcGeMatrix3d::scaling(2, {10, 20, 0}), 2},
  };
  for (const auto& move : moves) {
    const AcDbObjectId id = addTable();
    EXPECT_EQ(transform(id, move.m), Acad::eOk) << move.name;
    const AcDbTable* table = peek<AcDbTable>(id);
    for (const auto& p : picks) {
      int row = 9, column = 9;
      // The same matrix carries the table and the pick, so the cell must not change. Scaled by 2
      // about the corner, (15, 16.5) goes to (20, 13): 10 to the right, past the 8 of the first
      // column, and 7 down, past the 6 of the first two rows, still row 2, column 1.
      EXPECT_EQ(table->hitTest(move.m * p.at, view, row, column), p.hit) << move.name << " " << p.at.x << "," << p.at.y;
      EXPECT_EQ(row, p.row) << move.name << " " << p.at.x << "," << p.at.y;
      EXPECT_EQ(column, p.column) << move.name << " " << p.at.x << "," << p.at.y;
    }
    // Its outline follows: the box of the transformed corners.
    AcDbExtents box;
    ASSERT_EQ(table->getGeomExtents(box), Acad::eOk);
    AcDbExtents expected;
    // All four corners are needed here. After the turn by 0.4 radians the outline is slanted, and
    // two opposite corners would not reach its full extent.
    for (const AcGePoint3d& corner :
         {AcGePoint3d(10, 20, 0), AcGePoint3d(19, 20, 0), AcGePoint3d(10, 14, 0), AcGePoint3d(19, 14, 0)})
      expected.addPoint(move.m * corner);
    expectNear(box.minPoint(), expected.minPoint(), move.name);
    expectNear(box.maxPoint(), expected.maxPoint(), move.name);
    // A scale goes into the sizes, not into the reference.
    EXPECT_EQ(table->scaleFactors(), AcGeScale3d(1)) << move.name;
    // For the scaled table the second column goes from 5 to 10 and the last row from 3 to 6, while
    // the scale factors above stay exactly 1. Reading the sizes therefore gives true lengths
    // without applying a factor.
    EXPECT_NEAR(table->columnWidth(1), 5 * move.widthFactor, kTolerance) << move.name;
    EXPECT_NEAR(table->rowHeight(2), 3 * move.widthFactor, kTolerance) << move.name;
  }
}

}  // namespace
