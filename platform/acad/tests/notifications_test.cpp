// What a module that follows edited tables relies on from the host: the
// modification of every object changed while open for write reaches database
// reactors with the object's own class; every command that starts is told to
// have ended, been cancelled or failed, Esc at a prompt included; documents are
// told to be destroyed before the next one becomes current.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "sim/dynblock.h"
#include "sim/host.h"
#include "sim/win32.h"

namespace {

// A table of another kind, as a vertical product might define one.
class DerivedTable : public AcDbTable {
 public:
  // Gives the class its own runtime description, so isA() answers DerivedTable although the object
  // can be opened as an AcDbTable.
  ACRX_DECLARE_MEMBERS(DerivedTable);
};
ACRX_CONS_DEFINE_MEMBERS(DerivedTable, AcDbTable)

// The modifications announced: the class of each object (its own isA) and its id.
struct ModifiedLog : AcDbDatabaseReactor {
  // Both vectors grow together, so entry i of each belongs to the same announcement.
  std::vector<std::wstring> classes;
  std::vector<AcDbObjectId> ids;
  void objectModified(const AcDbDatabase*, const AcDbObject* obj) override {
    // isA() asks the object itself, so the name is that of its real class and not of the
    // AcDbObject it is passed as.
    classes.emplace_back(obj->isA()->name());
    ids.push_back(obj->objectId());
  }
};

AcDbObjectId addTable(AcDbDatabase* db, AcDbTable* table) {
  // Sized before it joins the database, so the cells the tests edit, up to (1, 1), exist.
  table->setNumRows(2);
  table->setNumColumns(2);
  return cbtest::addEntity(db, table);
}

// A data link in the named objects' ACAD_DATALINK dictionary, as the host keeps them.
AcDbObjectId addDataLink(AcDbDatabase* db, const ACHAR* name) {
  AcDbDictionary* root = nullptr;
  EXPECT_EQ(db->getNamedObjectsDictionary(root, AcDb::kForWrite), Acad::eOk);
  // EXPECT_EQ does not leave the function, and ASSERT_EQ cannot be used where a value is returned,
  // so a failed open has to be caught here.
  if (!root) return AcDbObjectId();
  auto* links = new AcDbDictionary;
  AcDbObjectId linksId, linkId;
  EXPECT_EQ(root->setAt(L"ACAD_DATALINK", links, linksId), Acad::eOk);
  auto* link = new AcDbDataLink;
  link->setName(name);
  EXPECT_EQ(links->setAt(name, link, linkId), Acad::eOk);
  // The new objects are still open after setAt, so each is closed, from the innermost out.
  // TearDown expects no object to be left open.
  link->close();
  links->close();
  root->close();
  return linkId;
}

// Opens the object as T, which may be a base of its class, applies the change and closes it. The
// announcement comes with the close, so it has been made when this returns. If the open fails, the
// change is not called.
template <class T, class Change>
void changeOpenedForWrite(AcDbObjectId id, Change change) {
  T* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
  change(obj);
  obj->close();
}

// Pairs 1001 with the application name and 1000 with the text. The name has to be registered, as
// SetUp does for CELLS, and the caller frees the chain with acutRelRb.
resbuf* xdataOf(const ACHAR* app, const ACHAR* text) { return acutBuildList(1001, app, 1000, text, RTNONE); }

struct DatabaseNotifications : ::testing::Test {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  AcDbObjectId table, derived, line, link, door, reference;
  ModifiedLog log;

  void SetUp() override {
    // Comes before acdbRegApp, which registers the name in the working database.
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    ASSERT_EQ(acdbRegApp(L"CELLS"), RTNORM);
    table = addTable(db.get(), new AcDbTable);
    derived = addTable(db.get(), new DerivedTable);
    line = cbtest::addLine(db.get(), AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    link = addDataLink(db.get(), L"Sizes");
    door = cbtest::addBlock(db.get(), L"DOOR");
    // Width starts at 900, so the 1200 and 1500 set by the cases are both real changes.
    AcDbDynBlockPropertyDefinition width{L"Width", 40, AcDbDynBlockReferenceProperty::kDistance,
                                         AcDbEvalVariant(900.0), {}, false};
    // Done before the reference is inserted, so that it refers to a block that is already dynamic.
    ASSERT_EQ(sim::acad::defineDynamicBlock(door, {width}), Acad::eOk);
    reference = cbtest::addReference(db->modelSpaceId(), door);
    // Attached last, so that building the drawing is not logged.
    db->addReactor(&log);
  }
  void TearDown() override {
    // Members are destroyed in reverse order, log before db, so the database must let go of the
    // log first.
    db->removeReactor(&log);
    // The database dies with the fixture, and the host must not keep it as the working one.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_TRUE(sim::acad::openObjects().empty());
  }

  void setWidth(double value) {
    AcDbDynBlockReferencePropertyArray props;
    // The wrapper lives for this statement only; the property left in props writes the value.
    AcDbDynBlockReference(reference).getBlockProperties(props);
    ASSERT_EQ(props.length(), 1);
    EXPECT_EQ(props[0].setValue(AcDbEvalVariant(value)), Acad::eOk);
  }
};

TEST_F(DatabaseNotifications, EachChangeMadeWhileOpenForWriteIsAnnouncedWithTheObjectsOwnClass) {
  struct Case {
    const char* what;
    std::function<void(DatabaseNotifications&)> change;
    // The id expected last in the log, or a null id where nothing should be announced.
    std::function<AcDbObjectId(DatabaseNotifications&)> changed;
    std::vector<std::wstring> classes;
  } cases[] = {
      {"a cell's text, as TABLEDIT sets it",
       [](auto& t) { changeOpenedForWrite<AcDbTable>(t.table, [](AcDbTable* o) { o->setTextString(1, 1, L"12"); }); },
       [](auto& t) { return t.table; }, {L"AcDbTable"}},
      {"a cell of a table of a derived class",
       [](auto& t) { changeOpenedForWrite<AcDbTable>(t.derived, [](AcDbTable* o) { o->setTextString(0, 0, L"x"); }); },
       [](auto& t) { return t.derived; }, {L"DerivedTable"}},
      {"a data link's connection",
       [](auto& t) {
         changeOpenedForWrite<AcDbDataLink>(t.link, [](AcDbDataLink* o) { o->setConnectionString(L"D:\\a.xlsx"); });
       },
       [](auto& t) { return t.link; }, {L"AcDbDataLink"}},
      {"extended data of a table",
       [](auto& t) {
         // Opened as a plain AcDbObject, yet the announcement must still name AcDbTable.
         changeOpenedForWrite<AcDbObject>(t.table, [](AcDbObject* o) {
           resbuf* x = xdataOf(L"CELLS", L"A1");
           EXPECT_EQ(o->setXData(x), Acad::eOk);
           acutRelRb(x);
         });
       },
       [](auto& t) { return t.table; }, {L"AcDbTable"}},
      {"extended data of a line",
       [](auto& t) {
         changeOpenedForWrite<AcDbObject>(t.line, [](AcDbObject* o) {
           resbuf* x = xdataOf(L"CELLS", L"B2");
           EXPECT_EQ(o->setXData(x), Acad::eOk);
           acutRelRb(x);
         });
       },
       [](auto& t) { return t.line; }, {L"AcDbLine"}},
      // The first value of a reference makes its value data (appended, then
      // changed); the reference itself is announced last.
      {"a dynamic property's first value",
       [](auto& t) { t.setWidth(1200); },
       [](auto& t) { return t.reference; },
       {L"AcDbDictionary", L"AcDbDynBlockReferenceData", L"AcDbBlockReference"}},
      {"a dynamic property's next value",
       [](auto& t) { t.setWidth(1500); },
       [](auto& t) { return t.reference; }, {L"AcDbDynBlockReferenceData", L"AcDbBlockReference"}},
      {"a write open that changes nothing",
       [](auto& t) { changeOpenedForWrite<AcDbTable>(t.table, [](AcDbTable*) {}); },
       [](auto&) { return AcDbObjectId(); }, {}},
  };
  // The cases share one drawing and their order matters: the first value of the property creates
  // the value data, so the next value changes that data and no dictionary is announced.
  for (const Case& c : cases) {
    log.classes.clear();
    log.ids.clear();
    c.change(*this);
    EXPECT_EQ(log.classes, c.classes) << c.what;
    const AcDbObjectId changed = c.changed(*this);
    if (!changed.isNull() && !log.ids.empty()) {
      // Only the last id is compared, because setting Width also announces value data whose ids
      // the test does not hold.
      EXPECT_EQ(log.ids.back(), changed) << c.what;
    }
  }
}

TEST_F(DatabaseNotifications, TheAnnouncementComesWhenTheObjectIsClosedOnce) {
  AcDbTable* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, table, AcDb::kForWrite), Acad::eOk);
  open->setTextString(0, 0, L"a");
  open->setTextString(0, 1, L"b");
  EXPECT_TRUE(log.classes.empty()) << "not while it is open";
  // The reactor may read what changed.
  struct Reader : AcDbDatabaseReactor {
    std::wstring text;
    void objectModified(const AcDbDatabase*, const AcDbObject* obj) override {
      AcDbTable* t = nullptr;
      // Opening for read from inside the callback must succeed although the object was open for
      // write until this close.
      if (acdbOpenObject(t, obj->objectId(), AcDb::kForRead) != Acad::eOk) return;
      text = t->textString(0, 1).kwszPtr();
      t->close();
    }
  } reader;
  // Attached after the edits, which is early enough because nothing is announced before close().
  db->addReactor(&reader);
  open->close();
  // reader is a local, so it has to be off the database before the test returns.
  db->removeReactor(&reader);
  // Two edits during one open give a single entry.
  EXPECT_EQ(log.classes, std::vector<std::wstring>{L"AcDbTable"});
  EXPECT_EQ(reader.text, L"b");
}

// ---- editor notifications -------------------------------------------------------

struct EditorLog : AcEditorReactor {
  std::vector<std::wstring> events;
  // The name received is the global one: running TwoPrompts logs _TwoPrompts.
  void commandWillStart(const ACHAR* s) override { events.push_back(std::wstring(L"start ") + s); }
  void commandEnded(const ACHAR* s) override { events.push_back(std::wstring(L"ended ") + s); }
  void commandCancelled(const ACHAR* s) override { events.push_back(std::wstring(L"cancelled ") + s); }
  void commandFailed(const ACHAR* s) override { events.push_back(std::wstring(L"failed ") + s); }
};

// Typed lines, and Esc (nullopt) among them, as a keyboard or a script gives them.
struct Keys : sim::acad::InputSource {
  std::vector<std::optional<std::wstring>> keys;
  size_t next = 0;
  std::optional<std::wstring> nextLine(const std::wstring&) override {
    // Past the end the answer is nullopt too, the same as Esc, but next no longer moves. Comparing
    // next with the number of keys shows that each was asked for.
    return next < keys.size() ? keys[next++] : std::nullopt;
  }
};

// Two prompts, the second asked even when the first was cancelled.
std::vector<int> gStatuses;
void twoPrompts() {
  ACHAR buf[32];
  gStatuses.clear();
  gStatuses.push_back(acedGetString(0, L"\nFirst: ", buf, 32));
  gStatuses.push_back(acedGetString(0, L"\nSecond: ", buf, 32));
}
void cancelledThenFails() {
  ACHAR buf[32];
  // After Esc the status is RTCAN, so failCommand is called on a command that is already
  // cancelled. The cancellation has to win, and no failure may be announced as well.
  if (acedGetString(0, L"\nName: ", buf, 32) != RTNORM) sim::acad::failCommand(L"No name.");
}
void throws() { throw std::runtime_error("broken"); }

struct EditorNotifications : ::testing::Test {
  EditorLog log;
  Keys keys;
  void SetUp() override {
    // Reset first, so that the commands, the reactor and the input source below are set on a fresh
    // host.
    sim::acad::resetHost();
    acedRegCmds->addCommand(L"TEST", L"_TwoPrompts", L"TwoPrompts", 0, twoPrompts);
    acedRegCmds->addCommand(L"TEST", L"_NoName", L"NoName", 0, cancelledThenFails);
    acedRegCmds->addCommand(L"TEST", L"_Throws", L"Throws", 0, throws);
    acedEditor->addReactor(&log);
    sim::acad::setInputSource(&keys);
  }
  void TearDown() override { sim::acad::resetHost(); }
};

TEST_F(EditorNotifications, EscAtAnyPromptCancelsTheCommandAndTheInputGoesOn) {
  using sim::acad::CommandOutcome;
  // An empty optional, which stands for Esc in the rows below.
  const std::optional<std::wstring> esc;
  struct Case {
    const char* what;
    const wchar_t* command;
    std::vector<std::optional<std::wstring>> keys;
    CommandOutcome outcome;
    std::vector<int> statuses;  // of TwoPrompts' prompts
    std::vector<std::wstring> events;
  } cases[] = {
      {"both answered", L"TwoPrompts", {L"a", L"b"}, CommandOutcome::kEnded, {RTNORM, RTNORM},
       {L"start _TwoPrompts", L"ended _TwoPrompts"}},
      {"Esc at the second", L"TwoPrompts", {L"a", esc}, CommandOutcome::kCancelled, {RTNORM, RTCAN},
       {L"start _TwoPrompts", L"cancelled _TwoPrompts"}},
      {"Esc at the first, the second answered", L"TwoPrompts", {esc, L"b"}, CommandOutcome::kCancelled,
       {RTCAN, RTNORM}, {L"start _TwoPrompts", L"cancelled _TwoPrompts"}},
      {"Esc, then the command fails: cancelled only", L"NoName", {esc}, CommandOutcome::kCancelled, {},
       {L"start _NoName", L"cancelled _NoName"}},
  };
  for (const Case& c : cases) {
    // Each case's keys follow the previous ones': an Esc does not end the input.
    keys.keys.insert(keys.keys.end(), c.keys.begin(), c.keys.end());
    log.events.clear();
    gStatuses.clear();
    EXPECT_EQ(sim::acad::runCommand(c.command), c.outcome) << c.what;
    EXPECT_EQ(log.events, c.events) << c.what;
    // The command that fails does not fill gStatuses, so its row leaves the list empty and is not
    // compared.
    if (!c.statuses.empty()) {
      EXPECT_EQ(gStatuses, c.statuses) << c.what;
    }
    // next counts over all the cases: the first three take two keys each, which makes 6, and the
    // single Esc of the last one makes 7.
    EXPECT_EQ(keys.next, keys.keys.size()) << c.what << ": every key taken";
  }
}

TEST_F(EditorNotifications, ACommandThatThrowsIsToldFailedAndTheExceptionGoesOn) {
  EXPECT_THROW(sim::acad::runCommand(L"Throws"), std::runtime_error);
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"start _Throws", L"failed _Throws"}));
  // The exception must not leave the command marked as running.
  EXPECT_FALSE(sim::acad::commandActive());
  // The throwing command asked for nothing, so next is still 0 and these two keys are read from
  // the start.
  keys.keys = {L"a", L"b"};
  EXPECT_EQ(sim::acad::runCommand(L"TwoPrompts"), sim::acad::CommandOutcome::kEnded) << "the next one starts afresh";
}

// ---- documents --------------------------------------------------------------------

// As a module keeps its per-document database reactors: one attached when a
// document becomes current, removed and deleted when it is about to be destroyed.
struct DocumentData : AcApDocManagerReactor {
  struct Attached {
    AcApDocument* doc;
    // Owned here, while the database is given a bare pointer. It must therefore be removed from
    // the database before the entry is erased.
    std::unique_ptr<ModifiedLog> reactor;
  };
  std::vector<Attached> attached;
  std::vector<std::wstring> events;
  std::vector<AcApDocument*> docs;  // of the events

  void documentBecameCurrent(AcApDocument* doc) override {
    events.push_back(std::wstring(L"current ") + doc->docTitle());
    docs.push_back(doc);
    // The host has already switched when it tells the reactors; the working database is checked
    // below for the same reason.
    EXPECT_EQ(curDoc(), doc);
    // A document becomes current again on every switch back to it. Without this check it would get
    // a second reactor, and each change would be logged more than once.
    if (find(doc)) return;
    attached.push_back({doc, std::make_unique<ModifiedLog>()});
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), doc->database());
    // The log is held through a unique_ptr, so its address stays the same when the vector grows or
    // other entries are erased.
    EXPECT_EQ(doc->database()->addReactor(attached.back().reactor.get()), Acad::eOk);
  }
  void documentToBeDestroyed(AcApDocument* doc) override {
    events.push_back(std::wstring(L"toBeDestroyed ") + doc->docTitle());
    docs.push_back(doc);
    for (auto it = attached.begin(); it != attached.end(); ++it) {
      if (it->doc != doc) continue;
      EXPECT_EQ(doc->database()->removeReactor(it->reactor.get()), Acad::eOk) << "its database is still whole";
      attached.erase(it);
      // erase makes the iterator invalid, so the loop has to stop here. There is at most one entry
      // for a document, because find() is asked before one is added.
      break;
    }
  }
  // Gives null for a document with no entry; the pointer stays owned by attached and ends with the
  // entry.
  ModifiedLog* find(AcApDocument* doc) {
    for (auto& a : attached)
      if (a.doc == doc) return a.reactor.get();
    return nullptr;
  }
};

struct DocumentNotifications : ::testing::Test {
  DocumentData data;
  void SetUp() override {
    sim::acad::resetHost();
    acDocManager->addReactor(&data);
  }
  void TearDown() override {
    sim::acad::resetHost();
    acDocManager->removeReactor(&data);
  }
  static AcApDocument* open(const wchar_t* fileName) {
    return sim::acad::createDocument(std::make_unique<AcDbDatabase>(), fileName);
  }
};

TEST_F(DocumentNotifications, ClosingTellsTheDocumentFirstThenTheRemainingOneBecomesCurrent) {
  AcApDocument* a = open(L"C:\\Plans\\a.dwg");
  AcApDocument* b = open(L"C:\\Plans\\b.dwg");
  // The title is the file name without its folder. Opening b makes it current, and a gets no event
  // of its own.
  EXPECT_EQ(data.events, (std::vector<std::wstring>{L"current a.dwg", L"current b.dwg"}));
  EXPECT_EQ(data.docs, (std::vector<AcApDocument*>{a, b}));
  ASSERT_NE(data.find(a), nullptr);
  ASSERT_NE(data.find(b), nullptr);
  // Kept across the closing of b, which erases only b's entry.
  ModifiedLog* ofA = data.find(a);

  data.events.clear();
  data.docs.clear();
  sim::acad::destroyDocument(b);
  EXPECT_EQ(data.events, (std::vector<std::wstring>{L"toBeDestroyed b.dwg", L"current a.dwg"}));
  EXPECT_EQ(data.docs, (std::vector<AcApDocument*>{b, a}));
  EXPECT_EQ(data.find(b), nullptr);
  EXPECT_EQ(curDoc(), a);
  // a has become current twice by now and still has a single reactor.
  EXPECT_EQ(sim::acad::databaseReactorCount(a->database()), 1);

  // The remaining drawing's reactor goes on hearing its changes.
  AcDbObjectId table = addTable(a->database(), new AcDbTable);
  // Empties the log, so that just the edit below is counted and nothing from adding the table.
  ofA->classes.clear();
  changeOpenedForWrite<AcDbTable>(table, [](AcDbTable* t) { t->setTextString(0, 0, L"edited"); });
  EXPECT_EQ(ofA->classes, std::vector<std::wstring>{L"AcDbTable"});

  data.events.clear();
  sim::acad::destroyDocument(a);
  EXPECT_EQ(data.events, std::vector<std::wstring>{L"toBeDestroyed a.dwg"}) << "none left to become current";
  EXPECT_TRUE(data.attached.empty());
}

TEST_F(DocumentNotifications, SwitchingBackTellsBecameCurrentAgainWithTheSameReactor) {
  AcApDocument* a = open(L"C:\\a.dwg");
  AcApDocument* b = open(L"C:\\b.dwg");
  ModifiedLog* ofB = data.find(b);
  // Drops the events of the two openings, so that only the switches are compared.
  data.events.clear();
  EXPECT_EQ(acDocManager->setCurDocument(a), Acad::eOk);
  EXPECT_EQ(acDocManager->setCurDocument(b), Acad::eOk);
  EXPECT_EQ(data.events, (std::vector<std::wstring>{L"current a.dwg", L"current b.dwg"}));
  // The same address shows that the reactor was kept and not replaced by a new one.
  EXPECT_EQ(data.find(b), ofB);
  EXPECT_EQ(sim::acad::databaseReactorCount(b->database()), 1) << "attached once";
}

}  // namespace
