// The document manager: open drawings, the current one, and their reactors.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "acdocman.h"
#include "dbapserv.h"
#include "hoststate.h"
#include "sim/dbimpl.h"
#include "sim/host.h"
#include "sim/win32.h"
#include "transhost.h"

// Keeps the list of open documents, decides which one is current and tells reactors of each
// change. The functions in sim::acad and the pointer from acDocManagerPtr lead to a single
// DocManager, which owns the documents, each of which owns its database. Creating or closing a
// document goes through makeCurrent when the current one changes, and that also moves the working
// database and the transaction manager. Reactors may call back in while being told, so pointers
// are looked up again after notifications.
ACRX_NO_CONS_DEFINE_MEMBERS(AcApDocument, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcApDocManagerReactor, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcApDocManager, AcRxObject)

namespace {

// Host paths become Windows paths, as the host shows every file name.
std::wstring windowsForm(const std::wstring& fileName) {
  // Only a name that starts with a forward slash is converted; a bare "Plan.dwg" or a path already
  // in Windows form passes unchanged.
  if (!fileName.empty() && fileName[0] == L'/') return sim::win32::toWindowsPath(sim::win32::toUtf8(fileName));
  return fileName;
}

class Document : public AcApDocument {
 public:
  Document(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName) : mDb(std::move(db)) {
    setFileName(fileName);
  }
  AcDbDatabase* database() const override { return mDb.get(); }
  // Leaves the document without a database, so database() returns null from then on. destroy uses
  // it just before the document goes.
  std::unique_ptr<AcDbDatabase> takeDatabase() { return std::move(mDb); }
  const ACHAR* fileName() const override { return mFileName.c_str(); }
  const ACHAR* docTitle() const override { return mTitle.c_str(); }
  bool isReadOnly() const override { return false; }

  void setFileName(const std::wstring& fileName) {
    mFileName = fileName;
    // The title is what follows the last separator of either kind: C:\dwg\Plan.dwg gives Plan.dwg,
    // and a name without a separator is its own title.
    const auto slash = mFileName.find_last_of(L"\\/");
    mTitle = slash == std::wstring::npos ? mFileName : mFileName.substr(slash + 1);
  }

 private:
  std::unique_ptr<AcDbDatabase> mDb;
  std::wstring mFileName, mTitle;
};

// Walks a list taken when the iterator was made. Documents opened later do not appear, and the
// plain pointers do not keep a closed one alive.
class DocumentIterator : public AcApDocumentIterator {
 public:
  explicit DocumentIterator(std::vector<AcApDocument*> docs) : mDocs(std::move(docs)) {}
  bool done() const override { return mPos >= mDocs.size(); }
  void step() override {
    if (!done()) ++mPos;
  }
  AcApDocument* document() override { return done() ? nullptr : mDocs[mPos]; }

 private:
  std::vector<AcApDocument*> mDocs;
  size_t mPos = 0;
};

class DocManager : public AcApDocManager {
 public:
  AcApDocument* curDocument() const override { return mCurrent; }
  AcApDocument* mdiActiveDocument() const override { return mCurrent; }
  int documentCount() const override { return static_cast<int>(mDocs.size()); }
  void addReactor(AcApDocManagerReactor* reactor) override {
    // Null is ignored and a second registration has no effect, so a reactor is told once per
    // event. Reactors are not owned here.
    if (reactor && std::find(mReactors.begin(), mReactors.end(), reactor) == mReactors.end())
      mReactors.push_back(reactor);
  }
  void removeReactor(AcApDocManagerReactor* reactor) override {
    mReactors.erase(std::remove(mReactors.begin(), mReactors.end(), reactor), mReactors.end());
  }
  AcApDocumentIterator* newAcApDocumentIterator() override {
    std::vector<AcApDocument*> docs;
    for (auto& d : mDocs) docs.push_back(d.get());
    return new DocumentIterator(std::move(docs));
  }
  Acad::ErrorStatus setCurDocument(AcApDocument* doc) override {
    if (!doc) return Acad::eNullObjectPointer;
    // The pointer is only compared with the open documents, not followed, so one that is not open
    // is refused with eInvalidInput.
    Document* d = find(doc);
    if (!d) return Acad::eInvalidInput;
    if (d != mCurrent) makeCurrent(d);
    return Acad::eOk;
  }

  Document* create(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName) {
    auto owned = std::make_unique<Document>(std::move(db), fileName);
    Document* doc = owned.get();
    mDocs.push_back(std::move(owned));
    notify([&](AcApDocManagerReactor* r) { r->documentCreated(doc); });
    if (find(doc)) makeCurrent(doc);  // unless a reactor closed it again
    return doc;
  }

  // At the process's end the database outlives its document (keepUntilExit).
  void destroy(AcApDocument* which, bool processEnding = false) {
    Document* doc = find(which);
    // A reactor that closes the same document again from documentToBeDestroyed comes back here and
    // returns, instead of destroying it twice.
    if (!doc || std::find(mDying.begin(), mDying.end(), doc) != mDying.end()) return;
    mDying.push_back(doc);
    // The document and its database are still whole while this is told.
    notify([&](AcApDocManagerReactor* r) { r->documentToBeDestroyed(doc); });
    mDying.erase(std::find(mDying.begin(), mDying.end(), doc));
    // Read only after the reactors have run, since one of them may have made another document
    // current.
    const bool wasCurrent = doc == mCurrent;
    mRecent.erase(std::remove(mRecent.begin(), mRecent.end(), doc), mRecent.end());
    if (wasCurrent) mCurrent = nullptr;
    sim::acad::detail::dropTransactionManager(doc);
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    // The services must not keep pointing at a database that is about to go with its document.
    if (services->workingDatabase() == doc->database()) services->setWorkingDatabase(nullptr);
    auto it = std::find_if(mDocs.begin(), mDocs.end(), [&](auto& d) { return d.get() == doc; });
    // Taken out of the list before it is destroyed, so that find no longer knows the document
    // while its destructor runs.
    std::unique_ptr<Document> owned = std::move(*it);
    mDocs.erase(it);
    // At exit the database is moved out first, and the reset below then frees the document alone.
    if (processEnding) sim::acad::keepUntilExit(owned->takeDatabase());
    owned.reset();
    // The document used before takes over. If A, B and C were activated in that order, closing C
    // makes B current.
    if (wasCurrent && !mRecent.empty()) makeCurrent(mRecent.back());
  }

  // The current one last, so that no other becomes current on the way.
  void destroyAll(bool processEnding = false) {
    while (!mDocs.empty()) {
      Document* next = mDocs.front().get();
      // With A, B, C open and A current, this closes B, then C, then A. Closing A first would make
      // another document current and tell reactors for nothing.
      if (next == mCurrent && mDocs.size() > 1) next = mDocs[1].get();
      destroy(next, processEnding);
    }
  }

  void reset() {
    // Reactors go first, so none is told of the closings that follow.
    mReactors.clear();
    destroyAll();
    mNextDrawing = 1;
  }

  Document* find(AcApDocument* doc) const {
    for (auto& d : mDocs)
      if (d.get() == doc) return d.get();
    return nullptr;
  }

  int reactorCount() const { return static_cast<int>(mReactors.size()); }
  int takeDrawingNumber() { return mNextDrawing++; }

 private:
  void makeCurrent(Document* doc) {
    // Told while mCurrent is still the old document. The other two notifications come after the
    // working database and transaction manager have moved, so reactors then see the new state
    // throughout.
    notify([&](AcApDocManagerReactor* r) { r->documentToBeActivated(doc); });
    mCurrent = doc;
    // Moves the document to the end without duplicates: making A current turns A, B, C into B, C,
    // A, the order destroy relies on to pick a successor.
    mRecent.erase(std::remove(mRecent.begin(), mRecent.end(), doc), mRecent.end());
    mRecent.push_back(doc);
    acdbHostApplicationServices()->setWorkingDatabase(doc->database());
    sim::acad::detail::offerTransactionManager(doc);
    notify([&](AcApDocManagerReactor* r) { r->documentActivated(doc); });
    notify([&](AcApDocManagerReactor* r) { r->documentBecameCurrent(doc); });
  }

  // Reactors may come and go while being told; one removed before its turn is not told.
  template <class Fn>
  void notify(Fn fn) {
    // Walking a copy keeps the loop valid when a reactor changes mReactors. One added meanwhile is
    // first told at the next event.
    const std::vector<AcApDocManagerReactor*> copy = mReactors;
    for (AcApDocManagerReactor* r : copy)
      if (std::find(mReactors.begin(), mReactors.end(), r) != mReactors.end()) fn(r);
  }

  std::vector<std::unique_ptr<Document>> mDocs;  // in the order they were opened
  std::vector<Document*> mRecent;                // the current one last
  std::vector<Document*> mDying;                 // being told of their destruction
  Document* mCurrent = nullptr;
  std::vector<AcApDocManagerReactor*> mReactors;
  int mNextDrawing = 1;
};

DocManager& docManager() {
  static DocManager* manager = new DocManager;  // module reactors may detach while the process exits
  return *manager;
}

}  // namespace

AcApDocManager* acDocManagerPtr() { return &docManager(); }

namespace sim::acad {

AcApDocument* createDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName) {
  if (!db) return nullptr;
  // A number is used up only when no name is given, so the first unnamed drawing after a reset is
  // Drawing1.dwg however many named ones were opened before it.
  return docManager().create(std::move(db), fileName.empty() ? nextDrawingName() : windowsForm(fileName));
}

void destroyDocument(AcApDocument* doc) { docManager().destroy(doc); }
void destroyAllDocuments() { docManager().destroyAll(); }
// Closes with the usual notifications, but hands the databases to keepUntilExit instead of freeing
// them.
void closeAllDocumentsAtExit() { docManager().destroyAll(true); }

void setDocumentFileName(AcApDocument* doc, const std::wstring& fileName) {
  Document* d = docManager().find(doc);
  if (!d) return;
  d->setFileName(windowsForm(fileName));
  // The database keeps its own copy of the name, which has to follow the document's, in the
  // converted form. An unknown document changes nothing.
  AcDbSystemInternals::impl(d->database()).fileName = d->fileName();
}

// Each call takes a number for good, even if the name is not used afterwards.
std::wstring nextDrawingName() { return L"Drawing" + std::to_wstring(docManager().takeDrawingNumber()) + L".dwg"; }

int docManagerReactorCount() { return docManager().reactorCount(); }

void detail::resetDocuments() { docManager().reset(); }

}  // namespace sim::acad
