// System variables: types, ranges, read-only ones, refusals, and the
// drawing-resident ones that follow the working database.
#include "cbtest/sysvars.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "sim/dbimpl.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

using Value = std::variant<int, double, std::wstring>;

// The value as acedGetVar gives it, with its type; the string freed as resbuf strings are.
std::pair<int, Value> get(const ACHAR* name) {
  // The buffer starts with no type, and acedGetVar fills in both type and value.
  resbuf* rb = acutNewRb(RTNONE);
  const int rc = acedGetVar(name, rb);
  // On failure the return code takes the place of the type and the value stays int 0. That is how
  // the table of defaults can list RTERROR in its type column for an unknown name.
  std::pair<int, Value> out{rc == RTNORM ? rb->restype : rc, 0};
  if (rc == RTNORM && rb->restype == RTSHORT) out.second = rb->resval.rint;
  if (rc == RTNORM && rb->restype == RTREAL) out.second = rb->resval.rreal;
  // The text is copied into a wstring before acutRelRb frees the buffer together with its string.
  if (rc == RTNORM && rb->restype == RTSTR) out.second = std::wstring(rb->resval.rstring);
  acutRelRb(rb);
  return out;
}

using cbtest::setLongVar;
using cbtest::setRealVar;
using cbtest::setShortVar;
using cbtest::setStringVar;

struct SysVars : ::testing::Test {
  // The host owns the document. A test that resets the host and goes on using the drawing must
  // take a new pointer from createDocument, as the table loops do.
  AcApDocument* doc = nullptr;
  // Variables are host-wide state, so the reset on both sides keeps values set here from reaching
  // other tests. The document is needed because drawing-resident variables have nowhere to live
  // without one.
  void SetUp() override {
    sim::acad::resetHost();
    doc = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"");
  }
  void TearDown() override { sim::acad::resetHost(); }

  AcDbObjectId addLayer(const ACHAR* name, bool frozen = false) {
    return cbtest::addLayer(doc->database(), name, {.frozen = frozen});
  }
};

// The type is compared as well as the value. Names are found in any case, as "cmdecho" and
// "lunits" show, and a document created with an empty path is called Drawing1.dwg.
TEST_F(SysVars, DefaultsWithTheirTypes) {
  const struct {
    const ACHAR* name;
    int type;
    Value value;
  } cases[] = {
      {L"FILEDIA", RTSHORT, 1},
      {L"cmdecho", RTSHORT, 1},
      {L"OSMODE", RTSHORT, 4133},
      {L"LUNITS", RTSHORT, 2},
      {L"LUPREC", RTSHORT, 4},
      {L"AUNITS", RTSHORT, 0},
      {L"AUPREC", RTSHORT, 0},
      {L"TEXTSIZE", RTREAL, 0.2},
      {L"CLAYER", RTSTR, L"0"},
      {L"DWGNAME", RTSTR, L"Drawing1.dwg"},
      {L"ACADVER", RTSTR, L"25.0s (LMS Tech)"},
      {L"PROGRAM", RTSTR, L"acad"},
      {L"PRODUCT", RTSTR, L"AutoCAD"},
      {L"NOSUCHVAR", RTERROR, 0},
  };
  for (const auto& c : cases) {
    const auto [type, value] = get(c.name);
    EXPECT_EQ(type, c.type) << sim::win32::toUtf8(c.name);
    // A failed read has no value to compare, so the 0 in that row is only a filler.
    if (c.type != RTERROR) {
      EXPECT_EQ(value, c.value) << sim::win32::toUtf8(c.name);
    }
  }
  sim::acad::setProgramName(L"acadlt");
  EXPECT_EQ(get(L"PROGRAM").second, Value(L"acadlt"));

  const sim::acad::SysVarInfo* info = sim::acad::findSysVar(L"lunits");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->inDrawing);
  EXPECT_FALSE(info->readOnly);
  // LUNITS accepts 1 to 5, so 0 is the nearest value below the range; the setter test uses it for
  // a refusal.
  EXPECT_EQ(info->minValue, 1);
  EXPECT_EQ(info->maxValue, 5);
  EXPECT_TRUE(sim::acad::findSysVar(L"DWGPREFIX")->readOnly);
  EXPECT_FALSE(sim::acad::findSysVar(L"FILEDIA")->inDrawing);
  // This is a lower bound, so adding variables does not break the test.
  EXPECT_GE(sim::acad::sysVars().size(), 14u);
}

// The setters are stored as functions so that they run inside the loop, after the reset, and not
// while the table is built. Each row reads a variable back, which shows that a refused call left
// the old value in place. The unknown name has nothing to read, so its row checks FILEDIA instead.
TEST_F(SysVars, SetChecksTypeRangeAndAccess) {
  const struct {
    const char* what;
    std::function<int()> set;
    int rc;
    const ACHAR* name;
    Value after;
  } cases[] = {
      {"short", [] { return setShortVar(L"FILEDIA", 0); }, RTNORM, L"FILEDIA", 0},
      {"short above range", [] { return setShortVar(L"FILEDIA", 2); }, RTERROR, L"FILEDIA", 1},
      {"short below range", [] { return setShortVar(L"CMDECHO", -1); }, RTERROR, L"CMDECHO", 1},
      {"long that fits", [] { return setLongVar(L"OSMODE", 16383); }, RTNORM, L"OSMODE", 16383},
      {"long out of range", [] { return setLongVar(L"OSMODE", 70000); }, RTERROR, L"OSMODE", 4133},
      {"real for a short", [] { return setRealVar(L"FILEDIA", 0); }, RTERROR, L"FILEDIA", 1},
      {"string for a short", [] { return setStringVar(L"FILEDIA", L"0"); }, RTERROR, L"FILEDIA", 1},
      {"drawing short", [] { return setShortVar(L"LUNITS", 4); }, RTNORM, L"LUNITS", 4},
      {"drawing short out of range", [] { return setShortVar(L"LUNITS", 0); }, RTERROR, L"LUNITS", 2},
      {"real", [] { return setRealVar(L"TEXTSIZE", 2.5); }, RTNORM, L"TEXTSIZE", 2.5},
      {"short for a real", [] { return setShortVar(L"TEXTSIZE", 3); }, RTNORM, L"TEXTSIZE", 3.0},
      {"long for a real", [] { return setLongVar(L"textsize", 4); }, RTNORM, L"TEXTSIZE", 4.0},
      {"zero size", [] { return setRealVar(L"TEXTSIZE", 0); }, RTERROR, L"TEXTSIZE", 0.2},
      {"negative size", [] { return setRealVar(L"TEXTSIZE", -1); }, RTERROR, L"TEXTSIZE", 0.2},
      {"layer that exists", [] { return setStringVar(L"CLAYER", L"0"); }, RTNORM, L"CLAYER", L"0"},
      {"layer that does not", [] { return setStringVar(L"CLAYER", L"Nowhere"); }, RTERROR, L"CLAYER", L"0"},
      {"read-only name", [] { return setStringVar(L"DWGNAME", L"x.dwg"); }, RTERROR, L"DWGNAME", L"Drawing1.dwg"},
      {"read-only version", [] { return setStringVar(L"ACADVER", L"1"); }, RTERROR, L"ACADVER",
       L"25.0s (LMS Tech)"},
      {"read-only product", [] { return setStringVar(L"PRODUCT", L"x"); }, RTERROR, L"PRODUCT", L"AutoCAD"},
      {"unknown", [] { return setShortVar(L"NOSUCHVAR", 1); }, RTERROR, L"FILEDIA", 1},
  };
  for (const auto& c : cases) {
    // Each case starts from the defaults. Without this, the first row would leave FILEDIA at 0 and
    // the second, which expects 1 after its refusal, would fail.
    sim::acad::resetHost();
    doc = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"");
    EXPECT_EQ(c.set(), c.rc) << c.what;
    // Comparing variants also compares the types held, so a short 3 given to TEXTSIZE must come
    // back as the real 3.0. For OSMODE, 70000 cut to 16 bits would be 4464; reading back 4133
    // shows that it was refused and not truncated.
    EXPECT_EQ(get(c.name).second, c.after) << c.what;
  }
  EXPECT_EQ(acedSetVar(L"FILEDIA", nullptr), RTERROR);
}

// Two drawing-resident values and one session value are changed together, so that switching
// drawings below shows which of them follow the drawing and which stay.
TEST_F(SysVars, DrawingValuesLiveInTheWorkingDatabasesHeader) {
  ASSERT_EQ(setShortVar(L"LUNITS", 4), RTNORM);
  ASSERT_EQ(setRealVar(L"TEXTSIZE", 1.25), RTNORM);
  ASSERT_EQ(setShortVar(L"FILEDIA", 0), RTNORM);
  // The header stores the variable under its name with a leading $, as a DXF header does, and with
  // DXF group codes: 70 for the integer and 40 for the real, not RTSHORT and RTREAL.
  const resbuf* lunits = AcDbSystemInternals::impl(doc->database()).headerVar(L"$LUNITS");
  ASSERT_NE(lunits, nullptr);
  EXPECT_EQ(lunits->restype, 70);
  EXPECT_EQ(lunits->resval.rint, 4);
  const resbuf* textsize = AcDbSystemInternals::impl(doc->database()).headerVar(L"$TEXTSIZE");
  ASSERT_NE(textsize, nullptr);
  EXPECT_EQ(textsize->restype, 40);
  // Writing a drawing-resident variable changes the drawing, so it has to count as unsaved.
  EXPECT_TRUE(AcDbSystemInternals::impl(doc->database()).modifiedSinceSave);

  // A drawing that came with its own header value, and one without.
  auto other = std::make_unique<AcDbDatabase>();
  resbuf* item = acutNewRb(70);
  item->resval.rint = 3;
  // The header value must be set before the move below, after which other no longer holds a
  // database.
  AcDbSystemInternals::impl(*other).setHeaderVar(L"$LUNITS", item);
  // The new document becomes current at once, so the next read gives its own 3 and not the 4 of
  // the first drawing. TEXTSIZE, which it lacks, falls back to the default 0.2 and not to the
  // first drawing's 1.25.
  AcApDocument* second = sim::acad::createDocument(std::move(other), L"C:\\plans\\b.dwg");
  EXPECT_EQ(get(L"LUNITS").second, Value(3));
  EXPECT_EQ(get(L"TEXTSIZE").second, Value(0.2));
  EXPECT_EQ(get(L"FILEDIA").second, Value(0)) << "the session's own follow no drawing";
  EXPECT_EQ(get(L"DWGNAME").second, Value(L"b.dwg"));
  // The prefix keeps its trailing backslash, so prefix and name joined give the full path again.
  EXPECT_EQ(get(L"DWGPREFIX").second, Value(L"C:\\plans\\"));

  // Going back must bring the first drawing's values with it, which shows that they were kept in
  // its header and not overwritten while the second was current.
  acDocManager->setCurDocument(doc);
  EXPECT_EQ(get(L"LUNITS").second, Value(4));
  EXPECT_EQ(get(L"TEXTSIZE").second, Value(1.25));
  EXPECT_EQ(get(L"DWGNAME").second, Value(L"Drawing1.dwg"));

  // Both document pointers are dead from here on, so the checks below go through the variable
  // calls alone. LUNITS reads 2, not the 4 or 3 of the destroyed drawings, and setting it fails
  // even though 3 is in range.
  sim::acad::destroyAllDocuments();
  (void)second;
  EXPECT_EQ(get(L"LUNITS").second, Value(2)) << "no drawing: the default";
  EXPECT_EQ(setShortVar(L"LUNITS", 3), RTERROR) << "nowhere to keep it";
}

// The current layer is kept as an object id, not as text: setting "walls" stores the id of the
// record, and reading gives the record's own spelling, "Walls". A frozen layer exists but cannot
// become current, and the refusal leaves the previous layer in place.
TEST_F(SysVars, CurrentLayerIsTheDatabasesClayer) {
  const AcDbObjectId walls = addLayer(L"Walls");
  addLayer(L"Frozen", true);
  EXPECT_EQ(setStringVar(L"CLAYER", L"walls"), RTNORM);
  EXPECT_EQ(doc->database()->clayer(), walls);
  EXPECT_EQ(get(L"CLAYER").second, Value(L"Walls"));
  EXPECT_EQ(setStringVar(L"CLAYER", L"Frozen"), RTERROR);
  EXPECT_EQ(doc->database()->clayer(), walls);
  // Looking up layers by name opens table and record, and both paths, accepted and refused, have
  // to close them.
  EXPECT_TRUE(sim::acad::openObjects().empty());
}

// No message means that the text was accepted. Form is checked before range: "1.5" is refused as
// not an integer and is not rounded, while "2" parses and then fails the limits 0 to 1. Blanks
// around a number are ignored.
TEST_F(SysVars, TextFormsAndTheirMessages) {
  const struct {
    const ACHAR *name, *text;
    std::optional<std::wstring> message;
    const ACHAR* shown;  // sysVarText afterwards
  } cases[] = {
      {L"FILEDIA", L"0", std::nullopt, L"0"},
      {L"FILEDIA", L"x", L"Requires an integer value.", L"1"},
      {L"FILEDIA", L"1.5", L"Requires an integer value.", L"1"},
      {L"FILEDIA", L"2", L"Value must be between 0 and 1.", L"1"},
      {L"OSMODE", L" 0 ", std::nullopt, L"0"},
      {L"TEXTSIZE", L"2.5", std::nullopt, L"2.5000"},
      {L"TEXTSIZE", L"abc", L"Requires numeric value.", L"0.2000"},
      {L"TEXTSIZE", L"0", L"Value must be positive and nonzero.", L"0.2000"},
      {L"CLAYER", L"Walls", std::nullopt, L"Walls"},
      {L"CLAYER", L"Missing", L"Cannot find layer \"Missing\".", L"0"},
      {L"DWGNAME", L"x", L"Variable is read only.", L"Drawing1.dwg"},
  };
  for (const auto& c : cases) {
    sim::acad::resetHost();
    doc = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"");
    // Each pass has a new database, so the layer is created only for the row that names it; in the
    // "Missing" row layer 0 stays current.
    if (std::wstring(c.text) == L"Walls") addLayer(L"Walls");
    EXPECT_EQ(sim::acad::setSysVarFromText(c.name, c.text), c.message) << sim::win32::toUtf8(c.text);
    // After a refusal the text shown is still that of the default, such as 0.2000 for TEXTSIZE.
    EXPECT_EQ(sim::acad::sysVarText(c.name), std::wstring(c.shown)) << sim::win32::toUtf8(c.text);
  }
  // An unknown name gives a message when set but no text when read, so a caller can tell it from a
  // variable whose text is empty.
  EXPECT_EQ(sim::acad::setSysVarFromText(L"NOSUCHVAR", L"1"), std::wstring(L"Unknown variable name."));
  EXPECT_EQ(sim::acad::sysVarText(L"NOSUCHVAR"), std::nullopt);
}

// A refusal blocks both ways of setting, by value and by text, but not reading. It is lifted under
// "osmode", so the names of refused variables also ignore case.
TEST_F(SysVars, RefusedVariablesAndReset) {
  sim::acad::setSysVarRefused(L"OSMODE", true);
  EXPECT_EQ(setShortVar(L"OSMODE", 0), RTERROR);
  EXPECT_TRUE(sim::acad::setSysVarFromText(L"OSMODE", L"0").has_value());
  EXPECT_EQ(get(L"OSMODE").second, Value(4133)) << "still readable";
  sim::acad::setSysVarRefused(L"osmode", false);
  EXPECT_EQ(setShortVar(L"OSMODE", 0), RTNORM);

  // This refusal is left in force on purpose, so that only the reset can lift it.
  sim::acad::setSysVarRefused(L"FILEDIA", true);
  sim::acad::resetHost();
  // OSMODE was 0 just before the reset, so 4133 shows that values return to their defaults along
  // with the refusals.
  EXPECT_EQ(get(L"OSMODE").second, Value(4133));
  EXPECT_EQ(setShortVar(L"FILEDIA", 0), RTNORM) << "refusals are reset too";
}

}  // namespace
