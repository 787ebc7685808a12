#include <gtest/gtest.h>

#include <memory>

#include "workflows/UpdateState.h"

namespace {

struct PendingTables : ::testing::Test {
  void SetUp() override { UpdateState::ClearPending(); }
  void TearDown() override { UpdateState::ClearPending(); }
  static std::vector<AcDbObjectId> pending() {
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < UpdateState::PendingCount(); ++i) ids.push_back(UpdateState::PendingAt(i));
    return ids;
  }
};

TEST_F(PendingTables, EachTableOnceInOrderOfFirstModificationAcrossDrawings) {
  AcDbDatabase first, second;
  AcDbObjectId a = first.modelSpaceId(), b = second.modelSpaceId(), c = first.layerTableId();
  for (AcDbObjectId id : {a, a, b, a, c, b}) UpdateState::QueueTable(id);
  EXPECT_EQ(pending(), (std::vector<AcDbObjectId>{a, b, c}));
}

TEST_F(PendingTables, ClearingEmptiesAndCanRepeat) {
  AcDbDatabase db;
  UpdateState::ClearPending();
  EXPECT_EQ(UpdateState::PendingCount(), 0);
  UpdateState::QueueTable(db.modelSpaceId());
  UpdateState::ClearPending();
  EXPECT_EQ(UpdateState::PendingCount(), 0);
  UpdateState::QueueTable(db.modelSpaceId());
  EXPECT_EQ(UpdateState::PendingCount(), 1) << "a table followed once is queued again after its next change";
}

TEST_F(PendingTables, AWalkByIndexReachesTablesQueuedDuringIt) {
  AcDbDatabase db;
  UpdateState::QueueTable(db.modelSpaceId());
  std::vector<AcDbObjectId> seen;
  for (int i = 0; i < UpdateState::PendingCount(); ++i) {
    seen.push_back(UpdateState::PendingAt(i));
    if (i == 0) UpdateState::QueueTable(db.paperSpaceId());
  }
  EXPECT_EQ(seen, (std::vector<AcDbObjectId>{db.modelSpaceId(), db.paperSpaceId()}));
}

TEST(RegenFlag, KeepsItsValueUntilCleared) {
  UpdateState::ClearRegenFlag();
  EXPECT_FALSE(UpdateState::TestRegenFlag());
  UpdateState::SetRegenFlag();
  UpdateState::SetRegenFlag();
  EXPECT_TRUE(UpdateState::TestRegenFlag());
  UpdateState::ClearRegenFlag();
  EXPECT_FALSE(UpdateState::TestRegenFlag());
}

}  // namespace
