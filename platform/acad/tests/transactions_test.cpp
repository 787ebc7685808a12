// The transaction manager: one per document, the current document's offered as
// actrTransactionManager, graphics flushes counted per document.
#include <gtest/gtest.h>

#include <memory>

#include "arxHeaders.h"
#include "sim/host.h"
#include "sim/transactions.h"

namespace {

// The host's documents are shared by the whole process, so it is reset before and after each test,
// and tests may leave documents open. Opening a document also makes it current, and the
// transaction manager offered is that of the current document. The tests therefore steer it by
// opening, switching and destroying documents.
struct Transactions : ::testing::Test {
  void SetUp() override { sim::acad::resetHost(); }
  void TearDown() override { sim::acad::resetHost(); }
  static AcApDocument* open(const wchar_t* fileName) {
    return sim::acad::createDocument(std::make_unique<AcDbDatabase>(), fileName);
  }
};

TEST_F(Transactions, TheCurrentDocumentsManagerIsOfferedAndNoneWithoutADocument) {
  EXPECT_EQ(actrTransactionManager, nullptr);
  AcApDocument* a = open(L"C:\\a.dwg");
  // The manager is saved in a local because the global name follows the current document and gives
  // another one after the next open.
  AcTransactionManager* ofA = actrTransactionManager;
  ASSERT_NE(ofA, nullptr);
  EXPECT_EQ(acrxSysRegistry()->at(AC_TRANSACTION_MANAGER_OBJ), ofA);

  AcApDocument* b = open(L"C:\\b.dwg");
  AcTransactionManager* ofB = actrTransactionManager;
  ASSERT_NE(ofB, nullptr);
  EXPECT_NE(ofB, ofA);
  acDocManager->setCurDocument(a);
  EXPECT_EQ(actrTransactionManager, ofA) << "each document keeps its own";

  // The document destroyed here is the current one. The remaining document takes its place, and
  // its manager is offered again.
  sim::acad::destroyDocument(a);
  EXPECT_EQ(curDoc(), b);
  EXPECT_EQ(actrTransactionManager, ofB);
  sim::acad::destroyDocument(b);
  EXPECT_EQ(actrTransactionManager, nullptr);
}

TEST_F(Transactions, FlushesAreCountedForTheirDocument) {
  AcApDocument* a = open(L"C:\\a.dwg");
  AcApDocument* b = open(L"C:\\b.dwg");
  EXPECT_EQ(sim::acad::graphicsFlushCount(b), 0);
  // The second document was opened last, so it is current and the calls below act on it.
  EXPECT_EQ(actrTransactionManager->queueForGraphicsFlush(), Acad::eOk);
  EXPECT_TRUE(sim::acad::graphicsFlushQueued(b));
  EXPECT_EQ(actrTransactionManager->flushGraphics(), Acad::eOk);
  EXPECT_FALSE(sim::acad::graphicsFlushQueued(b)) << "the flush took what was queued";
  EXPECT_EQ(actrTransactionManager->flushGraphics(), Acad::eOk) << "nothing queued: still a flush";
  // Two flushes were made; queuing one does not add to the count.
  EXPECT_EQ(sim::acad::graphicsFlushCount(b), 2);
  EXPECT_EQ(sim::acad::graphicsFlushCount(a), 0);

  acDocManager->setCurDocument(a);
  actrTransactionManager->flushGraphics();
  EXPECT_EQ(sim::acad::graphicsFlushCount(a), 1);
  EXPECT_EQ(sim::acad::graphicsFlushCount(b), 2);

  // A closed document's count goes with it; a new document starts from nothing.
  sim::acad::destroyDocument(b);
  EXPECT_EQ(sim::acad::graphicsFlushCount(b), 0);
  EXPECT_EQ(sim::acad::graphicsFlushCount(open(L"C:\\c.dwg")), 0);
}

// A reactor told that a document became current finds that document's manager offered.
struct SeesManager : AcApDocManagerReactor {
  int flushedOnTime = 0;
  void documentBecameCurrent(AcApDocument* doc) override {
    if (AcTransactionManager* m = actrTransactionManager) {
      m->flushGraphics();
      // The first flush of a document brings its count to 1, so two opens add up to 2. If the
      // manager followed after the notice, the first open would find none and the second would
      // flush the earlier document, leaving the sum at 0.
      flushedOnTime += sim::acad::graphicsFlushCount(doc);
    }
  }
};

TEST_F(Transactions, TheManagerFollowsBeforeReactorsAreTold) {
  SeesManager reactor;
  acDocManager->addReactor(&reactor);
  open(L"C:\\a.dwg");
  open(L"C:\\b.dwg");
  // The reactor is a local object and is removed before it goes out of scope.
  acDocManager->removeReactor(&reactor);
  EXPECT_EQ(reactor.flushedOnTime, 2);
}

}  // namespace
