#pragma once
// What a drawing file holds that the database does not model, kept with the
// database (AcDbDatabaseImpl::fileData) from reading to writing.
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "dbdatabase.h"
#include "dxf/rawobjects.h"
#include "dxf/tagstream.h"

namespace dxf {

// A table kept as read (VPORT, LTYPE, VIEW, UCS, DIMSTYLE, others):
// its TABLE record and its entries are raw objects of the database.
struct RawTable {
  std::string name;
  AcDbObjectId table;
  std::vector<AcDbObjectId> records;
};

struct FileData {
  std::vector<TagSpan> classes;  // each CLASS entry's tags after its type line
  std::vector<RawTable> rawTables;
  std::vector<std::pair<std::string, TagSpan>> otherSections;  // name, tags after it
  std::vector<AcDbObjectId> objectOrder;  // the OBJECTS section as read
  // Header variables with a point of fewer than three coordinates: each point's count as read.
  std::map<std::wstring, std::vector<unsigned char>> headerPointDims;
  // The ATTRIB and SEQEND records after a block reference, kept as read and
  // written after it again.
  std::unordered_map<const AcDbStub*, std::vector<RawSub>> attributes;
};

// The database's file data, made when it has none.
FileData& fileData(AcDbDatabase& db);

// The standard table names in the order files have them.
extern const char* const kTableOrder[9];

// The tables, records and named objects dictionary every database has; made
// with handles from the seed when missing.
void ensureTables(AcDbDatabase& db);
void ensureNamedObjects(AcDbDatabase& db);
// What other readers expect of a drawing and a database built in memory may
// lack: the standard table entries, block begin and end handles, the group
// and layout dictionaries with their layouts.
void ensureStandardContent(AcDbDatabase& db);

// Adds an object under the next handle of the seed.
AcDbObjectId addNew(AcDbDatabase& db, AcDbObject* obj, AcDbObjectId owner);

}  // namespace dxf
