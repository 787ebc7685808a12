// Association networks: the actions of a space in the order they were added,
// found through the extension dictionary of the space's block table record,
// and the database's top-level network in the named objects dictionary.
#include "AcDbAssocNetwork.h"

#include "AcDbAssocVariable.h"
#include "assocexpression.h"
#include "dbdict.h"
#include "readaccess.h"
#include "sim/dbimpl.h"

// Lists the actions of a network in mActions and finds or makes networks by key in dictionaries.
// The index of variables by name is built on first use; after that addAction and removeAction
// update it together with the list. Both make their checks first, then change the action's owner
// where asked, and change the list last, so a refusal leaves the list as it was. A space's network
// is reached through its extension dictionary, and a newly made one can also be listed in the
// top-level network by addAction without a change of owner.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbAssocAction, AcDbObject)
ACRX_DXF_DEFINE_MEMBERS(AcDbAssocNetwork, AcDbAssocAction, L"ACDBASSOCNETWORK")
ACRX_DXF_DEFINE_MEMBERS(AcDbAssoc2dConstraintGroup, AcDbAssocAction, L"ACDBASSOC2DCONSTRAINTGROUP")

namespace {
const ACHAR* const kNetworkKey = L"ACAD_ASSOCNETWORK";

// The pointer may lead into the key's own text, so the AcString has to outlive its use.
const ACHAR* keyOr(const AcString& key) { return key.isEmpty() ? kNetworkKey : key.kwszPtr(); }

// The network stored under key in a dictionary, or a null id.
AcDbObjectId networkIn(AcDbObjectId dictId, const ACHAR* key) {
  ReadAccess dict(dictId);
  auto* d = AcDbDictionary::cast(dict.get());
  AcDbObjectId id;
  if (!d || d->getAt(key, id) != Acad::eOk) return AcDbObjectId();
  // The class is asked of the id, and an entry of another kind under this key counts as no
  // network.
  const AcRxClass* cls = id.objectClass();
  return cls && cls->isDerivedFrom(AcDbAssocNetwork::desc()) ? id : AcDbObjectId();
}

// A new network stored under key in a dictionary.
AcDbObjectId addNetworkTo(AcDbObjectId dictId, const ACHAR* key) {
  AcDbObjectId id;
  // The status is not passed on: when the dictionary cannot be opened for write the change never
  // runs, and id is still null for the caller to test.
  sim::acad::detail::changeObject<AcDbDictionary>(dictId, [&](AcDbDictionary* dict) {
    auto* network = new AcDbAssocNetwork;
    // Once setAt succeeds the database holds the network, so it is closed; until then it belongs
    // to this function, which deletes it.
    if (dict->setAt(key, network, id) == Acad::eOk) network->close();
    else delete network;
  });
  return id;
}
}  // namespace

// ---- the network ---------------------------------------------------------------------

AcDbAssocNetwork::AcDbAssocNetwork() = default;
// Defined here, where assocexpression.h makes AcDbAssocVariableIndex a complete type, as
// destroying mIndex requires.
AcDbAssocNetwork::~AcDbAssocNetwork() = default;

// Builds the index from mActions on the first call and returns the same one until
// resetVariableIndex drops it. Actions that are not variables, and erased variables, are left out.
AcDbAssocVariableIndex& AcDbAssocNetwork::variableIndex() const {
  if (mIndex) return *mIndex;
  mIndex = std::make_unique<AcDbAssocVariableIndex>();
  AcDbDatabase* db = database();
  for (const AcDbObjectId& id : mActions) {
    auto* var = db ? AcDbAssocVariable::cast(AcDbSystemInternals::impl(db).peek(id)) : nullptr;
    if (var && !id.isErased()) mIndex->add(id, var->name().str(), var->expression().str());
  }
  return *mIndex;
}

Acad::ErrorStatus AcDbAssocNetwork::addAction(const AcDbObjectId& actionId, bool alsoSetAsDatabaseOwner) {
  if (!isWriteEnabled()) return Acad::eWasNotOpenedForWrite;
  if (actionId.isNull()) return Acad::eNullObjectId;
  AcDbDatabase* db = database();
  // The network must itself be in a database, the action in the same one, and a network cannot
  // list itself.
  if (!db || actionId.database() != db || actionId == objectId()) return Acad::eInvalidInput;
  if (actionId.isErased()) return Acad::eWasErased;
  auto* action = AcDbAssocAction::cast(AcDbSystemInternals::impl(db).peek(actionId));
  if (!action) return Acad::eNotThatKindOfClass;
  // An action belongs to one network: the one that owns it, or this one
  // when it was added without becoming its owner.
  if (AcDbAssocNetwork::cast(AcDbSystemInternals::impl(db).peek(action->ownerId())) && !action->ownerId().isErased())
    return Acad::eInvalidInput;
  if (!alsoSetAsDatabaseOwner && mActions.contains(actionId)) return Acad::eInvalidInput;
  auto* var = AcDbAssocVariable::cast(action);
  // Names are unique among a network's variables, but unnamed ones may be many. Asking here also
  // builds the index before the action is in the list, so the update below adds it just once.
  if (var && !var->name().isEmpty()) {
    AcDbObjectId holder = variableIndex().byName(var->name().str());
    auto* other = AcDbAssocVariable::cast(AcDbSystemInternals::impl(db).peek(holder));
    // The index is only a hint: its holder may be erased or renamed since, so the name is compared
    // on the object itself before the action is refused.
    if (other && !holder.isErased() && other->name() == var->name()) return Acad::eInvalidInput;
  }
  if (alsoSetAsDatabaseOwner) {
    // Tested before the change, so that an action someone has open for reading is refused with
    // nothing altered.
    if (!sim::acad::detail::canWrite(actionId)) return Acad::eWasOpenedForRead;
    const AcDbObjectId self = objectId();
    Acad::ErrorStatus es =
        sim::acad::detail::changeObject<AcDbObject>(actionId, [&](AcDbObject* obj) {
          obj->assertWriteEnabled();
          obj->setOwnerId(self);
        });
    if (es != Acad::eOk) return es;
  }
  // Comes after the last refusal and before the list changes: a member may be altered only once
  // the object has been told of it.
  assertWriteEnabled();
  mActions.append(actionId);
  // Without an index there is nothing to update, as the next variableIndex call reads this action
  // from mActions.
  if (mIndex && var) {
    mIndex->add(actionId, var->name().str(), var->expression().str());
    mIndex->setName(actionId, var->name().str());  // over a stale holder of the name
  }
  return Acad::eOk;
}

// Takes an action off the list. Its object is opened only if this network owns it or it is to be
// erased; an action merely listed here is left untouched.
Acad::ErrorStatus AcDbAssocNetwork::removeAction(const AcDbObjectId& actionId, bool alsoEraseIt) {
  if (!isWriteEnabled()) return Acad::eWasNotOpenedForWrite;
  int at = 0;
  if (!mActions.find(actionId, at)) return Acad::eNotInGroup;
  AcDbDatabase* db = database();
  AcDbObject* action = db ? AcDbSystemInternals::impl(db).peek(actionId) : nullptr;
  const bool owned = action && action->ownerId() == objectId();
  if (action && (owned || alsoEraseIt)) {
    // An action already erased needs no write access, since it is not opened again and only its
    // list entry goes.
    if (!sim::acad::detail::canWrite(actionId) && !actionId.isErased()) return Acad::eWasOpenedForRead;
    Acad::ErrorStatus es = actionId.isErased() ? Acad::eOk
                                               : sim::acad::detail::changeObject<AcDbObject>(actionId, [&](AcDbObject* obj) {
                                                   obj->assertWriteEnabled();
                                                   // With the owner cleared, an action that is not
                                                   // erased can be given to another network; addAction
                                                   // refuses one whose owner is a live network.
                                                   if (owned) obj->setOwnerId(AcDbObjectId());
                                                   if (alsoEraseIt) obj->erase();
                                                 });
    if (es != Acad::eOk) return es;
  }
  assertWriteEnabled();
  mActions.removeAt(at);
  if (mIndex) mIndex->remove(actionId);
  return Acad::eOk;
}

// ---- finding networks ----------------------------------------------------------------------

AcDbObjectId AcDbAssocNetwork::getInstanceFromDatabase(AcDbDatabase* db, bool createIfDoesNotExist,
                                                       const AcString& dictionaryKey) {
  if (!db) return AcDbObjectId();
  const ACHAR* key = keyOr(dictionaryKey);
  AcDbObjectId id = networkIn(db->namedObjectsDictionaryId(), key);
  if (id.isNull() && createIfDoesNotExist) id = addNetworkTo(db->namedObjectsDictionaryId(), key);
  return id;
}

// Looks in the object's extension dictionary first and returns what it finds. Only with
// createIfDoesNotExist does it go on to make the missing dictionary, then the network, then the
// entry in the top-level network.
AcDbObjectId AcDbAssocNetwork::getInstanceFromObject(const AcDbObjectId& owningObjectId, bool createIfDoesNotExist,
                                                     bool addToTopLevelNetwork, const AcString& dictionaryKey) {
  const ACHAR* key = keyOr(dictionaryKey);
  AcDbObjectId xdict;
  {
    // The braces end the read access before the owner is opened for write below; an object still
    // being read cannot be opened that way.
    ReadAccess owner(owningObjectId);
    if (!owner.get()) return AcDbObjectId();
    xdict = owner.get()->extensionDictionary();
  }
  AcDbObjectId id;
  if (!xdict.isNull() && !xdict.isErased()) id = networkIn(xdict, key);
  if (!id.isNull() || !createIfDoesNotExist) return id;

  AcDbDatabase* db = owningObjectId.database();
  if (xdict.isNull() || xdict.isErased()) {
    // The owner's extension dictionary, made for it (a hard owner, as the host's are).
    Acad::ErrorStatus es = sim::acad::detail::changeObject<AcDbObject>(owningObjectId, [&](AcDbObject* owner) {
      auto* dict = new AcDbDictionary;
      dict->setHardOwner(true);
      dict->setOwnerId(owningObjectId);
      // Adding the dictionary fills in xdict, which the owner is then given. If it fails, the
      // dictionary is still ours to delete and the owner stays unchanged.
      if (db->addAcDbObject(xdict, dict) != Acad::eOk) {
        delete dict;
        return;
      }
      dict->close();
      owner->assertWriteEnabled();
      AcDbSystemInternals::setExtensionDictionary(owner, xdict);
    });
    if (es != Acad::eOk || xdict.isNull()) return AcDbObjectId();
  }
  id = addNetworkTo(xdict, key);
  if (id.isNull() || !addToTopLevelNetwork) return id;
  // The top-level network lists the space's network; the dictionary stays its owner.
  AcDbObjectId top = getInstanceFromDatabase(db, true);
  if (!top.isNull()) {
    // The result is not looked at: the space's network exists by now, and its id is returned
    // whether or not it could be listed.
    sim::acad::detail::changeObject<AcDbAssocNetwork>(top, [&](AcDbAssocNetwork* network) {
      network->addAction(id, false);
    });
  }
  return id;
}

// The next variableIndex call builds the index anew from mActions. A reference obtained from an
// earlier call must not be used after this.
void AcDbSystemInternals::resetVariableIndex(const AcDbAssocNetwork* network) { network->mIndex.reset(); }
