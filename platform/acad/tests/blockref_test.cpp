// Block definitions made by code, references to them (nested too), and the
// extents of what a reference places.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "dbblkref.h"
#include "sim/dbaccess.h"
#include "sim/host.h"

namespace {

// Each test has its own working database, taken out of the host before it is destroyed. An object
// left open makes TearDown fail, so tests close what they open, also after a refused call.
struct Blocks : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  void SetUp() override { acdbHostApplicationServices()->setWorkingDatabase(db.get()); }
  void TearDown() override {
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty());
  }

  // A definition added to the block table; its name as the table gave it.
  AcDbObjectId addBlock(const ACHAR* name, AcGePoint3d origin = AcGePoint3d(), AcString* given = nullptr) {
    return cbtest::addBlock(db.get(), name, origin, given);
  }

  AcDbObjectId addReference(AcDbObjectId space, AcDbObjectId block, AcGePoint3d at, AcGeScale3d scale = AcGeScale3d(),
                            double rotation = 0) {
    // The rotation is in radians; callers that think in degrees convert first. Without a scale and
    // rotation the block is placed in its own size and direction.
    return cbtest::addReference(space, block, {.at = at, .scale = scale, .rotation = rotation});
  }

  Acad::ErrorStatus extentsOf(AcDbObjectId id, AcDbExtents& ext) {
    AcDbEntity* ent = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbEntity(ent, id, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    // The entity is closed before the status is returned, so a refusal from getGeomExtents leaves
    // nothing open.
    es = ent->getGeomExtents(ext);
    ent->close();
    return es;
  }
};

void expectNear(const AcGePoint3d& got, const AcGePoint3d& want) {
  // A tolerance is needed because a rotation goes through sines and cosines: a quarter turn leaves
  // a tiny remainder where 0 is expected.
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

TEST_F(Blocks, ADefinitionMadeByCodeHoldsItsEntitiesAndIsFoundByName) {
  AcDbObjectId door = addBlock(L"DOOR", AcGePoint3d(1, 1, 0));
  AcDbObjectId line = cbtest::addLine(db.get(), {1, 1, 0}, {2, 3, 0}, nullptr, nullptr, door);
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
  AcDbBlockTableRecord* rec = nullptr;
  // The block was added as "DOOR", so the lookup ignores case. The record comes back open in its
  // own right, which lets the table be closed first; the record has to be closed separately.
  EXPECT_EQ(table->getAt(L"door", rec, AcDb::kForRead), Acad::eOk);
  table->close();
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->objectId(), door);
  EXPECT_FALSE(rec->isAnonymous());
  ASSERT_EQ(AcDbSystemInternals::entityIds(rec).size(), 1u);
  EXPECT_EQ(AcDbSystemInternals::entityIds(rec)[0], line);
  rec->close();

  AcDbObjectId ref = addReference(db->modelSpaceId(), door, {10, 20, 0});
  AcDbBlockReference* opened = nullptr;
  ASSERT_EQ(acdbOpenObject(opened, ref, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(opened->blockTableRecord(), door);
  EXPECT_EQ(opened->position(), AcGePoint3d(10, 20, 0));
  EXPECT_EQ(opened->scaleFactors(), AcGeScale3d(1));
  EXPECT_EQ(opened->normal(), AcGeVector3d::kZAxis);
  opened->close();
}

TEST_F(Blocks, AnAnonymousStemTakesTheNextFreeNumber) {
  AcString first, second, third;
  // Each stem counts for itself: the two "*U" blocks get 1 and 2 in the order they are added, and
  // "*D" starts again at 1. The final name is known only after the block is in the table.
  addBlock(L"*U", {}, &first);
  addBlock(L"*U", {}, &second);
  addBlock(L"*D", {}, &third);
  EXPECT_EQ(first.str(), L"*U1");
  EXPECT_EQ(second.str(), L"*U2");
  EXPECT_EQ(third.str(), L"*D1");
  AcDbBlockTableRecord* rec = nullptr;
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(table->getAt(L"*U2", rec, AcDb::kForRead), Acad::eOk);
  table->close();
  ASSERT_TRUE(rec);
  EXPECT_TRUE(rec->isAnonymous());
  rec->close();
}

TEST_F(Blocks, ExtentsArePlacedByPositionScaleAndRotationAboutTheBlockOrigin) {
  // The definition: a line from its origin (5,5) two units along x.
  AcDbObjectId bar = addBlock(L"BAR", AcGePoint3d(5, 5, 0));
  cbtest::addLine(db.get(), {5, 5, 0}, {7, 5, 0}, nullptr, nullptr, bar);
  struct Case {
    AcGePoint3d at;
    AcGeScale3d scale;
    double degrees;
    AcGePoint3d min, max;
  } cases[] = {
      {{0, 0, 0}, AcGeScale3d(1), 0, {0, 0, 0}, {2, 0, 0}},
      {{10, 20, 0}, AcGeScale3d(3, 1, 1), 0, {10, 20, 0}, {16, 20, 0}},
      {{10, 20, 0}, AcGeScale3d(1), 90, {10, 20, 0}, {10, 22, 0}},
      {{0, 0, 1}, AcGeScale3d(-2, 1, 1), 0, {-4, 0, 1}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // The block origin (5,5) lands on the position, so the line runs from there. Scaled by 3 its
    // length of 2 becomes 6, from x = 10 to 16; turned by 90 degrees it runs from y = 20 to 22. A
    // scale of -2 sends it to x = -4, and minimum and maximum change places.
    AcDbObjectId ref = addReference(db->modelSpaceId(), bar, c.at, c.scale, c.degrees * M_PI / 180);
    AcDbExtents ext;
    ASSERT_EQ(extentsOf(ref, ext), Acad::eOk);
    expectNear(ext.minPoint(), c.min);
    expectNear(ext.maxPoint(), c.max);
  }
}

TEST_F(Blocks, ANestedReferencePlacesItsBlockInsideTheOuterOne) {
  AcDbObjectId inner = addBlock(L"INNER");
  cbtest::addLine(db.get(), {0, 0, 0}, {1, 0, 0}, nullptr, nullptr, inner);
  AcDbObjectId outer = addBlock(L"OUTER");
  addReference(outer, inner, {10, 0, 0}, AcGeScale3d(2), M_PI / 2);  // (10,0)-(10,2)
  cbtest::addLine(db.get(), {0, 0, 0}, {0, -1, 0}, nullptr, nullptr, outer);
  // The outer scale triples y after the inner placement. The inner line becomes
  // (110,100)-(110,106) and the outer block's own line (100,100)-(100,97), so the extents run from
  // (100,97) to (110,106).
  AcDbObjectId ref = addReference(db->modelSpaceId(), outer, {100, 100, 0}, AcGeScale3d(1, 3, 1));
  AcDbExtents ext;
  ASSERT_EQ(extentsOf(ref, ext), Acad::eOk);
  expectNear(ext.minPoint(), {100, 97, 0});
  expectNear(ext.maxPoint(), {110, 106, 0});
}

TEST_F(Blocks, RefusalsAndAnEmptyBlockWithoutExtents) {
  AcDbObjectId empty = addBlock(L"EMPTY");
  AcDbObjectId ref = addReference(db->modelSpaceId(), empty, {1, 2, 3});
  AcDbExtents ext;
  // A reference to a block without entities has no extents, not even its position (1,2,3). The
  // status says so and ext stays empty.
  EXPECT_EQ(extentsOf(ref, ext), Acad::eInvalidExtents);
  EXPECT_TRUE(ext.isEmpty());
  EXPECT_STREQ(acadErrorStatusText(Acad::eInvalidExtents), L"eInvalidExtents");

  AcDbBlockReference* opened = nullptr;
  ASSERT_EQ(acdbOpenObject(opened, ref, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(opened->setScaleFactors(AcGeScale3d(1, 0, 1)), Acad::eInvalidInput);
  EXPECT_EQ(opened->setBlockTableRecord(db->layerTableId()), Acad::eNotThatKindOfClass);
  EXPECT_EQ(opened->setBlockTableRecord(AcDbObjectId()), Acad::eNullObjectId);
  // The three refused calls leave the reference as it was: it still points to the block it was
  // made with.
  EXPECT_EQ(opened->blockTableRecord(), empty);
  opened->close();
  // The reference is closed and opened again for read, because the same setter calls depend on the
  // open mode: even a valid position is refused now.
  ASSERT_EQ(acdbOpenObject(opened, ref, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(opened->setPosition({0, 0, 0}), Acad::eWasNotOpenedForWrite);
  opened->close();
}

}  // namespace
