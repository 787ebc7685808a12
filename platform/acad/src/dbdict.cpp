/*
 * Keeps named object ids in a flat list of pairs, so each lookup, replacement or removal walks the
 * entries and compares keys without regard to case. Reading treats an entry whose object is erased
 * as not found, while writing and removing match on the key alone. Storing an object that has no
 * database yet also makes the dictionary its owner and adds it to the dictionary's database.
 */
#include "dbdict.h"
#include "sim/dbimpl.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbDictionary, AcDbObject, L"DICTIONARY")

namespace {
bool sameKey(const AcString& a, const ACHAR* b) { return a.compareNoCase(b) == 0; }
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* name, AcDbObjectId& id) const {
  id = AcDbObjectId();
  if (!name) return Acad::eInvalidKey;
  for (const auto& [key, value] : mEntries) {
    if (sameKey(key, name)) {
      // setAt keeps keys unique apart from case, so no later entry can match and the search may
      // stop.
      if (value.isErased()) break;
      id = value;
      return Acad::eOk;
    }
  }
  return Acad::eKeyNotFound;
}

bool AcDbDictionary::has(const ACHAR* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* name, AcDbObject* newValue, AcDbObjectId& newId) {
  newId = AcDbObjectId();
  if (!name || !*name) return Acad::eInvalidKey;
  if (!newValue) return Acad::eNullObjectPointer;
  if (!database()) return Acad::eNoDatabase;
  if (!isWriteEnabled()) return Acad::eWasNotOpenedForWrite;
  if (newValue->database() && newValue->database() != database()) return Acad::eWrongDatabase;
  assertWriteEnabled();
  if (!newValue->database()) {
    newValue->setOwnerId(objectId());
    if (Acad::ErrorStatus es = database()->addAcDbObject(newId, newValue); es != Acad::eOk) return es;
  } else {
    newId = newValue->objectId();
  }
  for (auto& [key, value] : mEntries) {
    if (sameKey(key, name)) {
      // The key keeps its first spelling: storing "door" over "DOOR" changes only the id.
      value = newId;
      return Acad::eOk;
    }
  }
  mEntries.emplace_back(AcString(name), newId);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* name) {
  if (!name) return Acad::eInvalidKey;
  if (!isWriteEnabled()) return Acad::eWasNotOpenedForWrite;
  for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
    if (sameKey(it->first, name)) {
      assertWriteEnabled();
      mEntries.erase(it);
      return Acad::eOk;
    }
  }
  return Acad::eKeyNotFound;
}
