// Writing a text into a property of a dynamic block reference.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "params/DynamicBlocks.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

using Units = AcDbDynBlockReferenceProperty::UnitsType;
constexpr double kPi = 3.14159265358979323846;

AcDbEvalVariant ofCode(short code, Adesk::Int64 number) {
  resbuf rb{nullptr, code, {}};
  if (code == 160) rb.resval.mnInt64 = number;
  else rb.resval.rint = static_cast<short>(number);
  AcDbEvalVariant value;
  EXPECT_EQ(value.copyFrom(&rb), Acad::eOk);
  return value;
}

AcDbDynBlockPropertyDefinition property(const wchar_t* name, const AcDbEvalVariant& value,
                                        Units units = AcDbDynBlockReferenceProperty::kNoUnits) {
  AcDbDynBlockPropertyDefinition def;
  def.name = name;
  def.type = value.restype;
  def.units = units;
  def.defaultValue = value;
  return def;
}

std::string show(const AcDbEvalVariant& v) {
  switch (v.restype) {
    case 1: return "text " + sim::win32::toUtf8(v.resval.rstring);
    case 40: return "real " + std::to_string(v.resval.rreal);
    case 70: return "short " + std::to_string(v.resval.rint);
    case 90: return "long " + std::to_string(v.resval.rlong);
    default: return "code " + std::to_string(v.restype);
  }
}

// One drawing with one reference of a dynamic block "Door" whose properties
// each test defines.
struct DynamicBlockProperty : ::testing::Test {
  AcDbDatabase* db = nullptr;
  AcDbObjectId ref;

  void SetUp() override {
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    db = acdbHostApplicationServices()->workingDatabase();
  }
  void TearDown() override {
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every object is closed again";
    sim::acad::resetHost();
  }

  void define(std::vector<AcDbDynBlockPropertyDefinition> properties) {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord;
    block->setName(L"Door");
    AcDbObjectId blockId;
    ASSERT_EQ(table->add(blockId, block), Acad::eOk);
    block->close();
    table->close();
    ASSERT_EQ(sim::acad::defineDynamicBlock(blockId, std::move(properties)), Acad::eOk);

    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* insert = new AcDbBlockReference(AcGePoint3d(0, 0, 0), blockId);
    ASSERT_EQ(space->appendAcDbEntity(ref, insert), Acad::eOk);
    insert->close();
    space->close();
  }
  void setUnits(const wchar_t* name, short unit) {
    resbuf rb{nullptr, RTSHORT, {}};
    rb.resval.rint = unit;
    ASSERT_EQ(acedSetVar(name, &rb), RTNORM);
  }

  // As the callers do: the reference open for write around the call.
  Acad::ErrorStatus set(const wchar_t* name, const wchar_t* text) {
    AcDbBlockReference* open = nullptr;
    EXPECT_EQ(acdbOpenObject(open, ref, AcDb::kForWrite), Acad::eOk);
    if (!open) return Acad::eNullObjectPointer;
    AcDbDynBlockReference dynamic(ref);
    const Acad::ErrorStatus es = SetDynamicBlockProperty(dynamic, name, text);
    open->close();
    return es;
  }
  std::vector<AcDbEvalVariant> values() const {
    AcDbDynBlockReferencePropertyArray properties;
    AcDbDynBlockReference(ref).getBlockProperties(properties);
    std::vector<AcDbEvalVariant> out;
    for (int i = 0; i < properties.length(); ++i) out.push_back(properties[i].value());
    return out;
  }
};

struct Conversion {
  const char* what;
  AcDbEvalVariant current;
  Units units;
  const wchar_t* unitVar;  // nullptr: the drawing's defaults
  short unit;
  const wchar_t* text;
  bool writes;
  AcDbEvalVariant expected;
};

TEST_F(DynamicBlockProperty, ConvertsByValueTypeAndUnits) {
  using P = AcDbDynBlockReferenceProperty;
  const Conversion cases[] = {
      {"text differing in case only", AcDbEvalVariant(L"Open"), P::kNoUnits, nullptr, 0, L"OPEN", false,
       AcDbEvalVariant(L"Open")},
      {"new text as is", AcDbEvalVariant(L"Open"), P::kNoUnits, nullptr, 0, L" ajar", true, AcDbEvalVariant(L" ajar")},
      {"distance shown the same", AcDbEvalVariant(100.0), P::kDistance, nullptr, 0, L"100", false,
       AcDbEvalVariant(100.0)},
      {"same distance written otherwise", AcDbEvalVariant(100.0), P::kDistance, nullptr, 0, L"100.0", true,
       AcDbEvalVariant(100.0)},
      {"residue shows as 0", AcDbEvalVariant(0.0000004), P::kDistance, nullptr, 0, L"0", false,
       AcDbEvalVariant(0.0000004)},
      {"distance in decimal units", AcDbEvalVariant(100.0), P::kDistance, nullptr, 0, L"2.5e1", true,
       AcDbEvalVariant(25.0)},
      {"feet and inches in architectural units", AcDbEvalVariant(1.0), P::kDistance, L"LUNITS", 4, L"1'6\"", true,
       AcDbEvalVariant(18.0)},
      {"unparsed distance by its numeric prefix", AcDbEvalVariant(1.0), P::kNoUnits, nullptr, 0, L"12abc", true,
       AcDbEvalVariant(12.0)},
      {"no number at all", AcDbEvalVariant(1.0), P::kArea, nullptr, 0, L"abc", true, AcDbEvalVariant(0.0)},
      {"angle in degrees", AcDbEvalVariant(0.0), P::kAngular, nullptr, 0, L"90", true, AcDbEvalVariant(kPi / 2)},
      {"angle in grads", AcDbEvalVariant(0.0), P::kAngular, L"AUNITS", 2, L"100", true, AcDbEvalVariant(kPi / 2)},
      {"angle within tolerance", AcDbEvalVariant(kPi / 2 + 0.0000005), P::kAngular, nullptr, 0, L"90", false,
       AcDbEvalVariant(kPi / 2 + 0.0000005)},
      {"unparsed angle from 0", AcDbEvalVariant(0.5), P::kAngular, nullptr, 0, L"abc", true, AcDbEvalVariant(0.0)},
      {"unparsed angle already 0", AcDbEvalVariant(0.0), P::kAngular, nullptr, 0, L"abc", false,
       AcDbEvalVariant(0.0)},
      {"16-bit shown the same", AcDbEvalVariant(short(7)), P::kNoUnits, nullptr, 0, L"7", false,
       AcDbEvalVariant(short(7))},
      {"16-bit with blanks, sign and tail", AcDbEvalVariant(short(7)), P::kNoUnits, nullptr, 0, L"  -12mm", true,
       AcDbEvalVariant(short(-12))},
      {"16-bit narrowed", AcDbEvalVariant(short(7)), P::kNoUnits, nullptr, 0, L"70000", true,
       AcDbEvalVariant(short(4464))},
      {"16-bit without digits", AcDbEvalVariant(short(7)), P::kNoUnits, nullptr, 0, L"x", true,
       AcDbEvalVariant(short(0))},
      {"32-bit shown the same", AcDbEvalVariant(Adesk::Int32(70000)), P::kNoUnits, nullptr, 0, L"70000", false,
       AcDbEvalVariant(Adesk::Int32(70000))},
      {"32-bit read", AcDbEvalVariant(Adesk::Int32(1)), P::kNoUnits, nullptr, 0, L"+123456.9", true,
       AcDbEvalVariant(Adesk::Int32(123456))},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.what);
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    db = acdbHostApplicationServices()->workingDatabase();
    // A read-only twin tells a write (refused) from none (eOk).
    AcDbDynBlockPropertyDefinition locked = property(L"Locked", c.current, c.units);
    locked.readOnly = true;
    define({property(L"Value", c.current, c.units), locked});
    if (c.unitVar) setUnits(c.unitVar, c.unit);

    EXPECT_EQ(set(L"value", c.text), Acad::eOk);
    const AcDbEvalVariant now = values()[0];
    ASSERT_EQ(now.restype, c.expected.restype);
    if (now.restype == 40) EXPECT_NEAR(now.resval.rreal, c.expected.resval.rreal, 1e-12);
    else EXPECT_TRUE(now == c.expected) << show(now) << " instead of " << show(c.expected);

    EXPECT_EQ(set(L"Locked", c.text), c.writes ? Acad::eNotApplicable : Acad::eOk);
    EXPECT_TRUE(values()[1] == c.current) << show(values()[1]);
    EXPECT_TRUE(sim::acad::openObjects().empty());
  }
}

TEST_F(DynamicBlockProperty, FirstPropertyOfTheNameWithAHandledType) {
  define({property(L"Flip", ofCode(280, 0)), property(L"Flip", ofCode(160, 0)), property(L"flip", AcDbEvalVariant(short(0))),
          property(L"Flip", AcDbEvalVariant(short(0))), property(L"Steps", ofCode(160, 3))});
  EXPECT_EQ(set(L"FLIP", L"1"), Acad::eOk);
  const std::vector<AcDbEvalVariant> now = values();
  EXPECT_TRUE(now[2] == AcDbEvalVariant(short(1))) << show(now[2]);
  EXPECT_TRUE(now[3] == AcDbEvalVariant(short(0))) << show(now[3]);

  // Only unhandled types, or no such name: invalid input, nothing written.
  EXPECT_EQ(set(L"Steps", L"4"), Acad::eInvalidInput);
  EXPECT_EQ(set(L"Width", L"4"), Acad::eInvalidInput);
  EXPECT_EQ(values()[4].resval.mnInt64, 3);
}

TEST_F(DynamicBlockProperty, RefusalsOfSetValueAreReturned) {
  AcDbDynBlockPropertyDefinition visibility = property(L"Visibility", AcDbEvalVariant(L"Open"));
  visibility.allowedValues = {AcDbEvalVariant(L"Open"), AcDbEvalVariant(L"Closed")};
  AcDbDynBlockPropertyDefinition width = property(L"Width", AcDbEvalVariant(10.0), AcDbDynBlockReferenceProperty::kDistance);
  width.allowedValues = {AcDbEvalVariant(10.0), AcDbEvalVariant(20.0)};
  AcDbDynBlockPropertyDefinition origin = property(L"Origin X", AcDbEvalVariant(5.0));
  origin.readOnly = true;
  define({visibility, width, origin});

  EXPECT_EQ(set(L"Visibility", L"Ajar"), Acad::eInvalidInput);
  EXPECT_EQ(set(L"Width", L"15"), Acad::eInvalidInput);
  EXPECT_EQ(set(L"Origin X", L"6"), Acad::eNotApplicable);
  std::vector<AcDbEvalVariant> now = values();
  EXPECT_TRUE(now[0] == AcDbEvalVariant(L"Open"));
  EXPECT_TRUE(now[1] == AcDbEvalVariant(10.0));
  EXPECT_TRUE(now[2] == AcDbEvalVariant(5.0));

  // An allowed value in other letters takes the allowed spelling.
  EXPECT_EQ(set(L"Visibility", L"closed"), Acad::eOk);
  EXPECT_EQ(set(L"Width", L"20"), Acad::eOk);
  now = values();
  EXPECT_TRUE(now[0] == AcDbEvalVariant(L"Closed")) << show(now[0]);
  EXPECT_TRUE(now[1] == AcDbEvalVariant(20.0));
}

}  // namespace
