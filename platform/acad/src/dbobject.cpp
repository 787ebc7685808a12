// Object lifetime inside a database: open modes, close, erase, extended data.
#include <cwchar>
#include <cwctype>
#include <string>

#include "dbapserv.h"
#include "dbsymtb.h"
#include "sim/dbimpl.h"
#include "sim/resbuf.h"
#include "undorecord.h"

// Controls access to database objects through the stub behind each id, which holds the reader
// count, the writer flag and the erased state. acdbOpenObject and upgradeOpen admit a caller and
// record undo before the caller can change anything. erase and assertWriteEnabled leave marks on
// the stub, and close and downgradeOpen turn those marks into at most one notification through
// announce. An object without a stub is in no database, so the write check lets it pass and close
// deletes it. Extended data is a resbuf chain the object owns, edited as a copy and swapped in at
// the end.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbObject, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbEntity, AcDbObject)

namespace {
constexpr int kMaxReaders = 256;
// Limits the sum over all applications' groups on one object, as xdataBytes counts them, not each
// group alone.
constexpr size_t kMaxXDataBytes = 16383;

bool sameNameNoCase(const ACHAR* a, const ACHAR* b) { return AcString(a).compareNoCase(b) == 0; }

// False for whatever is not an entity or has no database. A layer record is not an entity, so a
// locked layer can itself still be opened for write and unlocked.
bool onLockedLayer(const AcDbObject* obj) {
  const AcDbEntity* ent = AcDbEntity::cast(obj);
  if (!ent || !obj->database()) return false;
  auto* layer = AcDbLayerTableRecord::cast(AcDbSystemInternals::impl(obj->database()).peek(ent->layerId()));
  return layer && layer->isLocked();
}
}  // namespace

// ---- ids -----------------------------------------------------------------

const AcDbObjectId AcDbObjectId::kNull;

// A stub alone is not enough: an id whose stub has no database is not valid, though handle() still
// answers from the stub.
bool AcDbObjectId::isValid() const { return mStub && mStub->database; }
bool AcDbObjectId::isErased() const { return mStub && mStub->erased; }
AcDbHandle AcDbObjectId::handle() const { return mStub ? mStub->handle : AcDbHandle(); }
AcDbDatabase* AcDbObjectId::database() const { return mStub ? mStub->database : nullptr; }
AcRxClass* AcDbObjectId::objectClass() const {
  return mStub && mStub->database && mStub->object ? mStub->object->isA() : nullptr;
}

// ---- opening ---------------------------------------------------------------

Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased,
                                 const AcRxClass* cls) {
  // Cleared first, so that each failure below leaves the caller with a null pointer.
  obj = nullptr;
  AcDbStub* stub = AcDbSystemInternals::stub(id);
  if (!stub) return Acad::eNullObjectId;
  if (!stub->database) return Acad::eNoDatabase;
  if (!stub->object) return Acad::eNullObjectPointer;
  if (stub->erased && !openErased) return Acad::eWasErased;
  if (cls && !stub->object->isKindOf(cls)) return Acad::eNotThatKindOfClass;
  // A writer shuts out readers and other writers alike. Readers are still admitted while the
  // object is notifying, which lets a reactor look at the object it is told about.
  if (stub->writer) return Acad::eWasOpenedForWrite;
  if (mode == AcDb::kForWrite) {
    // Reactors told by announce cannot reopen the object for write until the notification has
    // ended.
    if (stub->notifying) return Acad::eWasOpenedForNotify;
    if (stub->readers > 0) return Acad::eWasOpenedForRead;
    if (onLockedLayer(stub->object)) return Acad::eOnLockedLayer;
    stub->writer = true;
    // The baseline for announce: modified starts clean, and the erased state at opening is kept to
    // compare with the state at close.
    stub->modified = false;
    stub->erasedAtOpen = stub->erased;
    // Must come before obj is handed out, so that the state is recorded before the caller can
    // change it.
    sim::acad::detail::recordForUndo(stub, false);
  } else {
    // With 256 readers already counted, the next open for read is refused. Each successful one
    // must be matched by a close, which takes the count down again.
    if (stub->readers >= kMaxReaders) return Acad::eAtMaxReaders;
    ++stub->readers;
  }
  obj = stub->object;
  return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenObject(obj, id, mode, openErased, nullptr);
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenObject(ent, id, mode, openErased);
}

// ---- AcDbObject --------------------------------------------------------------

AcDbObject::AcDbObject() = default;

// The extended data chain belongs to the object. setXData stores only copies, and xData hands out
// only copies, so nobody else frees it.
AcDbObject::~AcDbObject() { acutRelRb(mXData); }

AcDbObjectId AcDbObject::objectId() const { return AcDbSystemInternals::objectId(mStub); }
AcDbObjectId AcDbObject::ownerId() const { return mOwner; }
Acad::ErrorStatus AcDbObject::setOwnerId(AcDbObjectId owner) {
  mOwner = owner;
  return Acad::eOk;
}
AcDbDatabase* AcDbObject::database() const { return mStub ? mStub->database : nullptr; }
void AcDbObject::getAcDbHandle(AcDbHandle& handle) const { handle = this->handle(); }
AcDbHandle AcDbObject::handle() const { return mStub ? mStub->handle : AcDbHandle(); }

// An object outside any database is the caller's to use freely.
bool AcDbObject::isReadEnabled() const { return !mStub || mStub->readers > 0 || mStub->writer || mStub->notifying; }
bool AcDbObject::isWriteEnabled() const { return !mStub || mStub->writer; }
bool AcDbObject::isNotifyEnabled() const { return mStub && mStub->notifying; }
bool AcDbObject::isErased() const { return mStub && mStub->erased; }
bool AcDbObject::isNewObject() const { return mNewObject; }

// Turns the caller's own read into a write. The count must be exactly 1: with 2 or more, someone
// else is still reading. It applies the same lock test, baseline and undo record as an open for
// write.
Acad::ErrorStatus AcDbObject::upgradeOpen() {
  if (!mStub) return Acad::eOk;
  if (mStub->writer) return Acad::eWasOpenedForWrite;
  if (mStub->readers > 1) return Acad::eHadMultipleReaders;
  if (mStub->readers == 0) return Acad::eNotOpenForRead;
  if (onLockedLayer(this)) return Acad::eOnLockedLayer;
  // The read is used up, so that one close, through its writer branch, ends the whole opening.
  mStub->readers = 0;
  mStub->writer = true;
  mStub->modified = false;
  mStub->erasedAtOpen = mStub->erased;
  sim::acad::detail::recordForUndo(mStub, false);
  return Acad::eOk;
}

// Announces what happened while the object was open for write.
static void announce(AcDbStub* stub) {
  const AcDbDatabaseImpl& db = AcDbSystemInternals::impl(stub->database);
  AcDbObject* obj = stub->object;
  // The marks are copied and then reset before any reactor runs, so the next opening starts clean
  // and the same change is not told twice. Erasing and unerasing within one opening leaves erased
  // equal to erasedAtOpen and counts as no change of erasure.
  bool appended = stub->appended, modified = stub->modified, erasedChanged = stub->erased != stub->erasedAtOpen;
  stub->appended = stub->modified = false;
  stub->erasedAtOpen = stub->erased;
  if (!appended && !modified && !erasedChanged) return;
  stub->notifying = true;
  // One notification at most, the strongest first: an object appended and modified in the same
  // opening is told only as appended, and one modified and erased only as erased.
  if (appended) db.notifyAppended(obj);
  else if (erasedChanged) db.notifyErased(obj, stub->erased);
  else db.notifyModified(obj);
  stub->notifying = false;
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
  if (!mStub) return Acad::eOk;
  if (!mStub->writer) return Acad::eWasNotOpenedForWrite;
  // The writer flag goes before announce, since a reactor's open for read would otherwise fail
  // with eWasOpenedForWrite. The single reader that remains is the caller's, who must still call
  // close.
  mStub->writer = false;
  mStub->readers = 1;
  announce(mStub);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::close() {
  if (!mStub) {
    // Nothing else holds an object that is in no database, so closing it frees it and the caller's
    // pointer is dead afterwards.
    delete this;
    return Acad::eOk;
  }
  // A write opening ends with its notification, a read opening only lowers the count. As in
  // downgradeOpen, the flag is cleared before reactors are told.
  if (mStub->writer) {
    mStub->writer = false;
    announce(mStub);
    return Acad::eOk;
  }
  if (mStub->readers > 0) {
    --mStub->readers;
    return Acad::eOk;
  }
  return Acad::eInvalidOpenState;
}

// Only flips the flag in the stub; the object stays in memory and can be opened again with
// openErased. Reactors hear of it at close or downgradeOpen. Erasing twice gives eWasErased, while
// unerasing a live object succeeds and changes nothing.
Acad::ErrorStatus AcDbObject::erase(bool erasing) {
  if (!mStub) return Acad::eNotInDatabase;
  if (!mStub->writer) return Acad::eWasNotOpenedForWrite;
  if (mStub->erased == erasing) return erasing ? Acad::eWasErased : Acad::eOk;
  mStub->erased = erasing;
  AcDbSystemInternals::impl(mStub->database).modifiedSinceSave = true;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::assertReadEnabled() const {
  return isReadEnabled() ? Acad::eOk : Acad::eNotOpenForRead;
}

// More than a test: it marks the object and its database as modified. Setters therefore check
// their arguments first, so that a refused value causes no notification.
Acad::ErrorStatus AcDbObject::assertWriteEnabled() {
  if (!mStub) return Acad::eOk;
  if (!mStub->writer) return Acad::eWasNotOpenedForWrite;
  mStub->modified = true;
  AcDbSystemInternals::impl(mStub->database).modifiedSinceSave = true;
  return Acad::eOk;
}

AcDbObjectId AcDbObject::extensionDictionary() const { return mXDictionary; }
const std::vector<AcDbObjectId>& AcDbObject::persistentReactors() const { return mReactors; }
void AcDbObject::addPersistentReactor(AcDbObjectId id) {
  // An id already present is left where it is, so the list keeps its order and holds no duplicates
  // when filled through here.
  for (const AcDbObjectId& r : mReactors)
    if (r == id) return;
  mReactors.push_back(id);
}

// ---- extended data -----------------------------------------------------------

namespace {
// The last item of the group that starts at head (a 1001 item).
const resbuf* groupEnd(const resbuf* head) {
  // head must not be null. The search looks at the item after it, so head's own 1001 does not end
  // the group.
  const resbuf* last = head;
  while (last->rbnext && last->rbnext->restype != 1001) last = last->rbnext;
  return last;
}

// Counts 2 for each item's code plus its value. A string of 4 characters makes 2 + 4 + 2 = 8, a
// short 2 + 2 = 4, a point 2 + 24 = 26.
size_t xdataBytes(const resbuf* rb) {
  size_t n = 0;
  for (; rb; rb = rb->rbnext) {
    n += 2;
    switch (acutRbValueKind(rb->restype)) {
      case AcRbValueKind::kString:
        n += std::wcslen(rb->resval.rstring ? rb->resval.rstring : L"") + 2;
        break;
      case AcRbValueKind::kBinary:
        n += static_cast<size_t>(rb->resval.rbinary.clen) + 1;
        break;
      case AcRbValueKind::kPoint:
        n += 24;
        break;
      case AcRbValueKind::kReal:
        n += 8;
        break;
      case AcRbValueKind::kShort:
        n += 2;
        break;
      default:
        n += 4;
        break;
    }
  }
  return n;
}

bool isXDataCode(int code) { return code >= 1000 && code <= 1071 && acutRbValueKind(code) != AcRbValueKind::kNone; }
}  // namespace

// A null name copies the chain of all applications; a name copies only its group, compared without
// regard to case. The caller owns the copy. Null comes back when the application has no data here.
resbuf* AcDbObject::xData(const ACHAR* regappName) const {
  if (!regappName) return acutCopyRb(mXData);
  for (const resbuf* rb = mXData; rb; rb = groupEnd(rb)->rbnext) {
    if (sameNameNoCase(rb->resval.rstring, regappName)) {
      const resbuf* last = groupEnd(rb);
      resbuf* after = last->rbnext;
      // The group is cut off for a moment because acutCopyRb follows rbnext to the end and would
      // take the later groups along. The link is restored right after.
      const_cast<resbuf*>(last)->rbnext = nullptr;
      resbuf* copy = acutCopyRb(rb);
      const_cast<resbuf*>(last)->rbnext = after;
      return copy;
    }
  }
  return nullptr;
}

// Merges the given groups into the existing ones: an application named in xdata gets its group
// replaced, one named with nothing after the 1001 loses its group, and others keep theirs. A
// failure leaves the stored data as it was.
Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
  if (mStub && !mStub->writer) return Acad::eWasNotOpenedForWrite;
  if (!xdata) return Acad::eOk;
  if (xdata->restype != 1001) return Acad::eBadDxfSequence;
  // Check the whole chain before changing anything.
  AcDbDatabase* db = database();
  int braces = 0;
  for (const resbuf* rb = xdata; rb; rb = rb->rbnext) {
    if (!isXDataCode(rb->restype)) return Acad::eBadDxfSequence;
    if (rb->restype == 1001) {
      // Braces must close within their own application's group, so a new 1001 at depth above 0 is
      // refused.
      if (braces != 0) return Acad::eBadDxfSequence;
      if (!rb->resval.rstring || !*rb->resval.rstring) return Acad::eInvalidInput;
      // Registration can only be checked against a database; an object outside one accepts
      // unregistered names.
      if (db) {
        auto* table = AcDbRegAppTable::cast(AcDbSystemInternals::impl(db).peek(db->regAppTableId()));
        if (!table || !table->has(rb->resval.rstring)) return Acad::eRegappIdNotFound;
      }
    } else if (rb->restype == 1002) {
      const ACHAR* s = rb->resval.rstring ? rb->resval.rstring : L"";
      // Tracks the depth: { { } } runs 1, 2, 1, 0 and passes, while a closing brace at depth 0
      // fails at once. A 1002 item may hold nothing but one of the two braces.
      if (std::wcscmp(s, L"{") == 0) ++braces;
      else if (std::wcscmp(s, L"}") == 0 && braces > 0) --braces;
      else return Acad::eBadDxfSequence;
    }
  }
  if (braces != 0) return Acad::eBadDxfSequence;

  // Build the result: existing groups replaced in place, new ones appended.
  resbuf* result = acutCopyRb(mXData);
  for (const resbuf* group = xdata; group; group = groupEnd(group)->rbnext) {
    const resbuf* last = groupEnd(group);
    resbuf* after = last->rbnext;
    const_cast<resbuf*>(last)->rbnext = nullptr;
    // A group that is only its 1001 item gives no replacement, which below means removal.
    resbuf* replacement = group->rbnext ? acutCopyRb(group) : nullptr;
    const_cast<resbuf*>(last)->rbnext = after;
    if (replacement && db) {  // the application's name as it was registered
      // table needs no test here: with a database, the first pass has already returned an error if
      // there was no table.
      auto* table = AcDbRegAppTable::cast(AcDbSystemInternals::impl(db).peek(db->regAppTableId()));
      AcDbRegAppTableRecord* rec = nullptr;
      AcDbObjectId recId;
      if (table->getAt(group->resval.rstring, recId) == Acad::eOk &&
          (rec = AcDbRegAppTableRecord::cast(AcDbSystemInternals::impl(db).peek(recId)))) {
        // The copy owns its string, so the old one is freed and a new one allocated with room for
        // the terminating zero. Data given as "acme" is stored as "ACME" if that is how the name
        // was registered.
        delete[] replacement->resval.rstring;
        replacement->resval.rstring = new ACHAR[rec->name().length() + 1];
        std::wcscpy(replacement->resval.rstring, rec->name().kwszPtr());
      }
    }

    // link points at the pointer that leads to the matching group, so the first group needs no
    // special case. For A, B, C and new data for B, it ends at the rbnext of A's last item;
    // without a match it ends at the null after C, and the new group is appended there.
    resbuf** link = &result;
    while (*link && !sameNameNoCase((*link)->resval.rstring, group->resval.rstring))
      link = &const_cast<resbuf*>(groupEnd(*link))->rbnext;
    resbuf* rest = nullptr;
    if (*link) {  // cut the old group out
      resbuf* oldLast = const_cast<resbuf*>(groupEnd(*link));
      rest = oldLast->rbnext;
      // Cut before releasing, since acutRelRb frees to the end of the chain and would take the
      // following groups too.
      oldLast->rbnext = nullptr;
      acutRelRb(*link);
      *link = nullptr;
    }
    if (replacement) {
      *link = replacement;
      // The rest is hooked on behind the last item of the new group, so A, B, C becomes A, new B,
      // C.
      resbuf* tail = replacement;
      while (tail->rbnext) tail = tail->rbnext;
      tail->rbnext = rest;
    } else {
      *link = rest;
    }
  }
  // Measured on the merged chain, so small new data can still fail when other applications have
  // used up the room. mXData is untouched up to here.
  if (xdataBytes(result) > kMaxXDataBytes) {
    acutRelRb(result);
    return Acad::eXdataSizeExceeded;
  }
  acutRelRb(mXData);
  mXData = result;
  if (mStub) {
    mStub->modified = true;
    AcDbSystemInternals::impl(mStub->database).modifiedSinceSave = true;
  }
  return Acad::eOk;
}

// ---- AcDbEntity ---------------------------------------------------------------

AcDbEntity::AcDbEntity() = default;

AcDbObjectId AcDbEntity::layerId() const { return mLayer; }

// With no layer id, the name kept by setLayer or setLayerDirect is the answer. With an id, the
// name is read from the record each time, so a renamed layer shows its new name.
AcString AcDbEntity::layer() const {
  if (mLayer.isNull()) return mLayerName;
  AcDbDatabase* db = mLayer.database();
  auto* rec = db ? AcDbLayerTableRecord::cast(AcDbSystemInternals::impl(db).peek(mLayer)) : nullptr;
  return rec ? rec->name() : AcString();
}

Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* layerName) {
  if (!layerName || !*layerName) return Acad::eInvalidInput;
  // An entity not yet in a database looks the name up in the working database. With neither, the
  // name alone is kept.
  AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
  if (!db) {
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
    mLayerName = layerName;
    return Acad::eOk;
  }
  auto* table = AcDbLayerTable::cast(AcDbSystemInternals::impl(db).peek(db->layerTableId()));
  AcDbObjectId id;
  if (!table || table->getAt(layerName, id) != Acad::eOk) return Acad::eKeyNotFound;
  return setLayer(id);
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId layerId) {
  if (layerId.isNull()) return Acad::eNullObjectId;
  if (!AcDbLayerTableRecord::cast(layerId.database() ? AcDbSystemInternals::impl(layerId.database()).peek(layerId)
                                                     : nullptr))
    return Acad::eWrongObjectType;
  // An entity in a database takes only that database's layers; one outside may take a layer of
  // any.
  if (database() && layerId.database() != database()) return Acad::eWrongDatabase;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mLayer = layerId;
  // The id now decides, so a name kept from before is dropped.
  mLayerName = AcString();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* name) {
  if (!name || !*name) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mLinetype = name;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::Int16 index) {
  // 0 to 257 inclusive: 257 is taken and 258 refused, before the object is marked as modified.
  if (index < 0 || index > 257) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mColorIndex = index;
  return Acad::eOk;
}

void AcDbEntity::list() const {}

// Sets both members with no check, no modified mark and no layer lookup; the caller answers for
// them fitting together.
void AcDbEntity::setLayerDirect(AcDbObjectId layerId, const AcString& layerName) {
  mLayer = layerId;
  mLayerName = layerName;
}
