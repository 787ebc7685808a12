#pragma once
// The transaction manager of a document. The host keeps one per open document
// and offers the current document's under AC_TRANSACTION_MANAGER_OBJ in the
// system registry, so that actrTransactionManager always names the current
// one (and is null while no document is open).
#include "acadstrc.h"
#include "acexport.h"
#include "rxobject.h"

class ACCORE_PORT AcTransactionManager : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcTransactionManager);
  // Asks for the graphics of changed entities to be brought up to date at the
  // next flush (a console draws nothing, so only the request is kept).
  virtual Acad::ErrorStatus queueForGraphicsFlush() = 0;
  // Brings the graphics up to date now: what was queued, and what the
  // document's changes left pending.
  virtual Acad::ErrorStatus flushGraphics() = 0;
};

#define AC_TRANSACTION_MANAGER_OBJ ACRX_T("AcTransactionManager")
#define actrTransactionManager \
  (AcTransactionManager::cast(acrxSysRegistry()->at(AC_TRANSACTION_MANAGER_OBJ)))
