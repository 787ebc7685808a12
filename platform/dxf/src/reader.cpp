// Reading a drawing, in two halves as a loader does. The structure
// (structure.cpp) splits the whole file into tags, checking every value, and
// finds its sections and their objects; the binding here makes the objects,
// gives them their handles, files their fields in and ties them together
// (tables and their records, blocks and their entities, layers, references).
// The database is built only from a file that holds together, and a refused
// file leaves nothing behind.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "acutads.h"
#include "dbblkref.h"
#include "dbdict.h"
#include "dbsymtb.h"
#include "dxf/drawing.h"
#include "dxf/objects.h"
#include "dxf/rawobjects.h"
#include "dxf/structure.h"
#include "dxf/typedtags.h"
#include "filedata.h"
#include "sim/dbimpl.h"
#include "sim/win32.h"

namespace dxf {

namespace {

// Folding goes character by character, so the length stays the same; header variable names are
// stored this way, and record names are compared this way for duplicates.
std::wstring upper(std::wstring s) {
  for (auto& ch : s) ch = static_cast<wchar_t>(std::towupper(ch));
  return s;
}

std::string inQuotes(const std::wstring& s) {
  std::string out(1, '"');
  out += encodeText(s);
  out += '"';
  return out;
}

// An object read from the file, in file order.
struct Loaded {
  // Points into the split file rather than copying from it. fileInAll goes back to these tags once
  // the objects have handles, and refusals take their line from them.
  ObjectTags tags;
  AcDbObject* obj = nullptr;              // owned by the database once added
  std::unique_ptr<AcDbObject> pending;    // no handle in the file: added once the seed is known
  // Null until the object is added under a handle, so for an object without one in the file it can
  // be used only after addPending.
  AcDbObjectId id;
  // Splits the two runs of fileInAll: table heads and records need their fields before blocks can
  // be matched by name, the rest waits until the blocks stand.
  bool inTables = false;
};

// Objects are named by index because a record without a handle has no id while the sections are
// being read.
struct TableRead {
  std::string name;
  size_t table;                 // index into the loaded objects
  std::vector<size_t> records;
};

// What the BLOCK and ENDBLK lines say, held back until buildBlocks can match it with a block
// record, since the records have no names before their fields are filed in.
struct BlockRead {
  const Tag* head = nullptr;  // its BLOCK line, named by a refusal
  std::wstring name;
  AcDbHandle begin, end, owner;
  Adesk::Int16 flags = 0;
  AcGePoint3d origin;
  std::wstring description, path;
  std::vector<size_t> entities;
  AcDbObjectId record;  // found or made for it
};

// An entity of the ENTITIES section. The paper flag counts only when the entity's own owner turns
// out not to be a block of the table.
struct EntityRead {
  size_t index;
  bool paper;
};

// Good for one read: run gives the database away at the end. Until then the Reader owns it, so a
// FormatError thrown on the way destroys the half-built database along with the Reader.
class Reader {
 public:
  explicit Reader(std::string text) : mStructure(readStructure(std::move(text))), mFile(*mStructure.file) {}
  std::unique_ptr<AcDbDatabase> run();

 private:
  void readSections();
  void readHeader(const Section& s);
  void readClasses(const Section& s);
  void readTables(const Section& s);
  void readBlocks(const Section& s);
  void readEntities(const Section& s);
  void readObjects(const Section& s);

  // The class a DXF type makes (null: none), found once per type.
  AcRxClass* classFor(std::string_view type);
  // Makes the object for the tags (or takes the one given) and adds it under its handle.
  size_t load(const ObjectTags& tags, bool entity, std::unique_ptr<AcDbObject> obj = nullptr);
  // Keeps VERTEX/SEQEND/ATTRIB with the raw POLYLINE or INSERT before them.
  bool attachToPrevious(const ObjectTags& tags, size_t previous);
  void reserveHandle(const Tag& tag);
  void addPending();
  void fileInAll(bool tables);
  void buildTables();
  void buildBlocks();
  void placeEntities();
  void resolveLayers();
  void checkApplications();
  void finish();

  int lineOf(const Tag& t) const { return mFile.lineOf(t); }
  int valueLineOf(const Tag& t) const { return mFile.valueLineOf(t); }
  std::string_view valueOf(const Tag& t) const { return mFile.value(t); }
  AcDbDatabaseImpl& impl() { return AcDbSystemInternals::impl(*mDb); }
  AcDbObjectId idOf(size_t i) const { return mLoaded[i].id; }
  // An object sits in one of two places, depending on whether the file gave it a handle; code that
  // runs before addPending has to ask here instead of using obj.
  AcDbObject* objectOf(size_t i) const { return mLoaded[i].obj ? mLoaded[i].obj : mLoaded[i].pending.get(); }

  // Must stay declared before mFile, which is bound to the text this structure holds; members are
  // initialised in the order of their declaration.
  Structure mStructure;
  const FileText& mFile;
  // Made without the default drawing, so no ready-made tables or handles stand in the way of the
  // file's own. What the file lacks is added later by ensureTables and ensureNamedObjects.
  std::unique_ptr<AcDbDatabase> mDb = std::make_unique<AcDbDatabase>(false, true);
  std::shared_ptr<FileData> mData = std::make_shared<FileData>();
  std::vector<Loaded> mLoaded;
  std::vector<TableRead> mTables;
  std::vector<BlockRead> mBlocks;
  std::vector<EntityRead> mEntities;
  std::vector<size_t> mObjects;
  std::unordered_set<Adesk::UInt64> mOtherHandles;  // BLOCK, ENDBLK and kept sub-entities
  std::map<size_t, std::vector<RawSub>> mAttributes;  // after block references, by their index
  std::unordered_map<std::string_view, AcRxClass*> mClasses;  // by DXF type as the file has it
  ChainView mXData;  // each object's extended data, for setXData to copy
};

// ---- sections ------------------------------------------------------------------

void Reader::readSections() {
  // Room for every object up front: the handle map and the lists grow once.
  mLoaded.reserve(mStructure.typeLines);
  // Tables, layers and dictionaries made during the read go in as well, beyond the objects counted
  // in the file, hence the extra room.
  impl().byHandle.reserve(mStructure.typeLines + 64);
  impl().stubs.reserve(mStructure.typeLines + 64);
  for (const Section& s : mStructure.sections) {
    // These readers only load and note down, they tie nothing together, so the loop itself needs
    // no order among the sections. A section with an unlisted name is kept as a span of its tags.
    if (s.name == "HEADER") readHeader(s);
    else if (s.name == "CLASSES") readClasses(s);
    else if (s.name == "TABLES") readTables(s);
    else if (s.name == "BLOCKS") readBlocks(s);
    else if (s.name == "ENTITIES") readEntities(s);
    else if (s.name == "OBJECTS") readObjects(s);
    else mData->otherSections.emplace_back(s.name, TagSpan{mStructure.file, s.first, s.last});
  }
}

void Reader::readHeader(const Section& s) {
  const Tag* t = s.first;
  while (t != s.last) {
    if (t->code != 9)
      throw FormatError(lineOf(*t), "header variable (9) expected, found group code " + std::to_string(t->code));
    // A type line (0) is no value: one here is a section's end gone wrong,
    // and the objects after it would be taken for the variable's values.
    const Tag* end = t + 1;
    while (end != s.last && end->code != 9 && end->code != 0) ++end;
    const std::wstring name = upper(decodeText(trimBlanks(valueOf(*t))));
    std::vector<unsigned char> dims;
    resbuf* items = chainOf(mFile, t + 1, end, mDb.get(), &dims);
    if (std::any_of(dims.begin(), dims.end(), [](unsigned char n) { return n < 3; }))
      mData->headerPointDims[name] = std::move(dims);
    impl().setHeaderVar(name, items);
    t = end;
  }
}

void Reader::readClasses(const Section& s) {
  for (const ObjectTags& g : objectsOf(mFile, s.first, s.last, "CLASSES")) {
    if (g.type != "CLASS") throw FormatError(g.line(), "CLASS expected, found " + quoted(g.type));
    mData->classes.push_back(TagSpan{mStructure.file, g.first, g.last});
  }
}

void Reader::readTables(const Section& s) {
  std::vector<ObjectTags> gs = objectsOf(mFile, s.first, s.last, "TABLES");
  for (size_t k = 0; k < gs.size();) {
    ObjectTags head = gs[k];
    if (head.type != "TABLE") throw FormatError(head.line(), "TABLE expected, found " + quoted(head.type));
    std::string name;
    for (const Tag* t = head.first; t != head.last; ++t) {
      if (t->code == 2) {
        name = std::string(trimBlanks(valueOf(*t)));
        break;
      }
    }
    if (name.empty()) throw FormatError(head.line(), "table without a name (2)");
    for (const TableRead& t : mTables)
      if (t.name == name) throw FormatError(head.line(), "second " + name + " table");
    const bool typed = name == "LAYER" || name == "APPID" || name == "STYLE" || name == "BLOCK_RECORD";
    TableRead table{name, 0, {}};
    if (typed) {
      if (head.first != head.last && head.first->code == 2) ++head.first;  // the name is the TABLE record's, not the table's
      std::unique_ptr<AcDbObject> obj;
      if (name == "LAYER") obj = std::make_unique<AcDbLayerTable>();
      else if (name == "APPID") obj = std::make_unique<AcDbRegAppTable>();
      else if (name == "STYLE") obj = std::make_unique<AcDbTextStyleTable>();
      else obj = std::make_unique<AcDbBlockTable>();
      table.table = load(head, false, std::move(obj));
    } else {
      table.table = load(head, false);
    }
    mLoaded[table.table].inTables = true;
    ++k;
    for (;; ++k) {
      if (k == gs.size()) throw FormatError(lineOf(*s.last), "table " + name + " ends without ENDTAB");
      const ObjectTags& g = gs[k];
      if (g.type == "ENDTAB") break;
      if (g.type == "TABLE") throw FormatError(g.line(), "table " + name + " ends without ENDTAB");
      if (typed && g.type != name)
        throw FormatError(g.line(), std::string(g.type) + " record in the " + name + " table");
      size_t rec = load(g, false);
      if (typed && !AcDbSymbolTableRecord::cast(objectOf(rec)))
        throw FormatError(g.line(), std::string(g.type) + " cannot be read");
      table.records.push_back(rec);
      mLoaded[rec].inTables = true;
    }
    ++k;
    mTables.push_back(std::move(table));
  }
}

// The point whose x is at t (its y and z when they follow).
AcGePoint3d pointAt(const Tag* t, const Tag* last) {
  AcGePoint3d p(t->real, 0, 0);
  // Only codes that follow directly count. From code 10, the tags 10, 20, 30 give a full point,
  // while 10 followed by 30 leaves both y and z at 0.
  if (t + 1 != last && t[1].code == t->code + 10) {
    p.y = t[1].real;
    if (t + 2 != last && t[2].code == t->code + 20) p.z = t[2].real;
  }
  return p;
}

void Reader::readBlocks(const Section& s) {
  std::vector<ObjectTags> gs = objectsOf(mFile, s.first, s.last, "BLOCKS");
  for (size_t k = 0; k < gs.size();) {
    const ObjectTags& head = gs[k];
    if (head.type != "BLOCK") throw FormatError(head.line(), "BLOCK expected, found " + quoted(head.type));
    BlockRead block;
    block.head = head.head;
    for (const Tag* t = head.first; t != head.last; ++t) {
      if (t->code == 1001) break;
      switch (t->code) {
        case 5:
          block.begin = AcDbHandle(static_cast<Adesk::UInt64>(t->integer));
          reserveHandle(*t);
          break;
        case 330:
          block.owner = AcDbHandle(static_cast<Adesk::UInt64>(t->integer));
          break;
        case 2:
          block.name = decodeText(valueOf(*t));
          break;
        case 70:
          block.flags = static_cast<Adesk::Int16>(t->integer);
          break;
        case 10:
          block.origin = pointAt(t, head.last);
          break;
        case 1:
          block.path = decodeText(valueOf(*t));
          break;
        case 4:
          block.description = decodeText(valueOf(*t));
          break;
        default:
          break;
      }
    }
    if (block.name.empty()) throw FormatError(head.line(), "block without a name (2)");
    ++k;
    size_t previous = SIZE_MAX;
    for (;; ++k) {
      if (k == gs.size())
        throw FormatError(lineOf(*s.last), "block " + encodeText(block.name) + " ends without ENDBLK");
      const ObjectTags& g = gs[k];
      if (g.type == "ENDBLK") {
        for (const Tag* t = g.first; t != g.last; ++t) {
          if (t->code == 5) {
            block.end = AcDbHandle(static_cast<Adesk::UInt64>(t->integer));
            reserveHandle(*t);
            break;
          }
        }
        break;
      }
      if (g.type == "BLOCK") throw FormatError(g.line(), "block " + encodeText(block.name) + " ends without ENDBLK");
      if (previous != SIZE_MAX && attachToPrevious(g, previous)) continue;
      previous = load(g, true);
      block.entities.push_back(previous);
    }
    ++k;
    mBlocks.push_back(std::move(block));
  }
}

// Whether an entity's own tags put it in paper space (67).
bool paperFlag(const ObjectTags& g) {
  for (const Tag* t = g.first; t != g.last && t->code != 1001; ++t)
    if (t->code == 67) return t->integer != 0;
  return false;
}

void Reader::readEntities(const Section& s) {
  size_t previous = SIZE_MAX;
  forEachObject(mFile, s.first, s.last, "ENTITIES", [&](const ObjectTags& g) {
    if (previous != SIZE_MAX && attachToPrevious(g, previous)) return;
    previous = load(g, true);
    mEntities.push_back({previous, paperFlag(g)});
  });
}

void Reader::readObjects(const Section& s) {
  // The order is kept on purpose: finish hands it on as the object order and takes the first
  // dictionary in it as the named objects dictionary.
  forEachObject(mFile, s.first, s.last, "OBJECTS", [&](const ObjectTags& g) { mObjects.push_back(load(g, false)); });
}

// ---- objects -------------------------------------------------------------------

AcRxClass* Reader::classFor(std::string_view type) {
  // A type without a class is remembered as null, so an unknown type costs one lookup too, however
  // many objects have it.
  auto [it, added] = mClasses.try_emplace(type, nullptr);
  if (added) it->second = acrxFindAcRxClassByDxfName(decodeText(type).c_str());
  return it->second;
}

// False means the caller loads the tags as an entity of their own; that is the outcome for a type
// that has a class, a parent that does not fit, or a sequence already closed.
bool Reader::attachToPrevious(const ObjectTags& tags, size_t previous) {
  if (tags.type != "VERTEX" && tags.type != "SEQEND" && tags.type != "ATTRIB") return false;
  if (classFor(tags.type)) return false;
  AcDbObject* prevObj = objectOf(previous);
  if (AcDbBlockReference::cast(prevObj)) {
    if (tags.type == "VERTEX") return false;
    // A real block reference keeps its attributes beside it, under its index in mLoaded, until
    // finish passes them to the file data under its id.
    auto& kept = mAttributes[previous];
    // SEQEND closes the sequence. In INSERT, ATTRIB, SEQEND, ATTRIB the last ATTRIB is no longer
    // attached and is loaded by itself.
    if (!kept.empty() && kept.back().type == "SEQEND") return false;
    if (const Tag* h = handleTagOf(tags)) reserveHandle(*h);
    kept.push_back(RawSub{std::string(tags.type), TagSpan{mStructure.file, tags.first, tags.last}});
    return true;
  }
  auto* parent = DxfRawEntity::cast(prevObj);
  // A raw parent carries the tags itself, through appendSub, and here POLYLINE and INSERT alike
  // take any of the three types.
  if (!parent || (parent->raw().type != "POLYLINE" && parent->raw().type != "INSERT")) return false;
  if (!parent->raw().sequence.empty() && parent->raw().sequence.back().type == "SEQEND") return false;
  if (const Tag* h = handleTagOf(tags)) reserveHandle(*h);
  parent->appendSub(RawSub{std::string(tags.type), TagSpan{mStructure.file, tags.first, tags.last}});
  return true;
}

// Claims a handle that gets no database object. A zero handle claims nothing and may occur more
// than once.
void Reader::reserveHandle(const Tag& tag) {
  const Adesk::UInt64 handle = static_cast<Adesk::UInt64>(tag.integer);
  if (handle == 0) return;
  auto it = impl().byHandle.find(handle);
  // An entry in the handle map without an object does not count as taken. The insert both tests
  // against the other reserved handles and records this one.
  if ((it != impl().byHandle.end() && it->second->object) || !mOtherHandles.insert(handle).second)
    throw FormatError(valueLineOf(tag), "duplicate handle " + formatHandle(AcDbHandle(handle)));
}

// Returns the index in mLoaded, by which the rest of the reader names the object. The caller's
// unique_ptr keeps ownership until the database has accepted the object, so a refusal on the way
// does not leak it.
size_t Reader::load(const ObjectTags& tags, bool entity, std::unique_ptr<AcDbObject> obj) {
  if (!obj) obj = newObjectFor(tags, classFor(tags.type), entity);
  prepare(obj.get(), tags, mStructure.file, mXData);
  Loaded& l = mLoaded.emplace_back();
  l.tags = tags;
  if (const Tag* h = handleTagOf(tags)) {
    const AcDbHandle handle(static_cast<Adesk::UInt64>(h->integer));
    if (handle.isNull()) throw FormatError(valueLineOf(*h), "null handle");
    // The reserved handles have to be asked separately, because no object in the database stands
    // for them and addWithHandle would not notice the clash.
    if (mOtherHandles.count(handle.value()) || impl().addWithHandle(l.id, obj.get(), handle) != Acad::eOk)
      throw FormatError(valueLineOf(*h), "duplicate handle " + formatHandle(handle));
    l.obj = obj.release();
  } else {
    // A handle chosen now could belong to an object further down the file, so the choice waits
    // until the whole file has been read.
    l.pending = std::move(obj);
  }
  return mLoaded.size() - 1;
}

// ---- building the database --------------------------------------------------

void Reader::addPending() {
  // The seed must lie above every handle in use. With a reserved handle 2F and a $HANDSEED of 2A
  // it becomes at least 30, so a file whose variable lags behind still gets free handles.
  Adesk::UInt64 seed = impl().handseed;
  for (Adesk::UInt64 h : mOtherHandles) seed = std::max(seed, h + 1);
  if (const resbuf* rb = impl().headerVar(L"$HANDSEED"); rb && rb->restype == 5 && rb->resval.rstring)
    seed = std::max(seed, AcDbHandle(rb->resval.rstring).value());
  impl().handseed = seed;
  for (Loaded& l : mLoaded) {
    if (!l.pending) continue;
    // The seed is read anew for each object, because adding one under it moves it on.
    impl().addWithHandle(l.id, l.pending.get(), AcDbHandle(impl().handseed));
    l.obj = l.pending.release();
  }
}

// Needs addPending first, since it files into obj, which is null for an object still pending. It
// runs twice, first for the tables and their records, then for the rest.
void Reader::fileInAll(bool tables) {
  ReadFiler filer(mDb.get(), mFile);
  for (Loaded& l : mLoaded)
    if (l.inTables == tables) fileIn(filer, l.obj, l.tags);
}

void Reader::buildTables() {
  AcDbDatabaseImpl& d = impl();
  for (const TableRead& t : mTables) {
    AcDbObjectId tableId = idOf(t.table);
    if (t.name == "LAYER") d.layerTable = tableId;
    else if (t.name == "APPID") d.regAppTable = tableId;
    else if (t.name == "STYLE") d.textStyleTable = tableId;
    else if (t.name == "BLOCK_RECORD") d.blockTable = tableId;
    // Whether a table is typed is asked of the object, not of its name. A raw table keeps its
    // records as a list of ids, with no check on their names.
    auto* typed = AcDbSymbolTable::cast(d.peek(tableId));
    if (!typed) {
      RawTable raw{t.name, tableId, {}};
      for (size_t r : t.records) raw.records.push_back(idOf(r));
      mData->rawTables.push_back(std::move(raw));
      continue;
    }
    // Names are compared in upper case, so Wall and WALL in one table are refused as a repeat.
    std::unordered_set<std::wstring> names;
    for (size_t r : t.records) {
      auto* rec = AcDbSymbolTableRecord::cast(mLoaded[r].obj);
      // Shape files loaded for linetypes stand in the STYLE table without names.
      auto* style = AcDbTextStyleTableRecord::cast(rec);
      // Only a shape file without a name skips both checks; one that has a name must still be
      // unique.
      if (!(style && style->isShapeFile() && rec->name().isEmpty())) {
        if (rec->name().isEmpty()) throw FormatError(mLoaded[r].tags.line(), t.name + " record without a name (2)");
        if (!names.insert(upper(rec->name().str())).second)
          throw FormatError(mLoaded[r].tags.line(), "second " + t.name + " record named " + inQuotes(rec->name().str()));
      }
      rec->setOwnerId(tableId);
      // Setting the owner does not list the record in its table; both steps are needed, and the
      // calls follow file order, which the table's record list takes over.
      AcDbSystemInternals::appendRecordId(typed, idOf(r));
    }
  }
  // Comes after the file's own tables are in place, so that only what is missing gets made, with
  // handles above those of the file. The steps that follow count on the tables and on both spaces
  // being there.
  ensureTables(*mDb);
}

void Reader::buildBlocks() {
  AcDbDatabaseImpl& d = impl();
  auto* table = AcDbBlockTable::cast(d.peek(d.blockTable));
  std::unordered_set<AcDbStub*> seen;
  for (BlockRead& b : mBlocks) {
    // A block is the record of its name: the name is what the table lists and
    // references use, so an owner (330) of another name is not followed (the
    // record's handle is written in its place). A name the table does not
    // list takes the record its owner names.
    AcDbObjectId id;
    if (table->getAt(b.name.c_str(), id) != Acad::eOk && !b.owner.isNull()) {
      auto it = d.byHandle.find(b.owner.value());
      if (it != d.byHandle.end() && table->has(AcDbSystemInternals::objectId(it->second)))
        id = AcDbSystemInternals::objectId(it->second);
    }
    if (id.isNull()) {
      // A file without block records (older releases): the block makes its own.
      auto* rec = new AcDbBlockTableRecord;
      if (rec->setName(b.name.c_str()) != Acad::eOk) {
        delete rec;
        throw FormatError(lineOf(*b.head), "invalid block name " + inQuotes(b.name));
      }
      id = addNew(*mDb, rec, d.blockTable);
      AcDbSystemInternals::appendRecordId(table, id);
    }
    if (!seen.insert(AcDbSystemInternals::stub(id)).second)
      throw FormatError(lineOf(*b.head), "second block " + inQuotes(b.name));
    b.record = id;
    auto* rec = AcDbBlockTableRecord::cast(d.peek(id));
    auto& records = AcDbSystemInternals::blockRecords(rec);
    records.beginHandle = b.begin;
    records.endHandle = b.end;
    records.flags = b.flags;
    records.description = b.description;
    records.pathName = b.path;
    FilingIn open(rec);
    rec->setOrigin(b.origin);
  }
}

void Reader::placeEntities() {
  AcDbDatabaseImpl& d = impl();
  auto* table = AcDbBlockTable::cast(d.peek(d.blockTable));
  auto append = [&](AcDbObjectId blockId, size_t i) {
    auto* block = AcDbBlockTableRecord::cast(d.peek(blockId));
    mLoaded[i].obj->setOwnerId(blockId);
    AcDbSystemInternals::appendEntityId(block, idOf(i));
  };
  // An entity of the ENTITIES section is in the block its owner (330) names,
  // else in the space its 67 says.
  auto place = [&](size_t i, bool paper) {
    AcDbObjectId owner = mLoaded[i].obj->ownerId();
    if (!table->has(owner)) owner = paper ? d.paperSpace : d.modelSpace;
    append(owner, i);
  };
  // The spaces' entities are written in the ENTITIES section, so those that
  // stand in a space's BLOCK are placed as they will be read from there: an
  // entity kept as read goes out with its own 330 and 67.
  for (const BlockRead& b : mBlocks) {
    const bool space = b.record == d.modelSpace || b.record == d.paperSpace;
    for (size_t i : b.entities) {
      if (space) place(i, paperFlag(mLoaded[i].tags));
      else append(b.record, i);
    }
  }
  for (const EntityRead& e : mEntities) place(e.index, e.paper);
}

// Entities hold only a layer name after filing in; here it becomes an id. One that already has an
// id is left alone, and one that gave no name goes to layer 0.
void Reader::resolveLayers() {
  AcDbDatabaseImpl& d = impl();
  auto* layers = AcDbLayerTable::cast(d.peek(d.layerTable));
  for (Loaded& l : mLoaded) {
    auto* ent = AcDbEntity::cast(l.obj);
    if (!ent || !ent->layerId().isNull()) continue;
    const AcString& pending = AcDbSystemInternals::pendingLayerName(ent);
    AcString name = pending.isEmpty() ? AcString(L"0") : pending;
    AcDbObjectId id;
    if (layers->getAt(name, id) != Acad::eOk) {
      // A layer the file uses but does not list is made, as the host does.
      auto* rec = new AcDbLayerTableRecord;
      if (rec->setName(name) != Acad::eOk) {
        delete rec;
        throw FormatError(l.tags.line(), "invalid layer name " + inQuotes(name.str()));
      }
      // Once appended, the new layer is found by name, so the next entity that uses it does not
      // make another.
      id = addNew(*mDb, rec, d.layerTable);
      AcDbSystemInternals::appendRecordId(layers, id);
    }
    AcDbSystemInternals::setLayerDirect(ent, id);
  }
}

// Works on the tags of each object, after the tables are complete. ACAD passes even if the file
// does not list it, because ensureTables has registered it.
void Reader::checkApplications() {
  AcDbDatabaseImpl& d = impl();
  auto* apps = AcDbRegAppTable::cast(d.peek(d.regAppTable));
  // Saves decoding and looking up a name again for each object. Two spellings of one name are
  // simply looked up once each.
  std::unordered_set<std::string_view> registered;  // names as they stand in the file, found already
  for (const Loaded& l : mLoaded) {
    const Tag* xd = xdataStart(l.tags.first, l.tags.last);
    for (const Tag* t = xd; t != l.tags.last; ++t) {
      if (t->code != 1001 || registered.count(valueOf(*t))) continue;
      std::wstring app = decodeText(valueOf(*t));
      if (!apps->has(app.c_str()))
        throw FormatError(lineOf(*t), "extended data of the unregistered application " + inQuotes(app));
      registered.insert(valueOf(*t));
    }
  }
}

void Reader::finish() {
  AcDbDatabaseImpl& d = impl();
  for (size_t i : mObjects) mData->objectOrder.push_back(idOf(i));
  // The first dictionary among the objects is taken as the root. If there is none,
  // ensureNamedObjects makes an empty one.
  for (size_t i : mObjects) {
    if (AcDbDictionary::cast(mLoaded[i].obj)) {
      d.namedObjects = idOf(i);
      break;
    }
  }
  ensureNamedObjects(*mDb);
  // If the variable is missing or names an unknown layer, the current layer stays as ensureTables
  // left it.
  if (const resbuf* rb = d.headerVar(L"$CLAYER"); rb && rb->restype == 8 && rb->resval.rstring) {
    AcDbObjectId id;
    auto* layers = AcDbLayerTable::cast(d.peek(d.layerTable));
    if (layers->getAt(rb->resval.rstring, id) == Acad::eOk) d.clayer = id;
  }
  if (const resbuf* rb = d.headerVar(L"$TEXTSTYLE"); rb && rb->restype == 7 && rb->resval.rstring) {
    AcDbObjectId id;
    auto* styles = AcDbTextStyleTable::cast(d.peek(d.textStyleTable));
    if (styles->getAt(rb->resval.rstring, id) == Acad::eOk) mDb->setTextstyle(id);
  }
  d.currentSpace = d.modelSpace;
  // The variable follows the database's seed, which may be above the file's.
  const std::wstring seed = decodeText(formatHandle(AcDbHandle(d.handseed)));
  d.setHeaderVar(L"$HANDSEED", acutBuildList(5, seed.c_str(), 0));
  for (auto& [index, subs] : mAttributes) {
    // The cast needs no check: attachToPrevious makes an entry only after the object has proved to
    // be a block reference.
    AcDbSystemInternals::setAttributesFollow(static_cast<AcDbBlockReference*>(mLoaded[index].obj), true);
    mData->attributes[AcDbSystemInternals::stub(idOf(index))] = std::move(subs);
  }
  d.fileData = mData;
  // Building the database may itself have marked it as changed, so the mark is cleared last.
  d.modifiedSinceSave = false;
}

// The order matters. Handles must be settled before fields are filed in, tables before blocks are
// matched by name, and blocks before entities are placed; layers and applications are looked up in
// finished tables. The database is moved out, so this can run once.
std::unique_ptr<AcDbDatabase> Reader::run() {
  readSections();
  addPending();
  fileInAll(true);
  buildTables();
  buildBlocks();
  fileInAll(false);
  placeEntities();
  resolveLayers();
  checkApplications();
  finish();
  return std::move(mDb);
}

// The whole file in one piece of memory, or the errno of what failed.
int readFile(const std::string& path, std::string& content) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  // Opening a directory read-only succeeds, so it has to be caught here. The errno is kept in a
  // variable because close may change it.
  int statErr = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (statErr != 0) {
    ::close(fd);
    return statErr;
  }
  // Sized once from the file's length; a file that grows meanwhile is read to its end.
  content.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  for (;;) {
    char more[4096];
    // Once the expected length is read, further reads go to a small buffer. For a file of 10000
    // bytes the first read may fill content, and the next returns 0 and ends the loop without
    // content having grown. A file reported as 0 bytes long comes in wholly through the buffer.
    const bool full = done == content.size();
    ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, content.data() + done, content.size() - done);
    // A signal interrupted the read before any data came; nothing is lost by trying again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    if (full) content.append(more, static_cast<size_t>(n));
    done += static_cast<size_t>(n);
  }
  // Cuts off the unread tail if the file turned out shorter than its reported length.
  content.resize(done);
  ::close(fd);
  return 0;
}

// A drawing too big for memory is refused like a malformed one, in words.
const wchar_t* const kNoMemory = L"not enough memory to read the drawing";

// Turns failures into a result with a null database and a text. The two memory errors must be
// caught before std::exception, their base, or they would lose their own wording.
ReadResult readText(std::string text) {
  ReadResult result;
  try {
    Reader reader(std::move(text));
    result.database = reader.run();
  } catch (const FormatError& e) {
    result.database.reset();
    result.error = sim::win32::fromUtf8(e.what());
  } catch (const std::bad_alloc&) {
    result.database.reset();
    result.error = kNoMemory;
  } catch (const std::length_error&) {
    result.database.reset();
    result.error = kNoMemory;
  } catch (const std::exception& e) {
    result.database.reset();
    result.error = sim::win32::fromUtf8(e.what());
  }
  return result;
}

}  // namespace

// The database gets no file name here, since the text did not come from a path.
ReadResult readDrawingText(const std::string& text) {
  try {
    return readText(text);
  } catch (const std::bad_alloc&) {  // the copy of the text
    return ReadResult{nullptr, kNoMemory};
  }
}

ReadResult readDrawing(const std::string& hostPath) {
  std::string content;
  int err = 0;
  try {
    err = readFile(hostPath, content);
  } catch (const std::bad_alloc&) {
    return ReadResult{nullptr, kNoMemory};
  }
  if (err != 0) {
    ReadResult result;
    result.error = L"cannot open " + sim::win32::fromUtf8(hostPath) + L": " + sim::win32::fromUtf8(std::strerror(err));
    return result;
  }
  // The text is moved, so a large drawing is not held in memory twice.
  ReadResult result = readText(std::move(content));
  if (result.database) {
    std::error_code ec;
    // With the error code no exception comes from a failed lookup, and the path is then used as
    // given. Otherwise it is made absolute and tidied as text: plans/../a.dxf under /work becomes
    // /work/a.dxf before the conversion to Windows form.
    std::filesystem::path absolute = std::filesystem::absolute(hostPath, ec);
    AcDbSystemInternals::impl(*result.database).fileName =
        sim::win32::toWindowsPath(ec ? hostPath : absolute.lexically_normal().string());
  }
  return result;
}

}  // namespace dxf
