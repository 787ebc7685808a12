// Text styles: the table every drawing has with its "Standard" style, the
// record's refusals, the current style and the drawing's text size, each seen
// alike through the database and through the system variables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "arxHeaders.h"
#include "cbtest/sysvars.h"
#include "cbtest/test_drawing.h"
#include "sim/dbimpl.h"
#include "sim/host.h"

namespace {

// Radians in one degree. The oblique angle is set and read in radians, while the cases below are
// written in degrees: 15 degrees is about 0.2618.
constexpr double kDegree = std::numbers::pi / 180;

// A new style added to the drawing's table, closed again.
AcDbObjectId addStyle(AcDbDatabase* db, const ACHAR* name, std::function<void(AcDbTextStyleTableRecord*)> set = {}) {
  AcDbTextStyleTable* table = nullptr;
  EXPECT_EQ(db->getTextStyleTable(table, AcDb::kForWrite), Acad::eOk);
  // The expectation above does not stop the helper, so a failed open returns a null id here before
  // the pointer is used.
  if (!table) return AcDbObjectId();
  auto* rec = new AcDbTextStyleTableRecord;
  EXPECT_EQ(rec->setName(name), Acad::eOk);
  // The caller's settings are applied while the new record is still open for write and before the
  // table takes it. An empty function is skipped.
  if (set) set(rec);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, rec), Acad::eOk);
  // Ownership depends on the outcome. A record the table refused leaves the id null and still
  // belongs to this function, which deletes it; an added one belongs to the drawing and is just
  // closed.
  if (id.isNull()) delete rec;
  else rec->close();
  table->close();
  return id;
}

// Returns the value of a string variable, or "?" when it is not a string or has no text. The
// buffer is zeroed first, so a failed read also ends as "?". The string handed over is copied
// before its array is freed.
std::wstring textVar(const ACHAR* name) {
  resbuf rb{};
  EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
  std::wstring value = rb.restype == RTSTR && rb.resval.rstring ? rb.resval.rstring : L"?";
  if (rb.restype == RTSTR) delete[] rb.resval.rstring;
  return value;
}

// A failed read and a variable of another type both give no value. Compared with a number, an
// empty optional is unequal, so either case fails the caller's check.
std::optional<double> realVar(const ACHAR* name) {
  resbuf rb{};
  if (acedGetVar(name, &rb) != RTNORM || rb.restype != RTREAL) return std::nullopt;
  return rb.resval.rreal;
}

using cbtest::setRealVar;
using cbtest::setStringVar;

using TextStyles = cbtest::NewDrawingTest;

TEST_F(TextStyles, ANewDrawingHasStandardCurrentWithoutAFixedHeight) {
  AcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(db->getTextStyleTable(table, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(table->objectId(), db->textStyleTableId());
  AcDbObjectId standard;
  // The lookup ignores case, but the record keeps its own spelling, "Standard", as the name read
  // below shows.
  EXPECT_EQ(table->getAt(L"STANDARD", standard), Acad::eOk) << "names are found without regard to case";
  table->close();
  EXPECT_EQ(db->textstyle(), standard);

  AcDbTextStyleTableRecord* rec = nullptr;
  ASSERT_EQ(acdbOpenObject(rec, db->textstyle(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(rec->name(), L"Standard");
  EXPECT_EQ(rec->ownerId(), db->textStyleTableId());
  // A size of 0 in the record means that the style fixes no height. The drawing's own text size,
  // 0.2, is a separate value, checked further down.
  EXPECT_EQ(rec->textSize(), 0.0);
  EXPECT_EQ(rec->xScale(), 1.0);
  EXPECT_EQ(rec->obliquingAngle(), 0.0);
  AcString font, bigFont;
  EXPECT_EQ(rec->fileName(font), Acad::eOk);
  EXPECT_EQ(rec->bigFontFileName(bigFont), Acad::eOk);
  EXPECT_EQ(font, L"txt");
  EXPECT_EQ(bigFont, L"");
  EXPECT_FALSE(rec->isShapeFile());
  EXPECT_FALSE(rec->isVertical());
  EXPECT_EQ(rec->flagBits(), 0);
  rec->close();

  EXPECT_EQ(textVar(L"TEXTSTYLE"), L"Standard");
  EXPECT_EQ(db->textsize(), 0.2);
  EXPECT_EQ(realVar(L"TEXTSIZE"), 0.2);
  // Variables are found without regard to case too, and this one is marked as kept in the drawing
  // and open to change.
  const sim::acad::SysVarInfo* info = sim::acad::findSysVar(L"textstyle");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->inDrawing);
  EXPECT_FALSE(info->readOnly);

  // A database built empty (as files are read into) has no table to give.
  AcDbDatabase empty(false);
  EXPECT_TRUE(empty.textStyleTableId().isNull());
  EXPECT_TRUE(empty.textstyle().isNull());
  // The pointer starts null and must still be null after the failed open, because callers such as
  // addStyle test it to decide whether they have a table.
  AcDbTextStyleTable* none = nullptr;
  EXPECT_NE(empty.getTextStyleTable(none, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(none, nullptr);
}

TEST_F(TextStyles, RecordSettersRefuseWhatAStyleCannotHold) {
  // A case applies one setter and then reads the same property back. For a refused value the
  // expected reading is a new record's default: 0 for the height and the oblique angle, 1 for the
  // width factor, 0.2 for the prior size.
  const struct {
    const char* what;
    std::function<Acad::ErrorStatus(AcDbTextStyleTableRecord*)> set;
    Acad::ErrorStatus expected;
    // The results are compared exactly. An angle turned from degrees to radians and back can be
    // off in its last digits, so the accepted oblique cases round to nine decimals first.
    std::function<double(const AcDbTextStyleTableRecord*)> get;
    double after;
  } cases[] = {
      {"fixed height", [](auto* r) { return r->setTextSize(2.5); }, Acad::eOk, [](auto* r) { return r->textSize(); }, 2.5},
      {"no fixed height", [](auto* r) { return r->setTextSize(0); }, Acad::eOk, [](auto* r) { return r->textSize(); }, 0},
      {"negative height", [](auto* r) { return r->setTextSize(-1); }, Acad::eInvalidInput,
       [](auto* r) { return r->textSize(); }, 0},
      {"endless height", [](auto* r) { return r->setTextSize(HUGE_VAL); }, Acad::eInvalidInput,
       [](auto* r) { return r->textSize(); }, 0},
      {"width factor", [](auto* r) { return r->setXScale(0.8); }, Acad::eOk, [](auto* r) { return r->xScale(); }, 0.8},
      {"zero width factor", [](auto* r) { return r->setXScale(0); }, Acad::eInvalidInput,
       [](auto* r) { return r->xScale(); }, 1},
      {"oblique", [](auto* r) { return r->setObliquingAngle(15 * kDegree); }, Acad::eOk,
       [](auto* r) { return std::round(r->obliquingAngle() / kDegree * 1e9) / 1e9; }, 15},
      {"oblique backwards at the limit", [](auto* r) { return r->setObliquingAngle(-85 * kDegree); }, Acad::eOk,
       [](auto* r) { return std::round(r->obliquingAngle() / kDegree * 1e9) / 1e9; }, -85},
      {"oblique past the limit", [](auto* r) { return r->setObliquingAngle(86 * kDegree); }, Acad::eInvalidInput,
       [](auto* r) { return r->obliquingAngle(); }, 0},
      {"prior size", [](auto* r) { return r->setPriorSize(3); }, Acad::eOk, [](auto* r) { return r->priorSize(); }, 3},
      {"zero prior size", [](auto* r) { return r->setPriorSize(0); }, Acad::eInvalidInput,
       [](auto* r) { return r->priorSize(); }, 0.2},
  };
  for (const auto& c : cases) {
    // A fresh record for each case keeps an accepted value from carrying over into the next one.
    AcDbTextStyleTableRecord rec;  // a new record is open for write
    EXPECT_EQ(c.set(&rec), c.expected) << c.what;
    EXPECT_EQ(c.get(&rec), c.after) << c.what;
  }

  // A record of the drawing changes only while open for write.
  AcDbObjectId id = addStyle(db, L"Notes");
  AcDbTextStyleTableRecord* rec = nullptr;
  ASSERT_EQ(acdbOpenObject(rec, id, AcDb::kForRead), Acad::eOk);
  // 2.5 was accepted in the cases above, so this refusal comes from the open mode and not from the
  // value.
  EXPECT_EQ(rec->setTextSize(2.5), Acad::eWasNotOpenedForWrite);
  EXPECT_EQ(rec->setFileName(L"arial.ttf"), Acad::eWasNotOpenedForWrite);
  EXPECT_EQ(rec->textSize(), 0.0);
  rec->close();
}

TEST_F(TextStyles, TheTableTakesOnlyTextStylesUnderNewNames) {
  AcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(db->getTextStyleTable(table, AcDb::kForWrite), Acad::eOk);
  auto* layer = new AcDbLayerTableRecord;
  layer->setName(L"Walls");
  // A layer record is a symbol table record as well, but this table refuses it for its type.
  EXPECT_EQ(table->add(layer), Acad::eWrongObjectType);
  // A refused record was not taken over by the table, so the test still owns it and must delete
  // it. The same goes for the twin below.
  delete layer;
  auto* twin = new AcDbTextStyleTableRecord;
  // The name differs from "Standard" in case alone and still counts as a duplicate.
  twin->setName(L"standard");
  EXPECT_EQ(table->add(twin), Acad::eDuplicateRecordName);
  delete twin;
  table->close();
}

TEST_F(TextStyles, TheCurrentStyleIsTheDatabasesAndTheVariables) {
  // The ids are kept because the checks below compare the current style by id and not by name.
  AcDbObjectId standard = db->textstyle();
  AcDbObjectId fixed = addStyle(db, L"Fixed", [](auto* r) { r->setTextSize(2.5); });
  AcDbObjectId shapes = addStyle(db, L"Shapes", [](auto* r) { r->setIsShapeFile(true); });
  ASSERT_EQ(db->setTextstyle(fixed), Acad::eOk);
  EXPECT_EQ(db->textstyle(), fixed);
  EXPECT_EQ(textVar(L"TEXTSTYLE"), L"Fixed");

  // Refused: not a text style, a shape file, an erased style; the current one stays.
  EXPECT_EQ(db->setTextstyle(db->clayer()), Acad::eWrongObjectType);
  // The shape file record lives in the same table and has the right class, so the refusal rests on
  // its flag.
  EXPECT_EQ(db->setTextstyle(shapes), Acad::eInvalidInput);
  AcDbObjectId gone = addStyle(db, L"Gone");
  AcDbTextStyleTableRecord* rec = nullptr;
  // The erased record keeps its id, so the database can tell an erased style from an unknown one.
  // The erase needs an open for write, and the record is closed before its id is tried.
  ASSERT_EQ(acdbOpenObject(rec, gone, AcDb::kForWrite), Acad::eOk);
  rec->erase();
  rec->close();
  EXPECT_EQ(db->setTextstyle(gone), Acad::eWasErased);
  EXPECT_EQ(db->textstyle(), fixed);

  // Through the variable: by name in any case; an unknown name or a shape file refused.
  const struct {
    const ACHAR* text;
    std::optional<std::wstring> message;
    AcDbObjectId after;
  } cases[] = {
      {L"standard", std::nullopt, standard},
      {L"Nowhere", L"Cannot find text style \"Nowhere\".", standard},
      {L"Shapes", L"Cannot find text style \"Shapes\".", standard},
      {L"FIXED", std::nullopt, fixed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sim::acad::setSysVarFromText(L"TEXTSTYLE", c.text), c.message);
    EXPECT_EQ(db->textstyle(), c.after);
  }
  // Set by this route, the variable answers a refusal with a plain error code where the text route
  // gives a message.
  EXPECT_EQ(setStringVar(L"TEXTSTYLE", L"Nowhere"), RTERROR);
  EXPECT_EQ(setStringVar(L"TEXTSTYLE", L"Standard"), RTNORM);
  EXPECT_EQ(db->textstyle(), standard);

  // A renamed style stays current under its new name.
  ASSERT_EQ(acdbOpenObject(rec, standard, AcDb::kForWrite), Acad::eOk);
  // The style is current by its id, which a new name does not change. The variable then reports
  // the name the record has now.
  EXPECT_EQ(rec->setName(L"Plain"), Acad::eOk);
  rec->close();
  EXPECT_EQ(textVar(L"TEXTSTYLE"), L"Plain");
}

TEST_F(TextStyles, TextSizeThroughTheVariableAndTheDatabaseAgree) {
  // The cases run in order on one drawing. The three accepted values replace one another, 2.5,
  // then 3.5, then 1.25, and the four refusals after them must leave 1.25 in place.
  const struct {
    const char* what;
    // The routes report success in different ways, so each setter is reduced to a yes or no. The
    // text route returns a message on failure, which is why its result is negated.
    std::function<bool()> set;
    bool accepted;
    double after;
  } cases[] = {
      {"variable", [] { return setRealVar(L"TEXTSIZE", 2.5) == RTNORM; }, true, 2.5},
      {"database", [this] { return db->setTextsize(3.5) == Acad::eOk; }, true, 3.5},
      {"variable as text", [] { return !sim::acad::setSysVarFromText(L"TEXTSIZE", L"1.25"); }, true, 1.25},
      {"zero through the database", [this] { return db->setTextsize(0) == Acad::eOk; }, false, 1.25},
      {"negative through the database", [this] { return db->setTextsize(-2) == Acad::eOk; }, false, 1.25},
      {"endless through the database", [this] { return db->setTextsize(HUGE_VAL) == Acad::eOk; }, false, 1.25},
      {"zero through the variable", [] { return setRealVar(L"TEXTSIZE", 0) == RTNORM; }, false, 1.25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.set(), c.accepted) << c.what;
    EXPECT_EQ(db->textsize(), c.after) << c.what;
    // Read back after each case, refused or not, so a value stored on just one of the two sides
    // would show here.
    EXPECT_EQ(realVar(L"TEXTSIZE"), c.after) << c.what;
  }
  // One value, kept where files carry it.
  const resbuf* kept = AcDbSystemInternals::impl(db).headerVar(L"$TEXTSIZE");
  // The header variable is a single buffer with no successor, and it holds the last accepted
  // value.
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->restype, 40);
  EXPECT_EQ(kept->resval.rreal, 1.25);
  EXPECT_EQ(kept->rbnext, nullptr);

  // Each drawing has its own.
  AcApDocument* other = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"");
  // The new drawing starts from the default. Its variable reads 0.2 while the first drawing still
  // has 1.25, so the value belongs to the drawing and not to the session.
  EXPECT_EQ(other->database()->textsize(), 0.2);
  EXPECT_EQ(realVar(L"TEXTSIZE"), 0.2) << "the new document's drawing is the working one";
  EXPECT_EQ(db->textsize(), 1.25);
}

}  // namespace
