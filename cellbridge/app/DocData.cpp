/*
 * Gives each document that becomes current one reactor on its database and takes it away when the
 * document closes or the module unloads. The records live in the manager's map, keyed by document.
 * A reactor is added directly to the database, so its own destructor does not detach it; release
 * must do that before deleting.
 */
#include "app/DocData.h"

#include "app/Reactors.h"

namespace {
void release(AcApDocument* doc, CDocData& data) {
  if (!data.m_pDbReactor) return;
  if (doc && doc->database()) doc->database()->removeReactor(data.m_pDbReactor);
  delete data.m_pDbReactor;
  data.m_pDbReactor = nullptr;
}
}  // namespace

template <>
void AsdkDataManager<CDocData>::documentToBeDestroyed(AcApDocument* doc) {
  auto it = m_dataMap.find(doc);
  if (it == m_dataMap.end()) return;
  release(doc, it->second);
  m_dataMap.erase(it);
}

template <>
void AsdkDataManager<CDocData>::attachCurrentDatabase() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  // Tested before docData(), which would otherwise create a record under a null document.
  if (!db || !acDocManager->curDocument()) return;
  CDocData& data = docData();
  if (data.m_pDbReactor) return;
  data.m_pDbReactor = new AsdkDataBaseReactor;
  db->addReactor(data.m_pDbReactor);
}

template <>
void AsdkDataManager<CDocData>::documentBecameCurrent(AcApDocument* doc) {
  if (doc) attachCurrentDatabase();
}

template <>
void AsdkDataManager<CDocData>::releaseAll() {
  for (auto& [doc, data] : m_dataMap) release(doc, data);
  m_dataMap.clear();
}

AsdkDataManager<CDocData>& DocVars() {
  static AsdkDataManager<CDocData> manager;
  return manager;
}

namespace {
// The manager exists from the moment the module is loaded, before the host initialises it.
[[maybe_unused]] const bool kManagerMade = (DocVars(), true);
}  // namespace
