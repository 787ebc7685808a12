// Dynamic blocks: property definitions on a block definition, values kept by
// each reference, anonymous representations, nested references, and the
// refusals of setValue.
#include "sim/dynblock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "dbblkref.h"
#include "dbdynblk.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

using Prop = AcDbDynBlockReferenceProperty;

// Exercises dynamic blocks in an in-memory drawing: property definitions are attached to a block
// record, and the values are then read and written through the references placed from it. The
// fixture builds a door with five properties, a frame with one, a block with an anonymous name and
// a plain block that some tests define themselves. A write goes through a property object to its
// reference, and tests mostly read it back by fetching the properties anew. Teardown expects no
// object to be left open, so whatever a test opens it must also close.
AcDbEvalVariant text(const ACHAR* s) { return AcDbEvalVariant(s); }

// Counts the modifications announced to the database's reactors, by object.
struct ModifiedLog : AcDbDatabaseReactor {
  std::vector<AcDbObjectId> ids;
  void objectModified(const AcDbDatabase*, const AcDbObject* obj) override { ids.push_back(obj->objectId()); }
};

struct DynBlocks : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  AcDbObjectId door, doorRep, frame, plain;
  void SetUp() override {
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    door = addBlock(L"DOOR");
    doorRep = addBlock(L"*U");
    frame = addBlock(L"FRAME");
    plain = addBlock(L"PLAIN");
    // The braces hold the name, the type code, the units, the default, the allowed values and the
    // read-only mark, in that order. An empty list of allowed values sets no limit, which is why
    // Width can later take 1200.
    AcDbDynBlockPropertyDefinition width{L"Width", 40, Prop::kDistance, AcDbEvalVariant(900.0), {}, false};
    AcDbDynBlockPropertyDefinition angle{L"Angle", 40, Prop::kAngular, AcDbEvalVariant(0.0), {}, false};
    // The casts matter: the variant takes its type from the C++ argument, and a 32-bit 1 does not
    // count as a value of this 16-bit property.
    AcDbDynBlockPropertyDefinition flip{L"Flip state", 70, Prop::kNoUnits, AcDbEvalVariant(short(0)),
                                        {AcDbEvalVariant(short(0)), AcDbEvalVariant(short(1))}, false};
    AcDbDynBlockPropertyDefinition visibility{L"Visibility", 1, Prop::kNoUnits, text(L"Open"),
                                              {text(L"Open"), text(L"Closed")}, false};
    AcDbDynBlockPropertyDefinition origin{L"Origin", 90, Prop::kNoUnits, AcDbEvalVariant(Adesk::Int32(7)), {}, true};
    // The order of this list is the order in which references report their properties, and tests
    // index by it. A failed assertion in SetUp makes googletest skip the test body.
    ASSERT_EQ(sim::acad::defineDynamicBlock(door, {width, angle, flip, visibility, origin}), Acad::eOk);
    AcDbDynBlockPropertyDefinition depth{L"Depth", 40, Prop::kDistance, AcDbEvalVariant(40.0), {}, false};
    ASSERT_EQ(sim::acad::defineDynamicBlock(frame, {depth}), Acad::eOk);
  }
  void TearDown() override {
    // The fixture deletes the drawing only after this, so the host stops pointing at it first.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty());
  }

  AcDbObjectId addBlock(const ACHAR* name) { return cbtest::addBlock(db.get(), name); }

  AcDbObjectId addReference(AcDbObjectId space, AcDbObjectId block) { return cbtest::addReference(space, block); }

  // Fetches the properties from the reference on every call, so the result shows what the
  // reference holds now and not what an earlier property object remembers.
  static AcDbDynBlockReferenceProperty property(AcDbObjectId ref, const ACHAR* name) {
    AcDbDynBlockReferencePropertyArray props;
    AcDbDynBlockReference(ref).getBlockProperties(props);
    for (const AcDbDynBlockReferenceProperty& p : props)
      if (p.propertyName() == name) return p;
    // A fatal assertion cannot be used in a function that returns a value, so a missing name is
    // recorded as a failure and the test goes on with an empty property.
    ADD_FAILURE() << "no property";
    return {};
  }
};

TEST_F(DynBlocks, PropertiesComeInTheDefinitionsOrderWithTheirTypesAndDefaults) {
  AcDbObjectId ref = addReference(db->modelSpaceId(), door);
  AcDbDynBlockReference dyn(ref);
  EXPECT_TRUE(dyn.isDynamicBlock());
  EXPECT_EQ(dyn.dynamicBlockTableRecord(), door);
  // The reference points straight at the dynamic definition, so there is no anonymous record to
  // name.
  EXPECT_TRUE(dyn.anonymousBlockTableRecord().isNull());
  struct Want {
    const ACHAR* name;
    short type;
    AcDb::DwgDataType kind;
    Prop::UnitsType units;
    bool readOnly;
    int allowed;
  };
  // One row for each property in SetUp's order. The last number is how many allowed values are
  // reported, 0 where the definition gave none.
  const Want want[] = {{L"Width", 40, AcDb::kDwgReal, Prop::kDistance, false, 0},
                       {L"Angle", 40, AcDb::kDwgReal, Prop::kAngular, false, 0},
                       {L"Flip state", 70, AcDb::kDwgInt16, Prop::kNoUnits, false, 2},
                       {L"Visibility", 1, AcDb::kDwgText, Prop::kNoUnits, false, 2},
                       {L"Origin", 90, AcDb::kDwgInt32, Prop::kNoUnits, true, 0}};
  for (int round = 0; round < 2; ++round) {  // the same order every time
    AcDbDynBlockReferencePropertyArray props;
    dyn.getBlockProperties(props);
    ASSERT_EQ(props.length(), 5);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(props[i].propertyName(), want[i].name);
      // The same type is seen in two ways: propertyType gives the drawing data kind, and the
      // value's restype gives the code. Code 70, for example, goes with kDwgInt16.
      EXPECT_EQ(props[i].propertyType(), want[i].kind);
      EXPECT_EQ(props[i].value().restype, want[i].type);
      EXPECT_EQ(props[i].unitsType(), want[i].units);
      EXPECT_EQ(props[i].readOnly(), want[i].readOnly);
      // The property names the reference it was read from, not the block definition.
      EXPECT_EQ(props[i].blockId(), ref);
      AcDbEvalVariantArray allowed;
      EXPECT_EQ(props[i].getAllowedValues(allowed), Acad::eOk);
      EXPECT_EQ(allowed.length(), want[i].allowed);
    }
    double width = 0;
    EXPECT_EQ(props[0].value().getValue(width), Acad::eOk);
    EXPECT_EQ(width, 900.0);
    AcString vis;
    EXPECT_EQ(props[3].value().getValue(vis), Acad::eOk);
    EXPECT_EQ(vis, L"Open");
  }
}

TEST_F(DynBlocks, EightAndSixtyFourBitPropertiesReportTheirKind) {
  // Builds a value from a result buffer, where the type code is stated outright instead of
  // following from a constructor's argument.
  auto ofCode = [](short code) {
    resbuf rb{nullptr, code, {}};
    // The buffer's value is a union, so the member written must be the one that belongs to the
    // code: 64 bits for 160, the short integer for 280.
    if (code == 160) rb.resval.mnInt64 = 5;
    else rb.resval.rint = 1;
    AcDbEvalVariant value;
    EXPECT_EQ(value.copyFrom(&rb), Acad::eOk);
    return value;
  };
  AcDbDynBlockPropertyDefinition small{L"Small", 280, Prop::kNoUnits, ofCode(280), {}, false};
  AcDbDynBlockPropertyDefinition big{L"Big", 160, Prop::kNoUnits, ofCode(160), {}, false};
  // This makes the plain block dynamic for this test alone, as each test gets a new drawing.
  ASSERT_EQ(sim::acad::defineDynamicBlock(plain, {small, big}), Acad::eOk);
  AcDbDynBlockReferencePropertyArray props;
  AcDbDynBlockReference(addReference(db->modelSpaceId(), plain)).getBlockProperties(props);
  ASSERT_EQ(props.length(), 2);
  EXPECT_EQ(props[0].propertyType(), AcDb::kDwgInt8);
  EXPECT_EQ(props[0].value().restype, 280);
  EXPECT_EQ(props[1].propertyType(), AcDb::kDwgInt64);
  EXPECT_EQ(props[1].value().restype, 160);
}

TEST_F(DynBlocks, EachReferenceKeepsItsOwnValuesAndTheChangeIsAnnounced) {
  // The second reference is never written to; it shows whether a change leaks to its neighbours.
  AcDbObjectId a = addReference(db->modelSpaceId(), door), b = addReference(db->modelSpaceId(), door);
  ModifiedLog log;
  db->addReactor(&log);
  AcDbDynBlockReferenceProperty width = property(a, L"Width");
  EXPECT_EQ(width.setValue(AcDbEvalVariant(1200.0)), Acad::eOk);
  // The log is a local and the drawing outlives it, so it must be taken off before the test ends.
  db->removeReactor(&log);
  // Searches for the reference instead of comparing the whole list, so other objects may be
  // announced as well.
  EXPECT_NE(std::find(log.ids.begin(), log.ids.end(), a), log.ids.end());
  double v = 0;
  // The property object that made the change shows the new value itself; the next read goes
  // through a newly fetched one.
  width.value().getValue(v);
  EXPECT_EQ(v, 1200.0);
  property(a, L"Width").value().getValue(v);
  EXPECT_EQ(v, 1200.0);
  property(b, L"Width").value().getValue(v);
  EXPECT_EQ(v, 900.0);
  // The definition stays an ordinary block record with its defaults.
  EXPECT_EQ(door.objectClass(), AcDbBlockTableRecord::desc());
  // A reference made after the change still starts at 900, so the write went to the first
  // reference and not into the definition's default.
  AcDbObjectId c = addReference(db->modelSpaceId(), door);
  property(c, L"Width").value().getValue(v);
  EXPECT_EQ(v, 900.0);
}

TEST_F(DynBlocks, SetValueRefusesReadOnlyForeignTypesAndValuesOutsideTheAllowedSet) {
  AcDbObjectId ref = addReference(db->modelSpaceId(), door);
  struct Case {
    const ACHAR* property;
    AcDbEvalVariant value;
    Acad::ErrorStatus want;
  };
  // Types must match and are not converted: Width refuses the text "1200", and Flip state refuses
  // a 32-bit 1 but takes a 16-bit 1. Origin is refused for being read-only, although its value has
  // the right type. The two accepted cases stand last because all cases share one reference, and
  // their values are read after the loop.
  const Case cases[] = {
      {L"Origin", AcDbEvalVariant(Adesk::Int32(8)), Acad::eNotApplicable},
      {L"Visibility", text(L"Ajar"), Acad::eInvalidInput},
      {L"Flip state", AcDbEvalVariant(short(2)), Acad::eInvalidInput},
      {L"Width", text(L"1200"), Acad::eInvalidInput},
      {L"Flip state", AcDbEvalVariant(Adesk::Int32(1)), Acad::eInvalidInput},
      {L"Flip state", AcDbEvalVariant(short(1)), Acad::eOk},
      {L"Visibility", text(L"closed"), Acad::eOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << sim::win32::toUtf8(c.property));
    AcDbDynBlockReferenceProperty p = property(ref, c.property);
    AcDbEvalVariant before = p.value();
    EXPECT_EQ(p.setValue(c.value), c.want);
    if (c.want != Acad::eOk) {
      // Compares with a fresh read of the reference, so a refused value that was stored all the
      // same would show.
      EXPECT_TRUE(property(ref, c.property).value() == before);
    }
  }
  // An allowed text takes the allowed spelling.
  AcString vis;
  property(ref, L"Visibility").value().getValue(vis);
  EXPECT_EQ(vis, L"Closed");
  short flip = 0;
  property(ref, L"Flip state").value().getValue(flip);
  EXPECT_EQ(flip, 1);
}

TEST_F(DynBlocks, SetValueWorksOnAReferenceTheCallerHoldsForWriteAndNotOnOneHeldForRead) {
  AcDbObjectId ref = addReference(db->modelSpaceId(), door);
  AcDbBlockReference* held = nullptr;
  // Keeps the reference open for writing while setValue runs, as a caller in the middle of an edit
  // would.
  ASSERT_EQ(acdbOpenObject(held, ref, AcDb::kForWrite), Acad::eOk);
  AcDbDynBlockReferencePropertyArray props;
  AcDbDynBlockReference(ref).getBlockProperties(props);
  ASSERT_EQ(props.length(), 5);
  // Index 1 is Angle, by the order in SetUp.
  EXPECT_EQ(props[1].setValue(AcDbEvalVariant(1.5)), Acad::eOk);
  held->close();
  double angle = 0;
  property(ref, L"Angle").value().getValue(angle);
  EXPECT_EQ(angle, 1.5);

  ASSERT_EQ(acdbOpenObject(held, ref, AcDb::kForRead), Acad::eOk);
  // With a reader holding the reference the write is refused with a status of its own.
  EXPECT_EQ(property(ref, L"Angle").setValue(AcDbEvalVariant(2.5)), Acad::eWasOpenedForRead);
  // Without this close the check for open objects in TearDown would fail.
  held->close();
}

TEST_F(DynBlocks, AnAnonymousRepresentationNamesItsDynamicDefinition) {
  AcDbObjectId ref = addReference(db->modelSpaceId(), doorRep);
  // An anonymous name alone does not make a block dynamic; the link made next does.
  EXPECT_FALSE(AcDbDynBlockReference(ref).isDynamicBlock());
  ASSERT_EQ(sim::acad::setDynamicRepresentation(ref, door), Acad::eOk);
  AcDbDynBlockReference dyn(ref);
  EXPECT_TRUE(dyn.isDynamicBlock());
  EXPECT_EQ(dyn.dynamicBlockTableRecord(), door);
  EXPECT_EQ(dyn.anonymousBlockTableRecord(), doorRep);
  AcDbBlockTableRecord* rec = nullptr;
  ASSERT_EQ(acdbOpenObject(rec, dyn.anonymousBlockTableRecord(), AcDb::kForRead), Acad::eOk);
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix
  // and leaves the rest of the name open.
  EXPECT_EQ(rec->name().str().rfind(L"*U", 0), 0u);
  rec->close();
  ASSERT_EQ(acdbOpenObject(rec, dyn.dynamicBlockTableRecord(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(rec->name(), L"DOOR");
  rec->close();
  AcDbDynBlockReferencePropertyArray props;
  dyn.getBlockProperties(props);
  // These five are the door's: doorRep has no definitions of its own, so they are found through
  // the link.
  EXPECT_EQ(props.length(), 5);
  // Only a dynamic definition can be represented; a plain block is no dynamic block.
  EXPECT_EQ(sim::acad::setDynamicRepresentation(ref, plain), Acad::eInvalidInput);
  EXPECT_FALSE(AcDbDynBlockReference(addReference(db->modelSpaceId(), plain)).isDynamicBlock());
  EXPECT_FALSE(AcDbDynBlockReference::isDynamicBlock(plain));
  // The array still holds the door's five entries, so finding it empty shows that the call
  // replaces its contents instead of adding to them.
  AcDbDynBlockReference(addReference(db->modelSpaceId(), plain)).getBlockProperties(props);
  EXPECT_TRUE(props.isEmpty());
}

TEST_F(DynBlocks, ANestedReferenceIsReachedThroughItsOwnId) {
  // The frame is placed inside the door's definition, so it is one object with one id, however
  // many doors are placed in model space.
  AcDbObjectId inner = addReference(door, frame);
  AcDbObjectId outerA = addReference(db->modelSpaceId(), door), outerB = addReference(db->modelSpaceId(), door);
  AcDbDynBlockReference dyn(inner);
  EXPECT_TRUE(dyn.isDynamicBlock());
  EXPECT_EQ(dyn.dynamicBlockTableRecord(), frame);
  EXPECT_EQ(property(inner, L"Depth").setValue(AcDbEvalVariant(55.0)), Acad::eOk);
  double depth = 0;
  property(inner, L"Depth").value().getValue(depth);
  EXPECT_EQ(depth, 55.0);
  // The outer references keep theirs.
  AcDbDynBlockReferencePropertyArray props;
  AcDbDynBlockReference(outerA).getBlockProperties(props);
  // The outer door lists only its own five properties; the nested frame's Depth is not added to
  // them.
  EXPECT_EQ(props.length(), 5);
  double width = 0;
  property(outerB, L"Width").value().getValue(width);
  EXPECT_EQ(width, 900.0);
}

TEST_F(DynBlocks, ADefinitionIsRefusedWhenADefaultDoesNotFitItsProperty) {
  struct Case {
    AcDbDynBlockPropertyDefinition def;
  };
  // In turn: a property without a name, a default without a value, an allowed value that is a
  // number where the property is text, and a default "C" that is not among "A" and "B".
  const Case cases[] = {
      {{L"", 40, Prop::kDistance, AcDbEvalVariant(1.0), {}, false}},
      {{L"Empty", 40, Prop::kDistance, AcDbEvalVariant(), {}, false}},
      {{L"Mixed", 1, Prop::kNoUnits, text(L"A"), {text(L"A"), AcDbEvalVariant(2.0)}, false}},
      {{L"Outside", 1, Prop::kNoUnits, text(L"C"), {text(L"A"), text(L"B")}, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(sim::acad::defineDynamicBlock(plain, {c.def}), Acad::eInvalidInput);
  // None of the refused attempts may leave the block partly defined.
  EXPECT_FALSE(AcDbDynBlockReference::isDynamicBlock(plain));
  // The list is empty here, so the refusal can only come from the id, which names a reference and
  // not a block record.
  EXPECT_EQ(sim::acad::defineDynamicBlock(addReference(db->modelSpaceId(), plain), {}), Acad::eNotThatKindOfClass);
}

}  // namespace
