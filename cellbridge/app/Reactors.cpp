/*
 * Turns host notifications into table updates in two steps. A modified table is only queued; the
 * queue is worked off when a data link changes or a command starts or finishes. Both reactors
 * remember whether they are attached, so detaching twice does nothing.
 */
#include "app/Reactors.h"

#include "workflows/TableUpdate.h"
#include "workflows/UpdateState.h"

AsdkDataBaseReactor::~AsdkDataBaseReactor() { detach(); }

void AsdkDataBaseReactor::objectModified(const AcDbDatabase*, const AcDbObject* obj) {
  // Exactly these classes: tables of derived classes are other things.
  if (obj->isA() == AcDbTable::desc())
    UpdateState::QueueTable(obj->objectId());
  else if (obj->isA() == AcDbDataLink::desc())
    ProcessPendingTables();
}

void AsdkDataBaseReactor::attach(AcDbDatabase* db) {
  // Leaves the former database first, so that the reactor is never registered with two at once.
  detach();
  m_pDb = db;
  if (m_pDb) m_pDb->addReactor(this);
}

void AsdkDataBaseReactor::detach() {
  if (m_pDb) m_pDb->removeReactor(this);
  m_pDb = nullptr;
}

AsdkEditorReactor::AsdkEditorReactor() { attach(); }

AsdkEditorReactor::~AsdkEditorReactor() { detach(); }

void AsdkEditorReactor::commandWillStart(const ACHAR*) { ProcessPendingTables(); }
void AsdkEditorReactor::commandEnded(const ACHAR*) { ProcessPendingTables(); }
void AsdkEditorReactor::commandCancelled(const ACHAR*) { ProcessPendingTables(); }
void AsdkEditorReactor::commandFailed(const ACHAR*) { ProcessPendingTables(); }

void AsdkEditorReactor::attach() {
  detach();
  if (AcEditor* ed = editor()) {
    ed->addReactor(this);
    m_bAttached = true;
  }
}

void AsdkEditorReactor::detach() {
  if (!m_bAttached) return;
  // The editor is looked up afresh, as it may no longer be registered; the flag is cleared either
  // way.
  if (AcEditor* ed = editor()) ed->removeReactor(this);
  m_bAttached = false;
}

AcEditor* AsdkEditorReactor::editor() const {
  AcRxObject* found = acrxSysRegistry()->at(ACRX_EDITOR);
  return found ? AcEditor::cast(found) : nullptr;
}
