// Writing a text into a property of a dynamic block reference, picking one,
// and applying a value read for a link.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cbtest/sysvars.h"
#include "cbtest/test_drawing.h"
#include "params/DynamicBlocks.h"
#include "sim/dynblock.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

using Units = AcDbDynBlockReferenceProperty::UnitsType;
constexpr double kPi = 3.14159265358979323846;

// Builds a variant with a chosen type code by way of a resbuf. Code 160 takes its number from the
// 64-bit member of the union; for the other codes the number is narrowed to 16 bits.
AcDbEvalVariant ofCode(short code, Adesk::Int64 number) {
  resbuf rb{nullptr, code, {}};
  if (code == 160) rb.resval.mnInt64 = number;
  else rb.resval.rint = static_cast<short>(number);
  AcDbEvalVariant value;
  EXPECT_EQ(value.copyFrom(&rb), Acad::eOk);
  return value;
}

// The type code comes from the default value, so the two cannot disagree.
AcDbDynBlockPropertyDefinition property(const wchar_t* name, const AcDbEvalVariant& value,
                                        Units units = AcDbDynBlockReferenceProperty::kNoUnits) {
  AcDbDynBlockPropertyDefinition def;
  def.name = name;
  def.type = value.restype;
  def.units = units;
  def.defaultValue = value;
  return def;
}

// Names the type along with the value, so that a failure message tells a short 1 from a long 1.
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

  // Makes only the empty drawing; ref stays null until the test calls define().
  void SetUp() override {
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    db = acdbHostApplicationServices()->workingDatabase();
  }
  void TearDown() override {
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every object is closed again";
    sim::acad::resetHost();
  }

  // Call once per drawing: each call adds a block named "Door". The block is made dynamic before
  // its reference is inserted, and block and table are closed before that. A failed ASSERT here
  // leaves only this function, and the test goes on.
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
  void setUnits(const wchar_t* name, short unit) { ASSERT_EQ(cbtest::setShortVar(name, unit), RTNORM); }

  // As the callers do: the reference open for write around the call.
  Acad::ErrorStatus set(const wchar_t* name, const wchar_t* text) {
    AcDbBlockReference* open = nullptr;
    EXPECT_EQ(acdbOpenObject(open, ref, AcDb::kForWrite), Acad::eOk);
    // The expectation above does not stop the function, so a failed open ends here with a status
    // no test expects.
    if (!open) return Acad::eNullObjectPointer;
    AcDbDynBlockReference dynamic(ref);
    const Acad::ErrorStatus es = SetDynamicBlockProperty(dynamic, name, text);
    open->close();
    return es;
  }
  // Reads the values through a new AcDbDynBlockReference, so they come from the drawing and not
  // from the object the write went through.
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
  // Whether setValue is expected to be called. The expected value alone cannot tell: writing
  // "100.0" over 100 leaves the same number behind.
  bool writes;
  AcDbEvalVariant expected;
};

TEST_F(DynamicBlockProperty, ConvertsByValueTypeAndUnits) {
  using P = AcDbDynBlockReferenceProperty;
  // Some rows worked out: 1'6" in architectural units is 12 + 6 = 18 inches; 100 grads are a
  // quarter turn, so pi/2; 70000 in 16 bits wraps to 70000 - 65536 = 4464; "+123456.9" is read up
  // to the point. The angle 0.0000005 away from pi/2 is within the tolerance of 0.000001 and so is
  // not written.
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
    // Each row starts from a new host, because define() adds "Door" again and a row's LUNITS or
    // AUNITS must not reach the next one.
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    db = acdbHostApplicationServices()->workingDatabase();
    // A read-only twin tells a write (refused) from none (eOk).
    AcDbDynBlockPropertyDefinition locked = property(L"Locked", c.current, c.units);
    locked.readOnly = true;
    define({property(L"Value", c.current, c.units), locked});
    if (c.unitVar) setUnits(c.unitVar, c.unit);

    // Asks for "value" where the property is named "Value", so each row also shows that case is
    // ignored.
    EXPECT_EQ(set(L"value", c.text), Acad::eOk);
    const AcDbEvalVariant now = values()[0];
    ASSERT_EQ(now.restype, c.expected.restype);
    // Reals are compared with a small margin because angles go through a conversion; other types
    // must match exactly.
    if (now.restype == 40) EXPECT_NEAR(now.resval.rreal, c.expected.resval.rreal, 1e-12);
    else EXPECT_TRUE(now == c.expected) << show(now) << " instead of " << show(c.expected);

    // setValue refuses a read-only property with eNotApplicable. eOk therefore means that the text
    // was found equal and setValue was not called.
    EXPECT_EQ(set(L"Locked", c.text), c.writes ? Acad::eNotApplicable : Acad::eOk);
    EXPECT_TRUE(values()[1] == c.current) << show(values()[1]);
    EXPECT_TRUE(sim::acad::openObjects().empty());
  }
}

TEST_F(DynamicBlockProperty, FirstPropertyOfTheNameWithAHandledType) {
  // The first two carry type codes that convert does not handle, so the search must go on to index
  // 2. Index 3 has the same name and a handled type, and shows that only the first match is
  // written. Steps has no handled property to fall back on.
  define({property(L"Flip", ofCode(280, 0)), property(L"Flip", ofCode(160, 0)), property(L"flip", AcDbEvalVariant(short(0))),
          property(L"Flip", AcDbEvalVariant(short(0))), property(L"Steps", ofCode(160, 3))});
  EXPECT_EQ(set(L"FLIP", L"1"), Acad::eOk);
  const std::vector<AcDbEvalVariant> now = values();
  EXPECT_TRUE(now[2] == AcDbEvalVariant(short(1))) << show(now[2]);
  EXPECT_TRUE(now[3] == AcDbEvalVariant(short(0))) << show(now[3]);

  // Only unhandled types, or no such name: invalid input, nothing written.
  EXPECT_EQ(set(L"Steps", L"4"), Acad::eInvalidInput);
  EXPECT_EQ(set(L"Width", L"4"), Acad::eInvalidInput);
  // Still the 3 it was defined with, read from the 64-bit member because its code is 160.
  EXPECT_EQ(values()[4].resval.mnInt64, 3);
}

TEST_F(DynamicBlockProperty, RefusalsOfSetValueAreReturned) {
  AcDbDynBlockPropertyDefinition visibility = property(L"Visibility", AcDbEvalVariant(L"Open"));
  // With a list of allowed values, setValue takes nothing else. The text "Ajar" and the distance
  // 15 convert without trouble, so the refusals below come from setValue and not from the
  // conversion.
  visibility.allowedValues = {AcDbEvalVariant(L"Open"), AcDbEvalVariant(L"Closed")};
  AcDbDynBlockPropertyDefinition width = property(L"Width", AcDbEvalVariant(10.0), AcDbDynBlockReferenceProperty::kDistance);
  width.allowedValues = {AcDbEvalVariant(10.0), AcDbEvalVariant(20.0)};
  AcDbDynBlockPropertyDefinition origin = property(L"Origin X", AcDbEvalVariant(5.0));
  origin.readOnly = true;
  define({visibility, width, origin});

  EXPECT_EQ(set(L"Visibility", L"Ajar"), Acad::eInvalidInput);
  EXPECT_EQ(set(L"Width", L"15"), Acad::eInvalidInput);
  // "6" differs from the current 5, so a write is tried and the read-only property refuses it.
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

// ---- picking a dynamic block and applying a workbook value -------------------------

// Model space holds a reference of Door at (0,0) and one of Frame at (100,0);
// Frame holds a Door at (10,0). Door is a line from (0,0) to (2,0).
struct DynamicBlockPick : ::testing::Test {
  AcDbDatabase* db = nullptr;
  AcDbObjectId door, frame, doorRef, frameRef, innerDoorRef;
  // Kept as a member because the host is given only a plain pointer to it and reads from it during
  // the pick.
  std::unique_ptr<sim::acad::LinesInput> input;

  void SetUp() override {
    sim::acad::resetHost();
    sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    db = acdbHostApplicationServices()->workingDatabase();
    door = cbtest::addBlock(db, L"Door");
    cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), nullptr, nullptr, door);
    AcDbDynBlockPropertyDefinition width = property(L"Width", AcDbEvalVariant(2.0), AcDbDynBlockReferenceProperty::kDistance);
    // Code 280 is one that convert does not handle; the test of applied values relies on that.
    AcDbDynBlockPropertyDefinition steps = property(L"Steps", ofCode(280, 1));
    ASSERT_EQ(sim::acad::defineDynamicBlock(door, {width, steps}), Acad::eOk);
    frame = cbtest::addBlock(db, L"Frame");
    // The inner reference belongs to the Frame block and not to model space, so it can be reached
    // only by a nested pick through frameRef.
    innerDoorRef = cbtest::addReference(frame, door, {.at = AcGePoint3d(10, 0, 0)});
    doorRef = cbtest::addReference(db->modelSpaceId(), door);
    frameRef = cbtest::addReference(db->modelSpaceId(), frame, {.at = AcGePoint3d(100, 0, 0)});
    // Drops whatever the setup printed, so that the tests compare only their own output.
    sim::acad::clearCommandLineText();
  }
  void TearDown() override {
    // Detached first, since input is destroyed with the fixture and the host must not keep a
    // pointer to it.
    sim::acad::setInputSource(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every object is closed again";
    // SelectDynamicBlock has to free its selection set on each way out, whether a dynamic block
    // was found or not.
    EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
    sim::acad::resetHost();
  }
  // Sets the lines that the next prompts read, one per prompt. An empty list stands for Esc. The
  // new source replaces the one before it.
  void answer(std::vector<std::wstring> lines) {
    input = std::make_unique<sim::acad::LinesInput>(std::move(lines));
    sim::acad::setInputSource(input.get());
  }
  // The text after the prompt: the echoed answer, then what was printed.
  std::wstring printed() const {
    const std::wstring& all = sim::acad::commandLineText();
    const std::wstring prompt = L"\nSelect a dynamic block:";
    EXPECT_EQ(all.compare(0, prompt.size(), prompt), 0) << sim::win32::toUtf8(all);
    // The limit keeps substr from throwing when less than the prompt was printed; the expectation
    // above has then already reported it.
    return all.substr(std::min(all.size(), prompt.size()));
  }
};

TEST_F(DynamicBlockPick, NestedPickReportsTheChainInnermostFirst) {
  struct Case {
    const char* what;
    std::wstring pick;
    bool frameDynamic;
    int status;
    std::wstring printed;
    // Members of the fixture are named rather than their ids, and null means that no reference is
    // expected. The value is looked up through this when the row is checked.
    AcDbObjectId DynamicBlockPick::*first;
    AcDbObjectId DynamicBlockPick::*last;
  } cases[] = {
      {"top-level door", L"1,0", false, RTNORM,
       L"\n1 found\nEntity 0: (AcDbLine)\nEntity 0: (AcDbBlockReference)\n(block name: Door)\n", &DynamicBlockPick::doorRef,
       &DynamicBlockPick::doorRef},
      {"door inside a frame", L"111,0", false, RTNORM,
       L"\n1 found\nEntity 0: (AcDbLine)\nEntity 0: (AcDbBlockReference)\n(block name: Door)\nEntity 0: (AcDbBlockReference)\n",
       &DynamicBlockPick::innerDoorRef, &DynamicBlockPick::innerDoorRef},
      {"both dynamic", L"111,0", true, RTNORM,
       L"\n1 found\nEntity 0: (AcDbLine)\nEntity 0: (AcDbBlockReference)\n(block name: Door)\nEntity 0: (AcDbBlockReference)\n"
       L"(block name: Frame)\n",
       &DynamicBlockPick::innerDoorRef, &DynamicBlockPick::frameRef},
      {"nothing there", L"50,50", false, RTERROR, L"\n*Invalid selection*", nullptr, nullptr},
  };
  // The picks follow from the geometry: Frame at 100 plus its Door at 10 puts the inner line at x
  // = 110 to 112, so 111,0 hits it. The outer Door's line runs from 0 to 2, and 50,50 is empty.
  // Once a row makes Frame dynamic it stays so, which is why the row that needs it plain comes
  // earlier.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.frameDynamic) {
      ASSERT_EQ(sim::acad::defineDynamicBlock(frame, {property(L"Size", AcDbEvalVariant(1.0))}), Acad::eOk);
    }
    sim::acad::clearCommandLineText();
    answer({c.pick});
    AcDbObjectId first, last;
    EXPECT_EQ(SelectDynamicBlock(first, last), c.status);
    EXPECT_EQ(printed(), c.pick + c.printed) << sim::win32::toUtf8(printed());
    // Where nothing is found only the status and the printed text are checked.
    if (c.first) {
      EXPECT_EQ(first, this->*c.first);
      EXPECT_EQ(last, this->*c.last);
    }
  }
}

TEST_F(DynamicBlockPick, PickWithoutDynamicBlockFindsNone) {
  // A plain line well away from the blocks, so the pick succeeds but its chain holds no block
  // reference.
  cbtest::addLine(db, AcGePoint3d(0, 20, 0), AcGePoint3d(5, 20, 0));
  answer({L"2,20"});
  AcDbObjectId first, last;
  EXPECT_EQ(SelectDynamicBlock(first, last), RTERROR);
  // The entity is still reported by class, although the pick ends in RTERROR.
  EXPECT_NE(printed().find(L"\nEntity 0: (AcDbLine)\n"), std::wstring::npos);
  // Both ids started as null, and first is still null after a pick without a dynamic block.
  EXPECT_TRUE(first.isNull());

  // Esc at the prompt.
  answer({});
  EXPECT_EQ(SelectDynamicBlock(first, last), RTERROR);
}

TEST_F(DynamicBlockPick, AppliedValuesReportTheirOutcome) {
  cbtest::addLayer(db, L"Locked", {.locked = true});
  // Another reference of the same dynamic Door. Its layer alone keeps it from being opened for
  // write.
  const AcDbObjectId lockedRef = cbtest::addReference(db->modelSpaceId(), door, {.layer = L"Locked"});
  const AcDbObjectId plain = cbtest::addBlock(db, L"Plain");
  const AcDbObjectId plainRef = cbtest::addReference(db->modelSpaceId(), plain);
  // The rows run in order and share the drawing: "unchanged" holds only because the row before it
  // has written 3.5 to the same property. It also shows that the report repeats the property name
  // as the caller spelled it. The three rows that expect no text stop before a property is looked
  // up: at opening for write, or at the check for a dynamic block.
  struct Case {
    const char* what;
    AcDbObjectId ref;
    const wchar_t* property;
    const wchar_t* value;
    std::wstring printed;
  } cases[] = {
      {"changed", doorRef, L"Width", L"3.5", L"\nUpdate the dynamic block Door.Width successfully."},
      {"unchanged", doorRef, L"width", L"3.5", L"\nUpdate the dynamic block Door.width successfully."},
      {"8-bit property", doorRef, L"Steps", L"2", L"\nCannot update the dynamic block Door.Steps. eInvalidInput."},
      {"no such property", innerDoorRef, L"Height", L"2", L"\nCannot update the dynamic block Door.Height. eInvalidInput."},
      {"locked layer", lockedRef, L"Width", L"3", L""},
      {"not dynamic", plainRef, L"Width", L"3", L""},
      {"not a reference", cbtest::addLine(db, AcGePoint3d(), AcGePoint3d(1, 1, 0)), L"Width", L"3", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::acad::clearCommandLineText();
    // Called without opening anything around it, unlike SetDynamicBlockProperty, because it opens
    // and closes the reference itself.
    ApplyDynamicBlockLink(c.ref, c.property, c.value);
    EXPECT_EQ(sim::acad::commandLineText(), c.printed);
  }
  AcDbDynBlockReferencePropertyArray properties;
  AcDbDynBlockReference(doorRef).getBlockProperties(properties);
  // Width is the first property defined for Door. The 3.5 of the first row is still there after
  // all the rows that were refused or passed over.
  EXPECT_DOUBLE_EQ(properties[0].value().resval.rreal, 3.5);
}
