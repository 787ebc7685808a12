// acdbDisToF and acdbAngToF: the forms each linear and angular unit reads,
// what they refuse, and unit -1 following the working drawing.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/sysvars.h"
#include "sim/host.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double deg(double d) { return d * kPi / 180.0; }
// A value that no case expects, so an output left unwritten can be told from a result.
constexpr double kUntouched = -12345.0;

// Linear units start at 1 and angular ones at 0, so 0 is refused for a distance but means decimal
// degrees for an angle. Unit -1 is left out of both because it depends on the working drawing.
const std::vector<int> kLinearUnits = {1, 2, 3, 4, 5};
const std::vector<int> kAngularUnits = {0, 1, 2, 3, 4};

// One text that must give the same result in each of the listed units.
struct Case {
  const wchar_t* text;
  std::vector<int> units;
  std::optional<double> expected;  // nullopt: refused
};

using Parser = int (*)(const ACHAR*, int, ads_real*);

// Runs each text through the parser in each of its units. Both functions under test share the
// Parser signature, so distances and angles use the same loop.
void expectCases(Parser parse, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    for (int unit : c.units) {
      SCOPED_TRACE(testing::Message() << "\"" << std::wstring(c.text) << "\" in unit " << unit);
      // Set afresh for each call, so a result from the previous unit cannot pass for this one's.
      ads_real value = kUntouched;
      const int rc = parse(c.text, unit, &value);
      if (c.expected) {
        EXPECT_EQ(rc, RTNORM);
        EXPECT_NEAR(value, *c.expected, 1e-12);
      } else {
        EXPECT_EQ(rc, RTERROR);
        EXPECT_EQ(value, kUntouched) << "a refusal leaves the value alone";
      }
    }
  }
}

TEST(Units, DistancesInEachLinearUnit) {
  const std::vector<int> feetInches = {3, 4};
  const std::vector<int> fractions = {3, 4, 5};
  // A hyphen after the foot mark or before a fraction joins the parts and is no minus sign: 1'-2
  // 1/2" is 12 + 2.5 = 14.5, and 2-1/2 is 2.5, not 1.5. A leading minus covers the whole distance,
  // so -1'-6" is -(12 + 6) = -18.
  expectCases(acdbDisToF, {
      // numbers, read alike in every unit
      {L"12.5", kLinearUnits, 12.5},
      {L"-3", kLinearUnits, -3},
      {L".5", kLinearUnits, 0.5},
      {L"5.", kLinearUnits, 5},
      {L"1e3", kLinearUnits, 1000},
      {L"1.25E+01", kLinearUnits, 12.5},
      {L"2.5e-1", kLinearUnits, 0.25},
      {L"  +7\t", kLinearUnits, 7},
      // feet and inches
      {L"1'-2.5\"", feetInches, 14.5},
      {L"1'2\"", feetInches, 14},
      {L"1'2", feetInches, 14},
      {L"14\"", feetInches, 14},
      {L"1'", feetInches, 12},
      {L"1.5'", feetInches, 18},
      {L" 1' - 3\" ", feetInches, 15},
      {L"-1'-6\"", feetInches, -18},
      {L"1'-2 1/2\"", feetInches, 14.5},
      {L"1'2-1/2\"", feetInches, 14.5},
      {L"2 1/2\"", feetInches, 2.5},
      {L"1/2\"", feetInches, 0.5},
      {L"1'-0\"", feetInches, 12},
      // fractions and mixed numbers
      {L"2 1/2", fractions, 2.5},
      {L"2-1/2", fractions, 2.5},
      {L"3/4", fractions, 0.75},
      {L"-3/4", fractions, -0.75},
      {L"5/4", fractions, 1.25},
  });
}

TEST(Units, DistancesRefused) {
  // Some of these are forms the C library's number parsing accepts, such as inf, nan and 0x10, or
  // reads in part, such as 12.5m; the whole text must be a plain distance. 1e400 is well formed
  // but exceeds the range of a double.
  expectCases(acdbDisToF, {
      {L"", kLinearUnits, std::nullopt},
      {L"   ", kLinearUnits, std::nullopt},
      {L"abc", kLinearUnits, std::nullopt},
      {L"1/0", kLinearUnits, std::nullopt},
      {L"1'-", kLinearUnits, std::nullopt},
      {L"12,5", kLinearUnits, std::nullopt},
      {L"1.2.3", kLinearUnits, std::nullopt},
      {L"--3", kLinearUnits, std::nullopt},
      {L"- 3", kLinearUnits, std::nullopt},
      {L"inf", kLinearUnits, std::nullopt},
      {L"nan", kLinearUnits, std::nullopt},
      {L"0x10", kLinearUnits, std::nullopt},
      {L"1e400", kLinearUnits, std::nullopt},
      {L"1e", kLinearUnits, std::nullopt},
      {L"12.5m", kLinearUnits, std::nullopt},
      {L"1'\"", kLinearUnits, std::nullopt},
      {L"2\"3", kLinearUnits, std::nullopt},
      {L"1 2", kLinearUnits, std::nullopt},
      {L"2 1.5/2", kLinearUnits, std::nullopt},
      // feet, inches and fractions belong to their own units
      {L"1'", {1, 2, 5}, std::nullopt},
      {L"14\"", {1, 2, 5}, std::nullopt},
      {L"3/4", {1, 2}, std::nullopt},
      {L"2 1/2", {1, 2}, std::nullopt},
      // no such linear unit
      {L"12.5", {0, 6, -2}, std::nullopt},
  });
}

TEST(Units, AnglesInEachAngularUnitAreRadians) {
  // A bearing starts at north (90 degrees) or south (270) and turns towards east or west: N45d30'E
  // is 90 - 45.5 = 44.5 and S30dW is 270 - 30 = 240. A full circle is 400 grads, so 50 grads are
  // 45 degrees. Results are brought into the range from 0 up to but not including a full turn: -90
  // becomes 270, 450 becomes 90 and 360 becomes 0.
  expectCases(acdbAngToF, {
      // a bare number in the unit's own measure
      {L"45", {0, 1, 4}, deg(45)},
      {L"45.5", {0, 1, 4}, deg(45.5)},
      {L"50", {2}, kPi / 4},
      {L"0.785", {3}, 0.785},
      {L" 1e1 ", {0}, deg(10)},
      // degrees, minutes and seconds
      {L"45d30'15\"", kAngularUnits, deg(45 + 30 / 60.0 + 15 / 3600.0)},
      {L"45d", kAngularUnits, deg(45)},
      {L"45D30'", kAngularUnits, deg(45.5)},
      {L"30'", kAngularUnits, deg(0.5)},
      {L"10d36\"", kAngularUnits, deg(10.01)},
      {L"12.5d", kAngularUnits, deg(12.5)},
      {L"45\u00B0", kAngularUnits, deg(45)},
      // an explicit unit wins over the unit's measure
      {L"50g", kAngularUnits, kPi / 4},
      {L"100G", kAngularUnits, kPi / 2},
      {L"0.785r", kAngularUnits, 0.785},
      {L"1R", kAngularUnits, 1},
      // surveyor's bearings
      {L"N45d30'E", {4}, deg(44.5)},
      {L"N30dW", {4}, deg(120)},
      {L"S30dW", {4}, deg(240)},
      {L"S30dE", {4}, deg(300)},
      {L"N 45d E", {4}, deg(45)},
      {L"n45e", {4}, deg(45)},
      {L"N50gE", {4}, deg(45)},
      {L"N0dE", {4}, deg(90)},
      {L"N90dE", {4}, 0},
      {L"N", {4}, deg(90)},
      {L"E", {4}, 0},
      {L"S", {4}, deg(270)},
      {L"W", {4}, deg(180)},
      // counter-clockwise from east, within one turn
      {L"-90", {0}, deg(270)},
      {L"-45d30'", {1}, deg(360 - 45.5)},
      {L"360", {0}, 0},
      {L"450", {0, 4}, deg(90)},
      {L"-0.5", {3}, 2 * kPi - 0.5},
      {L"-0", {0}, 0},
  });
}

TEST(Units, AnglesRefused) {
  // After a degree mark, a further number needs its own minute or second mark, and the parts must
  // come in descending order. A bearing needs north or south first, an unsigned angle of at most
  // 90 degrees, and east or west last, unless it is a single letter.
  expectCases(acdbAngToF, {
      {L"", kAngularUnits, std::nullopt},
      {L"abc", kAngularUnits, std::nullopt},
      {L"45x", kAngularUnits, std::nullopt},
      {L"1/2", kAngularUnits, std::nullopt},
      {L"45d30", kAngularUnits, std::nullopt},
      {L"45d30'15", kAngularUnits, std::nullopt},
      {L"30'45d", kAngularUnits, std::nullopt},
      {L"45dg", kAngularUnits, std::nullopt},
      {L"--45", kAngularUnits, std::nullopt},
      {L"N95dE", kAngularUnits, std::nullopt},
      {L"N-45dE", kAngularUnits, std::nullopt},
      {L"NE", kAngularUnits, std::nullopt},
      {L"N45d", kAngularUnits, std::nullopt},
      {L"E45dN", kAngularUnits, std::nullopt},
      {L"-N45dE", kAngularUnits, std::nullopt},
      // bearings are read in surveyor's units only
      {L"N45dE", {0, 1, 2, 3}, std::nullopt},
      {L"N", {0, 1, 2, 3}, std::nullopt},
      // no such angular unit
      {L"45", {5, -2}, std::nullopt},
  });
}

TEST(Units, NullArgumentsAreRefused) {
  ads_real value = kUntouched;
  EXPECT_EQ(acdbDisToF(nullptr, 2, &value), RTERROR);
  EXPECT_EQ(acdbAngToF(nullptr, 0, &value), RTERROR);
  EXPECT_EQ(value, kUntouched);
  // The text and the unit are valid here, so the null result pointer is the only reason to refuse.
  EXPECT_EQ(acdbDisToF(L"1", 2, nullptr), RTERROR);
  EXPECT_EQ(acdbAngToF(L"1", 0, nullptr), RTERROR);
}

// Unit -1 reads host state, so the host is reset on both sides: no document or setting from
// another test reaches this one, and none is left behind.
struct WorkingDrawingUnits : ::testing::Test {
  void SetUp() override { sim::acad::resetHost(); }
  void TearDown() override { sim::acad::resetHost(); }
};

TEST_F(WorkingDrawingUnits, UnitMinusOneFollowsLunitsAndAunits) {
  // The new document's drawing becomes the working one, which the calls with unit -1 depend on.
  // The pointer is kept to switch back to it at the end.
  AcApDocument* first = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"");
  ads_real v = 0;
  // A new drawing: decimal distances, decimal degrees.
  EXPECT_EQ(acdbDisToF(L"12.5", -1, &v), RTNORM);
  EXPECT_EQ(v, 12.5);
  EXPECT_EQ(acdbDisToF(L"1'", -1, &v), RTERROR);
  EXPECT_EQ(acdbAngToF(L"90", -1, &v), RTNORM);
  EXPECT_NEAR(v, kPi / 2, 1e-12);

  // An empty value means that the text must be refused under that setting.
  struct Setting {
    short lunits, aunits;
    const wchar_t *distance, *angle;
    std::optional<double> distanceValue, angleValue;
  };
  // Most texts depend on the setting: 50 is a quarter of pi only in grads, and S30dW is read only
  // in surveyor's units. The last row pairs decimal distances with a fraction and decimal degrees
  // with a bearing, so both are refused.
  const Setting settings[] = {
      {4, 2, L"1'-2 1/2\"", L"50", 14.5, kPi / 4},
      {3, 3, L"1'-2.5\"", L"0.5", 14.5, 0.5},
      {5, 4, L"3/4", L"S30dW", 0.75, deg(240)},
      {1, 1, L"1.25E+01", L"45d30'", 12.5, deg(45.5)},
      {2, 0, L"3/4", L"N45dE", std::nullopt, std::nullopt},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(testing::Message() << "LUNITS " << s.lunits << ", AUNITS " << s.aunits);
    ASSERT_EQ(cbtest::setShortVar(L"LUNITS", s.lunits), RTNORM);
    ASSERT_EQ(cbtest::setShortVar(L"AUNITS", s.aunits), RTNORM);
    v = kUntouched;
    EXPECT_EQ(acdbDisToF(s.distance, -1, &v), s.distanceValue ? RTNORM : RTERROR);
    // For a refused text the expected value falls back to the marker, so this one check covers
    // both the result and the untouched output.
    EXPECT_NEAR(v, s.distanceValue.value_or(kUntouched), 1e-12);
    v = kUntouched;
    EXPECT_EQ(acdbAngToF(s.angle, -1, &v), s.angleValue ? RTNORM : RTERROR);
    EXPECT_NEAR(v, s.angleValue.value_or(kUntouched), 1e-12);
  }

  // The units are the working drawing's: another document has its own.
  ASSERT_EQ(cbtest::setShortVar(L"LUNITS", 4), RTNORM);
  sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"");
  EXPECT_EQ(acdbDisToF(L"1'", -1, &v), RTERROR) << "the new drawing is decimal";
  // Making the first document current brings back its own LUNITS of 4, under which one foot reads
  // as 12 inches.
  acDocManager->setCurDocument(first);
  EXPECT_EQ(acdbDisToF(L"1'", -1, &v), RTNORM);
  EXPECT_EQ(v, 12);
}

}  // namespace
