// Picks as typed at object prompts: points seen from above with the entity
// drawn last winning, nested picks through placed blocks, handle paths and "last".
#include "sim/pick.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/nested_drawing.h"

namespace {

using Ids = std::vector<AcDbObjectId>;

struct Picks : cbtest::NestedDrawing {
  // The path of a pick, empty when it found nothing.
  Ids path(const std::wstring& typed, bool nested) {
    std::optional<sim::acad::Pick> pick = sim::acad::pickEntity(db.get(), typed, nested);
    return pick ? pick->path : Ids();
  }
  std::wstring handlePath(std::initializer_list<AcDbObjectId> ids) {
    std::wstring text;
    for (AcDbObjectId id : ids) text += (text.empty() ? L"" : L"/") + cbtest::hex(id);
    return text;
  }
};

TEST_F(Picks, APointTakesTheEntityDrawnLastWhoseExtentsHoldIt) {
  struct Case {
    const wchar_t* typed;
    Ids top, nested;
  };
  const Case cases[] = {
      {L"5,5", {line2}, {line2}},  // both lines hold it: line2 came later
      {L"2,2", {line1}, {line1}},
      {L"9, 9, 40", {line1}, {line1}},  // the height does not count
      {L"50,50", {}, {}},
      // Inside the placed blocks: the inner block turned and scaled twice.
      {L"120,102", {outerRef}, {outerRef, innerRef, inner1}},
      {L"120,100", {outerRef}, {outerRef, innerRef, inner2}},  // inner2 drawn after inner1
      {L"104,100", {outerRef}, {outerRef, outerLine}},
      // In the reference's box but in no inner entity's: the reference itself.
      {L"110,103", {outerRef}, {outerRef}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path(c.typed, false), c.top) << c.typed;
    EXPECT_EQ(path(c.typed, true), c.nested) << c.typed;
  }
}

TEST_F(Picks, ErasedEntitiesAreNeverPicked) {
  setErased(line2, true);
  setErased(inner2, true);
  EXPECT_EQ(path(L"5,5", false), Ids{line1});
  EXPECT_EQ(path(L"120,100", true), (Ids{outerRef, innerRef, inner1}));
  EXPECT_EQ(path(handlePath({line2}), false), Ids());
  EXPECT_EQ(path(handlePath({outerRef, innerRef, inner2}), true), Ids());
  setErased(outerRef, true);
  EXPECT_EQ(path(L"last", false), Ids{line1});
}

TEST_F(Picks, APickLooksAtEntitiesThatACommandHoldsOpen) {
  AcDbEntity* held = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(held, line2, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(path(L"5,5", false), Ids{line2});
  EXPECT_EQ(path(handlePath({line2}), false), Ids{line2});
  held->close();
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(path(L"last", false), Ids{outerRef});
  space->close();
}

TEST_F(Picks, OnlyTheCurrentSpaceIsPicked) {
  const AcDbObjectId paperLine = cbtest::addLine(db.get(), {0, 0, 0}, {10, 10, 0}, nullptr, nullptr, db->paperSpaceId());
  ASSERT_EQ(db->setCurrentSpaceId(db->paperSpaceId()), Acad::eOk);
  EXPECT_EQ(path(L"5,5", false), Ids{paperLine});
  EXPECT_EQ(path(L"120,102", true), Ids());
  EXPECT_EQ(path(L"last", false), Ids{paperLine});
  EXPECT_EQ(path(handlePath({line1}), false), Ids());
}

TEST_F(Picks, AHandlePathNamesEachEntityInsideTheReferenceBeforeIt) {
  struct Case {
    std::wstring typed;
    Ids path;
  };
  const Case cases[] = {
      {handlePath({line1}), {line1}},
      {handlePath({outerRef, innerRef, inner1}), {outerRef, innerRef, inner1}},
      {L" " + handlePath({outerRef}) + L" / " + handlePath({outerLine}) + L" ", {outerRef, outerLine}},
      // Wrong nesting: inner1 is in INNER, not in OUTER; innerRef is in no space.
      {handlePath({outerRef, inner1}), {}},
      {handlePath({innerRef, inner1}), {}},
      {handlePath({line1, inner1}), {}},  // a line holds nothing
      {handlePath({outerRef, innerRef, inner1, inner2}), {}},
      // Not entities, unknown handles, not handles.
      {handlePath({db->layerTableId()}), {}},
      {L"FFFFFF", {}},
      {L"2Z", {}},
      {handlePath({outerRef}) + L"/", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path(c.typed, true), c.path) << c.typed;
    EXPECT_EQ(path(c.typed, false), c.path) << c.typed;  // a path is taken as given
  }
}

TEST_F(Picks, APathOrLastIsPickedAtTheCentreOfTheEntityInTheWorld) {
  auto at = [&](const std::wstring& typed) {
    std::optional<sim::acad::Pick> pick = sim::acad::pickEntity(db.get(), typed, true);
    return pick ? pick->point : AcGePoint3d(-1, -1, -1);
  };
  EXPECT_EQ(at(handlePath({outerRef, innerRef, inner1})), AcGePoint3d(120, 102, 0));
  EXPECT_EQ(at(handlePath({line2})), AcGePoint3d(5, 5, 0));
  EXPECT_EQ(at(L"LAST"), AcGePoint3d(110, 102, 0));
  EXPECT_EQ(at(L"3.5,4"), AcGePoint3d(3.5, 4, 0));
}

TEST_F(Picks, LastIsTheEntityOfTheCurrentSpaceAddedLast) {
  EXPECT_EQ(path(L"last", true), Ids{outerRef});
  const AcDbObjectId line3 = cbtest::addLine(db.get(), {0, 0, 0}, {1, 1, 0});
  EXPECT_EQ(path(L"Last", false), Ids{line3});
  auto empty = std::make_unique<AcDbDatabase>();
  EXPECT_FALSE(sim::acad::pickEntity(empty.get(), L"last", false));
  EXPECT_FALSE(sim::acad::pickEntity(nullptr, L"5,5", false));
  EXPECT_FALSE(sim::acad::pickEntity(db.get(), L"", false));
  EXPECT_FALSE(sim::acad::pickEntity(db.get(), L"5,5,5,5", false));
}

}  // namespace
