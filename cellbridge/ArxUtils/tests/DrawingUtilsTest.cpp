// Handles, placing new entities, dragging them into place, object snaps and symbol names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArxUtils/ArxUtils.h"
#include "cbtest/test_drawing.h"
#include "sim/editor.h"
#include "sim/host.h"
#include "sim/ui.h"
#include "sim/view.h"
#include "sim/win32.h"

namespace {

// Gives each test a fresh drawing and a scripted driver that records message boxes. The driver is
// a member, so it is unhooked before the fixture goes away.
struct DrawingUtils : ::testing::Test {
  AcDbDatabase* db = nullptr;
  sim::ui::ScriptedDriver ui;
  void SetUp() override {
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), sim::acad::nextDrawingName());
    db = acdbHostApplicationServices()->workingDatabase();
    sim::acad::clearCommandLineText();
    sim::ui::setDriver(&ui);
  }
  void TearDown() override {
    sim::ui::setDriver(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty());
    sim::acad::resetHost();
  }
};

// Whatever the cause, the caller gets eInvalidInput; the precise status appears only in the
// printed message. FFFFF is a readable handle that no object has, whereas the empty text and xyz
// both end up as the null handle.
TEST_F(DrawingUtils, HandleTextNamesAnObjectOrSaysWhyNot) {
  const AcDbObjectId line = cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  // A 64-bit handle takes at most 16 hex digits and a terminator, so 20 characters are enough.
  ACHAR hex[20];
  line.handle().getIntoAsciiBuffer(hex, 20);
  AcDbObjectId id;
  EXPECT_EQ(handleToObjectId(db, hex, id), Acad::eOk);
  EXPECT_EQ(id, line);
  EXPECT_EQ(sim::acad::commandLineText(), L"");

  struct Case {
    const wchar_t* text;
    const wchar_t* status;
  } cases[] = {{L"FFFFF", L"eUnknownHandle"}, {L"", L"eNullHandle"}, {L"xyz", L"eNullHandle"}};
  for (const Case& c : cases) {
    sim::acad::clearCommandLineText();
    EXPECT_EQ(handleToObjectId(db, c.text, id), Acad::eInvalidInput) << c.text;
    EXPECT_EQ(sim::acad::commandLineText(),
              std::wstring(L"\nERROR: Could not translate handle to objectId (") + c.status + L")");
  }
}

// On success the entity stays open for write and the caller has to close it, as done here before
// it is opened again for read.
TEST_F(DrawingUtils, NewEntitiesGoToTheCurrentSpaceAndStayOpen) {
  ASSERT_EQ(db->setCurrentSpaceId(db->paperSpaceId()), Acad::eOk);
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
  ASSERT_EQ(addToCurrentSpace(line, db), Acad::eOk);
  EXPECT_TRUE(line->isWriteEnabled());
  EXPECT_EQ(line->ownerId(), db->paperSpaceId());
  line->close();

  // A second append of the same entity is refused, with the host's reason.
  AcDbLine* again = nullptr;
  ASSERT_EQ(acdbOpenObject(again, line->objectId(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(addToCurrentSpace(again, db), Acad::eAlreadyInDb);
  again->close();
  EXPECT_EQ(sim::acad::commandLineText(), L"\nERROR: could not add entity to current space (eAlreadyInDb)");

  // A current space that cannot be opened for write: no message, the invalid-input status.
  AcDbBlockTableRecord* held = nullptr;
  // An object open for read cannot be opened for write by someone else, so holding the record
  // makes the function fail before it appends anything.
  ASSERT_EQ(acdbOpenObject(held, db->paperSpaceId(), AcDb::kForRead), Acad::eOk);
  sim::acad::clearCommandLineText();
  auto* blocked = new AcDbLine;
  EXPECT_EQ(addToCurrentSpace(blocked, db), Acad::eInvalidInput);
  EXPECT_EQ(sim::acad::commandLineText(), L"");
  // The entity never entered the database, so it still belongs to the caller and is deleted, not
  // closed.
  delete blocked;
  held->close();
}

// Success shows no box; a refused variable gives one error box along with the failure status.
TEST_F(DrawingUtils, ObjectSnapsSetOrAnErrorBox) {
  ASSERT_EQ(setOsmode(0), Acad::eOk);
  resbuf rb = {};
  ASSERT_EQ(acedGetVar(L"OSMODE", &rb), RTNORM);
  EXPECT_EQ(rb.resval.rint, 0);
  EXPECT_TRUE(ui.boxes().empty());

  sim::acad::setSysVarRefused(L"OSMODE", true);
  EXPECT_EQ(setOsmode(4133), Acad::eInvalidInput);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, L"Could not set system variable \"OSMODE\".");
  EXPECT_EQ(ui.boxes()[0].caption, L"Cellbridge");
  EXPECT_EQ(ui.boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  sim::acad::setSysVarRefused(L"OSMODE", false);
}

struct Drag {
  const char* what;
  std::vector<std::wstring> answers;  // none: Esc
  bool rotatedUcs;
  int result;
  bool kept;
  AcGePoint3d start;  // of the dragged line afterwards
};

// The final move is the picked point in world coordinates minus the base point. Picking (10,5)
// with base (1,0,0) shifts by (9,5), so the start goes from the origin to (9,5). In the rotated
// UCS the pick is 100 - 5 = 95 and 0 + 10 = 10 in world terms, giving a shift of (94,10). Any
// answer other than a point erases the dragged line.
TEST_F(DrawingUtils, DragMovesByThePickedPointOrErases) {
  const Drag cases[] = {
      {"picked point", {L"10,5"}, false, RTNORM, true, AcGePoint3d(9, 5, 0)},
      // UCS origin (100,0), X along world Y: UCS (10,5) is world (95,10).
      {"picked in a rotated UCS", {L"10,5"}, true, RTNORM, true, AcGePoint3d(94, 10, 0)},
      {"Esc", {}, false, RTCAN, false, AcGePoint3d(0, 0, 0)},
      {"Enter", {L""}, false, RTNONE, false, AcGePoint3d(0, 0, 0)},
  };
  for (const Drag& c : cases) {
    SCOPED_TRACE(c.what);
    const AcDbObjectId line = cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
    // Stays out of the selection set, to show that neither the move nor the erasing reaches beyond
    // it.
    const AcDbObjectId other = cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(0, 3, 0));
    if (c.rotatedUcs) {
      ASSERT_EQ(sim::acad::setCurrentUcs(db, AcGePoint3d(100, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0)),
                Acad::eOk);
    }
    sim::acad::LinesInput input(c.answers);
    sim::acad::setInputSource(&input);
    ads_name entity, ss;
    ASSERT_EQ(acdbGetAdsName(entity, line), Acad::eOk);
    ASSERT_EQ(acedSSAdd(entity, nullptr, ss), RTNORM);
    // The base point (1,0,0) goes where the user points.
    sim::acad::takeDragTransforms();
    EXPECT_EQ(dragToInsertionPoint(ss, L"\nSpecify insertion point: ", AcGePoint3d(1, 0, 0)), c.result);
    // The input source is local to this pass of the loop, so it is unhooked before it goes out of
    // scope.
    sim::acad::setInputSource(nullptr);
    // While dragging the set is shown moved to the cursor (UCS), nothing else.
    const std::vector<AcGeMatrix3d> shown = sim::acad::takeDragTransforms();
    if (c.result == RTNORM) {
      ASSERT_EQ(shown.size(), 1u);
      // A pure translation by the pick as typed, (10,5), in both UCS cases. The base point is not
      // subtracted here, unlike in the final move.
      const double expected[4][4] = {{1, 0, 0, 10}, {0, 1, 0, 5}, {0, 0, 1, 0}, {0, 0, 0, 1}};
      for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) EXPECT_EQ(shown[0].entry[r][col], expected[r][col]) << r << "," << col;
    }
    // The function frees the set itself on each of these outcomes; the caller must not free it
    // again.
    EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
    EXPECT_EQ(line.isErased(), !c.kept);
    EXPECT_FALSE(other.isErased()) << "only the set is touched";
    if (c.kept) {
      AcDbLine* moved = nullptr;
      ASSERT_EQ(acdbOpenObject(moved, line, AcDb::kForRead), Acad::eOk);
      EXPECT_NEAR(moved->startPoint().x, c.start.x, 1e-9);
      EXPECT_NEAR(moved->startPoint().y, c.start.y, 1e-9);
      moved->close();
    }
    // Back to the world axes, or the cases after the rotated one would inherit its UCS.
    ASSERT_EQ(sim::acad::setCurrentUcs(db, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0)),
              Acad::eOk);
  }
}

// With two null arguments acedSSAdd makes a new, empty set. The function reports it as cancelled
// without asking for a point, yet still frees it.
TEST_F(DrawingUtils, EmptyDragSetIsCancelledAndFreed) {
  ads_name ss;
  ASSERT_EQ(acedSSAdd(nullptr, nullptr, ss), RTNORM);
  const AcDbObjectId line = cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
  EXPECT_EQ(dragToInsertionPoint(ss, L"\nSpecify insertion point: ", AcGePoint3d()), RTCAN);
  EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
  EXPECT_FALSE(line.isErased());
  EXPECT_EQ(sim::acad::commandLineText(), L"") << "no prompt for nothing to drag";
}

// A null id is answered with a fixed text and no message. A record that cannot be opened gives an
// empty name and a printed error instead.
TEST_F(DrawingUtils, SymbolNamesOrTheReasonNot) {
  const AcDbObjectId block = cbtest::addBlock(db, L"Door");
  EXPECT_EQ(symbolIdToName(block), CString(L"Door"));
  EXPECT_EQ(symbolIdToName(AcDbObjectId::kNull), CString(L"AcDbObjectId::kNull"));
  EXPECT_EQ(sim::acad::commandLineText(), L"");

  // Held for write, the record cannot be opened for read, which forces the error path.
  AcDbBlockTableRecord* held = nullptr;
  ASSERT_EQ(acdbOpenObject(held, block, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(symbolIdToName(block), CString());
  held->close();
  const std::wstring printed = sim::acad::commandLineText();
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the message and leaves its ending open.
  EXPECT_EQ(printed.rfind(L"\nARX ERROR: eWasOpenedForWrite. ArxUtils: ", 0), 0u) << sim::win32::toUtf8(printed);
}

}  // namespace
