// The editor's entity and point prompts, dragging a selection set, and the
// changes made through sets and entity names: transforms, erasing, redraws.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/nested_drawing.h"
#include "cbtest/typed_input.h"
#include "dbxutil.h"
#include "sim/editor.h"
#include "sim/pick.h"
#include "sim/view.h"

namespace {

using Ids = std::vector<AcDbObjectId>;

using cbtest::TypedLines;

// Adds typed answers and entity helpers to the nested drawing, which supplies the database, the
// two lines and the block references.
struct Editing : cbtest::NestedDrawing {
  std::unique_ptr<TypedLines> typed;
  // The host gets a plain pointer while the fixture keeps ownership in `typed`. A prompt that
  // finds no line left is cancelled, which is how the cases with an empty list get RTCAN.
  void type(std::vector<std::wstring> lines) {
    typed = std::make_unique<TypedLines>(std::move(lines));
    sim::acad::setInputSource(typed.get());
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    // The source is detached first, so the host doesn't keep a pointer to an object that dies with
    // the fixture.
    sim::acad::setInputSource(nullptr);
    NestedDrawing::TearDown();
  }

  // An ads_name is an array and can't be returned by value. Handing back the address of the
  // caller's variable lets the call be used directly as an argument, as in *nameOf(id, name).
  ads_name* nameOf(AcDbObjectId id, ads_name& name) {
    EXPECT_EQ(acdbGetAdsName(name, id), Acad::eOk);
    return &name;
  }
  // A new set holding the entities.
  void setOf(const Ids& ids, ads_name ss) {
    ads_name none = {0, 0};
    // With two null arguments acedSSAdd creates an empty set. The loop then adds to the set named
    // by ss and lets the result go to `none`. The caller has to free the set with acedSSFree.
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, ss), RTNORM);
    for (AcDbObjectId id : ids) {
      ads_name e;
      ASSERT_EQ(acedSSAdd(*nameOf(id, e), ss, none), RTNORM);
    }
  }
  AcGePoint3d startOf(AcDbObjectId id) {
    AcDbLine* line = nullptr;
    EXPECT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);
    // A failed open is already recorded as a test failure; returning the origin only avoids a null
    // dereference.
    if (!line) return {};
    const AcGePoint3d p = line->startPoint();
    // The line must be closed again, or it would stay open for reading and block later changes to
    // it.
    line->close();
    return p;
  }
  static AcGePoint3d pointOf(const ads_point p) { return {p[0], p[1], p[2]}; }
};

// ---- acedEntSel --------------------------------------------------------------

TEST_F(Editing, EntSelGivesTheTopLevelEntityAndThePickedPoint) {
  // The third row picks along a path of two handles into the nested reference, and the result must
  // still be the outermost reference. The row with "last" shows that a point is filled in even
  // when no coordinates were typed.
  struct Case {
    std::wstring typed;
    AcDbObjectId entity;
    AcGePoint3d point;
  };
  const Case cases[] = {
      {L"120,102", outerRef, {120, 102, 0}},
      {L"5,5", line2, {5, 5, 0}},
      {cbtest::hex(outerRef) + L"/" + cbtest::hex(innerRef), outerRef, {119, 102, 0}},
      {L"last", outerRef, {110, 102, 0}},
  };
  for (const Case& c : cases) {
    type({c.typed});
    ads_name entity = {0, 0};
    ads_point point = {0, 0, 0};
    ASSERT_EQ(acedEntSel(L"\nPlease select a table:", entity, point), RTNORM) << c.typed;
    AcDbObjectId id;
    EXPECT_EQ(acdbGetObjectId(id, entity), Acad::eOk);
    EXPECT_EQ(id, c.entity) << c.typed;
    EXPECT_EQ(pointOf(point), c.point) << c.typed;
    // The typed answer is echoed right after the prompt.
    EXPECT_EQ(sim::acad::commandLineText(), L"\nPlease select a table:" + c.typed);
  }
}

TEST_F(Editing, EntSelGivesThePointInTheCurrentUcs) {
  // The UCS origin at (100,100), its X axis along the world's Y.
  ASSERT_EQ(sim::acad::setCurrentUcs(db.get(), {100, 100, 0}, {0, 1, 0}, {-1, 0, 0}), Acad::eOk);
  type({L"120,102"});
  ads_name entity = {0, 0};
  ads_point point = {0, 0, 0};
  ASSERT_EQ(acedEntSel(nullptr, entity, point), RTNORM);
  // The typed point is in world coordinates. From the origin (100,100) it lies at (20,2); along
  // the X axis (0,1) that is 2, and along the Y axis (-1,0) it is -20.
  EXPECT_NEAR(point[0], 2, 1e-9);
  EXPECT_NEAR(point[1], -20, 1e-9);
  EXPECT_NEAR(point[2], 0, 1e-9);
}

TEST_F(Editing, EntSelEndsAtAMissAnEmptyAnswerOrACancel) {
  // A second line waits in the first two rows to show that a miss or an empty answer ends the
  // prompt at once, without asking again.
  struct Case {
    std::vector<std::wstring> lines;
    int status;
    std::wstring shown;
  };
  const Case cases[] = {
      {{L"50,50", L"5,5"}, RTERROR, L"\nSelect object: 50,50\n*Invalid selection*"},
      {{L"", L"5,5"}, RTERROR, L"\nSelect object: "},
      {{}, RTCAN, L"\nSelect object: "},
  };
  for (const Case& c : cases) {
    type(c.lines);
    ads_name entity = {0, 0};
    ads_point point = {0, 0, 0};
    EXPECT_EQ(acedEntSel(nullptr, entity, point), c.status);
    EXPECT_EQ(sim::acad::commandLineText(), c.shown);
    EXPECT_TRUE(typed->refusals.empty());
    // One line must be left over where two were given, so the prompt read just the first.
    EXPECT_EQ(typed->remaining(), c.lines.empty() ? 0u : 1u);
  }
}

TEST_F(Editing, EntSelTakesAKeywordThatIsNoPick) {
  type({L"Exit"});
  // The keyword list applies to the next prompt, so it has to be set right before acedEntSel.
  acedInitGet(0, L"eXit");
  ads_name entity = {0, 0};
  ads_point point = {0, 0, 0};
  EXPECT_EQ(acedEntSel(nullptr, entity, point), RTKWORD);
  ACHAR keyword[16] = L"";
  EXPECT_EQ(acedGetInput(keyword, 16), RTNORM);
  // The keyword comes back spelled as in the list, not as typed.
  EXPECT_STREQ(keyword, L"eXit");
}

// ---- acedGetPoint ------------------------------------------------------------

TEST_F(Editing, GetPointTakesAPointEnterAKeywordOrACancelAndRefusesTheRest) {
  // Two numbers give a point with z = 0, and spaces and exponents are accepted. One number, four
  // numbers or plain text are refused and the prompt goes on to the next line. "Ex" is enough for
  // the keyword Exit.
  struct Case {
    int flags;
    std::vector<std::wstring> lines;
    int status;
    AcGePoint3d point;
    std::vector<std::wstring> refusals;
  };
  const Case cases[] = {
      {0, {L"3,4"}, RTNORM, {3, 4, 0}, {}},
      {0, {L" -1.5 , 2e1 , 7 "}, RTNORM, {-1.5, 20, 7}, {}},
      {0, {L""}, RTNONE, {}, {}},
      {RSG_NONULL, {L"", L"1,1"}, RTNORM, {1, 1, 0}, {L"Invalid point."}},
      {0, {L"Ex"}, RTKWORD, {}, {}},
      {0, {L"abc", L"1,2,3,4", L"5", L"2,2"}, RTNORM, {2, 2, 0}, {L"Invalid point.", L"Invalid point.", L"Invalid point."}},
      {0, {}, RTCAN, {}, {}},
  };
  for (const Case& c : cases) {
    type(c.lines);
    // Set anew for each case, because the flags and keywords hold for one prompt only. With
    // RSG_NONULL an empty line is refused; without it, the prompt returns RTNONE.
    acedInitGet(c.flags, L"Exit");
    ads_point point = {0, 0, 0};
    const std::wstring first = c.lines.empty() ? L"(none)" : c.lines[0];
    EXPECT_EQ(acedGetPoint(nullptr, L"\nSelect table cell:", point), c.status) << first;
    // Where no point was given the expected value is the origin, the value the output started
    // with.
    EXPECT_EQ(pointOf(point), c.point) << first;
    EXPECT_EQ(typed->refusals, c.refusals) << first;
    EXPECT_EQ(typed->remaining(), 0u) << first;
  }
  EXPECT_EQ(sim::acad::commandLineText(), L"\nSelect table cell:");
}

// ---- acedDragGen -------------------------------------------------------------

struct DragLog {
  std::vector<AcGePoint3d> seen;
  // What followCursor returns, so a case can make the drag function end the drag itself.
  int answer = RTNORM;
};
// Global because the drag callback receives only the point and the matrix, with no place for a
// context pointer.
DragLog gDrag;

// Draws the set moved to the cursor, as a placement does.
int followCursor(ads_point pt, ads_matrix mt) {
  gDrag.seen.push_back({pt[0], pt[1], pt[2]});
  // The last column of the matrix holds the translation, so a cursor at (7,8,0) puts 7, 8 and 0
  // there.
  mt[0][3] = pt[0];
  mt[1][3] = pt[1];
  mt[2][3] = pt[2];
  return gDrag.answer;
}

TEST_F(Editing, DragGenShowsTheSetWhereThePointWasTypedAndChangesNothing) {
  ads_name ss;
  setOf({line1}, ss);
  struct Case {
    std::vector<std::wstring> lines;
    int answer;  // of the drag function
    int status;
    std::vector<AcGePoint3d> seen;
    bool recorded;
  };
  const Case cases[] = {
      {{L"7,8"}, RTNORM, RTNORM, {{7, 8, 0}}, true},
      {{L"7,8"}, RTCAN, RTCAN, {{7, 8, 0}}, false},  // the drag function ends the drag
      {{L"nowhere", L"1,2,3"}, RTNORM, RTNORM, {{1, 2, 3}}, true},
      {{L""}, RTNORM, RTNONE, {}, false},
      {{}, RTNORM, RTCAN, {}, false},
  };
  for (const Case& c : cases) {
    type(c.lines);
    // Starts with an empty log, or points seen in the previous case would be counted again.
    gDrag = DragLog();
    gDrag.answer = c.answer;
    ads_point picked = {0, 0, 0};
    const std::wstring first = c.lines.empty() ? L"(none)" : c.lines[0];
    EXPECT_EQ(acedDragGen(ss, L"\nSpecify insertion point: ", 0, followCursor, picked), c.status) << first;
    EXPECT_EQ(gDrag.seen, c.seen) << first;
    if (c.status == RTNORM) {
      EXPECT_EQ(pointOf(picked), c.seen.back()) << first;
    }
    // Taking the transforms also clears them, so the count belongs to this case alone. One is
    // recorded only when the drag ended with a point the callback accepted.
    const std::vector<AcGeMatrix3d> transforms = sim::acad::takeDragTransforms();
    ASSERT_EQ(transforms.size(), c.recorded ? 1u : 0u) << first;
    if (c.recorded) {
      // The expected matrix is the identity with the cursor in its last column, for example 7, 8,
      // 0 in the first case. Values are compared exactly because they are only copied.
      AcGeMatrix3d expected;
      expected.entry[0][3] = c.seen[0].x;
      expected.entry[1][3] = c.seen[0].y;
      expected.entry[2][3] = c.seen[0].z;
      for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) EXPECT_EQ(transforms[0].entry[r][col], expected.entry[r][col]) << first;
    }
  }
  // Dragging only shows the set; the line itself is still where it was.
  EXPECT_EQ(startOf(line1), AcGePoint3d(0, 0, 0));
  EXPECT_EQ(acedSSFree(ss), RTNORM);
  type({L"1,1"});
  ads_point picked = {0, 0, 0};
  EXPECT_EQ(acedDragGen(ss, L"\nSpecify insertion point: ", 0, followCursor, picked), RTERROR);
  // With a freed set the call fails before it prompts, so the typed line is still unread.
  EXPECT_EQ(typed->remaining(), 1u);
}

// ---- acedXformSS -------------------------------------------------------------

TEST_F(Editing, XformSSMovesEveryEntityOfTheSetButThoseOnLockedLayers) {
  cbtest::addLayer(db.get(), L"Locked", {.locked = true});
  const AcDbObjectId locked = cbtest::addLine(db.get(), {1, 1, 0}, {2, 2, 0}, L"Locked");
  ads_name ss;
  setOf({line1, line2, locked}, ss);
  // Moves by (5,-2), so line1 goes from (0,0) to (5,-2) and line2 from (0,5) to (5,3). The locked
  // line is skipped and the call still reports success.
  ads_matrix move = {{1, 0, 0, 5}, {0, 1, 0, -2}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  EXPECT_EQ(acedXformSS(ss, move), RTNORM);
  EXPECT_EQ(startOf(line1), AcGePoint3d(5, -2, 0));
  EXPECT_EQ(startOf(line2), AcGePoint3d(5, 3, 0));
  EXPECT_EQ(startOf(locked), AcGePoint3d(1, 1, 0));
  // Scales x by 2 and leaves y and z alone. Such uneven scaling is refused as a whole, otherwise
  // line1 would now start at x = 10.
  ads_matrix stretch = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  EXPECT_EQ(acedXformSS(ss, stretch), RTERROR);
  EXPECT_EQ(startOf(line1), AcGePoint3d(5, -2, 0));
  EXPECT_EQ(acedSSFree(ss), RTNORM);
  EXPECT_EQ(acedXformSS(ss, move), RTERROR);
}

// ---- acdbEntDel and acedRedraw --------------------------------------------

TEST_F(Editing, EntDelErasesAndBringsBackButNotOnALockedLayer) {
  ads_name name;
  EXPECT_EQ(acdbEntDel(*nameOf(line2, name)), RTNORM);
  EXPECT_TRUE(line2.isErased());
  // With line2 erased, the same pick point finds line1 instead.
  EXPECT_EQ(sim::acad::pickEntity(db.get(), L"5,5", false)->path, Ids{line1});
  // The call works as a toggle: a second one with the same name brings the entity back.
  EXPECT_EQ(acdbEntDel(name), RTNORM);
  EXPECT_FALSE(line2.isErased());

  cbtest::addLayer(db.get(), L"Locked", {.locked = true});
  const AcDbObjectId locked = cbtest::addLine(db.get(), {1, 1, 0}, {2, 2, 0}, L"Locked");
  EXPECT_EQ(acdbEntDel(*nameOf(locked, name)), RTERROR);
  EXPECT_FALSE(locked.isErased());
  ads_name none = {0, 0};
  // Neither the null name nor a table, which is an object but no entity, can be erased this way.
  EXPECT_EQ(acdbEntDel(none), RTERROR);
  EXPECT_EQ(acdbEntDel(*nameOf(db->layerTableId(), name)), RTERROR);
}

TEST_F(Editing, RedrawRequestsAreRecorded) {
  ads_name name, none = {0, 0};
  EXPECT_EQ(acedRedraw(*nameOf(outerRef, name), 2), RTNORM);
  EXPECT_EQ(acedRedraw(none, 1), RTNORM);
  // A null pointer is accepted like the zero name, and both are recorded with a null entity.
  EXPECT_EQ(acedRedraw(nullptr, 3), RTNORM);
  // From here on the calls are refused: an unknown mode, an object that is no entity, and an
  // erased line.
  EXPECT_EQ(acedRedraw(name, 5), RTERROR);
  EXPECT_EQ(acedRedraw(*nameOf(db->layerTableId(), name), 1), RTERROR);
  setErased(line1, true);
  EXPECT_EQ(acedRedraw(*nameOf(line1, name), 1), RTERROR);
  const std::vector<sim::acad::RedrawRequest> redraws = sim::acad::takeRedraws();
  // Only the three accepted requests were recorded, in call order; the refused ones left no trace.
  ASSERT_EQ(redraws.size(), 3u);
  EXPECT_EQ(redraws[0].entity, outerRef);
  EXPECT_EQ(redraws[0].mode, 2);
  EXPECT_TRUE(redraws[1].entity.isNull());
  EXPECT_EQ(redraws[1].mode, 1);
  EXPECT_TRUE(redraws[2].entity.isNull());
  EXPECT_EQ(redraws[2].mode, 3);
  EXPECT_TRUE(sim::acad::takeRedraws().empty());
}

}  // namespace
