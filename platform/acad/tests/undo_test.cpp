// The host's undo: each command is one group; undoing it brings every object
// the command created, erased or changed back as it was, reactors told as for
// any change; redo puts the command's results back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "sim/host.h"
#include "sim/undo.h"

namespace {

// What reactors hear, one line each: "modified H", "erased H", "unerased H".
struct Heard : AcDbDatabaseReactor {
  // Gathers from SetUp onwards, so a test that compares the whole list clears it just before the
  // step it checks.
  std::vector<std::wstring> lines;
  void objectModified(const AcDbDatabase*, const AcDbObject* obj) override {
    lines.push_back(L"modified " + cbtest::hex(obj->objectId()));
  }
  // The same notice serves both directions; erased is false when an object comes back.
  void objectErased(const AcDbDatabase*, const AcDbObject* obj, bool erased) override {
    lines.push_back((erased ? L"erased " : L"unerased ") + cbtest::hex(obj->objectId()));
  }
};

// A command function takes no arguments, so the code to run waits in this one static slot:
// command() fills it and runBody calls it. Returning a reference is what lets it be assigned.
std::function<void()>& body() {
  static std::function<void()> fn;
  return fn;
}
void runBody() { body()(); }

struct Undo : cbtest::NewDrawingTest {
  Heard heard;
  void SetUp() override {
    cbtest::NewDrawingTest::SetUp();
    // Extended data can be attached only under a registered application name, so setCells depends
    // on this call.
    ASSERT_EQ(acdbRegApp(L"CELLS"), RTNORM);
    ASSERT_EQ(acedRegCmds->addCommand(L"UNDOTEST", L"STEP", L"STEP", ACRX_CMD_MODAL, runBody), Acad::eOk);
    db->addReactor(&heard);
  }
  // The reactor is a member of the fixture, so it is detached while the database is still there
  // and before the base class tears the drawing down.
  void TearDown() override {
    db->removeReactor(&heard);
    acedRegCmds->removeGroup(L"UNDOTEST");
    cbtest::NewDrawingTest::TearDown();
  }
  // Runs fn as the command STEP.
  void command(std::function<void()> fn) {
    body() = std::move(fn);
    // On failure ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(sim::acad::runCommand(L"STEP"), sim::acad::CommandOutcome::kEnded);
  }
  // Opens an object for writing, hands it to fn and closes it again. The last argument of the open
  // call admits erased objects too. fn must not close the object itself.
  template <class T, class Fn>
  void change(AcDbObjectId id, Fn fn) {
    T* obj = nullptr;
    ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite, true), Acad::eOk);
    fn(obj);
    obj->close();
  }
  // A line's colour and CELLS texts, or "erased".
  std::wstring lineState(AcDbObjectId id) {
    // Asked of the id first, because a plain open refuses an erased object.
    if (id.isErased()) return L"erased";
    AcDbLine* line = nullptr;
    EXPECT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);
    if (!line) return L"?";
    // std::to_wstring writes six decimals, so an end at 4 reads 4.000000 in the expected states.
    std::wstring s = L"color " + std::to_wstring(line->colorIndex()) + L" end " + std::to_wstring(line->endPoint().x);
    resbuf* x = line->xData(L"CELLS");
    // The first buffer of the chain holds the application name, so the texts start at the second.
    // A line without CELLS data adds nothing to the state.
    for (resbuf* rb = x ? x->rbnext : nullptr; rb; rb = rb->rbnext) s += L" " + std::wstring(rb->resval.rstring);
    acutRelRb(x);
    line->close();
    return s;
  }
};

// Replaces whatever text the object held under CELLS, so a second call leaves B2 alone and not A1
// B2. The list built here is released here.
void setCells(AcDbObject* obj, const ACHAR* text) {
  resbuf* x = acutBuildList(1001, L"CELLS", 1000, text, RTNONE);
  EXPECT_EQ(obj->setXData(x), Acad::eOk);
  acutRelRb(x);
}

TEST_F(Undo, CreateEraseAndModifyComeBackAndRedoPutsThemAgain) {
  // The id survives erasing, undo and redo, so this one variable follows the line through the
  // whole test.
  AcDbObjectId line;
  command([&] { line = cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)); });
  command([&] {
    change<AcDbLine>(line, [](AcDbLine* l) {
      l->setColorIndex(3);
      l->setEndPoint(AcGePoint3d(4, 0, 0));
      setCells(l, L"A1");
    });
  });
  command([&] {
    change<AcDbLine>(line, [](AcDbLine* l) {
      l->setColorIndex(5);
      setCells(l, L"B2");
    });
  });
  command([&] { change<AcDbObject>(line, [](AcDbObject* o) { o->erase(); }); });
  // Four commands make four groups, although the second one changed the colour, the end point and
  // the data.
  ASSERT_EQ(sim::acad::undoDepth(db), 4);
  const std::wstring h = cbtest::hex(line);

  // The steps run in undo order, newest command first, each with the state it must leave. Undoing
  // the creation erases the line and also reports its owner, the model space, as modified.
  struct Step {
    std::wstring state;
    std::vector<std::wstring> heard;
  } steps[] = {
      {L"color 5 end 4.000000 B2", {L"unerased " + h}},
      {L"color 3 end 4.000000 A1", {L"modified " + h}},
      {L"color 256 end 1.000000", {L"modified " + h}},
      {L"erased", {L"erased " + h, L"modified " + cbtest::hex(db->modelSpaceId())}},
  };
  for (const Step& s : steps) {
    // Drops what the previous step reported, so each comparison sees the notices of one undo.
    heard.lines.clear();
    sim::acad::UndoResult r = sim::acad::undoCommands(1);
    EXPECT_EQ(r.commands, std::vector<std::wstring>{L"STEP"});
    EXPECT_EQ(lineState(line), s.state);
    EXPECT_EQ(heard.lines, s.heard);
  }
  // All four groups are used up, and the result says so through its flag.
  EXPECT_TRUE(sim::acad::undoCommands(1).everything);

  // Redo the undos one by one: the states come back in order.
  const std::wstring redone[] = {L"color 256 end 1.000000", L"color 3 end 4.000000 A1", L"color 5 end 4.000000 B2",
                                 L"erased"};
  for (const std::wstring& state : redone) {
    EXPECT_EQ(sim::acad::redoCommands().commands, std::vector<std::wstring>{L"STEP"});
    EXPECT_EQ(lineState(line), state);
  }
  EXPECT_TRUE(sim::acad::redoCommands().commands.empty());
}

TEST_F(Undo, UndoOfSeveralCommandsAndMoreThanThereAreAndANewCommandEndsRedo) {
  AcDbObjectId a, b;
  command([&] { a = cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)); });
  command([&] { b = cbtest::addLine(db, AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0)); });
  // Asks for more than the two recorded groups: both are undone and the flag tells that nothing is
  // left.
  sim::acad::UndoResult r = sim::acad::undoCommands(5);
  EXPECT_EQ(r.commands, (std::vector<std::wstring>{L"STEP", L"STEP"}));
  EXPECT_TRUE(r.everything);
  EXPECT_TRUE(a.isErased() && b.isErased());
  EXPECT_EQ(sim::acad::redoCommands().commands.size(), 2u) << "a redo takes back the whole undo";
  EXPECT_FALSE(a.isErased() || b.isErased());

  // Takes back the creation of b alone. The command that follows then makes that undo final, so b
  // stays erased.
  sim::acad::undoCommands(1);
  command([&] { cbtest::addLine(db, AcGePoint3d(0, 2, 0), AcGePoint3d(1, 2, 0)); });
  EXPECT_TRUE(sim::acad::redoCommands().commands.empty()) << "a new command ends what could be redone";
  EXPECT_TRUE(b.isErased());
}

TEST_F(Undo, ChangesOutsideCommandsAreNotRecorded) {
  AcDbObjectId line = cbtest::addLine(db, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  // No command is running here, so no group is made. Colour 2 becomes the state the later undo
  // returns to.
  change<AcDbLine>(line, [](AcDbLine* l) { l->setColorIndex(2); });
  EXPECT_EQ(sim::acad::undoDepth(db), 0);
  command([&] { change<AcDbLine>(line, [](AcDbLine* l) { l->setColorIndex(4); }); });
  command([&] {
    AcDbLine* read = nullptr;
    ASSERT_EQ(acdbOpenObject(read, line, AcDb::kForRead), Acad::eOk);
    read->close();
  });
  EXPECT_EQ(sim::acad::undoDepth(db), 1) << "a command that changed nothing is passed over";
  // The command that only read made no group, so a single undo reaches past it to the change from
  // colour 2 to 4.
  sim::acad::undoCommands(1);
  EXPECT_EQ(lineState(line), L"color 2 end 1.000000");
}

TEST_F(Undo, ATableCellComesBack) {
  auto* t = new AcDbTable;
  t->setNumRows(2);
  t->setNumColumns(2);
  // The table is built and filled with 10 outside a command, so the only group is the change to
  // 12, and undoing it must not empty the cell.
  AcDbObjectId table = cbtest::addEntity(db, t);
  change<AcDbTable>(table, [](AcDbTable* t) { t->setTextString(1, 1, L"10"); });
  command([&] { change<AcDbTable>(table, [](AcDbTable* t) { t->setTextString(1, 1, L"12"); }); });
  // Leaves only what the undo itself reports: one notice for the table.
  heard.lines.clear();
  sim::acad::undoCommands(1);
  AcDbTable* read = nullptr;
  ASSERT_EQ(acdbOpenObject(read, table, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(read->textString(1, 1), AcString(L"10"));
  EXPECT_EQ(read->numRows(), 2u);
  read->close();
  EXPECT_EQ(heard.lines, std::vector<std::wstring>{L"modified " + cbtest::hex(table)});
}

TEST_F(Undo, ADictionarysEntriesComeBack) {
  AcDbObjectId link;
  command([&] {
    AcDbDictionary* root = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(root, AcDb::kForWrite), Acad::eOk);
    auto* made = new AcDbDataLink;
    // The dictionary takes over the new object and gives it an id, but the object stays open and
    // has to be closed here.
    EXPECT_EQ(root->setAt(L"SIZES", made, link), Acad::eOk);
    made->close();
    root->close();
  });
  // Looks SIZES up afresh on each call and closes the dictionary again, so a later undo does not
  // meet it open. A missing entry comes back as a null id.
  auto entry = [&] {
    AcDbDictionary* root = nullptr;
    EXPECT_EQ(db->getNamedObjectsDictionary(root, AcDb::kForRead), Acad::eOk);
    AcDbObjectId id;
    const bool found = root && root->getAt(L"SIZES", id) == Acad::eOk;
    if (root) root->close();
    return found ? id : AcDbObjectId();
  };
  ASSERT_EQ(entry(), link);
  // The dictionary entry and the link were made by one command, so one undo removes both and one
  // redo restores both under the same id.
  sim::acad::undoCommands(1);
  EXPECT_TRUE(entry().isNull());
  EXPECT_TRUE(link.isErased());
  sim::acad::redoCommands();
  EXPECT_EQ(entry(), link);
  EXPECT_FALSE(link.isErased());

  // Erased first, then the dictionary changed in the same command: undone, the entry is found again.
  command([&] {
    change<AcDbObject>(link, [](AcDbObject* o) { o->erase(); });
    AcDbDictionary* root = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(root, AcDb::kForWrite), Acad::eOk);
    auto* other = new AcDbDataLink;
    AcDbObjectId otherId;
    EXPECT_EQ(root->setAt(L"OTHER", other, otherId), Acad::eOk);
    other->close();
    root->close();
  });
  EXPECT_TRUE(entry().isNull());
  // The erased link and the added OTHER entry belong to the same group, so one undo is enough.
  sim::acad::undoCommands(1);
  EXPECT_EQ(entry(), link);
}

TEST_F(Undo, AVariablesExpressionAndTheValuesItDroveComeBack) {
  // Fetches the network of the model space, creating it if there is none. This runs outside a
  // command and so is not part of what gets undone.
  const AcDbObjectId net = AcDbAssocNetwork::getInstanceFromObject(db->modelSpaceId(), true, true);
  // The variable joins the network before it gets its expression, because a name such as d1 in an
  // expression is looked up there. Each object is closed before the next step opens it again.
  auto variable = [&](const ACHAR* name, const ACHAR* expression) {
    AcDbObjectId id;
    auto* var = new AcDbAssocVariable;
    EXPECT_EQ(db->addAcDbObject(id, var), Acad::eOk);
    var->close();
    change<AcDbAssocNetwork>(net, [&](AcDbAssocNetwork* n) { EXPECT_EQ(n->addAction(id, true), Acad::eOk); });
    change<AcDbAssocVariable>(id, [&](AcDbAssocVariable* v) {
      AcString message;
      EXPECT_EQ(v->setName(name, true), Acad::eOk);
      EXPECT_EQ(v->setExpression(expression, L"", true, true, message), Acad::eOk);
    });
    return id;
  };
  // Writes name=expression and the value, so a stale value shows even when the expression is
  // right.
  auto state = [&](AcDbObjectId id) {
    AcDbAssocVariable* v = nullptr;
    EXPECT_EQ(acdbOpenObject(v, id, AcDb::kForRead), Acad::eOk);
    if (!v) return std::wstring(L"?");
    double value = 0;
    v->value().getValue(value);
    std::wstring s = v->name().str() + L"=" + v->expression().str() + L" " + std::to_wstring(value);
    v->close();
    return s;
  };
  const AcDbObjectId d1 = variable(L"d1", L"2"), d2 = variable(L"d2", L"d1*3");
  command([&] {
    change<AcDbAssocVariable>(d1, [](AcDbAssocVariable* v) {
      AcString message;
      EXPECT_EQ(v->setExpression(L"5", L"", true, true, message), Acad::eOk);
    });
  });
  // The command touched only d1. d2 followed it, 5*3 = 15, so the undo has to bring back a value
  // that no one set directly.
  ASSERT_EQ(state(d2), L"d2=d1*3 15.000000");
  AcDbObjectId d3;
  command([&] { d3 = variable(L"d3", L"d2+1"); });

  // Takes back the creation of d3 and then the change of d1, which returns to 2 and d2 with it to
  // 2*3 = 6.
  sim::acad::undoCommands(2);
  EXPECT_EQ(state(d1), L"d1=2 2.000000");
  EXPECT_EQ(state(d2), L"d2=d1*3 6.000000");
  EXPECT_TRUE(d3.isErased());
  EXPECT_NE(std::find(heard.lines.begin(), heard.lines.end(), L"modified " + cbtest::hex(d1)), heard.lines.end());
  // The network finds its variables by name as they are now: d3's name is free again.
  AcDbObjectId again;
  // Would be refused by setName if the erased d3 still held the name. With d1 back at 2, the new
  // expression gives 3.
  command([&] { again = variable(L"d3", L"d1+1"); });
  EXPECT_EQ(state(again), L"d3=d1+1 3.000000");

  // Undo and redo of the creation must restore the name, the expression and the computed value
  // together.
  sim::acad::undoCommands(1);
  sim::acad::redoCommands();
  EXPECT_EQ(state(again), L"d3=d1+1 3.000000");
}

}  // namespace
