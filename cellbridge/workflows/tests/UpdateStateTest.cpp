// The list of modified tables, as the notifications fill it and the
// processing walks it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/host.h"
#include "cbtest/test_drawing.h"
#include "workflows/UpdateState.h"

namespace {

// Two open drawings with two tables each.
struct PendingTables : ::testing::Test {
  AcDbObjectId a1, a2, b1, b2;

  void SetUp() override {
    sim::acad::resetHost();
    // The list is static and outlives a test, so it is emptied both here and in TearDown;
    // otherwise ids left by one test would show up in the next.
    UpdateState::ClearPending();
    AcDbDatabase* a = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\a.dwg")->database();
    a1 = addTable(a);
    a2 = addTable(a);
    AcDbDatabase* b = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\b.dwg")->database();
    b1 = addTable(b);
    b2 = addTable(b);
  }
  void TearDown() override {
    UpdateState::ClearPending();
    sim::acad::resetHost();
  }
  static AcDbObjectId addTable(AcDbDatabase* db) {
    auto* table = new AcDbTable;
    table->setNumRows(1);
    table->setNumColumns(1);
    return cbtest::addEntity(db, table);
  }
  static std::vector<AcDbObjectId> pending() {
    std::vector<AcDbObjectId> ids;
    // Reads by index and removes nothing, so a test can look at the list and go on queueing.
    for (int i = 0; i < UpdateState::PendingCount(); ++i) ids.push_back(UpdateState::PendingAt(i));
    return ids;
  }
};

TEST_F(PendingTables, EachTableOnceInTheOrderOfItsFirstModification) {
  // In the third case a2, b1 and a1 join in that order; the later a2 and b1 neither add an entry
  // nor move the one already there, which leaves a2, b1, a1.
  const struct {
    const char* what;
    std::vector<AcDbObjectId> modified, queued;
  } cases[] = {
      {"one table modified three times", {a1, a1, a1}, {a1}},
      {"tables of two drawings one after the other", {b2, a1, b1}, {b2, a1, b1}},
      {"modified again after others", {a2, b1, a2, a1, b1, a2}, {a2, b1, a1}},
      {"nothing modified", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one list, so each must start from an empty one.
    UpdateState::ClearPending();
    for (AcDbObjectId id : c.modified) UpdateState::QueueTable(id);
    EXPECT_EQ(pending(), c.queued);
  }
}

// The processing walks by index and reads the count before each step.
TEST_F(PendingTables, TablesQueuedDuringAWalkAreReachedInTheSameWalk) {
  UpdateState::QueueTable(a1);
  UpdateState::QueueTable(b1);
  std::vector<AcDbObjectId> walked;
  for (int i = 0; i < UpdateState::PendingCount(); ++i) {
    walked.push_back(UpdateState::PendingAt(i));
    // At index 0 the list grows from a1, b1 to a1, b1, a2, so the loop's fresh count of 3 carries
    // the walk on to a2.
    if (walked.size() == 1) {
      UpdateState::QueueTable(a2);
      UpdateState::QueueTable(b1);  // on the list already: not walked twice
    }
    // Queued at the last index: a second entry for a1 would raise the count to 4 and show up as a
    // fourth element of walked.
    if (walked.size() == 3) UpdateState::QueueTable(a1);  // walked already: not again
  }
  EXPECT_EQ(walked, (std::vector<AcDbObjectId>{a1, b1, a2}));
}

TEST_F(PendingTables, ClearingForgetsEveryTable) {
  UpdateState::ClearPending();
  EXPECT_TRUE(pending().empty()) << "clearing an empty list leaves it empty";
  for (AcDbObjectId id : {a1, b1, a2}) UpdateState::QueueTable(id);
  UpdateState::ClearPending();
  EXPECT_TRUE(pending().empty());
  // Queued in the reverse of the earlier order, so a position kept from before the clearing would
  // show.
  UpdateState::QueueTable(b1);
  UpdateState::QueueTable(a1);
  EXPECT_EQ(pending(), (std::vector<AcDbObjectId>{b1, a1})) << "a table followed once is queued again after its next change";
}

}  // namespace
