// Handles, placing new entities and object snaps.
#include <gtest/gtest.h>

#include <memory>

#include "ArxUtils/ArxUtils.h"
#include "sim/host.h"
#include "sim/ui.h"
#include "support/test_drawing.h"

namespace {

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

TEST_F(DrawingUtils, HandleTextNamesAnObjectOrSaysWhyNot) {
  const AcDbObjectId line = cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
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
  ASSERT_EQ(acdbOpenObject(held, db->paperSpaceId(), AcDb::kForRead), Acad::eOk);
  sim::acad::clearCommandLineText();
  auto* blocked = new AcDbLine;
  EXPECT_EQ(addToCurrentSpace(blocked, db), Acad::eInvalidInput);
  EXPECT_EQ(sim::acad::commandLineText(), L"");
  delete blocked;
  held->close();
}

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

}  // namespace
