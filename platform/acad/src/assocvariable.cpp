// Association variables: named parameters whose expressions may use the
// other variables of their network. A change reaches the variables that
// depend on it through the network's index of who uses which name: in
// dependency order, each once, and only those.
#include "AcDbAssocVariable.h"

#include <unordered_map>

#include "AcDbAssocNetwork.h"
#include "acutads.h"
#include "assocexpression.h"
#include "sim/dbimpl.h"
#include "sim/resbuf.h"

// Keeps a parameter's expression and last value, and brings the parameters that use it up to date.
// setExpression parses and evaluates the new text, walks the network's index for dependents, works
// out their values in a Pending map and stores them after all have succeeded. setName rewrites the
// users' texts instead, since a new name changes no value. Validation and evaluation go through
// the same helpers but store no result in the variable. Outside a network no name can be resolved,
// so only expressions without names evaluate.
ACRX_DXF_DEFINE_MEMBERS(AcDbAssocVariable, AcDbAssocAction, L"ACDBASSOCVARIABLE")

using namespace sim::acad::detail;

namespace {

std::wstring quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// Gives null when from is in no database. Callers here only read through the result; changes to
// other variables go through changeObject.
AcDbObject* peek(const AcDbObject* from, AcDbObjectId id) {
  AcDbDatabase* db = from->database();
  return db ? AcDbSystemInternals::impl(db).peek(id) : nullptr;
}

// The network a variable belongs to: its owner, when that network holds it.
const AcDbAssocNetwork* networkOf(const AcDbAssocVariable* var) {
  auto* net = AcDbAssocNetwork::cast(peek(var, var->ownerId()));
  // Being owned is not enough: the network's index must also hold the variable. A variable that is
  // listed but owned elsewhere counts as having no network.
  if (!net || var->ownerId().isErased() || !AcDbSystemInternals::variableIndex(net).has(var->objectId()))
    return nullptr;
  return net;
}

// The network's variable of that name, or nullptr.
const AcDbAssocVariable* variableNamed(const AcDbAssocNetwork* net, const std::wstring& name) {
  AcDbObjectId id = AcDbSystemInternals::variableIndex(net).byName(name);
  auto* var = AcDbAssocVariable::cast(peek(net, id));
  // The index may lag behind an erase or a rename, so the variable found has to be live and bear
  // exactly this name.
  return var && !id.isErased() && var->name().str() == name ? var : nullptr;
}

// Integers widen to double, and 64-bit ones beyond 2^53 may be rounded. For other kinds, such as
// strings, it returns false and leaves out as it was.
bool numberOf(const AcDbEvalVariant& v, double& out) {
  switch (acutRbValueKind(v.restype)) {
    case AcRbValueKind::kReal: out = v.resval.rreal; return true;
    case AcRbValueKind::kShort: out = v.resval.rint; return true;
    case AcRbValueKind::kLong: out = v.resval.rlong; return true;
    case AcRbValueKind::kInt64: out = static_cast<double>(v.resval.mnInt64); return true;
    default: return false;
  }
}

// New values not stored yet, while a change is worked out.
using Pending = std::unordered_map<AcDbObjectId, double>;

// Fills values in the order of parsed.names, which is how evaluateParsed receives them. A value in
// pending wins over the stored one: while a parameter goes from 2 to 5, its users already compute
// with 5 although it still stores 2.
Acad::ErrorStatus valuesOf(const ParsedExpression& parsed, const AcDbAssocNetwork* net, const Pending* pending,
                           std::vector<double>& values, std::wstring& message) {
  values.clear();
  for (const std::wstring& name : parsed.names) {
    const AcDbAssocVariable* var = net ? variableNamed(net, name) : nullptr;
    // Without a network every name ends here as unknown.
    if (!var) {
      message = L"Unknown parameter name " + quoted(name) + L" in expression.";
      return Acad::eInvalidInput;
    }
    double v = 0;
    if (pending) {
      auto it = pending->find(var->objectId());
      if (it != pending->end()) {
        values.push_back(it->second);
        continue;
      }
    }
    if (!numberOf(var->value(), v)) {
      message = L"Parameter " + quoted(name) + L" has no numeric value.";
      return Acad::eInvalidInput;
    }
    values.push_back(v);
  }
  return Acad::eOk;
}

// The variables that depend on root, directly or through others, each once:
// in dependency order (each after every variable it uses among them), and
// for each the one it was reached from. Linear in what it reaches.
struct Dependents {
  std::vector<const AcDbAssocVariable*> order;
  // Doubles as the set of variables already reached. The root maps to nullptr, which ends a walk
  // back along the chain.
  std::unordered_map<AcDbObjectId, const AcDbAssocVariable*> from;
};

// A depth-first walk with its own stack, so a long chain cannot exhaust the call stack. Take b
// using a, and c using a and b: from a it reaches b, then c through b; c finishes first, then b,
// then a. Reversed without the root, the order is b, c.
Dependents dependentsOf(const AcDbAssocNetwork* net, const AcDbAssocVariable* root) {
  Dependents out;
  const AcDbAssocVariableIndex& index = AcDbSystemInternals::variableIndex(net);
  struct Frame {
    const AcDbAssocVariable* var;
    // Points into the index, so the index must not be altered during the walk.
    const std::vector<AcDbObjectId>* users;
    size_t next;
  };
  std::vector<Frame> stack;
  std::vector<const AcDbAssocVariable*> finished;
  out.from.emplace(root->objectId(), nullptr);
  stack.push_back({root, &index.users(root->name().str()), 0});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.users->size()) {
      finished.push_back(top.var);
      stack.pop_back();
      continue;
    }
    const AcDbObjectId id = (*top.users)[top.next++];
    // Skipping what was reached before gives each variable one place in the order, and also ends
    // the walk if the stored expressions form a cycle.
    if (out.from.count(id)) continue;
    auto* var = AcDbAssocVariable::cast(peek(net, id));
    if (!var || id.isErased() || !index.has(id)) continue;
    // Has to come before push_back, which may move the stack and leave top dangling.
    out.from.emplace(id, top.var);
    stack.push_back({var, &index.users(var->name().str()), 0});
  }
  // Reverse finishing order is a topological order; the root finishes last.
  out.order.assign(finished.rbegin() + 1, finished.rend());
  return out;
}

// Checks an expression for a variable to be called name: syntax, names, no
// use of itself, and (given its dependents) no cycle; computes its value.
Acad::ErrorStatus checkExpression(const AcDbAssocVariable* self, const std::wstring& name, const std::wstring& text,
                                  const Dependents* dependents, ParsedExpression& parsed, double& value,
                                  std::wstring& message) {
  if (Acad::ErrorStatus es = parseExpression(text, parsed, message); es != Acad::eOk) return es;
  for (const std::wstring& used : parsed.names) {
    // Both the proposed and the current name are refused. When validating "h" for a variable now
    // called "w", an expression using either one refers to itself.
    if (used == name || used == self->name().str()) {
      message = L"The expression of parameter " + quoted(name) + L" refers to the parameter itself.";
      return Acad::eSelfReference;
    }
  }
  const AcDbAssocNetwork* net = networkOf(self);
  if (dependents && net) {
    for (const std::wstring& used : parsed.names) {
      const AcDbAssocVariable* var = variableNamed(net, used);
      if (!var || !dependents->from.count(var->objectId())) continue;
      // used depends on self: name -> used -> ... -> name.
      std::wstring path = name + L" -> " + used;
      // Follows from back to self. With b using a and c using b, giving a the expression "c"
      // starts the path as "a -> c", adds b, stops at a, and reports "a -> b" reversed: "a -> c ->
      // b -> a".
      for (const AcDbAssocVariable* v = dependents->from.at(var->objectId()); v && v != self;
           v = dependents->from.at(v->objectId()))
        path += L" -> " + v->name().str();
      message = L"Cyclic dependency: " + path + L" -> " + name + L".";
      return Acad::eSelfReference;
    }
  }
  std::vector<double> values;
  if (Acad::ErrorStatus es = valuesOf(parsed, net, nullptr, values, message); es != Acad::eOk) return es;
  return evaluateParsed(parsed, values, value, message);
}

}  // namespace

AcDbAssocVariable::AcDbAssocVariable() = default;

// Outside a network the name is simply stored, with no search for duplicates. If
// updateReferencingExpressions is false, users keep the old name in their text, and it no longer
// leads to this variable.
Acad::ErrorStatus AcDbAssocVariable::setName(const AcString& newName, bool updateReferencingExpressions) {
  if (!isWriteEnabled()) return Acad::eWasNotOpenedForWrite;
  std::wstring message;
  if (Acad::ErrorStatus es = checkParameterName(newName.str(), message); es != Acad::eOk) return es;
  if (newName == mName) return Acad::eOk;
  const AcDbAssocNetwork* net = networkOf(this);
  if (!net) {
    assertWriteEnabled();
    mName = newName;
    return Acad::eOk;
  }
  if (const AcDbAssocVariable* holder = variableNamed(net, newName.str()); holder && holder != this)
    return Acad::eDuplicateRecordName;
  AcDbAssocVariableIndex& index = AcDbSystemInternals::variableIndex(net);
  std::vector<AcDbObjectId> users;
  if (updateReferencingExpressions && !mName.isEmpty()) {
    // The users are copied out first because the index is changed below while they are being
    // rewritten. Checking each for write access here lets a refusal come before anything is
    // renamed.
    for (const AcDbObjectId& id : index.users(mName.str())) {
      if (id == objectId() || id.isErased() || !AcDbAssocVariable::cast(peek(this, id))) continue;
      if (!canWrite(id)) return Acad::eWasOpenedForRead;
      users.push_back(id);
    }
  }
  const std::wstring oldName = mName.str();
  assertWriteEnabled();
  mName = newName;
  // The index learns the new name before the users' expressions that mention it are entered.
  index.setName(objectId(), newName.str());
  for (const AcDbObjectId& id : users) {
    changeObject<AcDbAssocVariable>(id, [&](AcDbAssocVariable* var) {
      var->assertWriteEnabled();
      var->mExpression = AcString(renameInExpression(var->mExpression.str(), oldName, newName.str()));
      index.setExpression(id, var->mExpression.str());
    });
  }
  return Acad::eOk;
}

// Either flag causes the walk over dependents, but only updateDependentVariables has their values
// recomputed. A refusal sets errorMessage and leaves the stored expression and values as they
// were.
Acad::ErrorStatus AcDbAssocVariable::setExpression(const AcString& newExpression, const AcString& evaluatorId,
                                                   bool checkForCyclicalDependencies, bool updateDependentVariables,
                                                   AcString& errorMessage, bool /*silentMode: nothing is shown here*/) {
  errorMessage = AcString();
  if (!isWriteEnabled()) return Acad::eWasNotOpenedForWrite;
  const AcDbAssocNetwork* net = networkOf(this);
  Dependents dependents;
  if (net && (checkForCyclicalDependencies || updateDependentVariables)) dependents = dependentsOf(net, this);

  std::wstring message;
  ParsedExpression parsed;
  double value = 0;
  Acad::ErrorStatus es = checkExpression(this, mName.str(), newExpression.str(),
                                         checkForCyclicalDependencies ? &dependents : nullptr, parsed, value, message);
  if (es != Acad::eOk) {
    errorMessage = AcString(message);
    return es;
  }

  // Every dependent's new value is worked out, and each checked writable,
  // before anything changes: a refusal leaves the network as it was.
  Pending pending;
  if (net && updateDependentVariables) {
    AcDbAssocVariableIndex& index = AcDbSystemInternals::variableIndex(net);
    // The new value of this variable goes in first, so that its direct users compute with it and
    // not with mValue.
    pending.emplace(objectId(), value);
    std::vector<double> values;
    // Dependency order means that changed inputs are already in pending. With b = a*3 and c = a+b,
    // setting a to 4 gives b = 12 and then c = 16.
    for (const AcDbAssocVariable* var : dependents.order) {
      const AcDbObjectId id = var->objectId();
      const ParsedExpression* p = index.parsed(id);
      ParsedExpression fresh;
      double v = 0;
      es = p ? Acad::eOk : parseExpression(var->expression().str(), fresh, message);
      if (es == Acad::eOk && !p) {
        // The parse is moved into the index, so p is fetched from there; fresh no longer holds it.
        index.keepParsed(id, std::move(fresh));
        p = index.parsed(id);
      }
      if (es == Acad::eOk) es = valuesOf(*p, net, &pending, values, message);
      if (es == Acad::eOk) es = evaluateParsed(*p, values, v, message);
      if (es != Acad::eOk) {
        errorMessage = AcString(L"Parameter " + quoted(var->name().str()) + L" cannot be evaluated: " + message);
        return es;
      }
      if (!canWrite(id)) {
        errorMessage = AcString(L"Parameter " + quoted(var->name().str()) + L" is open and cannot be updated.");
        return Acad::eWasOpenedForRead;
      }
      pending[id] = v;
    }
  }

  // The refusals all lie above this point; from here on the results are stored.
  assertWriteEnabled();
  mExpression = newExpression;
  mEvaluatorId = evaluatorId;
  mValue = AcDbEvalVariant(value);
  if (net) {
    AcDbAssocVariableIndex& index = AcDbSystemInternals::variableIndex(net);
    index.setExpression(objectId(), mExpression.str());
    // Keeps the parse made by checkExpression, so later evaluations need not parse the same text.
    index.keepParsed(objectId(), std::move(parsed));
  }
  for (const AcDbAssocVariable* var : dependents.order) {
    auto it = pending.find(var->objectId());
    if (it == pending.end()) break;  // dependents were not asked for
    const double v = it->second;
    changeObject<AcDbAssocVariable>(var->objectId(), [&](AcDbAssocVariable* dependent) {
      dependent->assertWriteEnabled();
      // Only the value changes; a dependent keeps its expression and evaluator id.
      dependent->mValue = AcDbEvalVariant(v);
    });
  }
  return Acad::eOk;
}

// Stores the value alone. The expression is kept, even if it gives another result, and dependents
// are not recomputed.
Acad::ErrorStatus AcDbAssocVariable::setValue(const AcDbEvalVariant& newValue) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mValue = newValue;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAssocVariable::setDescription(const AcString& newDescription) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mDescription = newDescription;
  return Acad::eOk;
}

// Tests a name and an expression together without storing them. The checks stop at the first
// failure, so errorMessage describes that one. Within a network the cycle check is always made,
// and the variable's own current name is no duplicate.
Acad::ErrorStatus AcDbAssocVariable::validateNameAndExpression(const AcString& nameToValidate,
                                                               const AcString& expressionToValidate,
                                                               AcString& errorMessage) const {
  errorMessage = AcString();
  if (Acad::ErrorStatus es = assertReadEnabled(); es != Acad::eOk) return es;
  std::wstring message;
  Acad::ErrorStatus es = checkParameterName(nameToValidate.str(), message);
  const AcDbAssocNetwork* net = networkOf(this);
  if (es == Acad::eOk && net) {
    if (const AcDbAssocVariable* holder = variableNamed(net, nameToValidate.str()); holder && holder != this) {
      message = L"A parameter named " + quoted(nameToValidate.str()) + L" already exists.";
      es = Acad::eDuplicateRecordName;
    }
  }
  if (es == Acad::eOk) {
    Dependents dependents;
    if (net) dependents = dependentsOf(net, this);
    ParsedExpression parsed;
    double value = 0;
    es = checkExpression(this, nameToValidate.str(), expressionToValidate.str(), &dependents, parsed, value, message);
  }
  if (es != Acad::eOk) errorMessage = AcString(message);
  return es;
}

// Uses the stored values of the other variables without recomputing them, and hands the result to
// the caller without touching mValue. On failure evaluatedExpressionValue is left unchanged.
Acad::ErrorStatus AcDbAssocVariable::evaluateExpression(AcDbEvalVariant& evaluatedExpressionValue,
                                                        AcString& errorMessage) const {
  errorMessage = AcString();
  if (Acad::ErrorStatus es = assertReadEnabled(); es != Acad::eOk) return es;
  const AcDbAssocNetwork* net = networkOf(this);
  ParsedExpression fresh;
  const ParsedExpression* parsed = net ? AcDbSystemInternals::variableIndex(net).parsed(objectId()) : nullptr;
  std::wstring message;
  Acad::ErrorStatus es = Acad::eOk;
  if (!parsed) {
    es = parseExpression(mExpression.str(), fresh, message);
    // Set even if parsing failed; es keeps the steps below from using it then.
    parsed = &fresh;
  }
  std::vector<double> values;
  double value = 0;
  if (es == Acad::eOk) es = valuesOf(*parsed, net, nullptr, values, message);
  if (es == Acad::eOk) es = evaluateParsed(*parsed, values, value, message);
  if (es != Acad::eOk) {
    errorMessage = AcString(message);
    return es;
  }
  evaluatedExpressionValue = AcDbEvalVariant(value);
  return Acad::eOk;
}
