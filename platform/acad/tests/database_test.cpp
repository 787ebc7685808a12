// Conformance of the database core: open modes, handles, extended data,
// symbol tables and the announcements database reactors rely on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "sim/dbimpl.h"

namespace {

// Gives each test a new database and makes it the working one. TearDown runs before the db member
// is destroyed, so the host services do not keep a pointer to a deleted database.
struct Db : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  void SetUp() override { acdbHostApplicationServices()->setWorkingDatabase(db.get()); }
  void TearDown() override { acdbHostApplicationServices()->setWorkingDatabase(nullptr); }

  // The line runs from the origin to (10, 0, 0). Tests that move an end point compare against
  // other coordinates, so a change cannot be mistaken for the start state.
  AcDbObjectId addLine(const ACHAR* layer = nullptr) {
    return cbtest::addLine(db.get(), AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), layer);
  }
  AcDbObjectId addLayer(const ACHAR* name, bool locked = false) {
    return cbtest::addLayer(db.get(), name, {.locked = locked});
  }
  // Reads the count from the object's stub, which can be done without opening the object and so
  // without disturbing the count.
  int openCount(AcDbObjectId id) { return AcDbSystemInternals::stub(id)->openCount(); }
};

TEST_F(Db, SeveralReadersOrOneWriter) {
  struct Case {
    AcDb::OpenMode first, second;
    Acad::ErrorStatus expected;
  } cases[] = {
      {AcDb::kForRead, AcDb::kForRead, Acad::eOk},
      {AcDb::kForRead, AcDb::kForWrite, Acad::eWasOpenedForRead},
      {AcDb::kForWrite, AcDb::kForRead, Acad::eWasOpenedForWrite},
      {AcDb::kForWrite, AcDb::kForWrite, Acad::eWasOpenedForWrite},
  };
  AcDbObjectId id = addLine();
  // The cases share one line, so whatever a case opens it must also close, or the next case would
  // meet a leftover reader or writer.
  for (const Case& c : cases) {
    AcDbEntity *a = nullptr, *b = nullptr;
    ASSERT_EQ(acdbOpenObject(a, id, c.first), Acad::eOk);
    EXPECT_EQ(acdbOpenObject(b, id, c.second), c.expected) << c.first << "," << c.second;
    // A refused open must leave the pointer null, which is also what makes the conditional close
    // below correct.
    EXPECT_EQ(b != nullptr, c.expected == Acad::eOk);
    if (b) b->close();
    a->close();
    EXPECT_EQ(openCount(id), 0);
  }
}

TEST_F(Db, UpgradeNeedsASingleReader) {
  AcDbObjectId id = addLine();
  AcDbLine *a = nullptr, *b = nullptr;
  ASSERT_EQ(acdbOpenObject(a, id, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eOk);
  // Refused because b is reading too. The failed upgrade leaves a open for read, so the same
  // pointer can try again once b has closed.
  EXPECT_EQ(a->upgradeOpen(), Acad::eHadMultipleReaders);
  b->close();
  EXPECT_EQ(a->upgradeOpen(), Acad::eOk);
  EXPECT_TRUE(a->isWriteEnabled());
  EXPECT_EQ(a->setEndPoint(AcGePoint3d(5, 5, 0)), Acad::eOk);
  a->close();
  // One close is enough after an upgrade: the read open turned into the write open and was not
  // added to it.
  EXPECT_EQ(openCount(id), 0);
  // Opens afresh to show that the new end point was stored, then that a setter is refused under
  // read access.
  ASSERT_EQ(acdbOpenObject(a, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(a->endPoint(), AcGePoint3d(5, 5, 0));
  EXPECT_EQ(a->setEndPoint(AcGePoint3d()), Acad::eWasNotOpenedForWrite);
  a->close();
}

TEST_F(Db, RefusalsNameTheReason) {
  AcDbObjectId lockedLayer = addLayer(L"Locked", true);
  ASSERT_FALSE(lockedLayer.isNull());
  // A line can be put on a locked layer; it is opening it for write afterwards that is refused.
  AcDbObjectId onLocked = addLine(L"Locked");
  AcDbObjectId erased = addLine();
  {
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, erased, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(e->erase(), Acad::eOk);
    e->close();
  }
  // This id outlives the database it belongs to: other is deleted at the end of the block, and
  // opening the id must then report eNoDatabase instead of following it.
  AcDbObjectId stale;
  {
    AcDbDatabase other;
    stale = other.modelSpaceId();
  }
  AcDbObject* obj = nullptr;
  AcDbLine* line = nullptr;
  AcDbBlockTableRecord* btr = nullptr;
  EXPECT_EQ(acdbOpenObject(obj, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);
  // The object exists and could be read, but it is a line and the pointer asks for a block table
  // record.
  EXPECT_EQ(acdbOpenObject(btr, onLocked, AcDb::kForRead), Acad::eNotThatKindOfClass);
  EXPECT_EQ(acdbOpenObject(line, onLocked, AcDb::kForWrite), Acad::eOnLockedLayer);
  EXPECT_EQ(acdbOpenObject(obj, stale, AcDb::kForRead), Acad::eNoDatabase);
  EXPECT_EQ(acdbOpenObject(obj, erased, AcDb::kForRead), Acad::eWasErased);
  // The fourth argument admits erased objects; without it the same open was refused just above.
  ASSERT_EQ(acdbOpenObject(obj, erased, AcDb::kForRead, true), Acad::eOk);
  obj->close();
  ASSERT_EQ(acdbOpenObject(line, onLocked, AcDb::kForRead), Acad::eOk);
  // The layer lock is checked on upgrade as well, so opening for read first is no way round it.
  // The line is still open for read and needs its close.
  EXPECT_EQ(line->upgradeOpen(), Acad::eOnLockedLayer);
  line->close();
  EXPECT_STREQ(acadErrorStatusText(Acad::eOnLockedLayer), L"eOnLockedLayer");
  EXPECT_STREQ(acadErrorStatusText(Acad::eInvalidInput), L"eInvalidInput");
  // Pins the numeric values as well as the names, since code may store or print the number.
  EXPECT_EQ(static_cast<int>(Acad::eInvalidInput), 3);
  EXPECT_EQ(static_cast<int>(Acad::eNullObjectId), 16);
}

TEST(Handles, TextIsUpperHexWithoutLeadingZeros) {
  struct Case {
    Adesk::UInt64 value;
    const wchar_t* text;
  } cases[] = {{0x2B7, L"2B7"}, {1, L"1"}, {0, L"0"}, {0xABCDEF0123456789ull, L"ABCDEF0123456789"}};
  for (const Case& c : cases) {
    // Sixteen hex digits of a 64-bit handle and the terminator need 17 places, so 20 is enough for
    // the longest case.
    ACHAR buf[20];
    ASSERT_TRUE(AcDbHandle(c.value).getIntoAsciiBuffer(buf, 20));
    EXPECT_STREQ(buf, c.text);
  }
  // "2B7" needs four places with its terminator, so a buffer of three is refused.
  ACHAR small[3];
  EXPECT_FALSE(AcDbHandle(0x2B7).getIntoAsciiBuffer(small, 3));
  EXPECT_EQ(AcDbHandle(L"2b7").value(), 0x2B7u);
  EXPECT_EQ(AcDbHandle(L"002B7").value(), 0x2B7u);
  // Text that is not wholly a handle gives the null handle: empty, not hex, a trailing blank, and
  // 17 digits, one more than 64 bits can hold.
  for (const wchar_t* bad : {L"", L"xyz", L"2B7 ", L"12345678901234567"}) EXPECT_TRUE(AcDbHandle(bad).isNull()) << bad;
}

TEST_F(Db, HandlesNameObjectsAndReserveForwardReferences) {
  AcDbObjectId id = addLine();
  AcDbObjectId found;
  // With false the call just looks a handle up; with true, further down, it makes an id for a
  // handle that has no object yet.
  EXPECT_EQ(db->getAcDbObjectId(found, false, id.handle()), Acad::eOk);
  EXPECT_EQ(found, id);
  // A hundred past the next handle to be given out, so no object can have it yet.
  AcDbHandle unused = db->handseed() + 100;
  EXPECT_EQ(db->getAcDbObjectId(found, false, unused), Acad::eUnknownHandle);
  EXPECT_EQ(db->getAcDbObjectId(found, false, AcDbHandle()), Acad::eNullHandle);
  ASSERT_EQ(db->getAcDbObjectId(found, true, unused), Acad::eOk);
  EXPECT_EQ(found.handle(), unused);
  // Reserving has to push the seed past the handle. Otherwise a new object would in time receive
  // the same one.
  EXPECT_GT(db->handseed().value(), unused.value()) << "a reserved handle is never given out again";
  // The seed may not go back to 2, below handles already in use.
  EXPECT_EQ(db->setHandseed(AcDbHandle(2)), Acad::eInvalidInput);
}

TEST_F(Db, ExtendedDataGroupsPerApplication) {
  AcDbObjectId id = addLine();
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForWrite), Acad::eOk);
  const double pt[3] = {1, 2, 3};
  // The closing 0 ends the argument list. The chain stays the caller's whether setXData accepts or
  // refuses it, which is why it is released after every call here.
  resbuf* unregistered = acutBuildList(1001, L"NOAPP", 1000, L"x", 0);
  EXPECT_EQ(e->setXData(unregistered), Acad::eRegappIdNotFound);
  acutRelRb(unregistered);

  ASSERT_EQ(acdbRegApp(L"APP_A"), RTNORM);
  ASSERT_EQ(acdbRegApp(L"APP_B"), RTNORM);
  ASSERT_EQ(acdbRegApp(L"APP_A"), RTNORM) << "registering twice is fine";
  // Two applications in one chain: each 1001 starts a new group. APP_A nests values between 1002
  // braces, and APP_B passes its point as an array.
  resbuf* both = acutBuildList(1001, L"APP_A", 1000, L"first", 1002, L"{", 1070, 7, 1040, 2.5, 1002, L"}", 1001,
                               L"APP_B", 1010, pt, 1071, 123456, 1005, L"2B7", 0);
  ASSERT_EQ(e->setXData(both), Acad::eOk);
  acutRelRb(both);
  // Names just one application, in other case. That group is replaced as a whole and APP_B's is
  // left alone.
  resbuf* replaceA = acutBuildList(1001, L"app_a", 1000, L"second", 0);
  ASSERT_EQ(e->setXData(replaceA), Acad::eOk);
  acutRelRb(replaceA);

  // xData returns a new chain that the caller must release.
  resbuf* a = e->xData(L"APP_A");
  ASSERT_NE(a, nullptr);
  // The name comes back as it was registered, not as the replacing chain spelled it.
  EXPECT_STREQ(a->resval.rstring, L"APP_A");
  ASSERT_NE(a->rbnext, nullptr);
  EXPECT_STREQ(a->rbnext->resval.rstring, L"second");
  // Nothing may follow "second": the old string, braces and numbers were dropped, not merged.
  EXPECT_EQ(a->rbnext->rbnext, nullptr);
  acutRelRb(a);

  resbuf* b = e->xData(L"APP_B");
  ASSERT_NE(b, nullptr);
  std::vector<short> codes;
  // Walks the chain to its null end. APP_A's codes must not appear, since a name limits the result
  // to that application.
  for (resbuf* rb = b; rb; rb = rb->rbnext) codes.push_back(rb->restype);
  EXPECT_EQ(codes, (std::vector<short>{1001, 1010, 1071, 1005}));
  // From the 1001 at the head, the next node is the 1010 point and the one after it the 1071 long.
  // Index 2 is the point's z, given as 3.
  EXPECT_EQ(b->rbnext->resval.rpoint[2], 3.0);
  EXPECT_EQ(b->rbnext->rbnext->resval.rlong, 123456);
  acutRelRb(b);

  // A group of only its name removes the application's data.
  resbuf* removeB = acutBuildList(1001, L"APP_B", 0);
  ASSERT_EQ(e->setXData(removeB), Acad::eOk);
  acutRelRb(removeB);
  EXPECT_EQ(e->xData(L"APP_B"), nullptr);
  e->close();

  // Reading needs no write access; writing does.
  ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
  // Without a name the data of all applications comes back. It starts with APP_A, since APP_B's
  // was removed above.
  resbuf* all = e->xData();
  ASSERT_NE(all, nullptr);
  EXPECT_STREQ(all->resval.rstring, L"APP_A");
  acutRelRb(all);
  resbuf* any = acutBuildList(1001, L"APP_A", 1000, L"x", 0);
  EXPECT_EQ(e->setXData(any), Acad::eWasNotOpenedForWrite);
  acutRelRb(any);
  e->close();
}

TEST_F(Db, MalformedExtendedDataIsRefusedWhole) {
  ASSERT_EQ(acdbRegApp(L"APP"), RTNORM);
  AcDbObjectId id = addLine();
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForWrite), Acad::eOk);
  // Ten such strings make 20,000 characters, more than one object may carry, although no single
  // string is the cause.
  std::wstring big(2000, L'x');
  struct Case {
    const char* what;
    // Each case owns its chain until the loop releases it. The last one starts as null and is
    // built below.
    resbuf* chain;
    Acad::ErrorStatus expected;
  } cases[] = {
      {"unbalanced braces", acutBuildList(1001, L"APP", 1002, L"{", 1000, L"x", 0), Acad::eBadDxfSequence},
      {"closing brace first", acutBuildList(1001, L"APP", 1002, L"}", 0), Acad::eBadDxfSequence},
      {"not an xdata code", acutBuildList(1001, L"APP", 8, L"0", 0), Acad::eBadDxfSequence},
      {"no application first", acutBuildList(1000, L"x", 0), Acad::eBadDxfSequence},
      {"too large", nullptr, Acad::eXdataSizeExceeded},
  };
  // Holds the address of the link to fill next, so the head and the later nodes are appended in
  // the same way. Index 4 is the "too large" case and must follow it if cases are added before it.
  resbuf** tail = &cases[4].chain;
  *tail = acutBuildList(1001, L"APP", 0);
  tail = &(*tail)->rbnext;
  for (int i = 0; i < 10; ++i) {
    *tail = acutBuildList(1000, big.c_str(), 0);
    // Each piece is a single node, so its rbnext is the new end of the chain.
    tail = &(*tail)->rbnext;
  }
  for (Case& c : cases) {
    EXPECT_EQ(e->setXData(c.chain), c.expected) << c.what;
    acutRelRb(c.chain);
  }
  // Checked once after all five cases, on the same entity: even the valid leading part of a bad
  // chain, such as the bare application name, leaves no data.
  EXPECT_EQ(e->xData(L"APP"), nullptr) << "nothing of a refused chain is kept";
  e->close();
}

TEST_F(Db, SymbolNamesAreUniqueWithoutRegardToCase) {
  addLayer(L"Walls");
  AcDbLayerTable* table = nullptr;
  ASSERT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
  // A record that the table refuses still belongs to the caller, so it is deleted here.
  auto* dup = new AcDbLayerTableRecord;
  dup->setName(L"WALLS");
  EXPECT_EQ(table->add(dup), Acad::eDuplicateRecordName);
  delete dup;
  auto* bad = new AcDbLayerTableRecord;
  // The characters are checked when the name is set, before any table is involved. A duplicate
  // shows up only on add.
  EXPECT_EQ(bad->setName(L"a<b"), Acad::eInvalidSymbolTableName);
  delete bad;
  AcDbObjectId id;
  EXPECT_EQ(table->getAt(L"walls", id), Acad::eOk);
  // The caller owns the iterator and deletes it while the table it walks is still open.
  AcDbSymbolTableIterator* it = nullptr;
  table->newIterator(it);
  std::vector<std::wstring> names;
  for (; !it->done(); it->step()) {
    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(it->getRecord(rec, AcDb::kForRead), Acad::eOk);
    names.push_back(rec->name().str());
    rec->close();
  }
  delete it;
  table->close();
  // A new database already has layer 0. Walls keeps its first spelling, and the two refused
  // records have left no trace.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"0", L"Walls"}));
}

struct Recorder : AcDbDatabaseReactor {
  // One list for all three notifications, so the order between different kinds can be checked too.
  std::vector<std::string> events;
  void objectAppended(const AcDbDatabase*, const AcDbObject* o) override { events.push_back(std::string("appended ") + name(o)); }
  void objectModified(const AcDbDatabase*, const AcDbObject* o) override { events.push_back(std::string("modified ") + name(o)); }
  void objectErased(const AcDbDatabase*, const AcDbObject* o, bool erased) override {
    events.push_back(std::string(erased ? "erased " : "unerased ") + name(o));
  }
  static std::string name(const AcDbObject* o) {
    // Narrows the name character by character, which works because these class names are plain
    // ASCII.
    std::wstring w = o->isA()->name();
    return std::string(w.begin(), w.end());
  }
};

TEST_F(Db, ReactorsHearWhatChangedWhenTheObjectCloses) {
  // The recorder is local and dies before the fixture's database, so it has to be removed before
  // the test ends.
  Recorder rec;
  ASSERT_EQ(db->addReactor(&rec), Acad::eOk);
  EXPECT_EQ(db->addReactor(&rec), Acad::eDuplicateKey);
  AcDbObjectId id = addLine();
  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForWrite), Acad::eOk);
  line->close();  // opened for write but unchanged: no announcement
  ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForWrite), Acad::eOk);
  line->setStartPoint(AcGePoint3d(1, 1, 0));
  line->close();
  ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForWrite), Acad::eOk);
  line->erase();
  line->close();
  // Adding the line also modifies the block record that holds it, hence the second entry. Erasing
  // gives one "erased" entry and no "modified" beside it.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"appended AcDbLine", "modified AcDbBlockTableRecord",
                                                  "modified AcDbLine", "erased AcDbLine"}));
  EXPECT_EQ(db->removeReactor(&rec), Acad::eOk);
  EXPECT_EQ(db->removeReactor(&rec), Acad::eKeyNotFound);
}

}  // namespace
