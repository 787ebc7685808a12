// The database: objects by handle, the standard tables, header variables.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <deque>

#include "acutads.h"
#include "dbdict.h"
#include "dbsymtb.h"
#include "sim/dbimpl.h"
#include "sim/host.h"
#include "sim/resbuf.h"
#include "sim/undo.h"
#include "undorecord.h"

// Keeps a drawing's objects reachable by handle and holds its tables, current settings and header
// variables. Each object is reached through a stub, which binds a handle to an object pointer and
// its open state; ids wrap stubs, and byHandle finds them. New objects come in through
// addAcDbObject, which takes the next handle from handseed, or through addWithHandle, where the
// caller supplies the handle. Reactors hear of changes through one shared loop that tolerates
// detaching. When a database goes, its objects are deleted but its stubs stay behind, emptied.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDatabase, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDatabaseReactor, AcRxObject)

namespace {
// Stubs outlive their databases so that stale ids fail cleanly instead of
// dangling; never destroyed, so that ids held to the process's end stay valid
// and the databases kept until then stay reachable through them.
std::deque<AcDbStub>& stubArena() {
  // A deque does not move its elements when it grows at the end, so the stub pointers kept in ids,
  // byHandle and stubs stay good.
  static auto* arena = new std::deque<AcDbStub>;
  return *arena;
}

// TEXTSIZE of a new drawing, and of a file that does not say.
constexpr double kDefaultTextSize = 0.2;
constexpr const wchar_t* kTextSizeVar = L"$TEXTSIZE";

// Adds a new object owned by owner and closes it.
template <class T>
AcDbObjectId addClosed(AcDbDatabase* db, T* obj, AcDbObjectId owner) {
  // The object comes back from addAcDbObject open for write and marked as appended. The mark has
  // to be cleared before close, while the owner is set before the object joins the database.
  AcDbObjectId id;
  obj->setOwnerId(owner);
  db->addAcDbObject(id, obj);
  AcDbSystemInternals::stub(id)->appended = false;  // part of the new drawing, not an event
  obj->close();
  return id;
}
}  // namespace

// Assigning to byHandle replaces an existing entry, so callers look the handle up first or take it
// from handseed. The seed stays above each handle used here: with the seed at 0x20, handle 0x35
// moves it to 0x36, while handle 0x10 leaves it alone.
AcDbStub* AcDbDatabaseImpl::newStub(AcDbHandle handle) {
  AcDbStub& stub = stubArena().emplace_back();
  stub.database = self;
  stub.handle = handle;
  byHandle[handle.value()] = &stub;
  stubs.push_back(&stub);
  if (handle.value() >= handseed) handseed = handle.value() + 1;
  return &stub;
}

AcDbDatabaseImpl::~AcDbDatabaseImpl() {
  // Undo data is dropped first, while the stubs and objects are still whole.
  sim::acad::forgetUndo(self);
  for (AcDbStub* stub : stubs) {
    // The database owns its objects. Nulling both pointers is what makes peek return null for an
    // old id and openObjects pass the stub by.
    delete stub->object;
    stub->object = nullptr;
    stub->database = nullptr;
    stub->readers = 0;
    stub->writer = false;
  }
  clearHeader();
}

// Looks at an object without opening it, so no reader is counted and nothing has to be closed. An
// id from another database gives null. An erased object can still be returned, so callers that
// care ask the id.
AcDbObject* AcDbDatabaseImpl::peek(AcDbObjectId id) const {
  AcDbStub* stub = AcDbSystemInternals::stub(id);
  return stub && stub->database == self ? stub->object : nullptr;
}

// Unlike addAcDbObject, this leaves the object not open for write, records no undo and does not
// mark the drawing as modified. On failure the object still belongs to the caller.
Acad::ErrorStatus AcDbDatabaseImpl::addWithHandle(AcDbObjectId& id, AcDbObject* obj, AcDbHandle handle) {
  if (!obj) return Acad::eNullObjectPointer;
  if (AcDbSystemInternals::stub(obj)) return Acad::eAlreadyInDb;
  if (handle.isNull()) return Acad::eNullHandle;
  auto it = byHandle.find(handle.value());
  // A stub may already exist without an object, reserved by getAcDbObjectId. Filling that one
  // makes the ids handed out earlier lead to the object.
  AcDbStub* stub = it == byHandle.end() ? newStub(handle) : it->second;
  if (stub->object) return Acad::eDuplicateKey;
  stub->object = obj;
  AcDbSystemInternals::attachStub(obj, stub, false);
  id = AcDbSystemInternals::objectId(stub);
  return Acad::eOk;
}

// Folds case exactly as AcDbNoCaseEqual does. Names that compare equal must hash alike, or a
// lookup would miss them.
size_t AcDbNoCaseHash::operator()(std::wstring_view s) const noexcept {
  size_t h = 14695981039346656037ull;  // FNV-1a over the lower-case characters
  for (wchar_t c : s) {
    h ^= static_cast<size_t>(std::towlower(static_cast<wint_t>(c)));
    h *= 1099511628211ull;
  }
  return h;
}

// Characters are compared one to one after folding, so names of different length are never equal.
bool AcDbNoCaseEqual::operator()(std::wstring_view a, std::wstring_view b) const noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
      return false;
  return true;
}

// The list stays owned by the database and is valid until the variable is set again or the header
// is cleared. Null means the variable is absent or was set to a null list.
const resbuf* AcDbDatabaseImpl::headerVar(std::wstring_view name) const {
  auto it = headerIndex.find(name);
  return it == headerIndex.end() ? nullptr : header[it->second].items;
}

// Takes ownership of items. A variable that exists keeps its place and spelling while its old list
// is released, so items must not be the list already stored.
void AcDbDatabaseImpl::setHeaderVar(std::wstring_view name, resbuf* items) {
  if (auto it = headerIndex.find(name); it != headerIndex.end()) {
    AcDbHeaderVar& var = header[it->second];
    acutRelRb(var.items);
    var.items = items;
    return;
  }
  std::wstring upper(name);
  for (auto& ch : upper) ch = static_cast<wchar_t>(std::towupper(ch));
  // The index is the position the next push_back will fill: with two variables present, the new
  // one gets 2. The index entry copies the name before the following line moves it away.
  headerIndex.emplace(upper, header.size());
  header.push_back({std::move(upper), items});
}

// The index holds positions in header, so the two are emptied together.
void AcDbDatabaseImpl::clearHeader() {
  for (AcDbHeaderVar& var : header) acutRelRb(var.items);
  header.clear();
  headerIndex.clear();
}

// Reactors may detach themselves or others while being told.
template <class Fn>
static void eachReactor(const std::vector<AcDbDatabaseReactor*>& reactors, Fn fn) {
  // The copy keeps the loop valid while the live list changes, and the search skips those removed
  // meanwhile. If A detaches B out of A, B, C, then C is told next. A reactor added during the
  // round waits for the next one.
  std::vector<AcDbDatabaseReactor*> copy = reactors;
  for (AcDbDatabaseReactor* r : copy)
    if (std::find(reactors.begin(), reactors.end(), r) != reactors.end()) fn(r);
}

void AcDbDatabaseImpl::notifyAppended(const AcDbObject* obj) const {
  eachReactor(reactors, [&](AcDbDatabaseReactor* r) { r->objectAppended(self, obj); });
}
void AcDbDatabaseImpl::notifyModified(const AcDbObject* obj) const {
  eachReactor(reactors, [&](AcDbDatabaseReactor* r) { r->objectModified(self, obj); });
}
void AcDbDatabaseImpl::notifyErased(const AcDbObject* obj, bool erased) const {
  eachReactor(reactors, [&](AcDbDatabaseReactor* r) { r->objectErased(self, obj, erased); });
}

// Without the default drawing the table, space and current-setting ids are left unset, and the
// caller has to supply the contents.
AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool /*noDocument*/)
    : mImpl(std::make_unique<AcDbDatabaseImpl>(this)) {
  sim::acad::detail::databaseMade(this);
  if (!buildDefaultDrawing) return;
  AcDbDatabaseImpl& d = *mImpl;
  // Each object takes the next handle from handseed, so the order of these statements decides the
  // handles of a new drawing. Moving one changes the handles of those after it.
  d.blockTable = addClosed(this, new AcDbBlockTable, AcDbObjectId());
  d.layerTable = addClosed(this, new AcDbLayerTable, AcDbObjectId());
  d.regAppTable = addClosed(this, new AcDbRegAppTable, AcDbObjectId());
  d.namedObjects = addClosed(this, new AcDbDictionary, AcDbObjectId());

  // Adds a named record to a table. The table is already closed here, so it is reached with peek
  // and the record id is appended directly, without opening it again.
  auto addRecord = [&](AcDbObjectId tableId, AcDbSymbolTableRecord* rec, const ACHAR* name) {
    rec->setName(name);
    AcDbObjectId id = addClosed(this, rec, tableId);
    AcDbSystemInternals::appendRecordId(static_cast<AcDbSymbolTable*>(d.peek(tableId)), id);
    return id;
  };
  d.modelSpace = addRecord(d.blockTable, new AcDbBlockTableRecord, ACDB_MODEL_SPACE);
  d.paperSpace = addRecord(d.blockTable, new AcDbBlockTableRecord, ACDB_PAPER_SPACE);
  d.clayer = addRecord(d.layerTable, new AcDbLayerTableRecord, L"0");
  addRecord(d.regAppTable, new AcDbRegAppTableRecord, L"ACAD");
  // Made last, so that what was there before keeps its handles.
  d.textStyleTable = addClosed(this, new AcDbTextStyleTable, AcDbObjectId());
  d.textStyle = addRecord(d.textStyleTable, new AcDbTextStyleTableRecord, L"Standard");
  d.currentSpace = d.modelSpace;
  // Adding the objects above set this flag, and a fresh drawing should not count as changed.
  d.modifiedSinceSave = false;
}

AcDbDatabase::~AcDbDatabase() {
  // The members are destroyed after this body, so reactors can still read the whole database while
  // they are told.
  eachReactor(mImpl->reactors, [&](AcDbDatabaseReactor* r) { r->goodbye(this); });
}

namespace sim::acad {

// Takes the database over for the rest of the process. Its reactors get the same goodbye as on
// destruction, then are dropped, so later changes to the kept database do not reach them. Null is
// ignored.
void keepUntilExit(std::unique_ptr<AcDbDatabase> db) {
  if (!db) return;
  AcDbDatabaseImpl& impl = AcDbSystemInternals::impl(*db);
  eachReactor(impl.reactors, [&](AcDbDatabaseReactor* r) { r->goodbye(db.get()); });
  impl.reactors.clear();
  // Never destroyed: a pointer held here to the end keeps everything reachable.
  static auto* kept = new std::vector<AcDbDatabase*>;
  kept->push_back(db.release());
}

}  // namespace sim::acad

template <class T>
static Acad::ErrorStatus openTable(T*& out, AcDbObjectId id, AcDb::OpenMode mode) {
  // On success the table is open in the given mode, and the caller must close it.
  return acdbOpenObject(out, id, mode);
}

Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode) {
  return openTable(table, mImpl->blockTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode) {
  return openTable(table, mImpl->layerTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getRegAppTable(AcDbRegAppTable*& table, AcDb::OpenMode mode) {
  return openTable(table, mImpl->regAppTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode) {
  return openTable(table, mImpl->textStyleTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) {
  return openTable(dict, mImpl->namedObjects, mode);
}

AcDbObjectId AcDbDatabase::blockTableId() const { return mImpl->blockTable; }
AcDbObjectId AcDbDatabase::layerTableId() const { return mImpl->layerTable; }
AcDbObjectId AcDbDatabase::regAppTableId() const { return mImpl->regAppTable; }
AcDbObjectId AcDbDatabase::textStyleTableId() const { return mImpl->textStyleTable; }
AcDbObjectId AcDbDatabase::namedObjectsDictionaryId() const { return mImpl->namedObjects; }
AcDbObjectId AcDbDatabase::modelSpaceId() const { return mImpl->modelSpace; }
AcDbObjectId AcDbDatabase::paperSpaceId() const { return mImpl->paperSpace; }
AcDbObjectId AcDbDatabase::currentSpaceId() const { return mImpl->currentSpace; }
AcDbObjectId AcDbDatabase::clayer() const { return mImpl->clayer; }

// Any block table record of this database is accepted, not just model or paper space. A null id or
// one from another database gives the wrong-type error, as peek finds nothing.
Acad::ErrorStatus AcDbDatabase::setCurrentSpaceId(AcDbObjectId id) {
  if (!AcDbBlockTableRecord::cast(mImpl->peek(id))) return Acad::eWrongObjectType;
  mImpl->currentSpace = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId id) {
  if (!AcDbLayerTableRecord::cast(mImpl->peek(id))) return Acad::eWrongObjectType;
  // The cast succeeds for an erased layer too, so erasure needs its own test.
  if (id.isErased()) return Acad::eWasErased;
  mImpl->clayer = id;
  return Acad::eOk;
}

AcDbObjectId AcDbDatabase::textstyle() const { return mImpl->textStyle; }

Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId id) {
  auto* style = AcDbTextStyleTableRecord::cast(mImpl->peek(id));
  if (!style) return Acad::eWrongObjectType;
  if (id.isErased()) return Acad::eWasErased;
  // Shape file entries live in the same table as text styles but cannot serve as the current
  // style.
  if (style->isShapeFile()) return Acad::eInvalidInput;
  mImpl->textStyle = id;
  return Acad::eOk;
}

// The header variable is the one place the size is kept: files carry it, the
// system variable reads it through here.
double AcDbDatabase::textsize() const {
  const resbuf* rb = mImpl->headerVar(kTextSizeVar);
  if (!rb) return kDefaultTextSize;
  // The number may be stored as a real or an integer, depending on its group code. An integer 3
  // reads as 3.0, while 0, a negative number or a string gives 0.2.
  switch (acutRbValueKind(rb->restype)) {
    case AcRbValueKind::kReal: return rb->resval.rreal > 0 ? rb->resval.rreal : kDefaultTextSize;
    case AcRbValueKind::kShort: return rb->resval.rint > 0 ? rb->resval.rint : kDefaultTextSize;
    case AcRbValueKind::kLong: return rb->resval.rlong > 0 ? rb->resval.rlong : kDefaultTextSize;
    default: return kDefaultTextSize;
  }
}

Acad::ErrorStatus AcDbDatabase::setTextsize(double height) {
  // NaN passes the comparison with zero, so finiteness is tested as well.
  if (!std::isfinite(height) || height <= 0) return Acad::eInvalidInput;
  // Group code 40 holds a real, so textsize reads the value back unrounded. setHeaderVar releases
  // the previous item.
  resbuf* item = acutNewRb(40);
  item->resval.rreal = height;
  mImpl->setHeaderVar(kTextSizeVar, item);
  return Acad::eOk;
}

// A handle can be known without having an object. Such a stub counts as unknown unless
// createIfNotFound is set. With it, an unused handle gets an empty stub that addWithHandle can
// fill later, and the id is good from now on.
Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle,
                                                Adesk::UInt32) {
  id = AcDbObjectId();
  if (handle.isNull()) return Acad::eNullHandle;
  auto it = mImpl->byHandle.find(handle.value());
  if (it != mImpl->byHandle.end()) {
    if (!it->second->object && !createIfNotFound) return Acad::eUnknownHandle;
    id = AcDbSystemInternals::objectId(it->second);
    return Acad::eOk;
  }
  if (!createIfNotFound) return Acad::eUnknownHandle;
  id = AcDbSystemInternals::objectId(mImpl->newStub(handle));
  return Acad::eOk;
}

// Leaves the object open for write, so the caller must close it. With the seed at 0x2A the object
// gets handle 0x2A and the seed becomes 0x2B. On failure the caller keeps the object.
Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* obj) {
  if (!obj) return Acad::eNullObjectPointer;
  if (AcDbSystemInternals::stub(obj)) return Acad::eAlreadyInDb;
  AcDbStub* stub = mImpl->newStub(AcDbHandle(mImpl->handseed));
  stub->object = obj;
  stub->writer = true;
  stub->appended = true;
  AcDbSystemInternals::attachStub(obj, stub);
  id = AcDbSystemInternals::objectId(stub);
  sim::acad::detail::recordForUndo(stub, true);
  mImpl->modifiedSinceSave = true;
  return Acad::eOk;
}

AcDbHandle AcDbDatabase::handseed() const { return AcDbHandle(mImpl->handseed); }

// The seed must lie above every known handle, reserved ones without an object included, or a later
// object would take a handle in use. With 0x2F the highest, 0x30 is accepted and 0x2F refused.
Acad::ErrorStatus AcDbDatabase::setHandseed(const AcDbHandle& seed) {
  for (const auto& [value, stub] : mImpl->byHandle)
    if (value >= seed.value()) return Acad::eInvalidInput;
  mImpl->handseed = seed.value();
  return Acad::eOk;
}

// The database does not own its reactors, so one must be removed before it is destroyed. A
// duplicate is refused because it would be told everything twice.
Acad::ErrorStatus AcDbDatabase::addReactor(AcDbDatabaseReactor* reactor) const {
  if (!reactor) return Acad::eNullObjectPointer;
  auto& list = mImpl->reactors;
  if (std::find(list.begin(), list.end(), reactor) != list.end()) return Acad::eDuplicateKey;
  list.push_back(reactor);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::removeReactor(AcDbDatabaseReactor* reactor) const {
  auto& list = mImpl->reactors;
  auto it = std::find(list.begin(), list.end(), reactor);
  if (it == list.end()) return Acad::eKeyNotFound;
  // Safe during a notification, as eachReactor walks its own copy.
  list.erase(it);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::getFilename(const ACHAR*& fileName) const {
  // The pointer leads into the database's own string and lasts until the name changes or the
  // database goes.
  fileName = mImpl->fileName.c_str();
  return Acad::eOk;
}

// ---- observation for the host and tests ----------------------------------------

std::vector<sim::acad::OpenObject> sim::acad::openObjects() {
  std::vector<OpenObject> open;
  // The arena spans all databases, including destroyed ones, whose emptied stubs are skipped here.
  for (const AcDbStub& stub : stubArena()) {
    if (!stub.database || !stub.object || stub.openCount() == 0) continue;
    open.push_back({stub.handle, stub.object->isA()->name(), stub.readers, stub.writer});
  }
  return open;
}

int sim::acad::databaseReactorCount(const AcDbDatabase* db) {
  return db ? static_cast<int>(AcDbSystemInternals::impl(db).reactors.size()) : 0;
}
