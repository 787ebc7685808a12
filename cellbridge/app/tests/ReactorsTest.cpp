// What the database reactor makes of modified objects.
#include <gtest/gtest.h>

#include <memory>

#include "ArxUtils/ArxUtils.h"
#include "app/Reactors.h"
#include "sim/host.h"
#include "cbtest/test_drawing.h"
#include "workflows/UpdateState.h"

namespace {

// A table of another kind, as a vertical product might define one.
class DerivedTable : public AcDbTable {
 public:
  ACRX_DECLARE_MEMBERS(DerivedTable);
};
ACRX_CONS_DEFINE_MEMBERS(DerivedTable, AcDbTable)

struct DatabaseReactor : ::testing::Test {
  // The drawing the host made in SetUp; the host owns it, the fixture only points to it.
  AcDbDatabase* db = nullptr;
  AsdkDataBaseReactor reactor;

  void SetUp() override {
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
    db = acdbHostApplicationServices()->workingDatabase();
    // The pending list is static and outlives a test, so it is emptied both before and after each
    // one.
    UpdateState::ClearPending();
    db->addReactor(&reactor);
  }
  void TearDown() override {
    // The drawing holds a bare pointer to this member, so it must be taken off before the fixture
    // is destroyed.
    db->removeReactor(&reactor);
    UpdateState::ClearPending();
    EXPECT_TRUE(sim::acad::openObjects().empty());
    sim::acad::resetHost();
  }
  // Once added, the entity belongs to the drawing. It is closed here and only its id is handed on,
  // so that edit can open it for writing.
  template <class T>
  AcDbObjectId add(T* entity) {
    EXPECT_EQ(addToCurrentSpace(entity, db), Acad::eOk);
    const AcDbObjectId id = entity->objectId();
    entity->close();
    return id;
  }
  // Opens, changes and closes the table the way a command would, which makes the drawing notify
  // its reactors.
  void edit(AcDbObjectId id) {
    AcDbTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, id, AcDb::kForWrite), Acad::eOk);
    table->setTextString(0, 0, L"x");
    table->close();
  }
};

TEST_F(DatabaseReactor, QueuesEachModifiedTableOnceAndOnlyExactTables) {
  auto* t = new AcDbTable;
  t->setNumRows(1);
  t->setNumColumns(1);
  const AcDbObjectId table = add(t);
  auto* d = new DerivedTable;
  d->setNumRows(1);
  d->setNumColumns(1);
  const AcDbObjectId derived = add(d);
  // Drops anything queued while the tables were being added, so that the count below comes from
  // the edits alone.
  UpdateState::ClearPending();

  // Three edits of one table must leave one entry, and the edit of the derived table none: a count
  // of 1, not 4.
  for (int i = 0; i < 3; ++i) edit(table);
  edit(derived);
  ASSERT_EQ(UpdateState::PendingCount(), 1);
  EXPECT_EQ(UpdateState::PendingAt(0), table);
}

TEST_F(DatabaseReactor, ChangedDataLinkProcessesThePendingTablesAtOnce) {
  auto* t = new AcDbTable;
  t->setNumRows(1);
  t->setNumColumns(1);
  edit(add(t));
  ASSERT_EQ(UpdateState::PendingCount(), 1);

  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* link = new AcDbDataLink;
  AcDbObjectId linkId;
  ASSERT_EQ(nod->setAt(L"LINK", link, linkId), Acad::eOk);
  // Link and dictionary are closed first, because an object still open for writing cannot be
  // opened again below.
  link->close();
  nod->close();
  AcDbDataLink* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, linkId, AcDb::kForWrite), Acad::eOk);
  // Changing the link is what must empty the queue; the test itself never asks for the pending
  // tables to be processed.
  open->setConnectionString(L"C:\\data\\sizes.xlsx!Sheet1");
  open->close();
  EXPECT_EQ(UpdateState::PendingCount(), 0);
}

}  // namespace
