/*
 * Finds, lists, creates and changes the parameters of a drawing space, which live as
 * AcDbAssocVariable actions in the space's associative network. Listing and lookup share
 * walkParameters, which opens one parameter at a time for read. Creating and changing open the
 * parameter for write, set its expression, evaluate it and store the result as the value. The
 * association library is initialized before a network or parameter is touched, and failures come
 * back as a status.
 */
#include "params/ADNAssocSampleUtils.h"

#include "dbobjptr.h"

namespace {

// A parameter is an action of exactly this class; constraint groups and
// classes built on variables are other things.
bool isParameter(const AcDbObjectId& actionId) { return actionId.objectClass() == AcDbAssocVariable::desc(); }

// The two flags create a missing network and add it to the top-level one, so even a plain lookup
// may change the drawing.
AcDbObjectId networkOf(AcDbObjectId ownerBtrId) {
  return AcDbAssocNetwork::getInstanceFromObject(ownerBtrId, true, true, AcString());
}

// Opens the network for read and hands each parameter, open for read, to
// visit in network order until visit returns false. Parameters that cannot
// be opened are passed over; everything is closed again.
template <class Visit>
Acad::ErrorStatus walkParameters(AcDbObjectId networkId, Visit visit) {
  AcDbObjectPointer<AcDbAssocNetwork> network(networkId, AcDb::kForRead);
  if (network.openStatus() != Acad::eOk) return network.openStatus();
  // This refers into the open network, so a visitor must not add or remove parameters during the
  // walk.
  const AcDbObjectIdArray& actions = network->getActions();
  for (int i = 0; i < actions.length(); ++i) {
    if (!isParameter(actions[i])) continue;
    AcDbObjectPointer<AcDbAssocVariable> variable(actions[i], AcDb::kForRead);
    if (variable.openStatus() != Acad::eOk) continue;
    if (!visit(variable.object())) break;
  }
  return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus getCurrentSpaceNetwork(AcDbObjectId& networkId) {
  return getCurrentSpaceNetwork(acdbHostApplicationServices()->workingDatabase(), networkId);
}

Acad::ErrorStatus getCurrentSpaceNetwork(AcDbDatabase* db, AcDbObjectId& networkId) {
  Acad::ErrorStatus es = AcDbAssocManager::initialize();
  if (es != Acad::eOk) return es;
  if (!db) return Acad::eInvalidInput;
  AcDbObjectId found = networkOf(db->currentSpaceId());
  if (found.isNull()) return Acad::eInvalidInput;
  // Written only on success; a failed call leaves the caller's id as it was.
  networkId = found;
  return Acad::eOk;
}

Acad::ErrorStatus enumerateVariables(const std::function<void(AcDbAssocVariable*)>& visitor) {
  return enumerateVariables(acdbHostApplicationServices()->workingDatabase(), visitor);
}

Acad::ErrorStatus enumerateVariables(AcDbDatabase* db, const std::function<void(AcDbAssocVariable*)>& visitor) {
  AcDbObjectId networkId;
  Acad::ErrorStatus es = getCurrentSpaceNetwork(db, networkId);
  if (es != Acad::eOk) return es;
  // The visitor returns nothing and so cannot end the walk early. The pointer it gets is open only
  // for the duration of the call and must not be kept.
  return walkParameters(networkId, [&](AcDbAssocVariable* variable) {
    visitor(variable);
    return true;
  });
}

CString evalVariantToString(const AcDbEvalVariant& value) {
  CString text;
  // The type is a DXF group code: 1 for text, 40 for a real, 70 for a 16-bit and 90 for a 32-bit
  // integer. "%g" keeps six significant digits, so 1234567.0 becomes "1.23457e+06".
  switch (value.restype) {
    case 1:
      text = value.resval.rstring;
      break;
    case 40:
      text.Format(L"%g", value.resval.rreal);
      break;
    case 70:
      text.Format(L"%d", value.resval.rint);
      break;
    case 90:
      text.Format(L"%ld", value.resval.rlong);
      break;
    default:
      text = L"unknown";
      break;
  }
  return text;
}

Acad::ErrorStatus getVariableByName(AcDbObjectId ownerBtrId, const AcString& name, bool createIfMissing,
                                    AcDbObjectId& id) {
  if (name.isEmpty()) return Acad::eInvalidInput;
  Acad::ErrorStatus es = AcDbAssocManager::initialize();
  if (es != Acad::eOk) return es;
  const AcDbObjectId networkId = networkOf(ownerBtrId);
  if (networkId.isNull()) return Acad::eInvalidInput;
  bool found = false;
  es = walkParameters(networkId, [&](AcDbAssocVariable* variable) {
    // The comparison is case-sensitive, so "D1" does not find "d1".
    if (variable->name() != name) return true;
    id = variable->objectId();
    found = true;
    return false;
  });
  // A failed walk proves nothing about the name, so it must not lead on to creating a duplicate.
  if (es != Acad::eOk || found) return es;
  if (!createIfMissing) return Acad::eNullObjectId;
  // The walk has closed the network by now; createVariable opens it for write, which would fail
  // while it was still open for read.
  return createVariable(networkId, name, L"1.0", id);
}

Acad::ErrorStatus createVariable(AcDbObjectId networkId, const AcString& name, const AcString& expression,
                                 AcDbObjectId& id) {
  Acad::ErrorStatus es = AcDbAssocManager::initialize();
  if (es != Acad::eOk) return es;
  id.setNull();
  AcDbObjectPointer<AcDbAssocNetwork> network(networkId, AcDb::kForWrite);
  if (network.openStatus() != Acad::eOk) return network.openStatus();

  AcDbAssocVariable* created = new AcDbAssocVariable;
  es = network->database()->addAcDbObject(id, created);
  if (es != Acad::eOk) {
    // The database owns the object only once it was added. Before that it has to be deleted here;
    // afterwards it may only be closed or erased.
    delete created;
    return es;
  }
  created->close();
  es = network->addAction(id, true);
  if (es != Acad::eOk) {
    // Not in the network, so nobody would ever own or list it.
    AcDbObjectPointer<AcDbAssocVariable> orphan(id, AcDb::kForWrite);
    if (orphan.openStatus() == Acad::eOk) orphan->erase();
    id.setNull();
    return es;
  }

  AcDbObjectPointer<AcDbAssocVariable> variable(id, AcDb::kForWrite);
  if (variable.openStatus() != Acad::eOk) return variable.openStatus();
  // Until it has its name the parameter is only in the way: a refused name
  // takes it out of the network again rather than leave a nameless one.
  AcString message;
  // Tried with the plain expression "1.0", so that a refusal here concerns the name and not the
  // caller's expression.
  es = variable->validateNameAndExpression(name, L"1.0", message);
  if (es == Acad::eOk) es = variable->setName(name, true);
  if (es != Acad::eOk) {
    // Closed first because removeAction, given true, erases the parameter as well, and it should
    // not be held open for write then.
    variable.close();
    network->removeAction(id, true);
    id.setNull();
    return es;
  }
  variable->setValue(AcDbEvalVariant(1.0));
  // A refused expression does not take the parameter out again: it stays in the network with its
  // name and the value 1.0, and id refers to it.
  es = variable->setExpression(expression, AcString(), true, true, message, false);
  if (es != Acad::eOk) return es;
  AcDbEvalVariant value;
  es = variable->evaluateExpression(value, message);
  if (es == Acad::eOk) variable->setValue(value);
  return es;
}

Acad::ErrorStatus setVariableExpression(AcDbObjectId id, const AcString& expression, const AcString& description,
                                        AcString& errorMessage) {
  Acad::ErrorStatus es = AcDbAssocManager::initialize();
  if (es != Acad::eOk) return es;
  AcDbObjectPointer<AcDbAssocVariable> variable(id, AcDb::kForWrite);
  if (variable.openStatus() != Acad::eOk) return variable.openStatus();
  // An empty description means no change. A new one is kept even when the expression is refused
  // afterwards.
  if (!description.isEmpty() && description != variable->description()) variable->setDescription(description);
  // An unchanged expression returns before the evaluation, so the value is not computed again.
  if (expression.isEmpty() || expression == variable->expression()) return Acad::eOk;
  // Validated before it is set, so that a refused expression leaves the old one and its value in
  // place, with the reason in errorMessage.
  es = variable->validateNameAndExpression(variable->name(), expression, errorMessage);
  if (es != Acad::eOk) return es;
  es = variable->setExpression(expression, AcString(), true, true, errorMessage, false);
  if (es != Acad::eOk) return es;
  AcDbEvalVariant value;
  es = variable->evaluateExpression(value, errorMessage);
  if (es == Acad::eOk) variable->setValue(value);
  return es;
}
