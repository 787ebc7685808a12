// Symbol tables and their records; block table records with their entities; text styles.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <numbers>
#include <string>

#include "acutads.h"
#include "dbapserv.h"
#include "dbsymtb.h"
#include "sim/dbimpl.h"

// Each symbol table is an ordered list of record ids, while the record objects live in the
// database and are fetched from it by peekIn. Adding a record runs the state, type, name and
// duplicate checks first, then hands the object to the database and appends its id. Name lookups
// use an index per table kept in the database; it catches up with the list at each lookup and
// keeps old names after a rename, so a hit is checked against the record's present name. Block
// table records hold their entities as a similar id list, filled by append and walked by
// iterators.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)
ACRX_CONS_DEFINE_MEMBERS(AcDbBlockTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbLayerTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbRegAppTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbTextStyleTable, AcDbSymbolTable)
ACRX_DXF_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, L"BLOCK_RECORD")
ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, L"LAYER")
ACRX_DXF_DEFINE_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, L"APPID")
ACRX_DXF_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, L"STYLE")

namespace {
// Gives null when the starting object is in no database. The pointer comes from peek with no open,
// so callers here have nothing to close.
AcDbObject* peekIn(const AcDbObject* from, AcDbObjectId id) {
  AcDbDatabase* db = from->database();
  return db ? AcDbSystemInternals::impl(db).peek(id) : nullptr;
}

// Moves pos in the walking direction past erased ids, stopping at the first live one or just
// outside the list, at -1 or at size. The bounds are tested before the id is read. With a live id
// at 0 and erased ones at 1 and 2, a backward walk from 2 ends at 0. Without skipDeleted the
// position stays as it is.
template <class Ids>
void skipIds(const Ids& ids, int& pos, bool forward, bool skipDeleted) {
  while (pos >= 0 && pos < static_cast<int>(ids.size()) && skipDeleted && ids[static_cast<size_t>(pos)].isErased())
    pos += forward ? 1 : -1;
}
// "*U", "*D" ...: an anonymous block's name still to be numbered.
bool isAnonymousStem(const AcString& name) {
  // The length must be exactly two: "*U" is a stem, while "*U3" already has its number and "*1"
  // has no letter.
  return name.length() == 2 && name.kwszPtr()[0] == L'*' && std::iswalpha(name.kwszPtr()[1]);
}
}  // namespace

// The stem numbered one past the highest number it has in the table, so a
// name once given is not given again while its block stands.
AcString AcDbSymbolTable::nextAnonymousName(const AcString& stem) const {
  // The stem must have at least two characters, which isAnonymousStem has established before add
  // calls this. The letter is upper-cased so that "*u" and "*U" share one run of numbers.
  const wchar_t letter = static_cast<wchar_t>(std::towupper(stem.kwszPtr()[1]));
  unsigned long highest = 0;
  // Erased records are not skipped, so a number still held by one that peek returns counts as
  // taken.
  for (const AcDbObjectId& id : mRecords) {
    auto* rec = AcDbSymbolTableRecord::cast(peekIn(this, id));
    if (!rec) continue;
    const ACHAR* n = rec->name().kwszPtr();
    // The tests run from left to right, so a short name stops the check before a character past
    // its end is read.
    if (n[0] != L'*' || static_cast<wchar_t>(std::towupper(n[1])) != letter || !std::iswdigit(n[2])) continue;
    wchar_t* end = nullptr;
    const unsigned long number = std::wcstoul(n + 2, &end, 10);
    // The number counts only if digits fill the rest of the name. With "*U3", "*U12" and "*U40A"
    // in the table, the last stops at the A and is passed over, and the new name is "*U13".
    if (*end == 0) highest = std::max(highest, number);
  }
  return AcString((std::wstring(1, L'*') + letter + std::to_wstring(highest + 1)).c_str());
}

// ---- tables -----------------------------------------------------------------

namespace {
// The table's index in its database, brought up to its records; null outside a database.
AcDbSymbolIndex* indexOf(const AcDbSymbolTable* table, const std::vector<AcDbObjectId>& records) {
  AcDbDatabase* db = table->database();
  if (!db) return nullptr;
  // The first lookup creates the entry, keyed by the table's address.
  AcDbSymbolIndex& index = AcDbSystemInternals::impl(db).symbolIndex[table];
  // Resumes where the last call stopped, so a lookup pays only for records added since. This holds
  // as long as the record list grows at its end: removing or reordering ids would leave stored
  // positions pointing at other records.
  for (; index.indexed < records.size(); ++index.indexed) {
    const AcDbObjectId& id = records[index.indexed];
    index.positions.emplace(AcDbSystemInternals::stub(id), index.indexed);
    // A record that cannot be fetched still counts as indexed but gets no name entry, and this
    // loop does not come back to it.
    if (auto* rec = AcDbSymbolTableRecord::cast(peekIn(table, id))) index.byName.emplace(rec->name().str(), index.indexed);
  }
  return &index;
}
}  // namespace

// Hashed by name in the database; the first record in the table's order wins,
// as a walk through the records would find it.
Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& recordId, bool getErasedRecord) const {
  // Cleared first, so that every failure leaves the caller a null id.
  recordId = AcDbObjectId();
  if (!name) return Acad::eInvalidInput;
  // Tests the record as it is now. The index still lists a renamed record under its old name, and
  // this check is what rejects such a hit; it also drops erased records unless they are asked for.
  auto matches = [&](const AcDbObjectId& id) {
    auto* rec = AcDbSymbolTableRecord::cast(peekIn(this, id));
    return rec && (getErasedRecord || !id.isErased()) && (rec->name() == name || rec->name().compareNoCase(name) == 0);
  };
  if (AcDbSymbolIndex* index = indexOf(this, mRecords)) {
    // The list's size stands for "nothing found", and the loop keeps the lowest matching position.
    // If positions 5 and 2 both match, 2 wins; if the record at 2 is erased and erased ones are
    // not wanted, 5 is returned.
    size_t best = mRecords.size();
    for (auto [it, end] = index->byName.equal_range(std::wstring_view(name)); it != end; ++it)
      if (it->second < best && matches(mRecords[it->second])) best = it->second;
    if (best == mRecords.size()) return Acad::eKeyNotFound;
    recordId = mRecords[best];
    return Acad::eOk;
  }
  for (const AcDbObjectId& id : mRecords) {
    if (matches(id)) {
      recordId = id;
      return Acad::eOk;
    }
  }
  return Acad::eKeyNotFound;
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

// An erased id is reported as absent although it may still be in the list.
bool AcDbSymbolTable::has(AcDbObjectId id) const {
  if (id.isErased()) return false;
  if (AcDbSymbolIndex* index = indexOf(this, mRecords)) return index->positions.count(AcDbSystemInternals::stub(id)) != 0;
  for (const AcDbObjectId& r : mRecords)
    if (r == id) return true;
  return false;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
  AcDbObjectId id;
  return add(id, record);
}

// On success the database holds the record and the caller closes it; on failure the record stays
// with the caller, as acdbRegApp shows by deleting it. The checks come before the owner and the
// list are touched.
Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& recordId, AcDbSymbolTableRecord* record) {
  recordId = AcDbObjectId();
  if (!record) return Acad::eNullObjectPointer;
  if (record->database()) return Acad::eAlreadyInDb;
  if (!database()) return Acad::eNoDatabase;
  if (!isWriteEnabled()) return Acad::eWasNotOpenedForWrite;
  if (!acceptsRecord(record)) return Acad::eWrongObjectType;
  // Numbering has to come before the validity and duplicate checks, so that they see the final
  // name. Otherwise every "*U" block would be compared as plain "*U" and not by the name it will
  // bear.
  if (AcDbBlockTableRecord::cast(record) && isAnonymousStem(record->name())) record->mName = nextAnonymousName(record->name());
  if (!AcDbSymbolTableRecord::isValidName(record->name(), AcDbBlockTableRecord::cast(record) != nullptr))
    return Acad::eInvalidSymbolTableName;
  if (has(record->name())) return Acad::eDuplicateRecordName;
  assertWriteEnabled();
  record->setOwnerId(objectId());
  Acad::ErrorStatus es = database()->addAcDbObject(recordId, record);
  // Listed only once the database has accepted the record. The index needs no update here, since
  // the next lookup picks up the new tail of the list.
  if (es == Acad::eOk) mRecords.push_back(recordId);
  return es;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const {
  // The iterator comes back already positioned and belongs to the caller. On an empty table done()
  // is true at once, so test it before asking for a record.
  iterator = new AcDbSymbolTableIterator(mRecords);
  iterator->start(atBeginning, skipDeleted);
  return Acad::eOk;
}

// Each table admits records by class through cast, so a class derived from the expected one passes
// too. A refusal becomes eWrongObjectType in add.
bool AcDbBlockTable::acceptsRecord(const AcDbSymbolTableRecord* r) const { return AcDbBlockTableRecord::cast(r); }
bool AcDbLayerTable::acceptsRecord(const AcDbSymbolTableRecord* r) const { return AcDbLayerTableRecord::cast(r); }
bool AcDbRegAppTable::acceptsRecord(const AcDbSymbolTableRecord* r) const { return AcDbRegAppTableRecord::cast(r); }
bool AcDbTextStyleTable::acceptsRecord(const AcDbSymbolTableRecord* r) const {
  return AcDbTextStyleTableRecord::cast(r);
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
  // For an empty list the backward start is 0 - 1 = -1 and the forward start is 0, which equals
  // the size; done() reads both as finished.
  mPos = atBeginning ? 0 : static_cast<int>(mIds.size()) - 1;
  skipIds(mIds, mPos, atBeginning, skipDeleted);
}
bool AcDbSymbolTableIterator::done() const { return mPos < 0 || mPos >= static_cast<int>(mIds.size()); }
void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
  mPos += forward ? 1 : -1;
  skipIds(mIds, mPos, forward, skipDeleted);
}
Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
  // Past either end the caller's id is left unchanged.
  if (done()) return Acad::eInvalidIndex;
  id = mIds[static_cast<size_t>(mPos)];
  return Acad::eOk;
}

// ---- records ----------------------------------------------------------------

bool AcDbSymbolTableRecord::isValidName(const ACHAR* name, bool allowAnonymousStar) {
  // Accepts 1 to 255 characters with no space at either end, no control characters and none of the
  // listed punctuation. A star passes at index 0 alone, and only when allowed: "*U1" is valid for
  // a block but not for a layer, and "A*" is valid for neither.
  if (!name || !*name) return false;
  size_t n = std::wcslen(name);
  if (n > 255 || name[0] == L' ' || name[n - 1] == L' ') return false;
  for (size_t i = 0; i < n; ++i) {
    if (name[i] == L'*' && i == 0 && allowAnonymousStar) continue;
    if (name[i] < 0x20 || std::wcschr(L"<>/\\\":;?*|,=`", name[i])) return false;
  }
  return true;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(AcString& name) const {
  name = mName;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const {
  // Points into the record's own string, so it must not be used after the name changes or the
  // record is gone.
  name = mName.kwszPtr();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
  if (!isValidName(name, AcDbBlockTableRecord::cast(this) != nullptr)) return Acad::eInvalidSymbolTableName;
  // The table is reached through the owner. A record not yet in a database has none to find, so
  // its duplicate check waits until add.
  if (auto* table = AcDbSymbolTable::cast(peekIn(this, ownerId()))) {
    AcDbObjectId other;
    // Finding the record itself is no clash, which lets a name change in case alone, as from
    // "walls" to "WALLS".
    if (table->getAt(name, other) == Acad::eOk && other != objectId()) return Acad::eDuplicateRecordName;
  }
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mName = name;
  // The table's index finds the record by its new name too.
  if (AcDbDatabase* db = database()) {
    auto& indexes = AcDbSystemInternals::impl(db).symbolIndex;
    // Uses find, so a table that has no index yet is not given one here.
    if (auto table = indexes.find(AcDbSymbolTable::cast(peekIn(this, ownerId()))); table != indexes.end()) {
      AcDbSymbolIndex& index = table->second;
      // The entry for the old name stays and is filtered out by getAt. A record not indexed yet
      // needs nothing, because indexOf will read its new name when it gets there.
      if (auto at = index.positions.find(AcDbSystemInternals::stub(this)); at != index.positions.end())
        index.byName.emplace(mName.str(), at->second);
    }
  }
  return Acad::eOk;
}

// ---- block table records -----------------------------------------------------

AcDbBlockTableRecord::~AcDbBlockTableRecord() = default;

// A layout's block such as "*Model_Space" starts with a star too, so the layout test is what keeps
// it out. A lone star does not count either.
bool AcDbBlockTableRecord::isAnonymous() const { return mName.length() > 1 && mName.kwszPtr()[0] == L'*' &&
                                                       !isLayout(); }

Acad::ErrorStatus AcDbBlockTableRecord::setLayoutId(AcDbObjectId id) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mLayout = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin) {
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mOrigin = origin;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
  AcDbObjectId id;
  return appendAcDbEntity(id, entity);
}

// Takes the entity in the same way as a table takes a record: the layer is settled before anything
// changes, so an unknown layer leaves both entity and block as they were.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
  id = AcDbObjectId();
  if (!entity) return Acad::eNullEntityPointer;
  if (entity->database()) return Acad::eAlreadyInDb;
  AcDbDatabase* db = database();
  if (!db) return Acad::eNoDatabase;
  if (!isWriteEnabled()) return Acad::eWasNotOpenedForWrite;

  // An entity made before it had a database takes its layer by name, or the current layer.
  AcDbObjectId layer = entity->layerId();
  // A null layer id means the entity has at most a pending name, and an id from another database
  // is carried over by its name. Either way the name is looked up in this database's layer table.
  if (layer.isNull() || layer.database() != db) {
    AcString name = layer.isNull() ? AcDbSystemInternals::pendingLayerName(entity) : entity->layer();
    // The current layer stands when there is no name. A name that is not found gives eKeyNotFound
    // and does not fall back to the current layer.
    layer = db->clayer();
    if (!name.isEmpty()) {
      auto* table = AcDbLayerTable::cast(AcDbSystemInternals::impl(db).peek(db->layerTableId()));
      if (!table || table->getAt(name, layer) != Acad::eOk) return Acad::eKeyNotFound;
    }
  }
  assertWriteEnabled();
  AcDbSystemInternals::setLayerDirect(entity, layer);
  entity->setOwnerId(objectId());
  Acad::ErrorStatus es = db->addAcDbObject(id, entity);
  // The list keeps the order of appending, which is the order a forward iterator gives.
  if (es == Acad::eOk) mEntities.push_back(id);
  return es;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning,
                                                    bool skipDeleted) const {
  iterator = new AcDbBlockTableRecordIterator(mEntities);
  iterator->start(atBeginning, skipDeleted);
  return Acad::eOk;
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
  mPos = atBeginning ? 0 : static_cast<int>(mIds.size()) - 1;
  skipIds(mIds, mPos, atBeginning, skipDeleted);
}
bool AcDbBlockTableRecordIterator::done() const { return mPos < 0 || mPos >= static_cast<int>(mIds.size()); }
void AcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
  mPos += forward ? 1 : -1;
  skipIds(mIds, mPos, forward, skipDeleted);
}
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
  if (done()) return Acad::eInvalidIndex;
  id = mIds[static_cast<size_t>(mPos)];
  return Acad::eOk;
}
// The entity is opened in the given mode and the caller must close it. When walking with erased
// entities included, openErased must be true for those to open.
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErased) const {
  AcDbObjectId id;
  entity = nullptr;
  Acad::ErrorStatus es = getEntityId(id);
  return es == Acad::eOk ? acdbOpenObject(entity, id, mode, openErased) : es;
}

// ---- layers and applications ---------------------------------------------------

void AcDbLayerTableRecord::setIsLocked(bool locked) {
  if (assertWriteEnabled() != Acad::eOk) return;
  // Bit 4 of the flags is the lock and bit 1 the freeze; each setter leaves the other bits alone.
  // Unlocking a layer with flags 5 leaves 1, so it stays frozen.
  mFlags = static_cast<Adesk::Int16>(locked ? (mFlags | 4) : (mFlags & ~4));
}
void AcDbLayerTableRecord::setIsFrozen(bool frozen) {
  if (assertWriteEnabled() != Acad::eOk) return;
  mFlags = static_cast<Adesk::Int16>(frozen ? (mFlags | 1) : (mFlags & ~1));
}
void AcDbLayerTableRecord::setIsOff(bool off) {
  if (assertWriteEnabled() != Acad::eOk) return;
  // The sign holds the off state and the magnitude the colour: colour 7 switched off is stored as
  // -7. This relies on colorIndex() giving the positive number, or switching off twice would turn
  // the layer on again.
  Adesk::Int16 c = colorIndex();
  mColorIndex = off ? Adesk::Int16(-c) : c;
}
void AcDbLayerTableRecord::setColorIndex(Adesk::Int16 index) {
  // Values outside 1 to 255 are ignored without an error, so a caller gets no sign of the refusal.
  if (index < 1 || index > 255 || assertWriteEnabled() != Acad::eOk) return;
  // Keeps the sign, so recolouring does not switch a layer on: 3 given to a layer that is off is
  // stored as -3.
  mColorIndex = isOff() ? Adesk::Int16(-index) : index;
}
void AcDbLayerTableRecord::setLinetypeName(const ACHAR* name) {
  if (!name || assertWriteEnabled() != Acad::eOk) return;
  mLinetype = name;
}
void AcDbLayerTableRecord::setIsPlottable(bool plottable) {
  if (assertWriteEnabled() != Acad::eOk) return;
  mPlottable = plottable;
}

// Succeeds as well when the name is already registered. The table is opened for read and upgraded
// to write only if a record has to be added.
int acdbRegApp(const ACHAR* appName) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db || !AcDbSymbolTableRecord::isValidName(appName)) return RTERROR;
  AcDbRegAppTable* table = nullptr;
  if (db->getRegAppTable(table, AcDb::kForRead) != Acad::eOk) return RTERROR;
  int result = RTNORM;
  if (!table->has(appName)) {
    if (table->upgradeOpen() == Acad::eOk) {
      auto* rec = new AcDbRegAppTableRecord;
      rec->setName(appName);
      // Once added, the record belongs to the database and is closed; before that it is still ours
      // and must be deleted.
      if (table->add(rec) == Acad::eOk) rec->close();
      else {
        delete rec;
        result = RTERROR;
      }
    } else {
      result = RTERROR;
    }
  }
  table->close();
  return result;
}

// ---- text styles -----------------------------------------------------------------

namespace {
constexpr double kPi = std::numbers::pi;
// The limit itself is allowed, in either direction.
constexpr double kMaxObliqueDegrees = 85;

// The slot is a field of the same record, written only after the value and the write access have
// passed. The finiteness test is needed because a NaN fails both comparisons that follow and would
// otherwise be stored.
Acad::ErrorStatus setLength(AcDbObject* rec, double& slot, double value, bool zeroAllowed) {
  if (!std::isfinite(value) || value < 0 || (value == 0 && !zeroAllowed)) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = rec->assertWriteEnabled(); es != Acad::eOk) return es;
  slot = value;
  return Acad::eOk;
}
}  // namespace

// A text size of zero is accepted because it marks a style without a fixed height; the width
// factor and the prior size must be above zero.
Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double height) { return setLength(this, mTextSize, height, true); }
Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double factor) { return setLength(this, mXScale, factor, false); }
Acad::ErrorStatus AcDbTextStyleTableRecord::setPriorSize(double height) {
  return setLength(this, mPriorSize, height, false);
}

// Callers work in radians while the field is in degrees: a stored 15 is returned as about 0.2618.
double AcDbTextStyleTableRecord::obliquingAngle() const { return mObliqueDegrees * kPi / 180; }

Acad::ErrorStatus AcDbTextStyleTableRecord::setObliquingAngle(double angle) {
  // Kept in degrees to the twelfth decimal, so that 15 degrees given in radians is written as 15.
  const double degrees = std::round(angle * 180 / kPi * 1e12) / 1e12;
  // Tested after rounding, so that 85 degrees converted from radians is not refused for a stray
  // last digit. Angles are not wrapped: 350 degrees is refused although it equals -10.
  if (!std::isfinite(degrees) || std::fabs(degrees) > kMaxObliqueDegrees) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mObliqueDegrees = degrees;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(AcString& name) const {
  name = mFileName;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const ACHAR* name) {
  // Null is refused, but an empty string is taken and clears the name.
  if (!name) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mFileName = name;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::bigFontFileName(AcString& name) const {
  name = mBigFontFileName;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const ACHAR* name) {
  if (!name) return Acad::eInvalidInput;
  if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk) return es;
  mBigFontFileName = name;
  return Acad::eOk;
}

void AcDbTextStyleTableRecord::setIsShapeFile(bool shapeFile) {
  if (assertWriteEnabled() != Acad::eOk) return;
  // Bit 1 here is the shape file mark and bit 4 below is vertical text; they share one field, so
  // each setter changes its own bit alone.
  mFlags = static_cast<Adesk::Int16>(shapeFile ? (mFlags | 1) : (mFlags & ~1));
}
void AcDbTextStyleTableRecord::setIsVertical(bool vertical) {
  if (assertWriteEnabled() != Acad::eOk) return;
  mFlags = static_cast<Adesk::Int16>(vertical ? (mFlags | 4) : (mFlags & ~4));
}
void AcDbTextStyleTableRecord::setFlagBits(Adesk::UInt8 bits) {
  if (assertWriteEnabled() != Acad::eOk) return;
  // Replaces the whole byte, which is a field apart from the flags above.
  mFlagBits = bits;
}
