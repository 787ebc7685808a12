#pragma once
#include "AcDbAssocAction.h"
#include "AcString.h"
#include "acexport.h"

class AcDbAssocVariableIndex;

// The actions of one space (kept in the extension dictionary of its block
// table record under "ACAD_ASSOCNETWORK"), in the order they were added.
class ACDBCORE2D_PORT AcDbAssocNetwork : public AcDbAssocAction {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAssocNetwork);
  AcDbAssocNetwork();
  ~AcDbAssocNetwork() override;

  const AcDbObjectIdArray& getActions() const { return mActions; }
  // Adds an action already in the database; with alsoSetAsDatabaseOwner the
  // network becomes its owner. eAlreadyInGroup-like refusals: the action is
  // already in a network (eInvalidInput), the network is not open for write.
  Acad::ErrorStatus addAction(const AcDbObjectId& actionId, bool alsoSetAsDatabaseOwner);
  Acad::ErrorStatus removeAction(const AcDbObjectId& actionId, bool alsoEraseIt);

  // The network of an object (a block table record): found in its extension
  // dictionary under dictionaryKey (empty: "ACAD_ASSOCNETWORK"); when missing
  // and createIfDoesNotExist, made there and, with addToTopLevelNetwork,
  // added to the database's top-level network. A null id when there is none.
  static AcDbObjectId getInstanceFromObject(const AcDbObjectId& owningObjectId, bool createIfDoesNotExist,
                                            bool addToTopLevelNetwork = true,
                                            const AcString& dictionaryKey = AcString());
  // The database's top-level network (in the named objects dictionary).
  static AcDbObjectId getInstanceFromDatabase(AcDbDatabase* db, bool createIfDoesNotExist,
                                              const AcString& dictionaryKey = AcString());

  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  friend class AcDbSystemInternals;
  // The names of the network's variables and who uses them, made from the
  // actions on first use (after a file is read too).
  AcDbAssocVariableIndex& variableIndex() const;

  AcDbObjectIdArray mActions;
  mutable std::unique_ptr<AcDbAssocVariableIndex> mIndex;
};
