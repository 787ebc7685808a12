#pragma once
// Platform-internal view of a database: used by the acad library itself, the
// drawing-file layer, the console and tests. Module code never includes it.
#include <any>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "acexport.h"
#include "dbmain.h"
#include "sim/dbaccess.h"

// What an object id points at. Stubs live until the process ends, so an id
// kept after its object or database went away still resolves safely.
class AcDbStub {
 public:
  AcDbDatabase* database = nullptr;  // null once the database is destroyed
  AcDbHandle handle;
  AcDbObject* object = nullptr;      // null while only reserved
  int readers = 0;
  bool writer = false;
  bool notifying = false;
  bool erased = false;
  bool modified = false;      // assertWriteEnabled since the write open
  bool erasedAtOpen = false;  // to tell an erase from a modification at close
  bool appended = false;      // added while open; announced as appended at close
  int openCount() const { return readers + (writer ? 1 : 0); }
};

// Names compared without regard to case as the host compares symbol names and
// header variables (towlower, character by character): hashed for lookups
// that take any name without making a copy of it.
struct CB_ACAD_API AcDbNoCaseHash {
  using is_transparent = void;
  size_t operator()(std::wstring_view s) const noexcept;
};
struct CB_ACAD_API AcDbNoCaseEqual {
  using is_transparent = void;
  bool operator()(std::wstring_view a, std::wstring_view b) const noexcept;
};

// A symbol table's records by name, for its lookups (AcDbSymbolTable::getAt,
// has): records are only ever appended, taken in as they are looked for, and
// renamed through setName, which adds the new name (the old one stays, seen
// through by comparing names).
struct AcDbSymbolIndex {
  size_t indexed = 0;  // records taken in so far
  std::unordered_multimap<std::wstring, size_t, AcDbNoCaseHash, AcDbNoCaseEqual> byName;  // name -> position
  std::unordered_map<const AcDbStub*, size_t> positions;
};

// One header variable: its DXF items in file order ($LUNITS -> 70 2).
struct AcDbHeaderVar {
  std::wstring name;  // with the leading '$', upper case
  resbuf* items = nullptr;
};

// A database's own state (AcDbSystemInternals::impl gives it).
class CB_ACAD_API AcDbDatabaseImpl {
 public:
  explicit AcDbDatabaseImpl(AcDbDatabase* self) : self(self) {}
  ~AcDbDatabaseImpl();

  AcDbDatabase* self;
  std::unordered_map<Adesk::UInt64, AcDbStub*> byHandle;
  std::vector<AcDbStub*> stubs;  // in the order the ids were made
  Adesk::UInt64 handseed = 1;
  AcDbObjectId blockTable, layerTable, regAppTable, namedObjects, modelSpace, paperSpace, currentSpace,
      clayer;
  AcDbObjectId textStyleTable, textStyle;  // the table, and the current style in it
  std::wstring fileName;  // Windows form; empty for a drawing never saved
  bool modifiedSinceSave = false;  // set by every announced change, cleared by the host on save
  std::vector<AcDbHeaderVar> header;
  std::unordered_map<std::wstring, size_t, AcDbNoCaseHash, AcDbNoCaseEqual> headerIndex;  // name -> position
  mutable std::unordered_map<const AcDbSymbolTable*, AcDbSymbolIndex> symbolIndex;
  mutable std::vector<AcDbDatabaseReactor*> reactors;
  // The drawing-file layer keeps here what it read but the database does not model.
  std::any fileData;

  // The object behind an id of this database without opening it (platform code only).
  AcDbObject* peek(AcDbObjectId id) const;
  // Adds an object under a given handle (files); fails when the handle is taken.
  Acad::ErrorStatus addWithHandle(AcDbObjectId& id, AcDbObject* obj, AcDbHandle handle);
  // Header variables by name ("$LUNITS"), case-insensitive.
  const resbuf* headerVar(std::wstring_view name) const;
  // Takes ownership of items; keeps the variable's place when it exists.
  void setHeaderVar(std::wstring_view name, resbuf* items);
  void clearHeader();

  // A new stub of this database (handle given, object not yet known).
  AcDbStub* newStub(AcDbHandle handle);

  // Announcements to database reactors.
  void notifyAppended(const AcDbObject* obj) const;
  void notifyModified(const AcDbObject* obj) const;
  void notifyErased(const AcDbObject* obj, bool erased) const;
};
