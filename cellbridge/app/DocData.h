#pragma once
#include <map>

#include "StdAfx.h"
#include "acdocman.h"

class AsdkDataBaseReactor;

// What the module keeps per document: the reactor on its database.
struct CDocData {
  AsdkDataBaseReactor* m_pDbReactor = nullptr;  // owned
};

// Per-document records, kept while their documents live. Registered with the
// document manager for as long as it exists.
template <class T>
class AsdkDataManager : public AcApDocManagerReactor {
 public:
  AsdkDataManager() { acDocManager->addReactor(this); }
  ~AsdkDataManager() override { acDocManager->removeReactor(this); }
  AsdkDataManager(const AsdkDataManager&) = delete;
  AsdkDataManager& operator=(const AsdkDataManager&) = delete;

  // The current document's record, made when it has none.
  T& docData() { return m_dataMap[acDocManager->curDocument()]; }
  size_t size() const { return m_dataMap.size(); }

  void documentToBeDestroyed(AcApDocument* doc) override;
  void documentBecameCurrent(AcApDocument* doc) override;

  // Gives the current document's database a reactor when it has none.
  void attachCurrentDatabase();
  // Takes every database reactor off its database and deletes it, records included.
  void releaseAll();

 private:
  std::map<AcApDocument*, T> m_dataMap;
};

// The one manager of the module.
AsdkDataManager<CDocData>& DocVars();
