#pragma once
// A small drawing for picks: two crossing lines and a block in a block, the
// inner one turned a quarter turn, the outer one scaled by 2.
//
//   INNER (origin 0,0): inner1 (0,0)-(2,0), then inner2 (0,0)-(0,1)
//   OUTER:              outerLine (0,0)-(4,0), then innerRef: INNER at (10,0), 90 degrees
//   model space:        line1 (0,0)-(10,10), line2 (0,5)-(10,5), outerRef: OUTER at (100,100), scale 2
//
// In the world inner1 runs (120,100)-(120,104), inner2 (120,100)-(118,100),
// outerLine (100,100)-(108,100).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "dbblkref.h"
#include "sim/host.h"

namespace cbtest {

struct NestedDrawing : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  AcDbObjectId inner, outer;
  AcDbObjectId inner1, inner2, outerLine, innerRef;
  AcDbObjectId line1, line2, outerRef;

  void SetUp() override {
    sim::acad::resetHost();
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    inner = addBlock(db.get(), L"INNER");
    inner1 = addLine(db.get(), {0, 0, 0}, {2, 0, 0}, nullptr, nullptr, inner);
    inner2 = addLine(db.get(), {0, 0, 0}, {0, 1, 0}, nullptr, nullptr, inner);
    outer = addBlock(db.get(), L"OUTER");
    outerLine = addLine(db.get(), {0, 0, 0}, {4, 0, 0}, nullptr, nullptr, outer);
    innerRef = addReference(outer, inner, {.at = {10, 0, 0}, .rotation = std::acos(0.0)});
    line1 = addLine(db.get(), {0, 0, 0}, {10, 10, 0});
    line2 = addLine(db.get(), {0, 5, 0}, {10, 5, 0});
    outerRef = addReference(db->modelSpaceId(), outer, {.at = {100, 100, 0}, .scale = AcGeScale3d(2)});
  }
  void TearDown() override {
    EXPECT_TRUE(sim::acad::openObjects().empty());
    EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
    sim::acad::resetHost();
  }

  void setErased(AcDbObjectId id, bool erased) {
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite, true), Acad::eOk);
    EXPECT_EQ(ent->erase(erased), Acad::eOk);
    ent->close();
  }
};

}  // namespace cbtest
