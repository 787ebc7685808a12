// Selection of every entity of a type, the host's selection sets, and
// entity names from handle texts.
#include <gtest/gtest.h>

#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "dbblkref.h"
#include "sim/host.h"

namespace {

using Ids = std::vector<AcDbObjectId>;

// Model space: line, reference (on Walls), line (on Walls), reference.
// Paper space: reference, line. A second layout "Sheet2" after the block
// definition "Door" (two lines of its own): reference.
struct Selection : ::testing::Test {
  // The fixture holds the drawing, so it lives until after TearDown has cleared the
  // working-database pointer; destroying it earlier would leave the host pointing at freed memory.
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  AcDbObjectId door, sheet2, walls;
  AcDbObjectId line1, ref1, line2, ref2, ref3, line3, ref4;

  // The order of creation matters, because the tests compare id lists in order. The working
  // database is set first, since acedSSGet has no database argument. Door comes before the
  // references, as addReference inserts it and would otherwise pass a null id.
  void SetUp() override {
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    walls = cbtest::addLayer(db.get(), L"Walls");
    door = addBlock(L"Door");
    // These two lines are bait: a selection that walked into block definitions would return five
    // lines, not three.
    cbtest::addLine(db.get(), {0, 0, 0}, {1, 0, 0}, nullptr, nullptr, door);
    cbtest::addLine(db.get(), {0, 0, 0}, {0, 1, 0}, nullptr, nullptr, door);
    sheet2 = addBlock(L"*Paper_Space0");
    addLayout(L"Sheet2", sheet2);

    line1 = cbtest::addLine(db.get(), {0, 0, 0}, {5, 0, 0});
    ref1 = addReference(db->modelSpaceId(), L"Walls");
    line2 = cbtest::addLine(db.get(), {0, 5, 0}, {5, 5, 0}, L"Walls");
    ref2 = addReference(db->modelSpaceId());
    ref3 = addReference(db->paperSpaceId());
    line3 = cbtest::addLine(db.get(), {0, 0, 0}, {9, 9, 0}, nullptr, nullptr, db->paperSpaceId());
    ref4 = addReference(sheet2);
  }
  // The set count is checked before the sets are freed, so a leaked set fails the test that leaked
  // it and does not carry over into the next one. The last check catches an object that a test or
  // the selection code opened and did not close.
  void TearDown() override {
    EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
    sim::acad::freeSelectionSets();
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty());
  }

  AcDbObjectId addBlock(const ACHAR* name) { return cbtest::addBlock(db.get(), name); }

  // A layout entry of the drawing's layout dictionary; the layout object itself
  // only has to be an object the space points at.
  void addLayout(const ACHAR* name, AcDbObjectId space) {
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId layoutsId, layoutId;
    // setAt gives the new dictionary to the database and leaves it open, so it must be closed here
    // and not deleted. The parent goes in before the child, because the inner setAt needs a
    // dictionary that already belongs to the drawing.
    auto* layouts = new AcDbDictionary;
    EXPECT_EQ(nod->setAt(L"ACAD_LAYOUT", layouts, layoutsId), Acad::eOk);
    auto* layout = new AcDbDictionary;
    EXPECT_EQ(layouts->setAt(name, layout, layoutId), Acad::eOk);
    layout->close();
    layouts->close();
    nod->close();
    // This ties the block record to the dictionary entry. Without it nothing would connect the
    // name Sheet2 with the record *Paper_Space0, and a filter on the layout name could not find
    // ref4.
    AcDbBlockTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, space, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(rec->setLayoutId(layoutId), Acad::eOk);
    rec->close();
  }

  // With no layer given, the reference stays off Walls; only ref1 passes one, which is why the
  // layer filters expect ref1 and line2.
  AcDbObjectId addReference(AcDbObjectId space, const ACHAR* layer = nullptr) {
    return cbtest::addReference(space, door, {.layer = layer});
  }

  // An erased object still has to be closed, or TearDown would find it among the open objects.
  void erase(AcDbObjectId id) {
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(ent->erase(), Acad::eOk);
    ent->close();
  }

  static Ids members(const ads_name ss) {
    // Starting at -1 makes a failed length call harmless: the failure is recorded, the loop runs
    // zero times and the result is empty.
    Adesk::Int32 n = -1;
    EXPECT_EQ(acedSSLength(ss, &n), RTNORM);
    Ids ids;
    for (Adesk::Int32 i = 0; i < n; ++i) {
      ads_name ent;
      // The id is declared inside the loop, so a failed conversion adds a null id and not a repeat
      // of the previous member.
      AcDbObjectId id;
      EXPECT_EQ(acedSSName(ss, i, ent), RTNORM);
      EXPECT_EQ(acdbGetObjectId(id, ent), Acad::eOk);
      ids.push_back(id);
    }
    return ids;
  }

  // "X" with the filter (taken and released); the set is freed. Empty on RTERROR.
  static Ids selectAll(resbuf* filter, const ACHAR* mode = L"X", int* status = nullptr) {
    ads_name ss;
    int rc = acedSSGet(mode, nullptr, nullptr, filter, ss);
    // The caller keeps ownership of the filter during the selection, so it is released here,
    // before the early return, and failing selections do not leak it. The list is therefore used
    // up by one call.
    acutRelRb(filter);
    // The status is stored ahead of the early return, because the failing cases are the ones that
    // ask for it.
    if (status) *status = rc;
    if (rc != RTNORM) return {};
    Ids ids = members(ss);
    // Freeing the set here keeps the open count at zero for the callers, which get plain ids that
    // stay valid without the set.
    EXPECT_EQ(acedSSFree(ss), RTNORM);
    return ids;
  }
};

// The order is by space, then by creation within the space: model space gives ref1 and ref2, paper
// space ref3, the second layout ref4. The prefixed mode "_X" must behave exactly like "X".
TEST_F(Selection, EveryInsertOfEverySpaceInOrderButNotInsideDefinitions) {
  EXPECT_EQ(selectAll(acutBuildList(RTDXF0, L"INSERT", 0)), (Ids{ref1, ref2, ref3, ref4}));
  EXPECT_EQ(selectAll(acutBuildList(RTDXF0, L"INSERT", 0), L"_X"), (Ids{ref1, ref2, ref3, ref4}));
  EXPECT_EQ(selectAll(acutBuildList(RTDXF0, L"LINE", 0)), (Ids{line1, line2, line3}));
}

// The filters are built when the table is initialised and each is released by selectAll, so a case
// can run once only. Expected lists are in drawing order, not in the order of the filter's
// alternatives: "LINE,INSERT" still gives line1, ref1, line2 and so on.
TEST_F(Selection, Filters) {
  struct Case {
    const char* what;
    resbuf* filter;
    Ids expected;
  } cases[] = {
      {"none", nullptr, {line1, ref1, line2, ref2, ref3, line3, ref4}},
      {"type in any case", acutBuildList(RTDXF0, L"insert", 0), {ref1, ref2, ref3, ref4}},
      {"type list", acutBuildList(RTDXF0, L"LINE,INSERT", 0), {line1, ref1, line2, ref2, ref3, line3, ref4}},
      {"group 0 as a plain code", acutBuildList(RTDXF0, L"INSERT", 0), {ref1, ref2, ref3, ref4}},
      {"layer", acutBuildList(8, L"Walls", 0), {ref1, line2}},
      {"layer in any case, wildcard", acutBuildList(8, L"w*", 0), {ref1, line2}},
      {"model", acutBuildList(410, L"Model", 0), {line1, ref1, line2, ref2}},
      {"paper space without a layout object", acutBuildList(410, L"Layout1", 0), {ref3, line3}},
      {"layout by its dictionary name", acutBuildList(410, L"sheet2", 0), {ref4}},
      {"all conditions hold", acutBuildList(RTDXF0, L"INSERT", 410, L"~Model", 0), {ref3, ref4}},
      {"type and layer", acutBuildList(RTDXF0, L"LINE", 8, L"Walls", 0), {line2}},
      {"single-character wildcards", acutBuildList(410, L"Layout#,Sh?et[0-9]", 0), {ref3, line3, ref4}},
  };
  // A filter item of code 0 cannot be built with acutBuildList (0 ends it).
  cases[3].filter->restype = 0;
  // Two cases traced: INSERT with "~Model" starts from four references, drops ref1 and ref2 in
  // model space and leaves ref3 and ref4. In "Layout#,Sh?et[0-9]" the comma separates
  // alternatives; # takes the 1 of Layout1, while ? takes the first e and [0-9] the 2 of Sheet2.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(selectAll(c.filter), c.expected);
  }
}

// A selection that finds nothing reports RTERROR and does not hand out an empty set. The same
// status covers a filter that cannot be applied and modes that would need input from the user.
TEST_F(Selection, NothingSelectedIsAnError) {
  struct Case {
    const char* what;
    const ACHAR* mode;
    resbuf* filter;
  } cases[] = {
      {"no such type", L"X", acutBuildList(RTDXF0, L"CIRCLE", 0)},
      {"no such layer", L"X", acutBuildList(8, L"Nope", 0)},
      {"conditions that exclude each other", L"X", acutBuildList(410, L"Model", 410, L"Layout1", 0)},
      {"a filter group not handled", L"X", acutBuildList(62, 1, 0)},
      {"a filter with a mode that asks", L":S", acutBuildList(RTDXF0, L"LINE", 0)},
      {"window", L"W", nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Zero differs from RTERROR, so a status that was not written would fail the check below.
    int status = 0;
    EXPECT_EQ(selectAll(c.filter, c.mode, &status), Ids());
    EXPECT_EQ(status, RTERROR);
  }
  // Failed selections must not leave a set registered, since the caller has no valid name with
  // which to free it.
  EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
}

TEST_F(Selection, ErasedEntitiesAreSkippedAndOpenOnesTaken) {
  erase(ref1);
  erase(ref3);
  AcDbEntity* held = nullptr;
  // The entity is held open for write during the selection, to show that the filter can still read
  // its type and that it is not skipped as unavailable.
  ASSERT_EQ(acdbOpenAcDbEntity(held, ref2, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(selectAll(acutBuildList(RTDXF0, L"INSERT", 0)), (Ids{ref2, ref4}));
  // It has to be closed before erase(ref2), which opens it for write itself and would be refused
  // while this pointer holds it.
  held->close();
  erase(ref2);
  erase(ref4);
  int status = 0;
  EXPECT_EQ(selectAll(acutBuildList(RTDXF0, L"INSERT", 0), L"X", &status), Ids());
  EXPECT_EQ(status, RTERROR);
}

TEST_F(Selection, SetsAreNamedReadAddedAndFreed) {
  ads_name ss;
  resbuf* filter = acutBuildList(RTDXF0, L"INSERT", 410, L"Model", 0);
  ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, filter, ss), RTNORM);
  acutRelRb(filter);
  EXPECT_EQ(sim::acad::openSelectionSetCount(), 1);
  ads_name ent;
  // The set holds ref1 and ref2, so index 2 is the first one past the end.
  EXPECT_EQ(acedSSName(ss, 2, ent), RTERROR);
  EXPECT_EQ(acedSSName(ss, -1, ent), RTERROR);

  // Adding a member keeps it once; a new entity goes to the end.
  ads_name name, same;
  ASSERT_EQ(acdbGetAdsName(name, ref1), Acad::eOk);
  // The result names the same set and not a copy: the open count below stays at one for both
  // names, and line3, added later, is seen through ss.
  EXPECT_EQ(acedSSAdd(name, ss, same), RTNORM);
  EXPECT_EQ(members(same), (Ids{ref1, ref2}));
  ASSERT_EQ(acdbGetAdsName(name, line3), Acad::eOk);
  EXPECT_EQ(acedSSAdd(name, ss, same), RTNORM);
  EXPECT_EQ(members(ss), (Ids{ref1, ref2, line3}));

  // A null set makes a new one, holding the entity or nothing.
  ads_name own, empty;
  // The variable name still holds line3 from the step above, so that is the one member expected.
  EXPECT_EQ(acedSSAdd(name, nullptr, own), RTNORM);
  EXPECT_EQ(members(own), (Ids{line3}));
  EXPECT_EQ(acedSSAdd(nullptr, nullptr, empty), RTNORM);
  EXPECT_EQ(members(empty), Ids());
  // The three are ss, own and empty; same is a second name for ss and adds nothing.
  EXPECT_EQ(sim::acad::openSelectionSetCount(), 3);

  // Only entities join a set.
  ads_name layer, refused;
  ASSERT_EQ(acdbGetAdsName(layer, walls), Acad::eOk);
  // A layer record has a valid ads_name, so the refusal must come from its not being an entity.
  // The count afterwards shows that no half-made set stays behind.
  EXPECT_EQ(acedSSAdd(layer, nullptr, refused), RTERROR);
  EXPECT_EQ(sim::acad::openSelectionSetCount(), 3);

  for (auto* set : {ss, own, empty}) EXPECT_EQ(acedSSFree(set), RTNORM);
  EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
  Adesk::Int32 n = 0;
  // The array ss keeps its old values after the free, which makes it a stale name; each call given
  // one must report an error.
  EXPECT_EQ(acedSSFree(ss), RTERROR);
  EXPECT_EQ(acedSSLength(ss, &n), RTERROR);
  EXPECT_EQ(acedSSAdd(name, ss, same), RTERROR);
  EXPECT_EQ(acedSSLength(name, &n), RTERROR);  // an entity name is no set
}

// The set is deliberately not freed by the test, so the zero count can come only from the reset.
// The old name must stop working as well.
TEST_F(Selection, ResetHostFreesSets) {
  ads_name ss;
  ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, nullptr, ss), RTNORM);
  sim::acad::resetHost();
  EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
  Adesk::Int32 n = 0;
  EXPECT_EQ(acedSSLength(ss, &n), RTERROR);
}

using cbtest::hex;

TEST_F(Selection, EntityNamesFromHandles) {
  // Erasing line1 gives a handle that is known to the drawing but must still be refused, unlike
  // the unknown FFFFF.
  erase(line1);
  std::wstring lower = hex(ref3);
  for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  struct Case {
    std::wstring handle;
    int status;
    AcDbObjectId expected;
  } cases[] = {
      {hex(ref1), RTNORM, ref1},
      {lower, RTNORM, ref3},
      {L"0" + hex(line3), RTNORM, line3},
      {L"", RTERROR, {}},
      {L"0", RTERROR, {}},
      {L"FFFFF", RTERROR, {}},  // unknown
      {L"2G", RTERROR, {}},     // not hex
      {hex(walls), RTERROR, {}},  // a table record
      {hex(line1), RTERROR, {}},  // erased
  };
  for (const auto& c : cases) {
    // Copying wide characters one by one into a narrow string is enough here, because the handles
    // in the table are plain ASCII.
    SCOPED_TRACE(testing::Message() << "handle " << std::string(c.handle.begin(), c.handle.end()));
    ads_name ent{};
    EXPECT_EQ(acdbHandEnt(c.handle.c_str(), ent), c.status);
    // After a refusal there is no entity name to convert, so only successful cases go on to
    // compare ids.
    if (c.status != RTNORM) continue;
    AcDbObjectId id;
    EXPECT_EQ(acdbGetObjectId(id, ent), Acad::eOk);
    EXPECT_EQ(id, c.expected);
  }
}

}  // namespace
