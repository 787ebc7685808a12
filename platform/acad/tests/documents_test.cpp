// The document manager: creating, switching and destroying documents, the
// notifications in their order, and the working database that follows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

// Runs the simulated host's document manager through creating, switching and destroying documents,
// and compares the exact order of its notifications with the state left behind. The fixture resets
// the host around each test and registers one Recorder, which turns a notification into text such
// as "created Drawing1.dwg", so that a whole sequence is compared at once. Documents come from the
// fixture's open(), which gives each one a fresh database. A test clears the recorded events just
// before the step it looks at, so that earlier activations do not mix in. The working database is
// read both during a notification and afterwards.
AcDbDatabase* working() { return acdbHostApplicationServices()->workingDatabase(); }

struct Recorder : AcApDocManagerReactor {
  std::vector<std::wstring> events;
  // Once false it stays false: one document announced without a usable database marks the whole
  // test.
  bool wholeWhenDestroyed = true;
  void record(const wchar_t* what, AcApDocument* doc) { events.push_back(std::wstring(what) + L" " + doc->docTitle()); }
  void documentCreated(AcApDocument* d) override { record(L"created", d); }
  void documentToBeActivated(AcApDocument* d) override { record(L"toBeActivated", d); }
  void documentActivated(AcApDocument* d) override { record(L"activated", d); }
  // A mismatch is added as an extra event instead of being asserted here, so the tests that
  // compare full sequences fail and show where it happened.
  void documentBecameCurrent(AcApDocument* d) override {
    record(L"current", d);
    // The working database has followed by now.
    if (working() != d->database()) events.push_back(L"working database not yet switched");
  }
  void documentToBeDestroyed(AcApDocument* d) override {
    record(L"toBeDestroyed", d);
    // The old value comes first in the chain so that a later good document cannot hide an earlier
    // bad one.
    wholeWhenDestroyed = wholeWhenDestroyed && d->database() && d->database()->modelSpaceId().isValid();
  }
};

// Tells when its database is deleted.
struct Goodbye : AcDbDatabaseReactor {
  // Points at a counter owned by the test, which must outlive the database that calls back.
  int* count;
  explicit Goodbye(int* c) : count(c) {}
  void goodbye(const AcDbDatabase*) override { ++*count; }
};

struct Documents : ::testing::Test {
  Recorder recorder;
  // The reset has to come first: it drops all registered reactors, and would take the recorder
  // with it.
  void SetUp() override {
    sim::acad::resetHost();
    acDocManager->addReactor(&recorder);
  }
  // Runs before the fixture's members are destroyed, so the manager lets go of the recorder while
  // it still exists.
  void TearDown() override { sim::acad::resetHost(); }
  // The database is handed over with its ownership. An empty name gives a numbered drawing name.
  static AcApDocument* open(const std::wstring& fileName = L"") {
    return sim::acad::createDocument(std::make_unique<AcDbDatabase>(), fileName);
  }
};

TEST_F(Documents, CreatedDocumentBecomesCurrentWithItsDatabase) {
  AcApDocument* first = open();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->fileName(), L"Drawing1.dwg") << "never saved";
  EXPECT_EQ(recorder.events, (std::vector<std::wstring>{L"created Drawing1.dwg", L"toBeActivated Drawing1.dwg",
                                                        L"activated Drawing1.dwg", L"current Drawing1.dwg"}));
  EXPECT_EQ(curDoc(), first);
  EXPECT_EQ(acDocManager->mdiActiveDocument(), first);
  EXPECT_EQ(working(), first->database());

  AcApDocument* second = open(L"/srv/plans/site.dxf");
  // A path with forward slashes is mapped to drive Z: with backslashes, and the title keeps only
  // the last part.
  EXPECT_STREQ(second->fileName(), L"Z:\\srv\\plans\\site.dxf") << "Windows form";
  EXPECT_STREQ(second->docTitle(), L"site.dxf");
  EXPECT_FALSE(second->isReadOnly());
  EXPECT_EQ(working(), second->database());
  EXPECT_EQ(acDocManager->documentCount(), 2);
  // The named site.dxf used up no number: of three open documents two are numbered, so the next
  // name is Drawing3.
  EXPECT_STREQ(open()->fileName(), L"Drawing2.dwg");
  EXPECT_EQ(sim::acad::nextDrawingName(), L"Drawing3.dwg");

  std::vector<AcApDocument*> listed;
  // The iterator belongs to the caller, so the unique_ptr deletes it. It lists documents in the
  // order they were created.
  std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
  for (; !it->done(); it->step()) listed.push_back(it->document());
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0], first);
  EXPECT_EQ(listed[1], second);

  AcApDocument* named = open(L"C:\\Work\\a.dwg");
  sim::acad::setDocumentFileName(named, L"C:\\Work\\b.dwg");
  EXPECT_STREQ(named->fileName(), L"C:\\Work\\b.dwg");
  EXPECT_STREQ(named->docTitle(), L"b.dwg");
  // Renaming the document must reach its database too, which keeps a file name of its own.
  const ACHAR* dbName = nullptr;
  named->database()->getFilename(dbName);
  EXPECT_STREQ(dbName, L"C:\\Work\\b.dwg");
}

TEST_F(Documents, SwitchingMakesAnotherCurrent) {
  AcApDocument* a = open(L"C:\\a.dwg");
  AcApDocument* b = open(L"C:\\b.dwg");
  recorder.events.clear();
  EXPECT_EQ(acDocManager->setCurDocument(a), Acad::eOk);
  EXPECT_EQ(recorder.events,
            (std::vector<std::wstring>{L"toBeActivated a.dwg", L"activated a.dwg", L"current a.dwg"}));
  EXPECT_EQ(working(), a->database());
  recorder.events.clear();
  EXPECT_EQ(acDocManager->setCurDocument(a), Acad::eOk);
  EXPECT_TRUE(recorder.events.empty()) << "already current";
  EXPECT_EQ(acDocManager->setCurDocument(nullptr), Acad::eNullObjectPointer);
  EXPECT_EQ(curDoc(), a);
  (void)b;
}

TEST_F(Documents, DestroyingTellsFirstThenTheMostRecentBecomesCurrent) {
  AcApDocument* a = open(L"C:\\a.dwg");
  AcApDocument* b = open(L"C:\\b.dwg");
  AcApDocument* c = open(L"C:\\c.dwg");
  acDocManager->setCurDocument(a);
  // After the three are opened the order is c, b, a. Choosing a gives a, c, b, and choosing c
  // gives c, a, b, so a follows c although b was opened later.
  acDocManager->setCurDocument(c);  // most recent: c, then a, then b
  int goodbyes = 0;
  Goodbye watch(&goodbyes);
  c->database()->addReactor(&watch);

  recorder.events.clear();
  sim::acad::destroyDocument(c);
  // The farewell comes before any activation, while the document still has its database.
  EXPECT_EQ(recorder.events, (std::vector<std::wstring>{L"toBeDestroyed c.dwg", L"toBeActivated a.dwg",
                                                        L"activated a.dwg", L"current a.dwg"}));
  EXPECT_TRUE(recorder.wholeWhenDestroyed);
  EXPECT_EQ(goodbyes, 1) << "its database is gone";
  EXPECT_EQ(curDoc(), a);
  EXPECT_EQ(working(), a->database());

  recorder.events.clear();
  sim::acad::destroyDocument(b);  // not current: nothing else changes
  EXPECT_EQ(recorder.events, std::vector<std::wstring>{L"toBeDestroyed b.dwg"});
  EXPECT_EQ(curDoc(), a);

  recorder.events.clear();
  sim::acad::destroyDocument(a);
  // With no document left to follow, nothing is activated, and both the current document and the
  // working database become null.
  EXPECT_EQ(recorder.events, std::vector<std::wstring>{L"toBeDestroyed a.dwg"});
  EXPECT_EQ(curDoc(), nullptr);
  EXPECT_EQ(working(), nullptr);
  EXPECT_EQ(acDocManager->documentCount(), 0);
}

// Closing all at the process's end tells the same as destroying all; only the
// databases' memory is left to the process's end.
TEST_F(Documents, DestroyAllLeavesNoneAndSwitchesNothingOnTheWay) {
  // Both ways of closing go through the same steps. The second round starts from what the first
  // left, with the recorder still registered, because no reset comes between.
  for (void (*closeAll)() : {sim::acad::destroyAllDocuments, sim::acad::closeAllDocumentsAtExit}) {
    AcApDocument* a = open(L"C:\\a.dwg");
    open(L"C:\\b.dwg");
    int goodbyes = 0;
    Goodbye watch(&goodbyes);
    a->database()->addReactor(&watch);
    recorder.events.clear();
    closeAll();
    // The documents go in creation order. Although b is current, no activation is announced
    // between the two.
    EXPECT_EQ(recorder.events, (std::vector<std::wstring>{L"toBeDestroyed a.dwg", L"toBeDestroyed b.dwg"}));
    EXPECT_TRUE(recorder.wholeWhenDestroyed);
    // The watch goes out of scope at the end of each round, so a database whose memory lasts
    // longer must not keep pointing at it.
    EXPECT_EQ(goodbyes, 1) << "the database is told goodbye once, and its reactors are let go";
    EXPECT_EQ(acDocManager->documentCount(), 0);
    EXPECT_EQ(working(), nullptr);
  }
}

// Leaves at its first notification, taking another reactor with it.
struct Leaver : Recorder {
  AcApDocManagerReactor* other = nullptr;
  void documentCreated(AcApDocument* d) override {
    Recorder::documentCreated(d);
    // Both removals happen while the manager is still going through its reactors for this very
    // notification.
    acDocManager->removeReactor(this);
    acDocManager->removeReactor(other);
  }
};

TEST_F(Documents, ReactorsAreKeptOnceAndMayLeaveWhileTold) {
  // SetUp has already added this reactor; adding it again succeeds in leaving one entry, not two.
  acDocManager->addReactor(&recorder);
  EXPECT_EQ(sim::acad::docManagerReactorCount(), 1);
  Leaver leaver;
  Recorder later;
  leaver.other = &later;
  acDocManager->addReactor(&leaver);
  // Registered after the leaver, so it is removed before its turn and does not even hear
  // "created". The recorder, registered first, still gets all four notifications.
  acDocManager->addReactor(&later);
  open();
  EXPECT_EQ(leaver.events, std::vector<std::wstring>{L"created Drawing1.dwg"});
  EXPECT_TRUE(later.events.empty());
  EXPECT_EQ(recorder.events.size(), 4u);
  EXPECT_EQ(sim::acad::docManagerReactorCount(), 1);
  sim::acad::resetHost();
  EXPECT_EQ(sim::acad::docManagerReactorCount(), 0);
  EXPECT_EQ(sim::acad::nextDrawingName(), L"Drawing1.dwg") << "numbering starts again";
}

}  // namespace
