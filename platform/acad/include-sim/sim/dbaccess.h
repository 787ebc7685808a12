#pragma once
// The state of the host's database classes that their interface keeps to
// itself, for the platform's own code (this library and the drawing-file
// layer), the console and tests. Module code never includes it.
#include <functional>
#include <utility>
#include <vector>

#include "AcDbAssocNetwork.h"
#include "dbblkref.h"
#include "dbdatabase.h"
#include "dbdict.h"
#include "dbmain.h"
#include "dbsymtb.h"

class AcDbDatabaseImpl;  // sim/dbimpl.h

class AcDbSystemInternals {
 public:
  // An id is its stub (sim/dbimpl.h), which an object in a database knows too.
  static AcDbObjectId objectId(AcDbStub* stub) { return AcDbObjectId(stub); }
  static AcDbStub* stub(AcDbObjectId id) { return id.mStub; }
  static AcDbStub* stub(const AcDbObject* obj) { return obj->mStub; }
  // An object read from a file is no new object.
  static void attachStub(AcDbObject* obj, AcDbStub* stub, bool newObject = true) {
    obj->mStub = stub;
    obj->mNewObject = newObject;
  }

  static AcDbDatabaseImpl& impl(const AcDbDatabase& db) { return *db.mImpl; }
  static AcDbDatabaseImpl& impl(const AcDbDatabase* db) { return *db->mImpl; }

  static void setExtensionDictionary(AcDbObject* obj, AcDbObjectId dictionaryId) { obj->mXDictionary = dictionaryId; }
  // The extended data as the object holds it, looked at without a copy (files).
  static const resbuf* xdata(const AcDbObject* obj) { return obj->mXData; }

  // An entity's layer set without checks or announcements (files, block
  // records); a name with a null id is resolved when the entity joins a database.
  static void setLayerDirect(AcDbEntity* entity, AcDbObjectId layerId, const AcString& layerName = AcString()) {
    entity->setLayerDirect(layerId, layerName);
  }
  static const AcString& pendingLayerName(const AcDbEntity* entity) { return entity->mLayerName; }

  // Records of a symbol table, entities of a block, entries of a dictionary:
  // in order, for files and iteration.
  static const std::vector<AcDbObjectId>& recordIds(const AcDbSymbolTable* table) { return table->mRecords; }
  static void appendRecordId(AcDbSymbolTable* table, AcDbObjectId id) { table->mRecords.push_back(id); }
  static const std::vector<AcDbObjectId>& entityIds(const AcDbBlockTableRecord* block) { return block->mEntities; }
  static void appendEntityId(AcDbBlockTableRecord* block, AcDbObjectId id) { block->mEntities.push_back(id); }
  static const std::vector<std::pair<AcString, AcDbObjectId>>& entries(const AcDbDictionary* dict) {
    return dict->mEntries;
  }
  static void appendEntry(AcDbDictionary* dict, const AcString& name, AcDbObjectId id) {
    dict->mEntries.emplace_back(name, id);
  }

  // What drawing files keep of blocks and references beyond the database's
  // model: a block's layout set as read, its BLOCK and ENDBLK records
  // (beginHandle, endHandle, flags, pathName, description), and whether
  // attributes follow a reference.
  static void setLayoutIdDirect(AcDbBlockTableRecord* block, AcDbObjectId layoutId) { block->mLayout = layoutId; }
  static auto& blockRecords(AcDbBlockTableRecord* block) { return block->mBlockRecords; }
  static const auto& blockRecords(const AcDbBlockTableRecord* block) { return block->mBlockRecords; }
  static bool attributesFollow(const AcDbBlockReference* ref) { return ref->mAttributesFollow; }
  static void setAttributesFollow(AcDbBlockReference* ref, bool follow) { ref->mAttributesFollow = follow; }

  // The network's variables by name and who uses them (this library's own).
  static AcDbAssocVariableIndex& variableIndex(const AcDbAssocNetwork* network) { return network->variableIndex(); }
  // Made again from the variables when next asked (after they changed under it).
  static void resetVariableIndex(const AcDbAssocNetwork* network);

  // Undo: what dxfInFields adds to rather than sets is emptied before an
  // object reads a kept state back, and its extended data is put back whole.
  static void clearFiledLists(AcDbObject* obj) {
    obj->mReactors.clear();
    obj->mXDictionary = AcDbObjectId();
  }
  static void clearEntries(AcDbDictionary* dict) { dict->mEntries.clear(); }
  static void replaceXData(AcDbObject* obj, resbuf* xdata) {
    acutRelRb(obj->mXData);
    obj->mXData = xdata;
  }
};

// Ids as keys of unordered containers.
template <>
struct std::hash<AcDbObjectId> {
  size_t operator()(const AcDbObjectId& id) const noexcept {
    return std::hash<const void*>()(AcDbSystemInternals::stub(id));
  }
};
