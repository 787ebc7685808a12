// The documents' transaction managers and the one the system registry offers.
#include "actrans.h"

#include <map>
#include <memory>

#include "sim/transactions.h"
#include "transhost.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcTransactionManager, AcRxObject)

namespace {

// Queuing only sets a flag, so requests made before a flush are answered by one flush; a flush
// counts even when none was queued.
class TransactionManager : public AcTransactionManager {
 public:
  Acad::ErrorStatus queueForGraphicsFlush() override {
    mQueued = true;
    return Acad::eOk;
  }
  Acad::ErrorStatus flushGraphics() override {
    mQueued = false;
    ++mFlushes;
    return Acad::eOk;
  }
  int flushes() const { return mFlushes; }
  bool queued() const { return mQueued; }

 private:
  int mFlushes = 0;
  bool mQueued = false;
};

// By document; a manager lives as long as its document.
std::map<const AcApDocument*, std::unique_ptr<TransactionManager>>& managers() {
  // Allocated once and never deleted, so the map and its managers are not destroyed by static
  // destructors at exit.
  static auto* byDocument = new std::map<const AcApDocument*, std::unique_ptr<TransactionManager>>;
  return *byDocument;
}

const TransactionManager* find(const AcApDocument* doc) {
  auto it = managers().find(doc);
  return it == managers().end() ? nullptr : it->second.get();
}

}  // namespace

namespace sim::acad {

void detail::offerTransactionManager(AcApDocument* current) {
  if (!current) {
    acrxSysRegistry()->remove(AC_TRANSACTION_MANAGER_OBJ);
    return;
  }
  // The manager is made on the first offer and reused later, so the counts of a document survive
  // switching away and back.
  std::unique_ptr<TransactionManager>& slot = managers()[current];
  if (!slot) slot = std::make_unique<TransactionManager>();
  acrxSysRegistry()->atPut(AC_TRANSACTION_MANAGER_OBJ, slot.get());
}

void detail::dropTransactionManager(const AcApDocument* doc) {
  auto it = managers().find(doc);
  if (it == managers().end()) return;
  // The registry was given a bare pointer, so it must let go before the erase destroys the
  // manager. Another document's registered manager stays.
  if (acrxSysRegistry()->at(AC_TRANSACTION_MANAGER_OBJ) == it->second.get())
    acrxSysRegistry()->remove(AC_TRANSACTION_MANAGER_OBJ);
  managers().erase(it);
}

// The lookup never creates a manager: a document that was never offered one reads as 0.
int graphicsFlushCount(const AcApDocument* doc) {
  const TransactionManager* m = find(doc);
  return m ? m->flushes() : 0;
}

bool graphicsFlushQueued(const AcApDocument* doc) {
  const TransactionManager* m = find(doc);
  return m && m->queued();
}

}  // namespace sim::acad
