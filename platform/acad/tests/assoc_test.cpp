// Conformance of the association framework: networks of spaces, variables
// and their expressions, the propagation of a change, evaluated values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "assocexpression.h"
#include "sim/dbimpl.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

// A variable class of another application: a kind of variable, not a variable.
class OtherVariable : public AcDbAssocVariable {
 public:
  // Gives the class its own descriptor, so desc() of this class and of AcDbAssocVariable differ
  // although one derives from the other.
  ACRX_DECLARE_MEMBERS(OtherVariable);
};
// Registers AcDbAssocVariable as the parent, which is what lets isKindOf() and cast() accept an
// OtherVariable as a variable.
ACRX_DXF_DEFINE_MEMBERS(OtherVariable, AcDbAssocVariable, L"CBTESTOTHERVARIABLE")

struct Outcome {
  // Status and message of one call, kept together because a refusal has to be right in both.
  Acad::ErrorStatus status;
  std::wstring message;
};

// Records the variables announced as modified, by name, in order.
struct Modified : AcDbDatabaseReactor {
  std::vector<std::wstring> names;
  void objectModified(const AcDbDatabase*, const AcDbObject* obj) override {
    // The cast gives null for networks, dictionaries and other non-variables, so their
    // notifications leave no entry. The name is read at the moment of the notification, so a
    // renamed variable appears under its new name.
    if (auto* var = AcDbAssocVariable::cast(obj)) names.push_back(var->name().str());
  }
};

// Gives each test a fresh database as the working database. The helpers open an object, do one
// thing and close it again, so a test can chain them by id without holding anything open; a test
// that opens an object itself must close it before it ends.
struct Assoc : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  void SetUp() override { acdbHostApplicationServices()->setWorkingDatabase(db.get()); }
  void TearDown() override {
    // The working database is cleared here because db is destroyed after TearDown, and the host
    // would otherwise keep a pointer to a deleted database. The check for open objects also runs
    // while the database still exists.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty()) << "objects left open";
  }

  AcDbObjectId network(AcDbObjectId space = AcDbObjectId()) {
    // A null space stands for the model space. The first true creates the network if the space has
    // none, the second also enters it in the database's top-level network.
    return AcDbAssocNetwork::getInstanceFromObject(space.isNull() ? db->modelSpaceId() : space, true, true);
  }

  // Adds an action to the model space's network (as its owner) and closes it.
  Acad::ErrorStatus add(AcDbAssocAction* action, AcDbObjectId& id, AcDbObjectId net = AcDbObjectId()) {
    // Helpers that return a value cannot use the ASSERT macros, which return void on failure. They
    // record the failure with EXPECT and guard the null pointer themselves.
    EXPECT_EQ(db->addAcDbObject(id, action), Acad::eOk);
    action->close();
    AcDbAssocNetwork* n = nullptr;
    // A null net is resolved through network(), so the first action added in a test also creates
    // the model space's network.
    EXPECT_EQ(acdbOpenObject(n, net.isNull() ? network() : net, AcDb::kForWrite), Acad::eOk);
    if (!n) return Acad::eNullObjectPointer;
    // The status is handed back instead of being checked, so the caller decides which result it
    // expects.
    Acad::ErrorStatus es = n->addAction(id, true);
    n->close();
    return es;
  }

  // A variable made the way an application makes one.
  AcDbObjectId variable(const std::wstring& name, const std::wstring& expression, AcDbAssocVariable* made = nullptr) {
    AcDbObjectId id;
    // The variable joins the network before it gets a name and an expression: names in an
    // expression are looked up among the variables of its network, so outside one even a correct
    // reference would be refused. A caller may pass its own object in made to test a derived
    // class.
    EXPECT_EQ(add(made ? made : new AcDbAssocVariable, id), Acad::eOk);
    AcDbAssocVariable* var = nullptr;
    EXPECT_EQ(acdbOpenObject(var, id, AcDb::kForWrite), Acad::eOk);
    if (!var) return id;
    EXPECT_EQ(var->setName(name.c_str(), true), Acad::eOk) << name;
    AcString message;
    EXPECT_EQ(var->setExpression(expression.c_str(), L"", true, true, message), Acad::eOk)
        << name << " = " << sim::win32::toUtf8(message.str());
    var->close();
    return id;
  }

  // The flags check and update are passed straight through; with update false the dependents are
  // not re-evaluated. The message is taken after the close, which is also when the variable itself
  // is announced as modified.
  Outcome setExpression(AcDbObjectId id, const std::wstring& expression, bool check = true, bool update = true) {
    AcDbAssocVariable* var = nullptr;
    EXPECT_EQ(acdbOpenObject(var, id, AcDb::kForWrite), Acad::eOk);
    if (!var) return {Acad::eNullObjectPointer, L""};
    AcString message;
    Acad::ErrorStatus es = var->setExpression(expression.c_str(), L"", check, update, message);
    var->close();
    return {es, message.str()};
  }

  // With update true the expressions that use the old name are rewritten; with false they keep it
  // and can no longer be evaluated.
  Acad::ErrorStatus rename(AcDbObjectId id, const std::wstring& name, bool update = true) {
    AcDbAssocVariable* var = nullptr;
    EXPECT_EQ(acdbOpenObject(var, id, AcDb::kForWrite), Acad::eOk);
    if (!var) return Acad::eNullObjectPointer;
    Acad::ErrorStatus es = var->setName(name.c_str(), update);
    var->close();
    return es;
  }

  Outcome validate(AcDbObjectId id, const std::wstring& name, const std::wstring& expression) {
    AcDbAssocVariable* var = nullptr;
    // Open for read is enough, since validating reports what a change would give without making
    // it.
    EXPECT_EQ(acdbOpenObject(var, id, AcDb::kForRead), Acad::eOk);
    if (!var) return {Acad::eNullObjectPointer, L""};
    AcString message;
    Acad::ErrorStatus es = var->validateNameAndExpression(name.c_str(), expression.c_str(), message);
    var->close();
    return {es, message.str()};
  }

  // "name = expression -> value" as the variable holds it.
  std::wstring state(AcDbObjectId id) {
    AcDbAssocVariable* var = nullptr;
    EXPECT_EQ(acdbOpenObject(var, id, AcDb::kForRead), Acad::eOk);
    if (!var) return L"?";
    double v = 0;
    // to_wstring prints six decimals, so a value of 3 reads "3.000000" in the expected strings. A
    // value that cannot be read as a double shows as "(none)" instead of failing the test.
    std::wstring value = var->value().getValue(v) == Acad::eOk ? std::to_wstring(v) : L"(none)";
    std::wstring s = var->name().str() + L" = " + var->expression().str() + L" -> " + value;
    var->close();
    return s;
  }

  double value(AcDbObjectId id) {
    AcDbAssocVariable* var = nullptr;
    EXPECT_EQ(acdbOpenObject(var, id, AcDb::kForRead), Acad::eOk);
    // NaN compares unequal to everything, so a variable that could not be opened also fails the
    // caller's comparison and cannot pass as 0.
    double v = std::nan("");
    if (var) {
      EXPECT_EQ(var->value().getValue(v), Acad::eOk);
      var->close();
    }
    return v;
  }

  std::vector<AcDbObjectId> actions(AcDbObjectId net) {
    AcDbAssocNetwork* n = nullptr;
    EXPECT_EQ(acdbOpenObject(n, net, AcDb::kForRead), Acad::eOk);
    if (!n) return {};
    // Copied while the network is open, so the caller can open and change the listed objects, or
    // the network itself, after it is closed.
    std::vector<AcDbObjectId> out(n->getActions().begin(), n->getActions().end());
    n->close();
    return out;
  }

  AcDbObjectId ownerOf(AcDbObjectId id) {
    AcDbObject* obj = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
    // An object without an owner gives a null id, which is how a test sees that an action has left
    // its network.
    AcDbObjectId owner = obj ? obj->ownerId() : AcDbObjectId();
    if (obj) obj->close();
    return owner;
  }

  AcDbObjectId entry(AcDbObjectId dictId, const ACHAR* key) {
    AcDbDictionary* dict = nullptr;
    EXPECT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
    AcDbObjectId id;
    if (dict) {
      // The status is dropped: callers compare the id with one already known not to be null, so a
      // missing key shows up as a mismatch.
      dict->getAt(key, id);
      dict->close();
    }
    return id;
  }
};

// ---- networks ------------------------------------------------------------------------

TEST_F(Assoc, ASpaceGetsItsNetworkOnFirstUseAndKeepsIt) {
  // These two checks must come before the first call of network(), which creates what they expect
  // to be absent. The false means look up without creating.
  EXPECT_TRUE(AcDbAssocNetwork::getInstanceFromObject(db->modelSpaceId(), false).isNull());
  EXPECT_TRUE(AcDbAssocNetwork::getInstanceFromDatabase(db.get(), false).isNull());

  AcDbObjectId model = network();
  ASSERT_FALSE(model.isNull());
  EXPECT_EQ(model.objectClass(), AcDbAssocNetwork::desc());
  // A second request with creation allowed still returns the existing network.
  EXPECT_EQ(network(), model);
  EXPECT_EQ(AcDbAssocNetwork::getInstanceFromObject(db->modelSpaceId(), false), model);

  // Kept in the space's extension dictionary, which the space owns.
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
  AcDbObjectId xdict = ms->extensionDictionary();
  ms->close();
  ASSERT_FALSE(xdict.isNull());
  EXPECT_EQ(ownerOf(xdict), db->modelSpaceId());
  EXPECT_EQ(entry(xdict, L"ACAD_ASSOCNETWORK"), model);
  EXPECT_EQ(ownerOf(model), xdict);

  // The database's top-level network lists the spaces' networks.
  AcDbObjectId top = AcDbAssocNetwork::getInstanceFromDatabase(db.get(), false);
  ASSERT_FALSE(top.isNull());
  EXPECT_EQ(entry(db->namedObjectsDictionaryId(), L"ACAD_ASSOCNETWORK"), top);
  AcDbObjectId paper = network(db->paperSpaceId());
  EXPECT_NE(paper, model);
  // The order is that of creation, model space first, then paper space.
  EXPECT_EQ(actions(top), (std::vector<AcDbObjectId>{model, paper}));

  // Without the top level, and under another key.
  AcDbObjectId alone = AcDbAssocNetwork::getInstanceFromObject(db->layerTableId(), true, false, L"OTHER");
  EXPECT_FALSE(alone.isNull());
  EXPECT_EQ(actions(top).size(), 2u);
  EXPECT_TRUE(AcDbAssocNetwork::getInstanceFromObject(AcDbObjectId(), true).isNull());
}

TEST_F(Assoc, ANetworkKeepsItsActionsInOrderAndEachInOneNetwork) {
  // Declarators are initialised from left to right, so b is created before a. The names are out of
  // alphabetical order on purpose of the check below: the list must follow insertion, giving b, a,
  // group, c.
  AcDbObjectId b = variable(L"b", L"1"), group, a = variable(L"a", L"2");
  EXPECT_EQ(add(new AcDbAssoc2dConstraintGroup, group), Acad::eOk);
  AcDbObjectId c = variable(L"c", L"3");
  AcDbObjectId model = network(), paper = network(db->paperSpaceId());
  EXPECT_EQ(actions(model), (std::vector<AcDbObjectId>{b, a, group, c}));
  for (AcDbObjectId id : {a, b, c, group}) EXPECT_EQ(ownerOf(id), model);

  AcDbAssocNetwork* net = nullptr;
  ASSERT_EQ(acdbOpenObject(net, paper, AcDb::kForRead), Acad::eOk);
  // A network open for read refuses the change before anything else counts; after upgradeOpen()
  // the same call gets as far as the check of the action and fails for a different reason.
  EXPECT_EQ(net->addAction(a, true), Acad::eWasNotOpenedForWrite);
  ASSERT_EQ(net->upgradeOpen(), Acad::eOk);
  // The action a still belongs to the model space's network, and an action has one network at a
  // time.
  EXPECT_EQ(net->addAction(a, true), Acad::eInvalidInput) << "already in a network";
  AcDbDatabase other;
  AcDbObjectId foreign;
  auto* stranger = new AcDbAssocVariable;
  // The variable must live in the second database to have an id there at all; it is that id, valid
  // but foreign, which is refused.
  ASSERT_EQ(other.addAcDbObject(foreign, stranger), Acad::eOk);
  stranger->close();
  EXPECT_EQ(net->addAction(foreign, true), Acad::eInvalidInput) << "another database";
  // A valid id of the right database, but a layer table is not an action.
  EXPECT_EQ(net->addAction(db->layerTableId(), true), Acad::eNotThatKindOfClass);
  net->close();

  ASSERT_EQ(acdbOpenObject(net, model, AcDb::kForWrite), Acad::eOk);
  // With false the action is taken out but not erased: it stays in the database without an owner
  // and can be added elsewhere. A second removal finds nothing and says so.
  EXPECT_EQ(net->removeAction(a, false), Acad::eOk);
  EXPECT_EQ(net->removeAction(a, false), Acad::eNotInGroup);
  net->close();
  EXPECT_EQ(actions(model), (std::vector<AcDbObjectId>{b, group, c}));
  EXPECT_TRUE(ownerOf(a).isNull());

  ASSERT_EQ(acdbOpenObject(net, paper, AcDb::kForWrite), Acad::eOk);
  // The call refused above now succeeds, because the removal left the action free, and the owner
  // becomes the new network.
  EXPECT_EQ(net->addAction(a, true), Acad::eOk);
  net->close();
  EXPECT_EQ(ownerOf(a), paper);
}

TEST_F(Assoc, OnlyActionsOfExactlyTheVariableClassAreParameters) {
  AcDbObjectId group;
  EXPECT_EQ(add(new AcDbAssoc2dConstraintGroup, group), Acad::eOk);
  AcDbObjectId plain = variable(L"plain", L"1");
  AcDbObjectId derived = variable(L"derived", L"plain*2", new OtherVariable);
  EXPECT_EQ(value(derived), 2.0) << "a kind of variable evaluates as one";

  std::vector<AcDbObjectId> parameters, kinds;
  for (AcDbObjectId id : actions(network())) {
    // The class is read from the id without opening the object, and comparing descriptors matches
    // the exact class, so the derived variable is left out.
    if (id.objectClass() == AcDbAssocVariable::desc()) parameters.push_back(id);
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
    // isKindOf() follows the parents of the class, so it accepts the derived variable too; the
    // constraint group fails both tests.
    if (obj->isKindOf(AcDbAssocVariable::desc())) kinds.push_back(id);
    obj->close();
  }
  EXPECT_EQ(parameters, std::vector<AcDbObjectId>{plain});
  EXPECT_EQ(kinds, (std::vector<AcDbObjectId>{plain, derived}));
}

// ---- names ---------------------------------------------------------------------------

TEST_F(Assoc, NamesAreCaseSensitiveAndUniqueInTheirNetwork) {
  AcDbObjectId lower = variable(L"d1", L"2"), upper = variable(L"D1", L"3");
  AcDbObjectId both = variable(L"both", L"d1*10 + D1");
  // With d1 = 2 and D1 = 3 this is 2*10 + 3 = 23; a lookup ignoring case would give 22 or 33.
  EXPECT_EQ(value(both), 23.0);
  EXPECT_EQ(rename(upper, L"d1"), Acad::eDuplicateRecordName);
  Outcome taken = validate(both, L"d1", L"1");
  EXPECT_EQ(taken.status, Acad::eDuplicateRecordName);
  EXPECT_EQ(taken.message, L"A parameter named \"d1\" already exists.");
  // The duplicate check leaves out the variable being validated, otherwise changing an expression
  // while keeping the name would be refused.
  EXPECT_EQ(validate(lower, L"d1", L"5").status, Acad::eOk) << "its own name";
  // The refused rename left the old name in place.
  EXPECT_EQ(state(upper), L"D1 = 3 -> 3.000000");
}

TEST_F(Assoc, InvalidNamesAreRefused) {
  AcDbObjectId id = variable(L"ok", L"1");
  struct Case {
    // One row for each way a name can fail: a leading digit, a space, a leading underscore, an
    // operator character, no characters, a function name and a constant. "Sin" is reserved because
    // function names count in any case.
    const wchar_t* name;
    const wchar_t* message;
  } cases[] = {
      {L"1a", L"Invalid parameter name \"1a\"."},
      {L"a b", L"Invalid parameter name \"a b\"."},
      {L"_x", L"Invalid parameter name \"_x\"."},
      {L"d-1", L"Invalid parameter name \"d-1\"."},
      {L"", L"The parameter name is empty."},
      {L"Sin", L"Invalid parameter name \"Sin\": the name is reserved."},
      {L"pi", L"Invalid parameter name \"pi\": the name is reserved."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rename(id, c.name), Acad::eInvalidInput) << sim::win32::toUtf8(c.name);
    // The expression "1" is valid, so the refusal can only come from the name.
    Outcome v = validate(id, c.name, L"1");
    EXPECT_EQ(v.status, Acad::eInvalidInput);
    EXPECT_EQ(v.message, c.message);
  }
  EXPECT_EQ(rename(id, L"L\u00e4nge_2"), Acad::eOk) << "letters of any script";
  EXPECT_EQ(rename(id, L"PI"), Acad::eOk) << "the constants are lower case";
}

TEST_F(Assoc, RenamingRewritesTheExpressionsThatUseTheName) {
  AcDbObjectId d1 = variable(L"d1", L"2"), d10 = variable(L"d10", L"5");
  // The value is 2 + 5*2 + cos(0) = 13. The name d1 occurs alone, as a factor, inside a function
  // call and as the beginning of d10, which must stay as it is.
  AcDbObjectId w = variable(L"w", L"d1 + d10*d1 + cos(d1*0)");
  AcDbObjectId other = variable(L"other", L"d10");
  Modified seen;
  db->addReactor(&seen);
  EXPECT_EQ(rename(d1, L"len"), Acad::eOk);
  db->removeReactor(&seen);
  EXPECT_EQ(state(w), L"w = len + d10*len + cos(len*0) -> 13.000000");
  EXPECT_EQ(state(other), L"other = d10 -> 5.000000");
  // w is announced while the rename rewrites it, len when rename() closes it. The variable other
  // refers to d10 and not to d1, so it is not touched.
  EXPECT_EQ(seen.names, (std::vector<std::wstring>{L"w", L"len"}));
  // The new name is the one changes travel by.
  EXPECT_EQ(setExpression(d1, L"3").status, Acad::eOk);
  // 3 + 5*3 + cos(0) = 19, which needs w to be found as a dependent through the new name.
  EXPECT_EQ(value(w), 19.0);

  // Without the rewrite, the old name is left unknown.
  EXPECT_EQ(rename(d10, L"depth", false), Acad::eOk);
  // The stored value 5 survives, since nothing evaluated the variable again; the evaluation below
  // is what brings out the lost name.
  EXPECT_EQ(state(other), L"other = d10 -> 5.000000");
  AcDbAssocVariable* var = nullptr;
  ASSERT_EQ(acdbOpenObject(var, other, AcDb::kForRead), Acad::eOk);
  AcDbEvalVariant v;
  AcString message;
  EXPECT_EQ(var->evaluateExpression(v, message), Acad::eInvalidInput);
  EXPECT_EQ(message.str(), L"Unknown parameter name \"d10\" in expression.");
  var->close();
}

// ---- expressions and their propagation ---------------------------------------------------

TEST_F(Assoc, AChangeReachesEachDependentOnceInDependencyOrder) {
  AcDbObjectId a = variable(L"a", L"1");
  AcDbObjectId b = variable(L"b", L"a + 1"), c = variable(L"c", L"a*2");
  // d depends on a directly and also through b and c. Evaluating it before both are done would mix
  // old and new values; evaluating it on each path would announce it more than once.
  AcDbObjectId d = variable(L"d", L"b + c + a"), alone = variable(L"alone", L"7");
  Modified seen;
  db->addReactor(&seen);
  EXPECT_EQ(setExpression(a, L"10").status, Acad::eOk);
  db->removeReactor(&seen);
  EXPECT_EQ(value(b), 11.0);
  EXPECT_EQ(value(c), 20.0);
  // 11 + 20 + 10 = 41, so d saw the new values of all three.
  EXPECT_EQ(value(d), 41.0);
  // b and c in either order, d after both, each once; a when its opener closes it.
  ASSERT_EQ(seen.names.size(), 4u) << "only the dependents and the variable itself";
  std::vector<std::wstring> middle(seen.names.begin(), seen.names.begin() + 2);
  std::sort(middle.begin(), middle.end());
  EXPECT_EQ(middle, (std::vector<std::wstring>{L"b", L"c"}));
  EXPECT_EQ(seen.names[2], L"d");
  EXPECT_EQ(seen.names[3], L"a");
  EXPECT_EQ(state(alone), L"alone = 7 -> 7.000000");

  // Without the update the dependents keep their values until evaluated.
  EXPECT_EQ(setExpression(a, L"100", true, false).status, Acad::eOk);
  // With a at 100 an updated d would be 101 + 200 + 100 = 401; it still holds the result for a =
  // 10.
  EXPECT_EQ(value(d), 41.0);
  AcDbAssocVariable* var = nullptr;
  ASSERT_EQ(acdbOpenObject(var, b, AcDb::kForRead), Acad::eOk);
  AcDbEvalVariant fresh;
  AcString message;
  // Evaluation reads the stored value of a, now 100, and returns 101 in fresh. b is open for read
  // at this point.
  EXPECT_EQ(var->evaluateExpression(fresh, message), Acad::eOk);
  EXPECT_EQ(fresh, AcDbEvalVariant(101.0));
  var->close();
}

TEST_F(Assoc, ALongChainIsFollowedToItsEnd) {
  AcDbObjectId first = variable(L"p1", L"1"), last;
  for (int i = 2; i <= 3000; ++i)
    last = variable(L"p" + std::to_wstring(i), L"p" + std::to_wstring(i - 1) + L"+1");
  EXPECT_EQ(setExpression(first, L"-1000").status, Acad::eOk);
  // -1000 + 2999 = 1999.
  EXPECT_EQ(value(last), 1999.0);
}

TEST_F(Assoc, CyclesAreRefusedAndChangeNothing) {
  AcDbObjectId a = variable(L"a", L"1"), b = variable(L"b", L"a + 1"), c = variable(L"c", L"b*2");
  struct Case {
    // The cases are a direct self-reference, a loop of two and a loop of three. The message lists
    // the path from the variable being changed along the references: a would use c, c uses b, b
    // uses a.
    const wchar_t* expression;
    Acad::ErrorStatus status;
    const wchar_t* message;
  } cases[] = {
      {L"a + 1", Acad::eSelfReference, L"The expression of parameter \"a\" refers to the parameter itself."},
      {L"b", Acad::eSelfReference, L"Cyclic dependency: a -> b -> a."},
      {L"2*c + 1", Acad::eSelfReference, L"Cyclic dependency: a -> c -> b -> a."},
  };
  for (const Case& k : cases) {
    Outcome set = setExpression(a, k.expression);
    EXPECT_EQ(set.status, k.status) << sim::win32::toUtf8(k.expression);
    EXPECT_EQ(set.message, k.message);
    // Validating must reach the same verdict as setting, with the same text, though it changes
    // nothing.
    Outcome checked = validate(a, L"a", k.expression);
    EXPECT_EQ(checked.status, k.status);
    EXPECT_EQ(checked.message, k.message);
    // The loop is detected before the expression is stored, so all three variables still hold
    // their earlier expressions and values.
    EXPECT_EQ(state(a), L"a = 1 -> 1.000000");
    EXPECT_EQ(state(b), L"b = a + 1 -> 2.000000");
    EXPECT_EQ(state(c), L"c = b*2 -> 4.000000");
  }
}

TEST_F(Assoc, RefusedExpressionsSayWhyAndChangeNothing) {
  AcDbObjectId x = variable(L"x", L"4"), y = variable(L"y", L"x*2");
  // With x = 4, y is 8 and z is 10/(8-16) = -1.25. A y of 16 makes the divisor zero, which the
  // last case below relies on.
  variable(L"z", L"10/(y-16)");
  AcDbObjectId text = variable(L"text", L"1");
  {
    AcDbAssocVariable* var = nullptr;
    ASSERT_EQ(acdbOpenObject(var, text, AcDb::kForWrite), Acad::eOk);
    // Sets the value past the expression: the variable keeps the expression "1" but now holds
    // text, so a reference to it has no number to offer.
    EXPECT_EQ(var->setValue(AcDbEvalVariant(L"abc")), Acad::eOk);
    var->close();
  }
  struct Case {
    // Positions count from 1. In "1+*2" the stray * is the third character; in "(x + 2", six
    // characters long, the missing parenthesis is reported at 7, one past the end.
    AcDbObjectId target;
    const wchar_t* expression;
    const wchar_t* message;
  } cases[] = {
      {y, L"q + 1", L"Unknown parameter name \"q\" in expression."},
      {y, L"X + 1", L"Unknown parameter name \"X\" in expression."},
      {y, L"1+*2", L"Syntax error in expression at position 3."},
      {y, L"x = 2", L"Syntax error in expression at position 3."},
      {y, L"(x + 2", L"Missing ')' at position 7."},
      {y, L"x 2", L"Missing operator at position 3."},
      {y, L"", L"The expression is empty."},
      {y, L"1/0", L"Division by zero."},
      {y, L"sqrt(0-x)", L"The expression has no finite value."},
      {y, L"10^400", L"The expression has no finite value."},
      {y, L"log2(8)", L"Unknown function \"log2\" in expression."},
      {y, L"pow(2)", L"Function \"pow\" takes 2 arguments."},
      {y, L"text*2", L"Parameter \"text\" has no numeric value."},
      {x, L"8", L"Parameter \"z\" cannot be evaluated: Division by zero."},
  };
  for (const Case& c : cases) {
    const std::string label = sim::win32::toUtf8(c.expression);
    // The case that sets x to 8 is valid for x itself. It makes y 16 and z 10/0, so a failure in a
    // dependent two steps away refuses the whole change.
    Outcome set = setExpression(c.target, c.expression);
    EXPECT_EQ(set.status, Acad::eInvalidInput) << label;
    EXPECT_EQ(set.message, c.message) << label;
    // Checked after every case, so no refused change can leave a partial result behind, not even
    // in y, which lies between x and the failing z.
    EXPECT_EQ(state(x), L"x = 4 -> 4.000000") << label;
    EXPECT_EQ(state(y), L"y = x*2 -> 8.000000") << label;
  }
  for (const Case& c : cases) {
    // The case for x is skipped, because the call below validates y under its own name.
    if (c.target != y) continue;
    Outcome checked = validate(y, L"y", c.expression);
    EXPECT_EQ(checked.message, c.message);
  }
  EXPECT_EQ(state(y), L"y = x*2 -> 8.000000");
}

TEST_F(Assoc, ValuesAreStoredAsGivenAndEvaluatedOnRequest) {
  AcDbObjectId x = variable(L"x", L"4"), y = variable(L"y", L"x*2");
  AcDbAssocVariable* var = nullptr;
  ASSERT_EQ(acdbOpenObject(var, x, AcDb::kForWrite), Acad::eOk);
  // A 16-bit integer is stored as it is. The expression of x stays "4", so value and expression
  // may disagree from here on.
  EXPECT_EQ(var->setValue(AcDbEvalVariant(short(6))), Acad::eOk);
  EXPECT_EQ(var->setDescription(L"width"), Acad::eOk);
  var->close();
  EXPECT_EQ(value(y), 8.0) << "a stored value is not propagated";
  ASSERT_EQ(acdbOpenObject(var, y, AcDb::kForRead), Acad::eOk);
  AcDbEvalVariant v;
  AcString message;
  EXPECT_EQ(var->evaluateExpression(v, message), Acad::eOk);
  // The result is a real, code 40, although its input x holds a 16-bit integer: 6*2 = 12.0.
  EXPECT_EQ(v.restype, 40);
  EXPECT_EQ(v, AcDbEvalVariant(12.0));
  // Open for read, nothing can be set.
  EXPECT_EQ(var->setName(L"y2", true), Acad::eWasNotOpenedForWrite);
  EXPECT_EQ(var->setExpression(L"1", L"", true, true, message), Acad::eWasNotOpenedForWrite);
  EXPECT_EQ(var->setValue(AcDbEvalVariant(1.0)), Acad::eWasNotOpenedForWrite);
  EXPECT_EQ(var->setDescription(L"d"), Acad::eWasNotOpenedForWrite);
  var->close();
  ASSERT_EQ(acdbOpenObject(var, x, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(var->description().str(), L"width");
  EXPECT_EQ(var->value(), AcDbEvalVariant(short(6)));
  var->close();
}

TEST(AssocFree, AVariableOutsideANetworkTakesANameAndAConstantExpression) {
  auto* var = new AcDbAssocVariable;
  AcString message;
  EXPECT_EQ(var->setName(L"free", true), Acad::eOk);
  // Without a network there are no names to resolve, but a constant expression needs none: 2*7 =
  // 14.
  EXPECT_EQ(var->setExpression(L"2*(3+4)", L"", true, true, message), Acad::eOk);
  EXPECT_EQ(var->value(), AcDbEvalVariant(14.0));
  // The same syntax that works inside a network fails here, as "other" has nowhere to be looked
  // up.
  EXPECT_EQ(var->setExpression(L"other + 1", L"", true, true, message), Acad::eInvalidInput);
  EXPECT_EQ(message.str(), L"Unknown parameter name \"other\" in expression.");
  EXPECT_EQ(var->expression().str(), L"2*(3+4)");
  var->close();  // never in a database: deleted
}

TEST(AssocFree, TheManagerStartsUnlessTheHostMakesItFail) {
  // Starts from the host's default state, so a setting left by another test cannot affect the
  // first initialize().
  sim::acad::resetHost();
  EXPECT_EQ(AcDbAssocManager::initialize(), Acad::eOk);
  EXPECT_TRUE(AcDbAssocManager::isInitialized());
  sim::acad::setAssocManagerFailure(Acad::eNotApplicable);
  EXPECT_EQ(AcDbAssocManager::initialize(), Acad::eNotApplicable);
  // The failed call also withdraws the earlier success: the manager was initialized just before.
  EXPECT_FALSE(AcDbAssocManager::isInitialized());
  // Removes the forced failure, which lives in the simulated host and would otherwise carry over
  // into later tests.
  sim::acad::resetHost();
  EXPECT_EQ(AcDbAssocManager::initialize(), Acad::eOk);
}

// ---- the expression component ---------------------------------------------------------------

double evaluate(const std::wstring& text, std::wstring& message, const std::vector<double>& values = {}) {
  sim::acad::detail::ParsedExpression parsed;
  double result = std::nan("");
  if (sim::acad::detail::parseExpression(text, parsed, message) != Acad::eOk) return result;
  // The status is not returned; a failed evaluation is recognised by the message and by the NaN
  // that result started with.
  sim::acad::detail::evaluateParsed(parsed, values, result, message);
  return result;
}

TEST(AssocExpression, TheHostsOperatorsFunctionsAndConstants) {
  const double pi = std::numbers::pi;
  struct Case {
    // Angles are in degrees, for arguments and for results of the inverse functions. Powers group
    // from the right, 2^(3^2) = 512, and bind tighter than the sign, so -2^2 is -4. round() takes
    // halves away from zero, trunc() cuts toward it, log() is base 10 and ln() natural.
    const wchar_t* text;
    double value;
  } cases[] = {
      {L"1 + 2*3", 7},        {L"(1 + 2)*3", 9},     {L"2^3^2", 512},        {L"-2^2", -4},
      {L"2*-3", -6},          {L"10/4", 2.5},        {L"7 - 2 - 1", 4},      {L" .5 + 1e3 - 2.", 998.5},
      {L"sin(30)", 0.5},      {L"cos(90)", 0},       {L"cos(60)", 0.5},      {L"sin(-270)", 1},
      {L"tan(45)", 1},        {L"tan(135)", -1},     {L"asin(1)", 90},       {L"acos(0)", 90},
      {L"atan(1)", 45},       {L"SIN(90)", 1},       {L"Cos(180)", -1},      {L"sinh(0)", 0},
      {L"cosh(0)", 1},        {L"tanh(0)", 0},       {L"sqrt(16)", 4},       {L"abs(-3)", 3},
      {L"sign(-2)", -1},      {L"sign(0)", 0},       {L"round(2.5)", 3},     {L"round(-2.5)", -3},
      {L"trunc(-2.7)", -2},   {L"floor(-2.5)", -3},  {L"ceil(2.1)", 3},      {L"min(3, -1)", -1},
      {L"max(3, -1)", 3},     {L"pow(2, 10)", 1024}, {L"exp(0)", 1},         {L"exp10(3)", 1000},
      {L"ln(e)", 1},          {L"log(1000)", 3},     {L"d2r(180)", pi},      {L"r2d(pi)", 180},
      {L"2*pi", 2 * pi},      {L"e", std::numbers::e},
  };
  for (const Case& c : cases) {
    std::wstring message;
    // The macro allows four units in the last place, which around 0 is practically nothing:
    // cos(90) computed as the cosine of pi/2 gives about 6e-17 and would fail.
    EXPECT_DOUBLE_EQ(evaluate(c.text, message), c.value) << sim::win32::toUtf8(c.text) << ": "
                                                           << sim::win32::toUtf8(message);
  }
  std::wstring message;
  double r = evaluate(L"random()", message);
  EXPECT_TRUE(r >= 0 && r < 1) << r;
  // a comes first in the text and gets 2, b gets 5: 2*5 + 2 = 12.
  EXPECT_DOUBLE_EQ(evaluate(L"a*b + a", message, {2, 5}), 12);
}

TEST(AssocExpression, WhatTheHostDoesNotHaveIsRefused) {
  struct Case {
    // A comma is accepted directly between the arguments of a call. In "max(1, (2, 3))" the inner
    // parentheses are plain grouping, so the comma at position 10 is an error although it stands
    // inside a call.
    const wchar_t* text;
    const wchar_t* message;
  } cases[] = {
      // muparser's own functions, constants and operators
      {L"rint(2.5)", L"Unknown function \"rint\" in expression."},
      {L"sum(1, 2)", L"Unknown function \"sum\" in expression."},
      {L"asinh(1)", L"Unknown function \"asinh\" in expression."},
      {L"_pi", L"Syntax error in expression at position 1."},
      {L"1 < 2", L"Syntax error in expression at position 3."},
      {L"1 ? 2 : 3", L"Syntax error in expression at position 3."},
      {L"1 && 2", L"Syntax error in expression at position 3."},
      {L"1, 2", L"Syntax error in expression at position 2."},
      {L"(1, 2)", L"Syntax error in expression at position 3."},
      {L"max(1, (2, 3))", L"Syntax error in expression at position 10."},
      {L"sin(1, 2)", L"Function \"sin\" takes 1 argument."},
      {L"random(1)", L"Function \"random\" takes no arguments."},
      {L"sin 30", L"Missing operator at position 5."},
      {L"2)", L"Unexpected parenthesis at position 2."},
      {L"2 +", L"Missing operand at position 4."},
      {L"max(1, 2", L"Missing ')' at position 9."},
      {L"   ", L"The expression is empty."},
      {L"1/(1/0)", L"Division by zero."},
      {L"ln(0)", L"The expression has no finite value."},
      {L"asin(2)", L"The expression has no finite value."},
      {L"tan(90)", L"The expression has no finite value."},
  };
  for (const Case& c : cases) {
    std::wstring message;
    // In "1/(1/0)" the inner division must fail by itself: carried on as infinity it would give a
    // finite 0. Likewise tan(90) must be refused and not returned as a huge number.
    EXPECT_TRUE(std::isnan(evaluate(c.text, message))) << sim::win32::toUtf8(c.text);
    EXPECT_EQ(message, c.message) << sim::win32::toUtf8(c.text);
  }
}

TEST(AssocExpression, NamesAreFoundAndRenamedAsWholeNames) {
  using sim::acad::detail::referencedNames;
  using sim::acad::detail::renameInExpression;
  // d1 is used twice but listed once, and neither the function sin nor the constant pi counts as a
  // name.
  EXPECT_EQ(referencedNames(L"d1 + d10*sin(d1) + pi + L\u00e4nge"),
            (std::vector<std::wstring>{L"d1", L"d10", L"L\u00e4nge"}));
  EXPECT_EQ(referencedNames(L"1e5 + 2E-3*x"), std::vector<std::wstring>{L"x"}) << "exponents are no names";
  // The text is edited in place: the uneven spacing survives, and d10 is not mistaken for d1.
  EXPECT_EQ(renameInExpression(L"d1+d10 * d1 -sin( d1)", L"d1", L"w"), L"w+d10 * w -sin( w)");
}

// Each name gets one value, in order of first use; names differ by case.
TEST(AssocExpression, EachNameTakesOneValueInOrderOfFirstUse) {
  sim::acad::detail::ParsedExpression parsed;
  std::wstring message;
  ASSERT_EQ(sim::acad::detail::parseExpression(L"b + a*B - b/SIN(a)", parsed, message), Acad::eOk);
  EXPECT_EQ(parsed.names, (std::vector<std::wstring>{L"b", L"a", L"B"}));
  // With b = 2, a = 90 and B = 5 this is 2 + 450 - 2/1 = 450. Sorting the names or merging b with
  // B would pair the values wrongly.
  EXPECT_DOUBLE_EQ(evaluate(L"b + a*B - b/SIN(a)", message, {2, 90, 5}), 450);
  // Many names, each used twice: q_i is i and Q_i is 2i.
  std::wstring text;
  std::vector<double> values;
  for (int i = 0; i < 600; ++i) {
    text += L"+q" + std::to_wstring(i) + L"-Q" + std::to_wstring(i);
    // Inserted in the order the names appear, q_i then Q_i, so index 2i belongs to q_i and 2i + 1
    // to Q_i.
    values.insert(values.end(), {double(i), 2.0 * i});
  }
  // Doubling the text uses every name a second time without adding a new one.
  text += text;
  ASSERT_EQ(sim::acad::detail::parseExpression(text, parsed, message), Acad::eOk);
  // parsed still held b, a and B from the first parse, so exactly 1200 also shows that a parse
  // starts with an empty list.
  ASSERT_EQ(parsed.names.size(), 1200u);
  EXPECT_EQ(parsed.names[1], L"Q0");
  EXPECT_EQ(parsed.names[1199], L"Q599");
  // Each pair gives i - 2i = -i. The sum over 0 to 599 is -179700, and the doubled text makes it
  // -359400.
  EXPECT_DOUBLE_EQ(evaluate(text, message, values), -2 * (599 * 600 / 2)) << sim::win32::toUtf8(message);
}

// ---- evaluated values -------------------------------------------------------------------------

TEST(AssocEvalVariant, ValuesAreTypedAndCopiedDeep) {
  // Zeroed at the start, so the third coordinate and the link to a next buffer are defined when
  // the point is copied.
  resbuf point{};
  point.restype = 10;
  point.resval.rpoint[0] = 1;
  point.resval.rpoint[1] = 2;
  AcDbEvalVariant other;
  ASSERT_EQ(other.copyFrom(&point), Acad::eOk);
  std::vector<AcDbEvalVariant> values = {AcDbEvalVariant(12.5), AcDbEvalVariant(short(-3)),
                                         AcDbEvalVariant(Adesk::Int32(70000)), AcDbEvalVariant(L"text \u00e9"),
                                         AcDbEvalVariant(), other};
  // Runs parallel to values: real, 16-bit integer, 32-bit integer, text, empty and point.
  const short types[] = {40, 70, 90, 1, RTNONE, 10};
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i].restype, types[i]);
    EXPECT_EQ(values[i].rbnext, nullptr);
    AcDbEvalVariant copy(values[i]), assigned;
    assigned = values[i];
    EXPECT_EQ(copy, values[i]);
    EXPECT_EQ(assigned, values[i]);
    // Each value equals itself and none of the others, the empty one included.
    for (size_t j = 0; j < values.size(); ++j) EXPECT_EQ(values[j] == values[i], i == j);
  }

  auto* text = new AcDbEvalVariant(L"owned");
  AcDbEvalVariant copy(*text);
  // The copy has its own text buffer. With a shared one, the delete below would leave it pointing
  // at freed memory and both destructors would release it.
  EXPECT_NE(copy.resval.rstring, text->resval.rstring);
  delete text;
  AcString s;
  EXPECT_EQ(copy.getValue(s), Acad::eOk);
  EXPECT_EQ(s.str(), L"owned");
  const AcDbEvalVariant& same = copy;
  // Through the reference this is a self-assignment: releasing the old text before copying would
  // destroy the source.
  copy = same;
  // The source is the very buffer being replaced, so its text has to be read before that buffer is
  // released.
  copy = static_cast<const ACHAR*>(copy.resval.rstring);  // from its own text
  EXPECT_EQ(copy, AcDbEvalVariant(L"owned"));

  double d = 0;
  short h = 0;
  Adesk::Int32 l = 0;
  // getValue() does not convert: text is not read as a number, a real not as text or a short, and
  // even the lossless step from 16 to 32 bits is refused.
  EXPECT_EQ(copy.getValue(d), Acad::eInvalidInput);
  EXPECT_EQ(AcDbEvalVariant(1.5).getValue(s), Acad::eInvalidInput);
  EXPECT_EQ(AcDbEvalVariant(1.5).getValue(h), Acad::eInvalidInput);
  EXPECT_EQ(AcDbEvalVariant(short(2)).getValue(l), Acad::eInvalidInput);
  EXPECT_EQ(AcDbEvalVariant(Adesk::Int32(9)).getValue(l), Acad::eOk);
  EXPECT_EQ(l, 9);
  copy.clear();
  EXPECT_EQ(copy.restype, RTNONE);
}

}  // namespace
