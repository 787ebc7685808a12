// The table style command (CellBrg_Test) as its command table entry runs it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArxUtils/ArxUtils.h"
#include "app/Commands.h"
#include "dbobjptr.h"
#include "dbtable.h"
#include "sim/host.h"
#include "sim/win32.h"
#include "cbtest/test_drawing.h"

namespace {

using cbtest::hex;

// Records which objects were announced as modified.
struct ModifiedObjects : AcDbDatabaseReactor {
  std::vector<AcDbObjectId> seen;
  // Keeps ids rather than object pointers, since an object is open only for the duration of the
  // notification.
  void objectModified(const AcDbDatabase*, const AcDbObject* obj) override { seen.push_back(obj->objectId()); }
};

struct TableStyleCommand : cbtest::NewDrawingTest {
  // Registers the command with the fields of its own table entry, so a run goes through the same
  // function and flags as the entry states. The name check guards the index: if the entries were
  // reordered, the tests would stop here instead of running another command.
  void SetUp() override {
    cbtest::NewDrawingTest::SetUp();
    const CCommandEntry& entry = kCommandTable[0];
    ASSERT_EQ(std::wstring(entry.localName), L"CellBrg_Test");
    ASSERT_EQ(acedRegCmds->addCommand(entry.groupName, entry.globalName, entry.localName, entry.commandFlags,
                                      entry.function),
              Acad::eOk);
  }
  void TearDown() override {
    sim::acad::setInputSource(nullptr);
    acedRegCmds->removeGroup(kCommandTable[0].groupName);
    EXPECT_EQ(sim::acad::openSelectionSetCount(), 0);
    cbtest::NewDrawingTest::TearDown();
  }
  // Runs the command with the given answers and returns what it printed, the echoed answers
  // included. It expects a normal end, so a cancelled run cannot go through it.
  std::wstring run(std::vector<std::wstring> answers) {
    sim::acad::clearCommandLineText();
    sim::acad::LinesInput input(std::move(answers));
    sim::acad::setInputSource(&input);
    EXPECT_EQ(sim::acad::runCommand(L"CellBrg_Test"), sim::acad::CommandOutcome::kEnded);
    sim::acad::setInputSource(nullptr);
    return sim::acad::commandLineText();
  }
};

TEST_F(TableStyleCommand, GivesTheFirstTwoRowsOfAPickedTableTheDataStyle) {
  auto* t = new AcDbTable;
  t->setNumRows(3);
  t->setNumColumns(2);
  t->setCellStyle(0, 0, L"_DATA");  // restyled all the same: the row's cells lose their own styles
  t->setCellStyle(0, 1, L"Custom");
  t->setCellStyle(1, 1, L"Custom");
  t->setCellStyle(2, 1, L"Custom");
  ASSERT_EQ(addToCurrentSpace(t, db), Acad::eOk);
  const AcDbObjectId id = t->objectId();
  t->close();

  // The answer is the table's handle in hex, which picks that object; the echo puts the same text
  // after the prompt.
  EXPECT_EQ(run({hex(id)}), L"\nPlease select a table:" + hex(id) + L"\nRegenned objects: 0.");
  EXPECT_EQ(sim::acad::takeQueuedRegens(), std::vector<AcDbObjectId>{id});
  AcDbObjectPointer<AcDbTable> table(id, AcDb::kForRead);
  ASSERT_EQ(table.openStatus(), Acad::eOk);
  EXPECT_EQ(std::wstring(table->cellStyle(0, 1).kwszPtr()), L"_DATA");
  EXPECT_EQ(std::wstring(table->cellStyle(1, 1).kwszPtr()), L"_DATA");
  // The third row lies outside the two that are restyled.
  EXPECT_EQ(std::wstring(table->cellStyle(2, 1).kwszPtr()), L"Custom");
}

TEST_F(TableStyleCommand, ALineIsOnlyQueued) {
  const AcDbObjectId line = cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
  // The reactor is attached after the line was added, so the line's creation is not recorded, and
  // it is removed again before this local object goes away.
  ModifiedObjects modified;
  db->addReactor(&modified);
  // The point 2,0 is the middle of the line from 0,0 to 4,0, so the pick hits it.
  EXPECT_EQ(run({L"2,0"}), L"\nPlease select a table:2,0\nRegenned objects: 0.");
  db->removeReactor(&modified);
  EXPECT_TRUE(modified.seen.empty()) << "nothing was changed";
  EXPECT_EQ(sim::acad::takeQueuedRegens(), std::vector<AcDbObjectId>{line});
}

TEST_F(TableStyleCommand, NoPickNoOutput) {
  cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
  struct Case {
    const char* what;
    std::vector<std::wstring> answers;
  } cases[] = {{"Enter", {L""}}, {"a miss", {L"50,50"}}};
  // Enter and a miss still end the command normally, which run() checks; only the result line and
  // the queued regeneration must be absent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring printed = run(c.answers);
    EXPECT_EQ(printed.find(L"Regenned"), std::wstring::npos) << sim::win32::toUtf8(printed);
    EXPECT_TRUE(sim::acad::takeQueuedRegens().empty());
  }
  // Esc cancels the command before anything is queued.
  sim::acad::LinesInput none({});
  sim::acad::setInputSource(&none);
  // Called directly because the expected outcome is a cancel, which run() would report as a
  // failure.
  EXPECT_EQ(sim::acad::runCommand(L"CellBrg_Test"), sim::acad::CommandOutcome::kCancelled);
  EXPECT_TRUE(sim::acad::takeQueuedRegens().empty());
}

}  // namespace
