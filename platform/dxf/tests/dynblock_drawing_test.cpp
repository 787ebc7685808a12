// Dynamic blocks through drawing files: property definitions, a reference's
// values, an anonymous representation and a nested reference reopen as saved,
// and ezdxf still opens the file.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "cbtest/test_drawing.h"
#include "dbblkref.h"
#include "dbdynblk.h"
#include "drawing_support.h"
#include "sim/dbimpl.h"
#include "sim/dynblock.h"
#include "sim/resbuf.h"

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

using Prop = AcDbDynBlockReferenceProperty;

AcDbObjectId addBlock(AcDbDatabase* db, const ACHAR* name) { return cbtest::addBlock(db, name); }

AcDbObjectId addReference(AcDbObjectId space, AcDbObjectId block, AcGePoint3d at) {
  return cbtest::addReference(space, block, {.at = at});
}

// The type code goes in front of the value, so a 3 stored under 280 and a 3 stored under 70 do not
// compare equal.
std::string valueText(const AcDbEvalVariant& v) {
  std::string out = std::to_string(v.restype) + ":";
  // The value sits in a union, and the kind of the type code tells which member holds it. Kinds
  // not used by these tests print as "?".
  switch (acutRbValueKind(v.restype)) {
    // A null string prints as empty, because building a string from a null pointer is undefined.
    case AcRbValueKind::kString: return out + sim::win32::toUtf8(v.resval.rstring ? v.resval.rstring : L"");
    case AcRbValueKind::kReal: return out + number(v.resval.rreal);
    case AcRbValueKind::kShort: return out + std::to_string(v.resval.rint);
    case AcRbValueKind::kLong: return out + std::to_string(v.resval.rlong);
    case AcRbValueKind::kInt64: return out + std::to_string(v.resval.mnInt64);
    default: return out + "?";
  }
}

// What a caller sees of a reference: its dynamic and anonymous blocks, then one line a property.
std::vector<std::string> dynamicFacts(AcDbDatabase& db, AcDbObjectId ref) {
  // An id that leads to no block record prints as "-", which is how a static reference shows that
  // it has neither a dynamic nor an anonymous block.
  auto nameOf = [&](AcDbObjectId id) {
    auto* rec = peekAs<AcDbBlockTableRecord>(db, id);
    return rec ? utf8(rec->name()) : std::string("-");
  };
  AcDbDynBlockReference dyn(ref);
  std::vector<std::string> out{"ref\t" + hex(ref) + "\t" + (dyn.isDynamicBlock() ? "dynamic" : "static") + "\t" +
                               nameOf(dyn.dynamicBlockTableRecord()) + "\t" + nameOf(dyn.anonymousBlockTableRecord())};
  AcDbDynBlockReferencePropertyArray props;
  dyn.getBlockProperties(props);
  for (const AcDbDynBlockReferenceProperty& p : props) {
    std::string line = "prop\t" + utf8(p.propertyName()) + "\t" + std::to_string(p.value().restype) + "\t" +
                       std::to_string(p.unitsType()) + "\t" + (p.readOnly() ? "ro" : "rw") + "\t" +
                       valueText(p.value());
    AcDbEvalVariantArray allowed;
    p.getAllowedValues(allowed);
    // Allowed values follow the current one on the same line, so a list that was lost or put in
    // another order changes the text. A property without a list adds nothing.
    for (const AcDbEvalVariant& v : allowed) line += "\t" + valueText(v);
    out.push_back(line);
  }
  return out;
}

// Builds one drawing with the cases that matter: a DOOR with eight properties, a reference showing
// it through an anonymous block, a FRAME with one property nested inside the DOOR, and a reference
// to a PLAIN block that is not dynamic.
struct DynBlockDrawing : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  AcDbObjectId door, rep, frame, plain, shown, nested, plainRef;
  void SetUp() override {
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    door = addBlock(db.get(), L"DOOR");
    // The name "*U" asks for an anonymous block; the database adds a number, and the facts below
    // show it as *U1.
    rep = addBlock(db.get(), L"*U");
    frame = addBlock(db.get(), L"FRAME");
    plain = addBlock(db.get(), L"PLAIN");
    // The two integer variants are filled through a resbuf, which sets the type code explicitly:
    // code 160 takes its value from mnInt64 and code 280 from rint. 5000000000 does not fit in 32
    // bits, so a narrower path would change it.
    resbuf big{};
    big.restype = 160;
    big.resval.mnInt64 = 5000000000LL;
    AcDbEvalVariant int64;
    int64.copyFrom(&big);
    resbuf small{};
    small.restype = 280;
    small.resval.rint = 3;
    AcDbEvalVariant int8;
    int8.copyFrom(&small);
    // The tests reach the properties by position, so their order matters: 0 is Width, 2 Flip
    // state, 3 Visibility, 4 the read-only Origin. Each entry gives name, type code, units,
    // default, allowed values and the read-only flag.
    ASSERT_EQ(sim::acad::defineDynamicBlock(
                  door, {{L"Width", 40, Prop::kDistance, AcDbEvalVariant(900.0), {}, false},
                         {L"Angle", 40, Prop::kAngular, AcDbEvalVariant(0.25), {}, false},
                         {L"Flip state", 70, Prop::kNoUnits, AcDbEvalVariant(short(0)),
                          {AcDbEvalVariant(short(0)), AcDbEvalVariant(short(1))}, false},
                         {L"Visibility", 1, Prop::kNoUnits, AcDbEvalVariant(L"Open"),
                          {AcDbEvalVariant(L"Open"), AcDbEvalVariant(L"Closed \u00e9")}, false},
                         {L"Origin", 90, Prop::kNoUnits, AcDbEvalVariant(Adesk::Int32(7)), {}, true},
                         {L"Area", 40, Prop::kArea, AcDbEvalVariant(2.5), {}, false},
                         {L"Serial", 160, Prop::kNoUnits, int64, {}, false},
                         {L"Step", 280, Prop::kNoUnits, int8, {}, false}}),
              Acad::eOk);
    ASSERT_EQ(sim::acad::defineDynamicBlock(frame, {{L"Depth", 40, Prop::kDistance, AcDbEvalVariant(40.0), {}, false}}),
              Acad::eOk);
    // Placed inside DOOR's own definition and not in model space, so its values have to be saved
    // for a reference that lies within a block.
    nested = addReference(door, frame, {0, 0, 0});
    shown = addReference(db->modelSpaceId(), rep, {10, 0, 0});
    plainRef = addReference(db->modelSpaceId(), plain, {20, 0, 0});
    // Ties the reference, which points at the anonymous block, to DOOR. This comes before the
    // values are set, since set() needs the reference to offer DOOR's properties.
    ASSERT_EQ(sim::acad::setDynamicRepresentation(shown, door), Acad::eOk);
    set(shown, 0, AcDbEvalVariant(1200.5));
    set(shown, 2, AcDbEvalVariant(short(1)));
    set(shown, 3, AcDbEvalVariant(L"closed \u00e9"));
    set(nested, 0, AcDbEvalVariant(55.0));
  }
  void TearDown() override {
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(openObjectCount(), 0u);
  }
  static void set(AcDbObjectId ref, int index, const AcDbEvalVariant& value) {
    AcDbDynBlockReferencePropertyArray props;
    AcDbDynBlockReference(ref).getBlockProperties(props);
    // Guards the index below. A failed ASSERT leaves only this helper, so SetUp would go on.
    ASSERT_GT(props.length(), index);
    EXPECT_EQ(props[index].setValue(value), Acad::eOk);
  }
  std::vector<std::string> allFacts(AcDbDatabase& in) {
    std::vector<std::string> out;
    // The ids belong to the original drawing, so in any drawing the references are found by
    // handle. The fixed order gives each line a known position in the result.
    for (AcDbObjectId id : {shown, nested, plainRef})
      for (const std::string& l : dynamicFacts(in, idOf(in, hex(id)))) out.push_back(l);
    return out;
  }
};

TEST_F(DynBlockDrawing, DefinitionsAndValuesReopenUnchanged) {
  const std::string text = dxf::writeDrawingText(*db);
  const std::vector<dxf::RawTag> tags = tagsOf(text);
  std::vector<std::string> declared;
  for (const dxf::RawTag& t : sectionNamed(tags, "CLASSES"))
    if (t.code == 1) declared.push_back(t.value);
  for (const char* name : {"ACDBDYNBLOCKDEFINITIONDATA", "ACDBDYNBLOCKREFERENCEDATA"})
    EXPECT_NE(std::find(declared.begin(), declared.end(), name), declared.end()) << name;

  const std::vector<std::string> before = allFacts(*db);
  // Twelve lines: the shown reference and its 8 properties at 0 to 8, the nested reference and its
  // one property at 9 and 10, the plain reference at 11. The checks below index by these
  // positions.
  ASSERT_EQ(before.size(), 1u + 8 + 1 + 1 + 1u);
  EXPECT_EQ(before[0], "ref\t" + hex(shown) + "\tdynamic\tDOOR\t*U1");
  EXPECT_EQ(before[1], "prop\tWidth\t40\t2\trw\t40:1200.5");
  // The value was set as "closed é" in lower case but reads back as "Closed é": matching ignores
  // case, and the spelling of the allowed list is what gets stored.
  EXPECT_EQ(before[4], "prop\tVisibility\t1\t0\trw\t1:Closed \xc3\xa9\t1:Open\t1:Closed \xc3\xa9");
  EXPECT_EQ(before[7], "prop\tSerial\t160\t0\trw\t160:5000000000");
  EXPECT_EQ(before[8], "prop\tStep\t280\t0\trw\t280:3");
  EXPECT_EQ(before[10], "prop\tDepth\t40\t2\trw\t40:55.0");
  EXPECT_EQ(before[11], "ref\t" + hex(plainRef) + "\tstatic\t-\t-");

  dxf::ReadResult r = dxf::readDrawingText(text);
  ASSERT_TRUE(r.database) << sim::win32::toUtf8(r.error);
  EXPECT_EQ(allFacts(*r.database), before);
  // A reference of the reopened drawing takes a new value as before.
  AcDbDynBlockReferencePropertyArray props;
  AcDbDynBlockReference(idOf(*r.database, hex(shown))).getBlockProperties(props);
  ASSERT_EQ(props.length(), 8);
  // Index 4 is the read-only Origin, and index 3 accepts only the values in its list. The two
  // refusals carry different codes, so a caller can tell them apart.
  EXPECT_EQ(props[4].setValue(AcDbEvalVariant(Adesk::Int32(8))), Acad::eNotApplicable);
  EXPECT_EQ(props[3].setValue(AcDbEvalVariant(L"Ajar")), Acad::eInvalidInput);
  // Equal text after the two refused values shows that a refusal leaves no trace in the drawing.
  EXPECT_EQ(dxf::writeDrawingText(*r.database), text);
  EXPECT_EQ(props[0].setValue(AcDbEvalVariant(1.0)), Acad::eOk);
  // An accepted value does change the text, so the equality checked just before is not an accident
  // of values being left out of the file.
  EXPECT_NE(dxf::writeDrawingText(*r.database), text);
}

TEST_F(DynBlockDrawing, UnitsOfNoKnownTypeArePassedOver) {
  const std::string text = dxf::writeDrawingText(*db);
  // Finds the name Width, then the next group code 171 after it. The 5 skips that code line with
  // both its line ends, leaving the position at the start of the units value.
  const size_t value = text.find("\n171\n", text.find("\nWidth\n")) + 5;
  const size_t end = text.find('\n', value);
  // Makes sure that the right group was found: Width was defined with distance units, written as
  // 2. Otherwise the loop would edit some other number.
  ASSERT_EQ(dxf::trimBlanks(std::string_view(text).substr(value, end - value)), "2");
  for (const char* units : {"4", "-1", "32767"}) {
    std::string edited = text;
    edited.replace(value, end - value, units);
    dxf::ReadResult r = dxf::readDrawingText(edited);
    ASSERT_TRUE(r.database) << units << ": " << sim::win32::toUtf8(r.error);
    // Unknown units read as 0, no units, and the property keeps its name, type and value 1200.5;
    // the drawing is not refused for them.
    EXPECT_EQ(allFacts(*r.database)[1], "prop\tWidth\t40\t0\trw\t40:1200.5") << units;
    // The expected text differs from the original in that single value, so the rest of the drawing
    // must come through the edited file unchanged.
    std::string expected = text;
    expected.replace(value, end - value, "0");
    EXPECT_EQ(dxf::writeDrawingText(*r.database), expected) << units;
  }
}

TEST_F(DynBlockDrawing, EzdxfOpensTheDrawingWithoutAuditErrors) {
  // Needs a Python with ezdxf; where there is none the test is skipped and not failed.
  if (!haveEzdxf()) GTEST_SKIP() << kPython << " has no ezdxf";
  // The script gets the path of the saved drawing as its argument and prints lines, which come
  // back as a list. Counting goes by the type names of the objects as an independent reader sees
  // them.
  const std::vector<std::string> got = runOnDrawing(*db, R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
kinds = {}
for o in doc.objects: kinds[o.dxftype()] = kinds.get(o.dxftype(), 0) + 1
for k in ("ACDBDYNBLOCKDEFINITIONDATA", "ACDBDYNBLOCKREFERENCEDATA"): print("%s\t%d" % (k, kinds.get(k, 0)))
print("audit\terrors=%d" % len(doc.audit().errors))
)");
  // Two definitions belong to DOOR and FRAME, and two sets of values to the shown and the nested
  // reference. The plain block and its reference add none.
  EXPECT_EQ(got, (std::vector<std::string>{"ACDBDYNBLOCKDEFINITIONDATA\t2", "ACDBDYNBLOCKREFERENCEDATA\t2",
                                           "audit\terrors=0"}));
}

}  // namespace
