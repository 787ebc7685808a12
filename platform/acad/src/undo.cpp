// The undo record: per database, one group per command, each holding the
// state its objects had before the command first opened them for write.
#include "sim/undo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "AcDbAssocNetwork.h"
#include "AcDbAssocVariable.h"
#include "dbapserv.h"
#include "dbblkref.h"
#include "dbsymtb.h"
#include "dbdict.h"
#include "sim/dbimpl.h"
#include "sim/resbuf.h"
#include "undorecord.h"

namespace {

// An object's DXF fields in memory, written by dxfOutFields and read back by
// dxfInFields. Items keep the value class of their group code, as a file does.
struct Item {
  short code = 0;
  AcRbValueKind kind = AcRbValueKind::kNone;
  std::wstring text;
  double real[3] = {0, 0, 0};
  Adesk::Int64 integer = 0;
  std::vector<char> bytes;
  AcDbObjectId id;
};

class MemoryFiler : public AcDbDxfFiler {
 public:
  MemoryFiler(AcDbDatabase* db, std::vector<Item>* items) : mDb(db), mItems(items) {}

  AcDbDatabase* database() const override { return mDb; }
  Acad::ErrorStatus filerStatus() const override { return mStatus; }
  void setError(Acad::ErrorStatus status, const std::wstring&) override {
    if (mStatus == Acad::eOk) mStatus = status;
  }

  Acad::ErrorStatus readItem(resbuf* rb) override {
    if (!rb) return Acad::eNullObjectPointer;
    if (mNext >= mItems->size()) return Acad::eEndOfFile;
    Item& item = (*mItems)[mNext++];
    rb->rbnext = nullptr;
    rb->restype = item.code;
    std::memset(&rb->resval, 0, sizeof rb->resval);
    switch (item.kind) {
      case AcRbValueKind::kString: rb->resval.rstring = item.text.data(); break;
      case AcRbValueKind::kReal: rb->resval.rreal = item.real[0]; break;
      case AcRbValueKind::kPoint: std::memcpy(rb->resval.rpoint, item.real, sizeof item.real); break;
      case AcRbValueKind::kShort: rb->resval.rint = static_cast<short>(item.integer); break;
      case AcRbValueKind::kLong: rb->resval.rlong = static_cast<Adesk::Int32>(item.integer); break;
      case AcRbValueKind::kInt64: rb->resval.mnInt64 = item.integer; break;
      case AcRbValueKind::kBinary:
        rb->resval.rbinary.clen = static_cast<short>(item.bytes.size());
        rb->resval.rbinary.buf = item.bytes.empty() ? nullptr : item.bytes.data();
        break;
      case AcRbValueKind::kName: acdbGetAdsName(rb->resval.rlname, item.id); break;
      case AcRbValueKind::kNone: break;
    }
    return Acad::eOk;
  }
  Acad::ErrorStatus pushBackItem() override {
    if (mNext == 0) return Acad::eInvalidInput;
    --mNext;
    return Acad::eOk;
  }
  bool atEOF() override { return mNext >= mItems->size(); }
  bool atSubclassData(const ACHAR* name) override {
    if (mNext >= mItems->size() || !name) return false;
    const Item& item = (*mItems)[mNext];
    if (item.code != 100 || item.text != name) return false;
    ++mNext;
    return true;
  }
  int lineNumber() const override { return static_cast<int>(mNext); }

  Acad::ErrorStatus writeItem(const resbuf& rb) override {
    Item& item = add(rb.restype);
    switch (item.kind) {
      case AcRbValueKind::kString: item.text = rb.resval.rstring ? rb.resval.rstring : L""; break;
      case AcRbValueKind::kReal: item.real[0] = rb.resval.rreal; break;
      case AcRbValueKind::kPoint: std::memcpy(item.real, rb.resval.rpoint, sizeof item.real); break;
      case AcRbValueKind::kShort: item.integer = rb.resval.rint; break;
      case AcRbValueKind::kLong: item.integer = rb.resval.rlong; break;
      case AcRbValueKind::kInt64: item.integer = rb.resval.mnInt64; break;
      case AcRbValueKind::kBinary:
        if (rb.resval.rbinary.buf && rb.resval.rbinary.clen > 0)
          item.bytes.assign(rb.resval.rbinary.buf, rb.resval.rbinary.buf + rb.resval.rbinary.clen);
        break;
      case AcRbValueKind::kName: acdbGetObjectId(item.id, rb.resval.rlname); break;
      case AcRbValueKind::kNone: break;
    }
    return Acad::eOk;
  }
  Acad::ErrorStatus writeString(int code, const ACHAR* value) override {
    add(code).text = value ? value : L"";
    return Acad::eOk;
  }
  Acad::ErrorStatus writeInt16(int code, Adesk::Int16 value) override { return number(code, value); }
  Acad::ErrorStatus writeInt32(int code, Adesk::Int32 value) override { return number(code, value); }
  Acad::ErrorStatus writeInt64(int code, Adesk::Int64 value) override { return number(code, value); }
  Acad::ErrorStatus writeBool(int code, bool value) override { return number(code, value ? 1 : 0); }
  Acad::ErrorStatus writeDouble(int code, double value) override {
    Item& item = add(code);
    item.real[0] = value;
    item.integer = static_cast<Adesk::Int64>(value);
    return Acad::eOk;
  }
  Acad::ErrorStatus writePoint3d(int code, const AcGePoint3d& p) override {
    Item& item = add(code);
    item.real[0] = p.x;
    item.real[1] = p.y;
    item.real[2] = p.z;
    return Acad::eOk;
  }
  Acad::ErrorStatus writeVector3d(int code, const AcGeVector3d& v) override {
    return writePoint3d(code, AcGePoint3d(v.x, v.y, v.z));
  }
  Acad::ErrorStatus writeObjectId(int code, const AcDbObjectId& id) override {
    Item& item = add(code);
    item.id = id;
    item.text = hex(id.handle());
    return Acad::eOk;
  }
  Acad::ErrorStatus writeHandle(int code, const AcDbHandle& handle) override {
    Item& item = add(code);
    if (item.kind == AcRbValueKind::kName && mDb && !handle.isNull()) mDb->getAcDbObjectId(item.id, false, handle);
    item.text = hex(handle);
    return Acad::eOk;
  }

 private:
  static std::wstring hex(const AcDbHandle& handle) {
    wchar_t buf[24];
    std::swprintf(buf, 24, L"%llX", static_cast<unsigned long long>(handle.value()));
    return buf;
  }
  Item& add(int code) {
    Item& item = mItems->emplace_back();
    item.code = static_cast<short>(code);
    item.kind = acutRbValueKind(code);
    return item;
  }
  Acad::ErrorStatus number(int code, Adesk::Int64 value) {
    Item& item = add(code);
    item.integer = value;
    item.real[0] = static_cast<double>(value);
    return Acad::eOk;
  }

  AcDbDatabase* mDb;
  std::vector<Item>* mItems;
  size_t mNext = 0;
  Acad::ErrorStatus mStatus = Acad::eOk;
};

struct RbDeleter {
  void operator()(resbuf* rb) const { acutRelRb(rb); }
};

// What an object was at one moment.
struct State {
  std::vector<Item> fields;
  std::unique_ptr<resbuf, RbDeleter> xdata;
  bool erased = false;
};

State capture(AcDbStub* stub) {
  State s;
  MemoryFiler filer(stub->database, &s.fields);
  stub->object->dxfOutFields(&filer);
  s.xdata.reset(acutCopyRb(AcDbSystemInternals::xdata(stub->object)));
  s.erased = stub->erased;
  return s;
}

// Fields a class leaves out of its filed form at their default value: set to
// it before a kept state is read back in place, so that the state's own
// (absent) value is the default again. A line's thickness and normal and a
// variable's evaluator have no setter and are not reset: nothing here changes them.
void resetLeftOutFields(AcDbObject* obj) {
  if (auto* ent = AcDbEntity::cast(obj)) {
    ent->setColorIndex(256);
    ent->setLinetype(L"BYLAYER");
  }
  if (auto* ref = AcDbBlockReference::cast(obj)) {
    ref->setScaleFactors(AcGeScale3d(1, 1, 1));
    ref->setNormal(AcGeVector3d::kZAxis);
  }
  if (auto* layer = AcDbLayerTableRecord::cast(obj)) layer->setIsPlottable(true);
  if (auto* var = AcDbAssocVariable::cast(obj)) var->setDescription(AcString());
}

// Puts a kept state back (the fields too unless only the erased flag is
// wanted), as a write open and close, so reactors hear it.
void restore(AcDbStub* stub, State& s, bool fields) {
  AcDbObject* obj = stub->object;
  stub->writer = true;
  stub->modified = false;
  stub->erasedAtOpen = stub->erased;
  if (fields) {
    AcDbSystemInternals::clearFiledLists(obj);
    auto* dict = AcDbDictionary::cast(obj);
    std::vector<std::pair<AcString, AcDbObjectId>> entries;
    if (dict) {
      entries = AcDbSystemInternals::entries(dict);
      AcDbSystemInternals::clearEntries(dict);
    }
    resetLeftOutFields(obj);
    MemoryFiler filer(stub->database, &s.fields);
    obj->dxfInFields(&filer);
    // A dictionary files only its live entries: those of erased objects stay,
    // for the undo of the erase to find them again.
    if (dict)
      for (const auto& [key, id] : entries) {
        AcDbObjectId present;
        if (id.isErased() && dict->getAt(key.kwszPtr(), present) != Acad::eOk)
          AcDbSystemInternals::appendEntry(dict, key, id);
      }
    AcDbSystemInternals::replaceXData(obj, acutCopyRb(s.xdata.get()));
    stub->modified = true;
  }
  stub->erased = s.erased;
  AcDbSystemInternals::impl(stub->database).modifiedSinceSave = true;
  obj->close();
}

struct Entry {
  AcDbStub* stub = nullptr;
  bool created = false;  // added by the command: undoing it erases it
  bool undone = false;   // after holds the state the undo found
  State before, after;
};

struct Group {
  std::wstring command;
  std::vector<Entry> entries;  // in the order first opened
  std::unordered_map<AcDbStub*, size_t> index;
};

struct History {
  std::vector<Group> done;                  // oldest first
  std::vector<std::vector<Group>> undone;   // batches of the undos since the last command, each last-first
};

struct Record {
  int depth = 0;  // commands running (one; nesting is ignored)
  std::wstring command;
  bool discard = false;   // the running command is an undo or redo
  bool applying = false;  // restoring states: not recorded
  std::unordered_map<const AcDbDatabase*, Group> open;
  std::unordered_map<const AcDbDatabase*, History> histories;
  std::unordered_set<const AcDbDatabase*> madeInCommand;
};

Record& record() {
  static Record* r = new Record;  // objects may be opened while the process exits
  return *r;
}

AcDbDatabase* workingDatabase() {
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  return services ? services->workingDatabase() : nullptr;
}

// Variables restored by name and expression: their network finds them afresh.
void refreshNetworks(const Group& g) {
  for (const Entry& e : g.entries) {
    if (!e.stub->database || !e.stub->object || !AcDbAssocVariable::cast(e.stub->object)) continue;
    AcDbObject* owner = AcDbSystemInternals::impl(e.stub->database).peek(e.stub->object->ownerId());
    if (auto* net = AcDbAssocNetwork::cast(owner)) AcDbSystemInternals::resetVariableIndex(net);
  }
}

bool usable(const Entry& e, const AcDbDatabase* db) {
  return e.stub->database == db && e.stub->object && e.stub->openCount() == 0;
}

void undoGroup(Group& g, const AcDbDatabase* db) {
  // Every state the command left, before any is undone: what an object files
  // depends on others (a dictionary leaves out its erased entries).
  for (Entry& e : g.entries) {
    e.undone = usable(e, db);
    if (e.undone) e.after = capture(e.stub);
  }
  for (auto it = g.entries.rbegin(); it != g.entries.rend(); ++it) {
    if (!it->undone) continue;
    if (it->created) {
      State erased;
      erased.erased = true;
      restore(it->stub, erased, false);
    } else {
      restore(it->stub, it->before, true);
    }
  }
  refreshNetworks(g);
}

void redoGroup(Group& g, const AcDbDatabase* db) {
  for (Entry& e : g.entries)
    if (e.undone && usable(e, db)) restore(e.stub, e.after, true);
  refreshNetworks(g);
}
}  // namespace

namespace sim::acad {

namespace detail {
void recordForUndo(AcDbStub* stub, bool created) {
  Record& r = record();
  if (r.depth == 0 || r.applying || r.discard || !stub || !stub->database || !stub->object) return;
  if (r.madeInCommand.count(stub->database)) return;
  Group& g = r.open[stub->database];
  if (g.command.empty()) g.command = r.command;
  if (g.index.count(stub)) return;
  g.index.emplace(stub, g.entries.size());
  Entry& e = g.entries.emplace_back();
  e.stub = stub;
  e.created = created;
  if (!created) e.before = capture(stub);
}

void databaseMade(const AcDbDatabase* db) {
  Record& r = record();
  if (r.depth > 0) r.madeInCommand.insert(db);
}
}  // namespace detail

void beginUndoGroup(const std::wstring& commandName) {
  Record& r = record();
  if (r.depth++ > 0) return;
  r.command = commandName;
  r.discard = false;
  r.open.clear();
  r.madeInCommand.clear();
}

void endUndoGroup() {
  Record& r = record();
  if (r.depth == 0 || --r.depth > 0) return;
  if (!r.discard) {
    for (auto& [db, g] : r.open) {
      if (g.entries.empty()) continue;
      History& h = r.histories[db];
      h.done.push_back(std::move(g));
      h.undone.clear();
    }
  }
  r.open.clear();
  r.madeInCommand.clear();
  r.discard = false;
}

UndoResult undoCommands(int count) {
  UndoResult result;
  Record& r = record();
  AcDbDatabase* db = workingDatabase();
  if (r.depth > 0) r.discard = true;
  if (!db) return result;
  History& h = r.histories[db];
  std::vector<Group> batch;
  r.applying = true;
  for (int i = 0; i < count; ++i) {
    if (h.done.empty()) {
      result.everything = true;
      break;
    }
    Group g = std::move(h.done.back());
    h.done.pop_back();
    undoGroup(g, db);
    result.commands.push_back(g.command);
    batch.push_back(std::move(g));
  }
  r.applying = false;
  if (!batch.empty()) h.undone.push_back(std::move(batch));
  return result;
}

UndoResult redoCommands() {
  UndoResult result;
  Record& r = record();
  AcDbDatabase* db = workingDatabase();
  if (r.depth > 0) r.discard = true;
  if (!db) return result;
  History& h = r.histories[db];
  if (h.undone.empty()) return result;
  std::vector<Group> batch = std::move(h.undone.back());
  h.undone.pop_back();
  r.applying = true;
  for (auto it = batch.rbegin(); it != batch.rend(); ++it) {  // the oldest first
    redoGroup(*it, db);
    result.commands.push_back(it->command);
    h.done.push_back(std::move(*it));
  }
  r.applying = false;
  return result;
}

int undoDepth(const AcDbDatabase* db) {
  auto& hs = record().histories;
  auto it = hs.find(db);
  return it == hs.end() ? 0 : static_cast<int>(it->second.done.size());
}

int redoDepth(const AcDbDatabase* db) {
  auto& hs = record().histories;
  auto it = hs.find(db);
  if (it == hs.end()) return 0;
  int n = 0;
  for (const auto& batch : it->second.undone) n += static_cast<int>(batch.size());
  return n;
}

void forgetUndo(const AcDbDatabase* db) {
  Record& r = record();
  r.histories.erase(db);
  r.open.erase(db);
  r.madeInCommand.erase(db);
}

}  // namespace sim::acad
