/*
 * Exercises the constraint parameter operations against a simulated host, from finding the network
 * to showing a value as text. The Parameters fixture gives each test one current drawing and fills
 * its network through platform calls alone; the tests then call the operations and read the result
 * back through the platform as well. Expected refusals are mostly provoked for real, by holding an
 * object open or by asking the platform's own validation first. After each fixture test TearDown
 * checks that no object was left open, so a test that holds one must close it itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "params/ADNAssocSampleUtils.h"
#include "sim/host.h"
#include "sim/win32.h"

// A class built on variables: a network may hold it, but it is no parameter.
class CbTestDerivedVariable : public AcDbAssocVariable {
 public:
  ACRX_DECLARE_MEMBERS(CbTestDerivedVariable);
};
ACRX_CONS_DEFINE_MEMBERS(CbTestDerivedVariable, AcDbAssocVariable)

namespace {

// Failure messages go to narrow streams, so wide text is turned into UTF-8 first.
std::string narrow(const AcString& text) { return sim::win32::toUtf8(text.str()); }

// One drawing, current, with helpers that build its network through the
// platform alone, so the operations under test build nothing of their own.
struct Parameters : ::testing::Test {
  AcApDocument* doc = nullptr;

  void SetUp() override {
    sim::acad::resetHost();
    doc = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\site.dwg");
    // Initialized here so that the helpers can use association classes directly, without an
    // operation under test having run first.
    ASSERT_EQ(AcDbAssocManager::initialize(), Acad::eOk);
  }
  void TearDown() override {
    // Checked before the host is reset, so that it sees what the test itself left open.
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "every operation closes what it opened";
    // A test that stops at a failed assertion may leave the simulated failure switched on, so it
    // is cleared here as well.
    sim::acad::setAssocManagerFailure(Acad::eOk);
    sim::acad::resetHost();
  }

  AcDbDatabase* db() const { return doc->database(); }
  AcDbObjectId space() const { return db()->currentSpaceId(); }
  // The first true makes the network when the space has none. A test that has to see whether one
  // exists asks getInstanceFromObject with false instead.
  AcDbObjectId network() const { return AcDbAssocNetwork::getInstanceFromObject(space(), true, true, AcString()); }
  int actionCount() const {
    AcDbAssocNetwork* net = nullptr;
    EXPECT_EQ(acdbOpenObject(net, network(), AcDb::kForRead), Acad::eOk);
    // -1 cannot be mistaken for a count, so a network that failed to open also fails the
    // comparison in the test.
    const int count = net ? net->getActions().length() : -1;
    if (net) net->close();
    return count;
  }

  AcDbObjectId addAction(AcDbAssocAction* action) const {
    AcDbAssocNetwork* net = nullptr;
    EXPECT_EQ(acdbOpenObject(net, network(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    // The action needs an object id before the network can refer to it, so it joins the database
    // first. From then on the database owns it and the pointer is only closed, not deleted.
    EXPECT_EQ(db()->addAcDbObject(id, action), Acad::eOk);
    action->close();
    // true also makes the network the owner of the action in the database.
    EXPECT_EQ(net->addAction(id, true), Acad::eOk);
    net->close();
    return id;
  }
  AcDbObjectId addVariable(const wchar_t* name, const wchar_t* expression,
                           AcDbAssocVariable* variable = new AcDbAssocVariable) const {
    // The default argument is evaluated at each call, so every variable added is a new object. It
    // goes into the network before it is named, so that its name and expression are set as a
    // member of that network.
    AcDbObjectId id = addAction(variable);
    AcDbAssocVariable* open = nullptr;
    EXPECT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
    AcString message;
    EXPECT_EQ(open->setName(name, false), Acad::eOk) << sim::win32::toUtf8(name);
    EXPECT_EQ(open->setExpression(expression, AcString(), true, true, message), Acad::eOk) << narrow(message);
    AcDbEvalVariant value;
    // Evaluating gives the value back without keeping it; setValue stores it, and the stored value
    // is what read() returns.
    EXPECT_EQ(open->evaluateExpression(value, message), Acad::eOk) << narrow(message);
    open->setValue(value);
    open->close();
    return id;
  }

  // Copies of what a parameter holds, so that it can be closed again before the test compares
  // anything.
  struct Seen {
    std::wstring name, expression, description;
    AcDbEvalVariant value;
  };
  static Seen read(AcDbObjectId id) {
    AcDbAssocVariable* variable = nullptr;
    EXPECT_EQ(acdbOpenObject(variable, id, AcDb::kForRead), Acad::eOk);
    // The failed expectation above does not end the function, so a null pointer is caught here and
    // an empty result returned.
    if (!variable) return {};
    Seen seen{variable->name().str(), variable->expression().str(), variable->description().str(),
              variable->value()};
    variable->close();
    return seen;
  }
  static std::vector<std::wstring> listed() {
    std::vector<std::wstring> names;
    EXPECT_EQ(enumerateVariables([&](AcDbAssocVariable* v) { names.push_back(v->name().str()); }), Acad::eOk);
    // Checked after every listing as well as in TearDown, so that a leak shows at the call that
    // caused it.
    EXPECT_TRUE(sim::acad::openObjects().empty());
    return names;
  }
};

TEST_F(Parameters, TheNetworkIsMadeOnTheFirstListingAndFoundAgain) {
  // Asks with false, because the network() helper would make the very network this test expects to
  // be absent.
  EXPECT_TRUE(AcDbAssocNetwork::getInstanceFromObject(space(), false).isNull()) << "a new drawing has none";
  EXPECT_TRUE(listed().empty());
  const AcDbObjectId made = AcDbAssocNetwork::getInstanceFromObject(space(), false);
  EXPECT_FALSE(made.isNull());
  AcDbObjectId found;
  EXPECT_EQ(getCurrentSpaceNetwork(found), Acad::eOk);
  EXPECT_EQ(found, made);
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(AcDbAssocNetwork::getInstanceFromObject(space(), false), made) << "the same network, not another";
}

// Five actions go in and three come out. The derived variable and the constraint group stand
// between the plain ones, so passing them over must neither end the visit nor disturb the order.
// The names are not in alphabetical order, so a sorted list would fail.
TEST_F(Parameters, ListedInNetworkOrderOnlyWhenExactlyVariables) {
  addVariable(L"zeta", L"3");
  AcDbObjectId derived = addVariable(L"beta", L"4", new CbTestDerivedVariable);
  addVariable(L"alpha", L"zeta*2");
  addAction(new AcDbAssoc2dConstraintGroup);
  addVariable(L"mid", L"alpha+1");
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"zeta", L"alpha", L"mid"}));

  AcDbObjectId id;
  EXPECT_EQ(getVariableByName(space(), L"beta", false, id), Acad::eNullObjectId) << "a derived class is passed over";
  EXPECT_TRUE(id.isNull());
  // Shows that the refusal above came from the class: a variable of that name really is in the
  // network.
  EXPECT_EQ(read(derived).name, L"beta");
}

TEST_F(Parameters, ANamedDrawingIsVisitedWhicheverIsCurrent) {
  addVariable(L"here", L"1");
  AcApDocument* annex = sim::acad::createDocument(std::make_unique<AcDbDatabase>(), L"C:\\plans\\annex.dwg");
  // Creating the second document makes its database the working one, which the calls without a
  // database rely on from here on.
  ASSERT_EQ(acdbHostApplicationServices()->workingDatabase(), annex->database());
  AcDbObjectId annexNetwork, id;
  ASSERT_EQ(getCurrentSpaceNetwork(annexNetwork), Acad::eOk);
  ASSERT_EQ(createVariable(annexNetwork, L"there", L"2", id), Acad::eOk);
  EXPECT_EQ(listed(), std::vector<std::wstring>{L"there"}) << "without a drawing named, the working one";

  std::vector<std::wstring> names;
  EXPECT_EQ(enumerateVariables(db(), [&](AcDbAssocVariable* v) { names.push_back(v->name().str()); }), Acad::eOk);
  EXPECT_EQ(names, std::vector<std::wstring>{L"here"});
  AcDbObjectId found;
  EXPECT_EQ(getCurrentSpaceNetwork(db(), found), Acad::eOk);
  // network() still means the first drawing, since doc is not changed by the second document.
  EXPECT_EQ(found, network());
  EXPECT_EQ(getCurrentSpaceNetwork(nullptr, found), Acad::eInvalidInput);
  // found still holds the id from the successful call before, so a null or another id written on
  // refusal would show.
  EXPECT_EQ(found, network()) << "untouched";
}

TEST_F(Parameters, TheVisitorMayWriteAndLeavesTheParameterOpen) {
  addVariable(L"d1", L"5");
  const AcDbObjectId d2 = addVariable(L"d2", L"d1*2");
  EXPECT_EQ(enumerateVariables([](AcDbAssocVariable* v) {
              if (v->name() != L"d2") return;
              // A fatal assertion needs a function returning void, which the visitor is; on
              // failure it leaves the visitor only. The parameter is not closed here, because
              // enumerateVariables does that.
              ASSERT_EQ(v->upgradeOpen(), Acad::eOk);
              v->setDescription(L"twice");
            }),
            Acad::eOk);
  EXPECT_EQ(read(d2).description, L"twice");
}

TEST_F(Parameters, AParameterThatCannotBeOpenedIsPassedOver) {
  addVariable(L"a", L"1");
  const AcDbObjectId busy = addVariable(L"b", L"2");
  addVariable(L"c", L"3");
  AcDbAssocVariable* held = nullptr;
  // An object open for write cannot be opened for read by anyone else, which makes b the one that
  // is passed over.
  ASSERT_EQ(acdbOpenObject(held, busy, AcDb::kForWrite), Acad::eOk);
  std::vector<std::wstring> names;
  EXPECT_EQ(enumerateVariables([&](AcDbAssocVariable* v) { names.push_back(v->name().str()); }), Acad::eOk);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"c"}));
  AcDbObjectId id;
  EXPECT_EQ(getVariableByName(space(), L"c", false, id), Acad::eOk) << "a busy one on the way does not stop the search";
  // Closed by the test itself, or TearDown would report it as left open.
  held->close();
}

TEST_F(Parameters, ANetworkThatCannotBeOpenedGivesItsRefusal) {
  addVariable(L"a", L"1");
  AcDbAssocNetwork* held = nullptr;
  // With the network itself held for write, nothing can be listed. Both operations must return the
  // host's status for that instead of an empty result or "not found".
  ASSERT_EQ(acdbOpenObject(held, network(), AcDb::kForWrite), Acad::eOk);
  int visits = 0;
  EXPECT_EQ(enumerateVariables([&](AcDbAssocVariable*) { ++visits; }), Acad::eWasOpenedForWrite);
  EXPECT_EQ(visits, 0);
  AcDbObjectId id;
  EXPECT_EQ(getVariableByName(space(), L"a", false, id), Acad::eWasOpenedForWrite);
  held->close();
}

TEST_F(Parameters, FindingByName) {
  const AcDbObjectId d10 = addVariable(L"d10", L"5");
  const AcDbObjectId width = addVariable(L"Width", L"7");
  const AcDbObjectId lower = addVariable(L"width", L"8");
  // The names not found are near misses: "d1" is only the start of "d10", "WIDTH" differs in case
  // from two existing names, and "d10 " has a trailing blank.
  struct Case {
    const wchar_t* name;
    AcDbObjectId expected;  // null: not found
  } cases[] = {{L"d10", d10}, {L"Width", width}, {L"width", lower}, {L"d1", {}}, {L"WIDTH", {}}, {L"d10 ", {}}};
  for (const Case& c : cases) {
    // Any valid id that is no parameter will do as a marker: if the lookup writes to id without
    // finding the name, the marker is gone.
    const AcDbObjectId untouched = db()->modelSpaceId();
    AcDbObjectId id = untouched;
    EXPECT_EQ(getVariableByName(space(), c.name, false, id), c.expected.isNull() ? Acad::eNullObjectId : Acad::eOk)
        << sim::win32::toUtf8(c.name);
    EXPECT_EQ(id, c.expected.isNull() ? untouched : c.expected) << sim::win32::toUtf8(c.name);
  }
  EXPECT_EQ(actionCount(), 3) << "nothing made without the create flag";
}

TEST_F(Parameters, AnEmptyNameIsInvalidAndMakesNothing) {
  addVariable(L"d10", L"5");
  for (bool create : {false, true}) {
    AcDbObjectId id;
    EXPECT_EQ(getVariableByName(space(), L"", create, id), Acad::eInvalidInput);
    EXPECT_TRUE(id.isNull());
  }
  // Still only d10, so the create flag did not get round the check for an empty name.
  EXPECT_EQ(actionCount(), 1);
}

TEST_F(Parameters, AMissingNameIsMadeWithExpressionOneWhenAsked) {
  addVariable(L"d10", L"5");
  AcDbObjectId id;
  ASSERT_EQ(getVariableByName(space(), L"d1", true, id), Acad::eOk);
  ASSERT_FALSE(id.isNull());
  // Compares the class itself, since a derived class would be passed over by the next lookup.
  EXPECT_EQ(id.objectClass(), AcDbAssocVariable::desc());
  const Seen made = read(id);
  EXPECT_EQ(made.name, L"d1");
  EXPECT_EQ(made.expression, L"1.0");
  // The new parameter is evaluated as well, not just given its expression: the stored value is the
  // real 1.0.
  EXPECT_EQ(made.value, AcDbEvalVariant(1.0));
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"d10", L"d1"})) << "added at the end of the network";
  AcDbObjectId again;
  EXPECT_EQ(getVariableByName(space(), L"d1", true, again), Acad::eOk);
  EXPECT_EQ(again, id) << "found, not made twice";
  EXPECT_EQ(actionCount(), 2);
}

TEST_F(Parameters, CreatingWithAnExpressionOfItsOwn) {
  addVariable(L"d10", L"5");
  AcDbObjectId id;
  ASSERT_EQ(createVariable(network(), L"w", L"d10+1", id), Acad::eOk);
  const Seen made = read(id);
  EXPECT_EQ(made.name, L"w");
  EXPECT_EQ(made.expression, L"d10+1");
  // d10 holds 5, so d10+1 is stored as 6.
  EXPECT_EQ(made.value, AcDbEvalVariant(6.0));
}

TEST_F(Parameters, ARefusedNameLeavesNoNamelessParameterBehind) {
  addVariable(L"d10", L"5");
  const AcDbObjectId other = addVariable(L"other", L"6");
  // Three kinds of refusal: a name already taken, one with a blank inside, and one that starts
  // with a digit.
  for (const wchar_t* name : {L"d10", L"no good", L"1abc"}) {
    AcString message;
    AcDbAssocVariable* v = nullptr;
    ASSERT_EQ(acdbOpenObject(v, other, AcDb::kForRead), Acad::eOk);
    // The platform is asked directly for its status, so the test depends on its answer rather than
    // on a fixed code.
    const Acad::ErrorStatus expected = v->validateNameAndExpression(name, L"1.0", message);
    v->close();
    ASSERT_NE(expected, Acad::eOk) << sim::win32::toUtf8(name) << ": the platform takes this name";

    // Starts as a valid id, so the null expected below proves that createVariable cleared it.
    AcDbObjectId id = db()->modelSpaceId();
    EXPECT_EQ(createVariable(network(), name, L"1.0", id), expected) << sim::win32::toUtf8(name);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"d10", L"other"})) << sim::win32::toUtf8(name);
    // Counts all actions, so a leftover that the listing passes over would show here too.
    EXPECT_EQ(actionCount(), 2) << sim::win32::toUtf8(name);
  }
}

TEST_F(Parameters, ARefusedExpressionOfANewParameterIsReportedAfterItsName) {
  // The name is checked with "1.0"; the expression asked for comes after it.
  AcDbObjectId id;
  // "1+" lacks its second operand, while the name "w" is good with "1.0". So the parameter exists
  // by the time the expression is refused, and the caller gets both its id and the failing status.
  const Acad::ErrorStatus es = createVariable(network(), L"w", L"1+", id);
  EXPECT_NE(es, Acad::eOk);
  ASSERT_FALSE(id.isNull());
  const Seen made = read(id);
  EXPECT_EQ(made.name, L"w");
  // The value is still that of "1.0", since the refused expression was never evaluated.
  EXPECT_EQ(made.value, AcDbEvalVariant(1.0));
}

TEST_F(Parameters, ChangingExpressionAndDescription) {
  addVariable(L"d10", L"5");
  const AcDbObjectId w = addVariable(L"w", L"2");
  AcString message;
  EXPECT_EQ(setVariableExpression(w, L"d10*3", L"three of them", message), Acad::eOk) << narrow(message);
  Seen seen = read(w);
  EXPECT_EQ(seen.expression, L"d10*3");
  // d10 is 5, so d10*3 gives 15.
  EXPECT_EQ(seen.value, AcDbEvalVariant(15.0));
  EXPECT_EQ(seen.description, L"three of them");

  // Nothing asked, or the same expression again (its value is not recomputed).
  AcDbAssocVariable* raw = nullptr;
  ASSERT_EQ(acdbOpenObject(raw, w, AcDb::kForWrite), Acad::eOk);
  // 99 does not fit the expression, which gives 15. If a later call evaluated d10*3 again, 15
  // would be back.
  raw->setValue(AcDbEvalVariant(99.0));
  raw->close();
  EXPECT_EQ(setVariableExpression(w, L"", L"", message), Acad::eOk);
  EXPECT_EQ(setVariableExpression(w, L"d10*3", L"", message), Acad::eOk);
  seen = read(w);
  EXPECT_EQ(seen.expression, L"d10*3");
  EXPECT_EQ(seen.description, L"three of them");
  EXPECT_EQ(seen.value, AcDbEvalVariant(99.0)) << "left as it was";

  EXPECT_EQ(setVariableExpression(w, L"", L"Three of them", message), Acad::eOk);
  EXPECT_EQ(read(w).description, L"Three of them") << "case counts";
}

TEST_F(Parameters, ARejectedExpressionGivesTheHostsStatusAndMessageButKeepsTheDescription) {
  const AcDbObjectId w = addVariable(L"w", L"2");
  // One expression breaks off, one uses an unknown name and one refers to the parameter itself.
  for (const wchar_t* expression : {L"2*", L"nosuchname+1", L"w+1"}) {
    AcString expectedMessage;
    AcDbAssocVariable* v = nullptr;
    ASSERT_EQ(acdbOpenObject(v, w, AcDb::kForRead), Acad::eOk);
    // Validated directly on the platform first; the operation must hand on exactly this status and
    // message.
    const Acad::ErrorStatus expected = v->validateNameAndExpression(L"w", expression, expectedMessage);
    v->close();
    ASSERT_NE(expected, Acad::eOk) << sim::win32::toUtf8(expression);

    AcString message;
    // Differs in each pass, so the description found afterwards must come from this very call.
    const std::wstring description = std::wstring(L"tried ") + expression;
    EXPECT_EQ(setVariableExpression(w, expression, description.c_str(), message), expected);
    EXPECT_FALSE(message.isEmpty()) << sim::win32::toUtf8(expression);
    EXPECT_EQ(message, expectedMessage);
    const Seen seen = read(w);
    EXPECT_EQ(seen.expression, L"2");
    EXPECT_EQ(seen.value, AcDbEvalVariant(2.0));
    EXPECT_EQ(seen.description, description) << "stored before the expression was refused";
  }
}

TEST_F(Parameters, AParameterThatCannotBeOpenedForWriteIsNotChanged) {
  const AcDbObjectId w = addVariable(L"w", L"2");
  AcDbAssocVariable* held = nullptr;
  // One reader is enough to keep a writer out, hence eWasOpenedForRead below.
  ASSERT_EQ(acdbOpenObject(held, w, AcDb::kForRead), Acad::eOk);
  AcString message;
  EXPECT_EQ(setVariableExpression(w, L"3", L"x", message), Acad::eWasOpenedForRead);
  held->close();
  EXPECT_EQ(read(w).expression, L"2");
  EXPECT_EQ(setVariableExpression(AcDbObjectId(), L"3", L"x", message), Acad::eNullObjectId);
}

TEST_F(Parameters, AFailingAssociationManagerStopsEveryOperationFirst) {
  const AcDbObjectId w = addVariable(L"w", L"2");
  // Taken before the current space changes, because network() would otherwise return, and make,
  // the network of the layout space.
  const AcDbObjectId net = network();
  // A fresh layout space, so a network made anyway would show.
  AcDbObjectId paper = db()->paperSpaceId();
  ASSERT_TRUE(AcDbAssocNetwork::getInstanceFromObject(paper, false).isNull());
  ASSERT_EQ(db()->setCurrentSpaceId(paper), Acad::eOk);

  sim::acad::setAssocManagerFailure(Acad::eNotApplicable);
  const AcDbObjectId untouched = db()->modelSpaceId();
  AcDbObjectId id = untouched;
  AcString message;
  int visits = 0;
  EXPECT_EQ(getCurrentSpaceNetwork(id), Acad::eNotApplicable);
  EXPECT_EQ(enumerateVariables([&](AcDbAssocVariable*) { ++visits; }), Acad::eNotApplicable);
  // The create flag is set on purpose: even a call that may make things must stop before it makes
  // the network or the parameter.
  EXPECT_EQ(getVariableByName(paper, L"w", true, id), Acad::eNotApplicable);
  EXPECT_EQ(createVariable(net, L"v", L"1", id), Acad::eNotApplicable);
  EXPECT_EQ(setVariableExpression(w, L"5", L"changed", message), Acad::eNotApplicable);
  // The calls above share this one id, so a write by any of them that left another value behind
  // would show here.
  EXPECT_EQ(id, untouched);
  EXPECT_EQ(visits, 0);
  EXPECT_TRUE(sim::acad::openObjects().empty());

  sim::acad::setAssocManagerFailure(Acad::eOk);
  EXPECT_TRUE(AcDbAssocNetwork::getInstanceFromObject(paper, false).isNull()) << "no network was made";
  const Seen seen = read(w);
  EXPECT_EQ(seen.expression, L"2");
  EXPECT_EQ(seen.description, L"");
  // Back to model space, where w lives, to show that its network came through unchanged.
  ASSERT_EQ(db()->setCurrentSpaceId(db()->modelSpaceId()), Acad::eOk);
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"w"}));
}

TEST(ValueText, EachTypeCode) {
  resbuf unknown{};
  // A type code evalVariantToString has no text for, with a number behind it that must not be
  // shown.
  unknown.restype = 1071;
  unknown.resval.rlong = 12;
  AcDbEvalVariant odd;
  ASSERT_EQ(odd.copyFrom(&unknown), Acad::eOk);
  // "%g" keeps six significant digits, so 1234567 becomes 1.23457e+06 while 123456 stays whole. It
  // switches to an exponent below 0.0001, hence 1e-05 for the next smaller case. The lowest 32-bit
  // number is written as -2147483647 - 1 because 2147483648 does not fit an int.
  struct Case {
    AcDbEvalVariant value;
    const wchar_t* text;
  } cases[] = {
      {AcDbEvalVariant(12.5), L"12.5"},
      {AcDbEvalVariant(1234567.0), L"1.23457e+06"},
      {AcDbEvalVariant(123456.0), L"123456"},
      {AcDbEvalVariant(0.0001), L"0.0001"},
      {AcDbEvalVariant(0.00001), L"1e-05"},
      {AcDbEvalVariant(-2.5), L"-2.5"},
      {AcDbEvalVariant(0.0), L"0"},
      {AcDbEvalVariant(static_cast<short>(-3)), L"-3"},
      {AcDbEvalVariant(static_cast<short>(32767)), L"32767"},
      {AcDbEvalVariant(static_cast<Adesk::Int32>(-2147483647 - 1)), L"-2147483648"},
      {AcDbEvalVariant(static_cast<Adesk::Int32>(90)), L"90"},
      {AcDbEvalVariant(L"d1*2"), L"d1*2"},
      {AcDbEvalVariant(L""), L""},
      {AcDbEvalVariant(), L"unknown"},
      {odd, L"unknown"},
  };
  for (const Case& c : cases) EXPECT_STREQ(evalVariantToString(c.value), c.text) << sim::win32::toUtf8(c.text);
}

}  // namespace
