// Drawings read, written and read again: the second text is the first, and
// each holds what the file read held.
#include <algorithm>

#include "drawing_support.h"

using namespace dxftest;

namespace {

// The body is pasted in raw, so it must be whole code and value lines, each ending in a newline; a
// missing one would join its last value to the "0" that starts ENDSEC.
std::string headerOf(const std::string& body) { return "0\nSECTION\n2\nHEADER\n" + body + "0\nENDSEC\n0\nEOF\n"; }

// A header variable's tags in a written text, "code value" each, or "absent".
std::string variableIn(const std::string& text, const std::string& name) {
  // The search runs over the tags of the whole text and the first variable of that name wins. A
  // variable that is there but holds nothing gives an empty string, which the cases need to tell
  // apart from "absent".
  const std::vector<dxf::RawTag> tags = tagsOf(text);
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].code != 9 || dxf::trimBlanks(tags[i].value) != name) continue;
    std::string out;
    // A variable has no end mark of its own: its tags run until the next variable (code 9) or the
    // end of the section (code 0). For "9 $A 70 1 9 $B" the result for $A is "70 1".
    for (size_t k = i + 1; k < tags.size() && tags[k].code != 9 && tags[k].code != 0; ++k)
      out += (out.empty() ? "" : " ") + std::to_string(tags[k].code) + " " + std::string(dxf::trimBlanks(tags[k].value));
    return out;
  }
  return "absent";
}

TEST(RoundTrip, HeaderVariablesAreWrittenAsRead) {
  struct Case {
    const char* what;
    const char* body;
    const char* name;
    const char* written;
  } cases[] = {
      {"a number at a code beside a point's", "9\n$A\n214\n1\n19\n2\n1014\n3\n", "$A", "214 1.0 19 2.0 1014 3.0"},
      {"a point of three", "9\n$A\n10\n1\n20\n2\n30\n3\n", "$A", "10 1.0 20 2.0 30 3.0"},
      {"a flat point and a lone x", "9\n$A\n10\n0\n20\n0\n15\n1\n35\n0\n", "$A", "10 0.0 20 0.0 15 1.0 35 0.0"},
      {"a lone x, then a flat point", "9\n$A\n11\n4\n12\n5\n22\n6\n", "$A", "11 4.0 12 5.0 22 6.0"},
      {"the current layer without a value", "9\n$CLAYER\n9\n$A\n70\n1\n", "$CLAYER", "8 0"},
      {"the text size without a value", "9\n$TEXTSIZE\n", "$TEXTSIZE", ""},
      {"a variable without a value", "9\n$A\n9\n$B\n70\n1\n", "$A", ""},
  };
  // Each case goes through read, write, read, write. The one variable is compared with its
  // expected tags, then the two written texts as a whole.
  for (const Case& c : cases) {
    dxf::ReadResult r = dxf::readDrawingText(headerOf(c.body));
    // An ASSERT rather than an EXPECT, because the database is dereferenced next; a failure here
    // leaves the test and skips the remaining cases.
    ASSERT_TRUE(r.database) << c.what << ": " << sim::win32::toUtf8(r.error);
    const std::string written = dxf::writeDrawingText(*r.database);
    EXPECT_EQ(variableIn(written, c.name), c.written) << c.what;
    dxf::ReadResult again = dxf::readDrawingText(written);
    ASSERT_TRUE(again.database) << c.what << ": " << sim::win32::toUtf8(again.error);
    EXPECT_EQ(dxf::writeDrawingText(*again.database), written) << c.what;
  }
}

// Compares two yes/no answers for each code from 0 to 1071, so a code that only one side takes for
// a point fails, whichever side it is.
TEST(RoundTrip, ResultBuffersHoldAsPointsTheCodesTheFileReadsAsPoints) {
  for (int code = 0; code < 1072; ++code)
    EXPECT_EQ(acutRbValueKind(code) == AcRbValueKind::kPoint, dxf::isPointCode(code)) << code;
}

// The first reading has to give these objects a handle, since their text has none. The handle must
// then be written, or a second reading would have to pick one again.
TEST(RoundTrip, AnUnknownObjectReadWithoutAHandleKeepsTheOneItTookFirst) {
  struct Case {
    const char* what;
    const char* section;
    const char* body;
    const char* first;  // the object's first tag as read, which its handle now comes before
    // The group code the handle is written under: 105 for the dimension style's entry, 5 for the
    // others. The DIMSTYLE table around that entry has its own handle, A, so only the entry lacks
    // one.
    int handleCode;
  } cases[] = {
      {"a table", "TABLES", "0\nTABLE\n2\nEF\n0\nENDTAB\n", "EF", 5},
      {"a dimension style", "TABLES", "0\nTABLE\n2\nDIMSTYLE\n5\nA\n0\nDIMSTYLE\n2\nS\n0\nENDTAB\n", "S", 105},
      {"an entity", "ENTITIES", "0\nMYSHAPE\n1\nshape\n8\n0\n0\nLINE\n5\nB\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n", "shape", 5},
      {"an object", "OBJECTS", "0\nMYDATA\n1\nx\n", "x", 5},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("0\nSECTION\n2\n") + c.section + "\n" + c.body + "0\nENDSEC\n0\nEOF\n";
    dxf::ReadResult r = dxf::readDrawingText(text);
    ASSERT_TRUE(r.database) << c.what << ": " << sim::win32::toUtf8(r.error);
    const std::string written = dxf::writeDrawingText(*r.database);
    const std::vector<dxf::RawTag> tags = tagsOf(written);
    // Finds the first tag whose value is exactly the marker, so a marker must not turn up earlier
    // in the written text. The check against begin() below is what makes at[-1] valid.
    auto at = std::find_if(tags.begin(), tags.end(), [&](const dxf::RawTag& t) { return t.value == c.first; });
    ASSERT_TRUE(at != tags.end() && at != tags.begin()) << c.what;
    EXPECT_EQ(at[-1].code, c.handleCode) << c.what;
    dxf::ReadResult again = dxf::readDrawingText(written);
    ASSERT_TRUE(again.database) << c.what << ": " << sim::win32::toUtf8(again.error);
    // The seed is the next handle to give out. Were the object's handle lost in writing, the
    // second reading would have to take another one; equal seeds show that both readings ended at
    // the same point.
    EXPECT_EQ(again.database->handseed().value(), r.database->handseed().value()) << c.what;
    EXPECT_EQ(dxf::writeDrawingText(*again.database), written) << c.what;
  }
}

TEST(RoundTrip, ASectionNameThatTextCannotCarryIsRefusedAtItsLine) {
  // The length 8 keeps the NUL as part of the name; built from the literal alone, the string would
  // stop before it and be a plain "OBJECTS".
  for (const std::string& name : {std::string("OBJECTS\0", 8), std::string("MY\tDATA"), std::string("X\x7F")}) {
    dxf::ReadResult r = dxf::readDrawingText("0\nSECTION\n2\n" + name + "\n0\nENDSEC\n0\nEOF\n");
    EXPECT_FALSE(r.database) << name;
    EXPECT_EQ(sim::win32::toUtf8(r.error), "line 4: control character in section name") << name;
  }
  // Blanks around a name are no part of it.
  EXPECT_TRUE(dxf::readDrawingText("0\nSECTION\n2\n MINE\t\n0\nENDSEC\n0\nEOF\n").database);
}

TEST(RoundTrip, AValueEndingInACarriageReturnIsRefusedAtItsLine) {
  for (const char* eol : {"\n", "\r\n"}) {
    const std::string text = std::string("0\nSECTION\n2\nOBJECTS\n0\nMYDATA\r") + eol + "0\nENDSEC\n0\nEOF\n";
    EXPECT_EQ(sim::win32::toUtf8(dxf::readDrawingText(text).error),
              std::string(eol) == "\n" ? "" : "line 6: carriage return at the end of a value");
  }
}

TEST(RoundTrip, ABlocksFrameAmongEntitiesIsRefusedAtItsLine) {
  for (const char* type : {"BLOCK", "ENDBLK"}) {
    dxf::ReadResult r = dxf::readDrawingText(std::string("0\nSECTION\n2\nENTITIES\n0\n") + type +
                                             "\n5\n30\n8\n0\n0\nENDSEC\n0\nEOF\n");
    EXPECT_FALSE(r.database) << type;
    EXPECT_EQ(sim::win32::toUtf8(r.error), std::string("line 5: ") + type + " is not an entity");
  }
}

// A drawing of block records and blocks (handles in hex, from A1 up in the tests).
std::string blockRecord(const char* handle, const char* name) {
  // The owner, 330, is handle 1, the one blocksDrawing gives the BLOCK_RECORD table.
  return std::string("0\nBLOCK_RECORD\n5\n") + handle + "\n330\n1\n100\nAcDbSymbolTableRecord\n100\n"
         "AcDbBlockTableRecord\n2\n" + name + "\n";
}
std::string block(const char* handle, const std::string& owner, const char* name, const std::string& entities) {
  // ENDBLK takes the block's handle with a 0 appended, B1 giving B10, so the two differ. The owner
  // stands third, after the type and the handle, and the test of owners relies on that place.
  return std::string("0\nBLOCK\n5\n") + handle + "\n330\n" + owner + "\n100\nAcDbEntity\n8\n0\n100\n"
         "AcDbBlockBegin\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n1\n\n" + entities +
         "0\nENDBLK\n5\n" + handle + "0\n8\n0\n";
}
std::string blocksDrawing(const std::string& records, const std::string& blocks) {
  return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n100\nAcDbSymbolTable\n70\n2\n" +
         records + "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nEOF\n";
}
std::string lineWithHandle(const char* handle) {
  // Carries no owner tag, so only the BLOCK it stands in tells where it belongs.
  return std::string("0\nLINE\n5\n") + handle + "\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
}

// The handle of each entity of a block record, in order.
std::vector<std::string> entitiesOf(AcDbDatabase& db, const char* record) {
  // Stays empty when the handle leads to no block record, so a missing record and one without
  // entities look the same to the caller.
  std::vector<std::string> out;
  if (auto* rec = peekAs<AcDbBlockTableRecord>(db, idOf(db, record)))
    for (const AcDbObjectId& id : AcDbSystemInternals::entityIds(rec)) out.push_back(hex(id));
  return out;
}

TEST(RoundTrip, ABlockIsTheRecordOfItsNameWhateverItsOwnerSays) {
  // Records Door (A1) and Frame (A2); each block holds a line of its own.
  const auto drawing = [](const std::string& doorOwner, const std::string& frameOwner) {
    return blocksDrawing(blockRecord("A1", "Door") + blockRecord("A2", "Frame"),
                         block("B1", doorOwner, "Door", lineWithHandle("C1")) +
                             block("B2", frameOwner, "Frame", lineWithHandle("C2")));
  };
  // In the last case both owners are handles the drawing does use, but for the table (1) and a
  // line (C1), not for a block record.
  const struct {
    const char* what;
    const char* doorOwner;
    const char* frameOwner;
  } cases[] = {
      {"its own record", "A1", "A2"},
      {"the record of another name", "A2", "A2"},
      {"each the other's record", "A2", "A1"},
      {"no record", "1", "C1"},
  };
  // Holds the text written for the first case, where the owners are right; the later cases must
  // give the same text, so a wrong owner leaves no trace.
  std::string expected;
  for (const auto& c : cases) {
    dxf::ReadResult r = dxf::readDrawingText(drawing(c.doorOwner, c.frameOwner));
    ASSERT_TRUE(r.database) << c.what << ": " << sim::win32::toUtf8(r.error);
    EXPECT_EQ(entitiesOf(*r.database, "A1"), std::vector<std::string>{"C1"}) << c.what;
    EXPECT_EQ(entitiesOf(*r.database, "A2"), std::vector<std::string>{"C2"}) << c.what;
    // Each block is written owned by its record, as the file owned by its own would be.
    const std::string written = dxf::writeDrawingText(*r.database);
    // Index 2 is the owner tag, after the type at 0 and the handle at 1.
    EXPECT_EQ(objectWithHandle(tagsOf(written), "B1")[2].value, "A1") << c.what;
    if (expected.empty()) expected = written;
    EXPECT_EQ(written, expected) << c.what;
    dxf::ReadResult again = dxf::readDrawingText(written);
    ASSERT_TRUE(again.database) << c.what << ": " << sim::win32::toUtf8(again.error);
    EXPECT_EQ(dxf::writeDrawingText(*again.database), written) << c.what;
  }
}

// The spaces' entities are written in the ENTITIES section, where an entity's
// owner (330), else its 67, tells where it is: one that stands in a space's
// BLOCK is placed so from the first reading, and stays there.
TEST(RoundTrip, AnEntityInASpacesBlockIsWhereItsOwnerOrSpaceFlagSays) {
  // With neither 330 nor 67 the entity stays in model space, A1. 67 alone moves it to paper space,
  // A2. Where both are given, 330 decides: owner A1 with 67 set to 1 stays in A1.
  const struct {
    const char* what;
    std::string entity;  // in the BLOCK of model space
    const char* record;  // where it is
  } cases[] = {
      {"kept as read", "0\nMYENT\n5\nC1\n8\n0\n", "A1"},
      {"kept as read, in paper space", "0\nMYENT\n5\nC1\n67\n1\n8\n0\n", "A2"},
      {"kept as read, owned by a block", "0\nMYENT\n5\nC1\n330\nA3\n8\n0\n", "A3"},
      {"kept as read, owned by model space in paper space", "0\nMYENT\n5\nC1\n330\nA1\n67\n1\n8\n0\n", "A1"},
      {"a line in paper space", "0\nLINE\n5\nC1\n67\n1\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n", "A2"},
  };
  for (const auto& c : cases) {
    // Door's block is empty and paper space has no BLOCK at all, so an entity found in A2 or A3
    // can only have got there by its own tags.
    const std::string text =
        blocksDrawing(blockRecord("A1", "*Model_Space") + blockRecord("A2", "*Paper_Space") + blockRecord("A3", "Door"),
                      block("B1", "A1", "*Model_Space", c.entity) + block("B3", "A3", "Door", ""));
    dxf::ReadResult r = dxf::readDrawingText(text);
    ASSERT_TRUE(r.database) << c.what << ": " << sim::win32::toUtf8(r.error);
    // All three records are looked at, so an entity left behind in model space as well as placed
    // elsewhere fails too.
    for (const char* record : {"A1", "A2", "A3"})
      EXPECT_EQ(entitiesOf(*r.database, record),
                std::string(record) == c.record ? std::vector<std::string>{"C1"} : std::vector<std::string>{})
          << c.what << ": " << record;
    const std::string written = dxf::writeDrawingText(*r.database);
    dxf::ReadResult again = dxf::readDrawingText(written);
    ASSERT_TRUE(again.database) << c.what << ": " << sim::win32::toUtf8(again.error);
    // Checked again after writing, because equal texts alone would not show that the entity is
    // still in the expected record.
    EXPECT_EQ(entitiesOf(*again.database, c.record), std::vector<std::string>{"C1"}) << c.what;
    EXPECT_EQ(dxf::writeDrawingText(*again.database), written) << c.what;
  }
}

}  // namespace
