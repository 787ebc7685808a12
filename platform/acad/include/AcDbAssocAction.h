#pragma once
#include "acexport.h"
#include "dbmain.h"

// Something an association network evaluates: variables, constraint groups,
// networks themselves. Owned by the network that holds it.
class ACDBCORE2D_PORT AcDbAssocAction : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAssocAction);
  AcDbObjectId owningNetwork() const { return ownerId(); }
};

// The geometric and dimensional constraints of one plane; a network holds it
// beside its variables.
class ACDBCORE2D_PORT AcDbAssoc2dConstraintGroup : public AcDbAssocAction {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAssoc2dConstraintGroup);
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};
